// The city's objects from its layout and meshes, in named steps: the ground and the buildings (each with
// its collider, on the "Map" layer), the props, the workshops and the shop windows, under one root.
#include "city/CityBuilder.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "city/CityColliders.h"
#include "content/ContentLook.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/ParticlePreset.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/physics/Collider.h"

namespace {

// The materials every city shares, and the walls' own, which carries this city's glass colours. Made in
// this order (materials are drawn grouped in the order they were made).
struct CityMaterials {
  std::shared_ptr<Material> ground, buildings, props, lamps, shopWindow;
};

CityMaterials MaterialsFor(const CityMeshes& meshes) {
  CityMaterials out;
  static const auto ground = Material::Create("Standard", "CityGround", Color::White());
  out.ground = ground;
  out.buildings = Material::Create("Facade", "CityBuildings", Color::White());
  out.buildings->SetFloat("_Glossiness", 0.3f);
  for (size_t i = 0; i < meshes.glass.size(); ++i) {
    out.buildings->SetColor("_Glass" + std::to_string(i), meshes.glass[i]);
  }
  static const auto props = Material::Create("Standard", "CityProps", Color::White());
  out.props = props;
  static const auto lamps = [] {
    auto m = Material::Create("Standard", "CityLamps", Color(1.0f, 0.95f, 0.8f));
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", Color(1.0f, 0.9f, 0.7f));
    return m;
  }();
  out.lamps = lamps;
  static const auto shopWindow = [] {
    auto m = Material::Create("Standard", "ShopWindow", Color(0.25f, 0.32f, 0.38f));
    m->SetFloat("_Glossiness", 0.95f);
    return m;
  }();
  out.shopWindow = shopWindow;
  return out;
}

int LayerOrDefault(const char* name) {
  const int layer = Layers::NameToLayer(name);
  return layer < 0 ? 0 : layer;
}

// The ground's meshes, and the collider the cars drive on: tagged "MapFloor", on the map layer.
void AddGround(Transform& root, const CityMeshes& meshes, const CityMaterials& materials, int mapLayer) {
  GameObject* ground = GameObject::Create("Ground", &root);
  for (size_t i = 0; i < meshes.ground.size(); ++i) {
    GameObject* piece = GameObject::Create("GroundMesh" + std::to_string(i), &ground->transform());
    meshes.ground[i]->keepReadable = false;  // drawn as built: the GPU copy is enough
    ContentLook::Attach(*piece, meshes.ground[i], materials.ground);
  }
  CityColliders::Attach(*ground, meshes.groundCollider);
  ground->SetTag("MapFloor");
  ground->SetLayerRecursively(mapLayer);
}

// The buildings' chunks, and the collider of the buildings and walls, on the map layer.
void AddBuildings(Transform& root, const CityMeshes& meshes, const CityMaterials& materials, int mapLayer) {
  GameObject* buildings = GameObject::Create("Buildings", &root);
  for (size_t i = 0; i < meshes.buildings.size(); ++i) {
    GameObject* chunk = GameObject::Create("BuildingsMesh" + std::to_string(i), &buildings->transform());
    meshes.buildings[i]->keepReadable = false;
    ContentLook::Attach(*chunk, meshes.buildings[i], materials.buildings);
  }
  CityColliders::Attach(*buildings, meshes.buildingCollider);
  buildings->SetLayerRecursively(mapLayer);
}

void AddProps(Transform& root, const CityMeshes& meshes, const CityMaterials& materials) {
  GameObject* props = GameObject::Create("Props", &root);
  meshes.props->keepReadable = false;
  meshes.lampHeads->keepReadable = false;
  ContentLook::Attach(*props, meshes.props, materials.props);
  GameObject* lamps = GameObject::Create("LampHeads", &props->transform());
  ContentLook::Attach(*lamps, meshes.lampHeads, materials.lamps);
}

// One workshop: its zone (a box trigger), the wrench sign over it and the glowing mark on the ground. Each
// workshop tints its own sign and mark (open or closed), so each has its own materials.
void AddWorkshop(Transform& parent, size_t index, const CityWorkshop& workshop, const CityMeshes& meshes) {
  GameObject* zone = GameObject::Create("Workshop" + std::to_string(index), &parent);
  zone->transform().SetPosition(workshop.zoneCentre);
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(workshop.zoneSize);
  box->SetTrigger(true);
  GameObject* sign = GameObject::Create("WorkshopWrench", &zone->transform());
  sign->transform().SetPosition(workshop.signPosition);
  sign->transform().SetRotation(glm::angleAxis(glm::radians(workshop.signYawDegrees + 45.0f), glm::vec3(0, 1, 0)) *
                                glm::angleAxis(glm::radians(-30.0f), glm::vec3(0, 0, 1)));
  ContentLook::Attach(*sign, meshes.wrench, Material::Create("Standard", "WorkshopWrench", Color(0.95f, 0.7f, 0.1f)));
  GameObject* mark = GameObject::Create("WorkshopMark", &zone->transform());
  mark->transform().SetPosition(workshop.markCentre + glm::vec3(0, 0.03f, 0));
  mark->transform().SetLocalScale({workshop.markSize.x, 1.0f, workshop.markSize.y});
  ContentLook::Attach(*mark, meshes.workshopMark, Material::Create("Unlit", "WorkshopMark", Color(0.95f, 0.7f, 0.1f)));
  // The glowing rectangle's particles: a thin sheet rising from the frame.
  auto* particles = mark->AddComponent<ParticleSystem>();
  ParticlePreset{.startColor = Color(0.95f, 0.7f, 0.1f, 0.6f), .gravityModifier = -0.05f,
                 .rateOverTime = 30.0f,
                 .shape = ParticleSystem::Shape::Box, .shapeBox = {1.0f, 0.05f, 1.0f},
                 .material = Material::Create("Particle", "WorkshopMarkParticles", Color::White())}
      .Apply(*particles);
}

// The shop windows: a glossy pane a little in front of the facade, facing out.
void AddShopWindows(Transform& root, const CityLayout& city, const CityMaterials& materials) {
  GameObject* windows = GameObject::Create("ShopWindows", &root);
  const auto quad = MeshBuilder::CreateQuad({1.0f, 1.0f});
  for (size_t i = 0; i < city.shopWindows.size(); ++i) {
    const CityShopWindow& shopWindow = city.shopWindows[i];
    GameObject* pane = GameObject::Create("ShopWindow" + std::to_string(i), &windows->transform());
    // The quad faces -z: turn it so its front looks out of the facade.
    pane->transform().SetPosition(shopWindow.centre + shopWindow.normal * 0.06f);
    pane->transform().SetRotation(Math::LookRotation(-shopWindow.normal, glm::vec3(0, 1, 0)));
    pane->transform().SetLocalScale({shopWindow.width, shopWindow.height, 1.0f});
    ContentLook::Attach(*pane, quad, materials.shopWindow);
  }
}

}  // namespace

GameObject* CityBuilder::Build(const CityLayout& city) { return Build(city, BuildMeshes(city)); }

GameObject* CityBuilder::Build(const CityLayout& city, const CityMeshes& meshes) {
  const CityMaterials materials = MaterialsFor(meshes);
  const int mapLayer = LayerOrDefault("Map");
  GameObject* root = GameObject::Create("City");
  Transform& rootTransform = root->transform();
  AddGround(rootTransform, meshes, materials, mapLayer);
  AddBuildings(rootTransform, meshes, materials, mapLayer);
  AddProps(rootTransform, meshes, materials);
  GameObject* workshops = GameObject::Create("Workshops", &rootTransform);
  for (size_t i = 0; i < city.workshops.size(); ++i) AddWorkshop(workshops->transform(), i, city.workshops[i], meshes);
  AddShopWindows(rootTransform, city, materials);
  return root;
}
