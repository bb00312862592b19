// How the procedural builders give an object something to draw: a shared mesh and its shared material.
#pragma once

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

namespace ContentLook {
/// A MeshFilter with `mesh` and a renderer drawing it with `material` (both shared, never copied).
void Attach(GameObject& object, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
/// The shared material the object was given, or null.
std::shared_ptr<Material> MaterialOf(const GameObject& object);
/// A particle material of that name, blended as asked: one is made per kind of effect and shared.
std::shared_ptr<Material> ParticleMaterial(const char* name, BlendMode blend);
}  // namespace ContentLook
