/*
 * Stores a material's values by property name, whether or not its shader reads them. Each setter
 * here that changes a value raises the version, while the id identifies the material itself.
 */
#include "platform/graphics/Material.h"

#include <atomic>

namespace {
// The atomic counter gives distinct ids even when materials are made on several threads.
uint64_t NextMaterialId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

Material::Material(std::string_view shaderName, std::string name) : name_(std::move(name)), id_(NextMaterialId()) {
  const Shader* s = Shader::Find(shaderName);
  shader_ = s ? s : &Shader::Standard();
  // Chosen only at construction; SetShader leaves blendMode as it was.
  if (shader_->kind() == ShaderKind::Particle) blendMode = BlendMode::AlphaBlend;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name, Color color) {
  auto m = std::make_shared<Material>(shaderName, std::move(name));
  m->SetColor(color);
  return m;
}

std::shared_ptr<Material> Material::CreateInstance() const {
  // Copies the value maps, but textures stay shared through their pointers. The fresh id below
  // keeps the instance from being taken for the original, whose version it could otherwise match.
  auto m = std::make_shared<Material>(*this);
  m->name_ = name_ + " (Instance)";
  m->id_ = NextMaterialId();
  m->version_ = 1;
  return m;
}

void Material::SetShader(std::string_view shaderName) {
  if (const Shader* s = Shader::Find(shaderName)) {
    shader_ = s;
    ++version_;
  }
}

void Material::SetColor(const std::string& property, Color c) {
  colors_[property] = c;
  ++version_;
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  if (it != colors_.end()) return it->second;
  return property == "_EmissionColor" ? Color::Black() : Color::White();
}

void Material::SetFloat(const std::string& property, float v) {
  floats_[property] = v;
  ++version_;
}

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  // A stored 0 is returned as it is; the fallback is only for a property that was never set.
  return it != floats_.end() ? it->second : fallback;
}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> t) {
  textures_[property] = std::move(t);
  ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it != textures_.end() ? it->second : nullptr;
}
