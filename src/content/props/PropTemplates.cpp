#include "content/props/PropTemplates.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/ContentLook.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/physics/Collider.h"

namespace {

// Vertex-coloured props with a little glow, so a pickup reads from far down the street.
const std::shared_ptr<Material>& PropMaterial() {
  static const auto m = [] {
    auto mat = Material::Create("Standard", "Prop", Color::White());
    mat->SetFloat("_Glossiness", 0.6f);
    return mat;
  }();
  return m;
}
const std::shared_ptr<Material>& GlowMaterial() {
  static const auto m = Material::Create("Unlit", "Prop Glow", Color::White());
  return m;
}

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 Turn(glm::vec3 p, float degrees, glm::vec3 axis) {
  return glm::rotate(At(p), glm::radians(degrees), axis);
}

std::vector<glm::vec2> StarOutline(float outer, float inner) {
  std::vector<glm::vec2> out;
  for (int i = 0; i < 10; ++i) {
    const float a = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / 5.0f;
    const float r = i % 2 == 0 ? outer : inner;
    out.emplace_back(std::cos(a) * r, std::sin(a) * r);
  }
  return out;
}

// An arrow in the xy plane pointing up +y, its tip at `length` / 2.
std::vector<glm::vec2> ArrowOutline(float length, float width) {
  const float h = length * 0.5f, head = length * 0.42f, shaft = width * 0.36f;
  return {{-shaft, -h}, {shaft, -h}, {shaft, h - head}, {width * 0.5f, h - head},
          {0.0f, h},    {-width * 0.5f, h - head}, {-shaft, h - head}};
}

std::shared_ptr<Mesh> HealthMesh() {
  MeshBuilder b;
  b.SetColor(Color(0.95f, 0.95f, 0.95f));
  b.RoundedBox({1.1f, 1.1f, 0.3f}, 0.15f, 2);
  b.SetColor(Color(0.9f, 0.08f, 0.1f));
  b.SetTransform(At({0, 0, -0.17f}));
  b.Box({0.75f, 0.24f, 0.06f}).Box({0.24f, 0.75f, 0.06f});
  b.SetTransform(At({0, 0, 0.17f}));
  b.Box({0.75f, 0.24f, 0.06f}).Box({0.24f, 0.75f, 0.06f});
  return b.Build("Health Pickup");
}

std::shared_ptr<Mesh> BombMesh() {
  MeshBuilder b;
  b.SetColor(Color(0.1f, 0.1f, 0.12f));
  b.Sphere(0.5f, 10, 14);
  b.SetColor(Color(0.35f, 0.35f, 0.38f));
  b.SetTransform(At({0, 0.5f, 0}));
  b.Cylinder(0.16f, 0.14f, 10);
  b.SetColor(Color(0.75f, 0.6f, 0.35f));
  b.SetTransform(Turn({0.08f, 0.68f, 0}, -25.0f, {0, 0, 1}));
  b.Cylinder(0.03f, 0.26f, 6);
  return b.Build("Bomb Pickup");
}

std::shared_ptr<Mesh> CoinMesh() {
  MeshBuilder b;
  b.SetColor(Color(1.0f, 0.78f, 0.15f));
  b.SetTransform(Turn({0, 0, 0}, 90.0f, {1, 0, 0}));  // the disc faces along z
  b.Cylinder(0.55f, 0.12f, 24, false);
  b.SetColor(Color(0.9f, 0.62f, 0.08f));
  b.SetTransform(Turn({0, 0, 0}, 90.0f, {1, 0, 0}));
  b.Cylinder(0.4f, 0.15f, 24, false);
  return b.Build("Coin Pickup");
}

std::shared_ptr<Mesh> StarMesh() {
  MeshBuilder b;
  b.SetColor(Color(1.0f, 0.86f, 0.2f));
  b.Extrusion(StarOutline(0.65f, 0.28f), 0.22f);
  return b.Build("Star Pickup");
}

// The checkpoint: a dashed ring on the road, a fence of glowing posts round it with a hoop floating over
// them, and a tall beam up its middle that shows over the traffic from far down the street. Magenta, as
// its minimap marker and its notifications.
constexpr float kCheckpointRadius = 4.2f;

std::shared_ptr<Mesh> CheckpointRing() {
  MeshBuilder b;
  const Color edge(1.0f, 0.2f, 0.85f), core(1.0f, 0.7f, 1.0f);
  const float r = kCheckpointRadius;
  b.SetColor(edge);
  const int dashes = 24;
  for (int i = 0; i < dashes; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / dashes;
    const glm::vec3 at{std::sin(a) * r, 0.0f, std::cos(a) * r};
    // Tangential dashes on the road and round the hoop.
    b.SetTransform(Turn(at + glm::vec3(0, 0.05f, 0), glm::degrees(a) + 90.0f, {0, 1, 0}));
    b.Box({0.25f, 0.1f, 0.75f});
    b.SetTransform(Turn(at + glm::vec3(0, 2.5f, 0), glm::degrees(a) + 90.0f, {0, 1, 0}));
    b.Box({0.22f, 0.22f, 1.12f});
    if (i % 2 == 0) {
      b.SetTransform(At(at + glm::vec3(0, 1.25f, 0)));
      b.Cylinder(0.12f, 2.5f, 8);
    }
  }
  b.SetColor(core);
  b.SetTransform(At({0, 7.0f, 0}));
  b.Cylinder(0.35f, 14.0f, 12);
  return b.Build("Checkpoint");
}

// Pointing along +z: a flat arrow crossed by an upright one, so it reads from the chase camera, which
// looks at it from about its own height, as well as from above and from the side.
std::shared_ptr<Mesh> FlatArrow() {
  MeshBuilder b;
  b.SetColor(Color(1.0f, 0.25f, 0.9f));
  b.SetTransform(Turn({0, 0, 0}, 90.0f, {1, 0, 0}));
  b.Extrusion(ArrowOutline(2.0f, 1.3f), 0.25f);
  b.SetColor(Color(1.0f, 0.6f, 1.0f));
  b.SetTransform(glm::rotate(Turn({0, 0, 0}, 90.0f, {1, 0, 0}), glm::radians(90.0f), glm::vec3(0, 1, 0)));
  b.Extrusion(ArrowOutline(2.0f, 0.9f), 0.2f);
  return b.Build("Checkpoint Arrow");
}

// Standing, pointing up +y: two fins crossed at right angles, so the arrow reads as an arrow from every
// side (a chase camera sees the offender from behind, from the side and head on as it turns).
std::shared_ptr<Mesh> UprightArrow() {
  MeshBuilder b;
  b.SetColor(Color(1.0f, 0.15f, 0.12f));
  b.Extrusion(ArrowOutline(2.6f, 1.8f), 0.28f);
  b.SetColor(Color(0.85f, 0.08f, 0.06f));
  b.SetTransform(Turn({0, 0, 0}, 90.0f, {0, 1, 0}));
  b.Extrusion(ArrowOutline(2.6f, 1.8f), 0.28f);
  return b.Build("Offender Arrow");
}

// A cardboard parcel crate floating over the road, taped both ways with a shipping label on its side, above
// an orange ring that marks the spot from down the street. The root stands on the road.
std::shared_ptr<Mesh> PackageMesh() {
  MeshBuilder b;
  b.SetColor(Color(0.74f, 0.52f, 0.3f));
  b.SetTransform(At({0, 1.1f, 0}));
  b.RoundedBox({1.1f, 0.8f, 0.8f}, 0.05f, 2);
  b.SetColor(Color(0.93f, 0.8f, 0.52f));  // the tape, over the lid and down the sides
  b.Box({0.2f, 0.82f, 0.82f}).Box({1.12f, 0.82f, 0.16f});
  b.SetColor(Color(0.97f, 0.97f, 0.95f));  // the label on both long sides
  b.SetTransform(At({0.3f, 1.05f, 0.41f}));
  b.Box({0.34f, 0.26f, 0.02f});
  b.SetTransform(At({-0.3f, 1.05f, -0.41f}));
  b.Box({0.34f, 0.26f, 0.02f});
  b.SetColor(Color(0.15f, 0.15f, 0.18f));  // the label's bar code
  for (int i = 0; i < 5; ++i) {
    const float x = 0.2f + 0.05f * static_cast<float>(i);
    b.SetTransform(At({x, 1.02f, 0.425f}));
    b.Box({0.025f, 0.12f, 0.01f});
    b.SetTransform(At({-x, 1.02f, -0.425f}));
    b.Box({0.025f, 0.12f, 0.01f});
  }
  return b.Build("Delivery Package");
}

std::shared_ptr<Mesh> PackageRing() {
  MeshBuilder b;
  b.SetColor(Color(1.0f, 0.55f, 0.1f));
  const int dashes = 12;
  for (int i = 0; i < dashes; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / dashes;
    b.SetTransform(Turn({std::sin(a) * 2.0f, 0.05f, std::cos(a) * 2.0f}, glm::degrees(a), {0, 1, 0}));
    b.Box({0.7f, 0.08f, 0.22f});
  }
  return b.Build("Delivery Package Ring");
}

// The drop zone: a green square outlined on the road with chevrons pointing in from every side, glowing
// corner posts and a big arrow hovering over the middle, pointing down, so it reads from the chase
// camera's low angle as well as from above.
std::shared_ptr<Mesh> DropZoneMesh() {
  constexpr float kHalf = 4.0f;
  MeshBuilder b;
  b.SetColor(Color(0.25f, 1.0f, 0.45f));
  for (int side = 0; side < 4; ++side) {
    const float yaw = 90.0f * static_cast<float>(side);
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0));
    b.SetTransform(turn * At({0, 0.04f, kHalf}));
    b.Box({2.0f * kHalf + 0.4f, 0.06f, 0.4f});
    for (int c = -1; c <= 1; ++c) {  // chevrons pointing to the middle
      for (int arm : {-1, 1}) {
        b.SetTransform(turn * Turn({static_cast<float>(c) * 1.8f + arm * 0.32f, 0.04f, kHalf - 1.3f},
                                   static_cast<float>(arm) * 45.0f, {0, 1, 0}));
        b.Box({0.22f, 0.06f, 1.0f});
      }
    }
    b.SetTransform(turn * At({kHalf, 0.9f, kHalf}));
    b.Box({0.3f, 1.8f, 0.3f});
  }
  b.SetColor(Color(0.45f, 1.0f, 0.55f));
  b.SetTransform(Turn({0, 4.2f, 0}, 180.0f, {0, 0, 1}));  // the arrow points down
  b.Extrusion(ArrowOutline(2.6f, 2.0f), 0.35f);
  b.SetTransform(Turn({0, 4.2f, 0}, 180.0f, {0, 0, 1}) * glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0, 1, 0)));
  b.Extrusion(ArrowOutline(2.6f, 2.0f), 0.35f);
  return b.Build("Delivery Drop Zone");
}

