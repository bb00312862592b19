/*
 * Holds the fixed table of shaders, built on first use and never changed, so pointers and
 * references handed out stay good until the program's statics are destroyed. Lookups by name or
 * property are exact, case-sensitive linear scans.
 */
#include "platform/graphics/Shader.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"

namespace {
const std::array<Shader, 6>& All() {
  static const std::array<Shader, 6> shaders{
      Shader("Standard", ShaderKind::Standard, {"_Color", "_MainTex", "_EmissionColor", "_Glossiness"}),
      Shader("CarPaint", ShaderKind::CarPaint, {"_Color", "_MainTex", "_EmissionColor", "_Glossiness", "_ClearCoat"}),
      Shader("Unlit", ShaderKind::Unlit, {"_Color", "_MainTex"}),
      Shader("Particle", ShaderKind::Particle, {"_Color", "_MainTex"}),
      Shader("Mirror", ShaderKind::Mirror, {"_Color", "_ReflectionTex"}),
      Shader("Facade", ShaderKind::Facade,
             {"_Color", "_Glossiness", "_Glass0", "_Glass1", "_Glass2", "_Glass3", "_Glass4", "_Glass5", "_Glass6", "_Glass7"}),
  };
  return shaders;
}
}  // namespace

const Shader* Shader::Find(std::string_view name) {
  for (const auto& s : All()) {
    if (s.name() == name) return &s;
  }
  Log::Error("Shader not found: " + std::string(name));
  return nullptr;
}

// Relies on "Standard" being the first entry of the table; reordering it would change what this
// returns.
const Shader& Shader::Standard() { return All()[0]; }

// Tests the declared list only, so "_MainTex" is false for "Facade".
bool Shader::HasProperty(std::string_view property) const {
  return std::find(properties_.begin(), properties_.end(), property) != properties_.end();
}
