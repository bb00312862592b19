// The game's shaders, known by name. Materials name their shader; the backend owns the programs.
//   "Standard"  lit by the sun, the ambient sky and point lights, with fog; optional emission
//   "CarPaint"  the standard lighting with a glossy clear coat that reflects the sky
//   "Unlit"     the main colour and texture only (still fogged)
//   "Particle"  vertex-coloured soft sprites, blended, no depth write
//   "Mirror"    samples "_ReflectionTex" in screen space: the picture a reflection camera drew
//   "Facade"    the standard lighting on building walls, with rows of window panes drawn from the uv (x counts
//               window bays, y floors; y below 0 a plain wall); the vertex colour's alpha picks the glass
//               from "_Glass0" .. "_Glass7"
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ShaderKind { Standard, CarPaint, Unlit, Particle, Mirror, Facade };

/// How many glass colours a facade material holds ("_Glass0" ...); the wall's vertex alpha picks one as
/// index / (count - 1).
inline constexpr int kFacadeGlassColours = 8;

class Shader {
 public:
  /// The shader of that name, or null (logged) for a name the game does not know.
  static const Shader* Find(std::string_view name);
  static const Shader& Standard();

  const std::string& name() const { return name_; }
  ShaderKind kind() const { return kind_; }
  /// Property names the shader reads ("_Color", "_MainTex", "_EmissionColor", "_ReflectionTex", ...).
  const std::vector<std::string>& properties() const { return properties_; }
  bool HasProperty(std::string_view property) const;

  Shader(std::string name, ShaderKind kind, std::vector<std::string> properties)
      : name_(std::move(name)), kind_(kind), properties_(std::move(properties)) {}

 private:
  std::string name_;
  ShaderKind kind_;
  std::vector<std::string> properties_;
};
