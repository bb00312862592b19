// Small physics scenes for tests: flat ground, a ramp, a wall and loose boxes, all on real Bullet.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/graphics/Mesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"

namespace fixtures {

/// A static slab whose top face is at y = 0, on layer "Map" and tagged "MapFloor". With `asMesh` it is a
/// triangle-mesh square of `cells` by `cells` quads instead, like the city's ground.
inline GameObject* MakeFlatGround(float halfSize = 500.0f, bool asMesh = false, int cells = 8) {
  GameObject* go = GameObject::Create("Ground");
  go->SetLayer(Layers::NameToLayer("Map"));
  go->SetTag("MapFloor");
  if (asMesh) {
    auto mesh = std::make_shared<Mesh>();
    const float step = 2.0f * halfSize / cells;
    for (int z = 0; z <= cells; ++z)
      for (int x = 0; x <= cells; ++x) mesh->vertices.push_back({-halfSize + x * step, 0.0f, -halfSize + z * step});
    for (int z = 0; z < cells; ++z)
      for (int x = 0; x < cells; ++x) {
        const uint32_t i = static_cast<uint32_t>(z * (cells + 1) + x);
        mesh->indices.insert(mesh->indices.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
      }
    go->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
  } else {
    go->transform().SetPosition({0.0f, -0.5f, 0.0f});
    go->AddComponent<BoxCollider>()->SetSize({2.0f * halfSize, 1.0f, 2.0f * halfSize});
  }
  return go;
}

/// A static plank tilted up by `angleDegrees` along +z, its low end at `start`.
inline GameObject* MakeRamp(glm::vec3 start, float angleDegrees, float length = 10.0f, float width = 6.0f) {
  GameObject* go = GameObject::Create("Ramp");
  go->SetLayer(Layers::NameToLayer("Map"));
  const glm::quat tilt = Math::Euler({-angleDegrees, 0.0f, 0.0f});
  go->transform().SetPositionAndRotation(start + tilt * glm::vec3(0.0f, -0.25f, length * 0.5f), tilt);
  go->AddComponent<BoxCollider>()->SetSize({width, 0.5f, length});
  return go;
}

/// A static wall centred at `center`.
inline GameObject* MakeWall(glm::vec3 center, glm::vec3 size) {
  GameObject* go = GameObject::Create("Wall");
  go->SetLayer(Layers::NameToLayer("Map"));
  go->transform().SetPosition(center);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

/// A loose dynamic box.
inline RigidBody* MakeBox(glm::vec3 position, glm::vec3 size = glm::vec3(1.0f), float mass = 1.0f,
                          const std::string& name = "Box") {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition(position);
  go->AddComponent<BoxCollider>()->SetSize(size);
  RigidBody* rb = go->AddComponent<RigidBody>();
  rb->SetMass(mass);
  return rb;
}

}  // namespace fixtures
