// A material: a shader by name plus its values (main colour, emission, gloss, textures) and keywords.
// Materials are shared by every renderer that uses them; a renderer's own copies are made on demand
// and named "<name> (Instance)".
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"
#include "platform/graphics/Shader.h"
#include "platform/graphics/Texture.h"

enum class BlendMode { Opaque, AlphaBlend, Additive };

class Material {
 public:
  /// A material of the named shader; an unknown name is logged and falls back to "Standard".
  explicit Material(std::string_view shaderName, std::string name = "Material");
  static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name, Color color = Color::White());
  /// A copy with every value and keyword, named "<name> (Instance)".
  std::shared_ptr<Material> CreateInstance() const;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const Shader& shader() const { return *shader_; }
  /// Switches the shader by name; an unknown name is logged and the shader stays.
  void SetShader(std::string_view shaderName);

  // main colour ("_Color") and texture ("_MainTex")
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  // named values
  void SetColor(const std::string& property, Color c);
  /// The stored value; unset colours read opaque white, except "_EmissionColor" which reads black.
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float v);
  float GetFloat(const std::string& property, float fallback = 0.0f) const;
  void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  /// True when the shader reads the property.
  bool HasProperty(std::string_view property) const { return shader_->HasProperty(property); }

  // keywords ("_EMISSION" lights the emission colour)
  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); ++version_; }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); ++version_; }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }

  /// Opaque by default; particles blend. Blended materials draw after opaque ones, far to near.
  BlendMode blendMode = BlendMode::Opaque;
  bool doubleSided = false;
  /// Grows whenever a value changes (backends cache uniform blocks by it).
  uint64_t version() const { return version_; }
  /// Stable order for batching: materials are grouped by this id.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  const Shader* shader_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
  uint64_t version_ = 1;
  uint64_t id_;
};