// Each prop's mesh, built on first use and shared by every instance.
template <std::shared_ptr<Mesh> (*Make)()>
const std::shared_ptr<Mesh>& MeshOf() {
  static const std::shared_ptr<Mesh> mesh = Make();
  return mesh;
}

GameObject* Prop(const char* name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                 float triggerRadius) {
  GameObject* root = GameObject::Create(name);
  GameObject* visual = GameObject::Create("Visual", &root->transform());
  ContentLook::Attach(*visual, mesh, material);
  if (triggerRadius > 0.0f) {
    auto* trigger = root->AddComponent<SphereCollider>();
    trigger->SetRadius(triggerRadius);
    trigger->SetTrigger(true);
  }
  return root;
}

}  // namespace

void PropTemplates::RegisterAll(const std::function<void(const std::string&, Template::Recipe)>& add) {
  add("Props/HealthPickup", [] { return Prop("HealthPickup", MeshOf<HealthMesh>(), PropMaterial(), 1.4f); });
  add("Props/BombPickup", [] { return Prop("BombPickup", MeshOf<BombMesh>(), PropMaterial(), 1.4f); });
  add("Props/CoinPickup", [] { return Prop("CoinPickup", MeshOf<CoinMesh>(), PropMaterial(), 1.4f); });
  add("Props/StarPickup", [] { return Prop("StarPickup", MeshOf<StarMesh>(), PropMaterial(), 1.4f); });
  add("Props/Checkpoint", [] {
    // The trigger is a child of the root, lifted to the height of a car's body.
    GameObject* root = Prop("Checkpoint", MeshOf<CheckpointRing>(), GlowMaterial(), 0.0f);
    GameObject* trigger = GameObject::Create("Trigger", &root->transform());
    trigger->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto* sphere = trigger->AddComponent<SphereCollider>();
    sphere->SetRadius(kCheckpointRadius - 0.2f);
    sphere->SetTrigger(true);
    return root;
  });
  add("Props/CheckpointArrow", [] { return Prop("CheckpointArrow", MeshOf<FlatArrow>(), GlowMaterial(), 0.0f); });
  add("Props/OffenderArrow", [] { return Prop("OffenderArrow", MeshOf<UprightArrow>(), GlowMaterial(), 0.0f); });
  add("Props/DeliveryPackage", [] {
    GameObject* root = Prop("DeliveryPackage", MeshOf<PackageMesh>(), PropMaterial(), 0.0f);
    ContentLook::Attach(*GameObject::Create("Ring", &root->transform()), MeshOf<PackageRing>(), GlowMaterial());
    auto* trigger = root->AddComponent<SphereCollider>();  // round the crate, reaching down to a car's roof
    trigger->SetCenter({0.0f, 1.1f, 0.0f});
    trigger->SetRadius(2.0f);
    trigger->SetTrigger(true);
    return root;
  });
  add("Props/DeliveryLocation", [] {
    GameObject* root = Prop("DeliveryLocation", MeshOf<DropZoneMesh>(), GlowMaterial(), 0.0f);
    auto* trigger = root->AddComponent<BoxCollider>();  // the square on the road, up to a car's roof
    trigger->SetCenter({0.0f, 1.25f, 0.0f});
    trigger->SetSize({8.0f, 2.5f, 8.0f});
    trigger->SetTrigger(true);
    return root;
  });
}
