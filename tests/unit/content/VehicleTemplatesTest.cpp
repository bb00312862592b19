// The car templates: every car carries the children the game's vehicle components need, its panels hinge
// as the damage model expects, its wheels stand it on the ground, and models are built once and shared.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "EngineTest.h"
#include "content/ContentLook.h"
#include "content/ContentSprites.h"
#include "platform/audio/AudioSource.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleNames.h"
#include "content/vehicles/PanelHinge.h"
#include "content/vehicles/TuningSlot.h"
#include "content/vehicles/VehicleInfo.h"
#include "content/vehicles/WheelHolder.h"
#include "content/vehicles/VehicleTemplates.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/VehicleAudio.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace {

namespace N = VehicleNames;

// Builds cars from the VehicleTemplates catalogue and checks them part by part, then on real
// physics, under an impact and at lower model detail. A VehicleModel holds the meshes and the
// spec; TemplateOf turns it into a template and Instantiate makes a car with the components of a
// playing one, while VehicleBuilder::Build makes the parked kind. Parts are found by their names
// in VehicleNames. Cars share their model's meshes, and the build steps and
// RenderSettings::modelDetail are global, so tests that change those put them back.
class VehicleTemplatesTest : public EngineTest {};

// The search reaches switched-off parts too, such as the hidden health bar. It gives null for a
// name that is not there, which is how a missing part shows up.
Transform* Deep(GameObject* root, const char* name) { return root->transform().FindDeep(name); }

// A missing holder counts as having no variants, so a check for three or more fails instead of
// crashing.
int VariantCount(Transform* holder) { return holder ? holder->childCount() : 0; }

// Adds up each child's own active flag as 0 or 1. The flag of the holder itself plays no part.
int ActiveChildren(Transform* holder) {
  int n = 0;
  for (int i = 0; holder && i < holder->childCount(); ++i) n += holder->GetChild(i)->gameObject()->activeSelf();
  return n;
}

TEST_F(VehicleTemplatesTest, CatalogueHasEnoughCarsStylesAndPolice) {
  const auto& models = VehicleTemplates::Models();
  std::set<BodyStyle> styles;
  for (const auto& m : models) {
    // Only traffic cars count towards the styles, so police cars cannot make up for a missing one.
    if (!m->spec.police) styles.insert(m->spec.style);
  }
  EXPECT_GE(VehicleTemplates::CarCount(), 32);
  EXPECT_GE(VehicleTemplates::PoliceCount(), 3);
  EXPECT_GE(styles.size(), 6u);
  std::set<std::string> paths;
  // The set swallows a repeated path, so two models sharing one would leave it smaller than the
  // list of models.
  VehicleTemplates::RegisterAll([&](const std::string& path, Template) { paths.insert(path); });
  EXPECT_EQ(paths.size(), models.size()) << "template paths must be unique";
  EXPECT_TRUE(paths.count("Player/Vehicles/Sedan_Regent"));
  EXPECT_TRUE(paths.count("Player/Police/Police_Interceptor"));
}

// One table over all templates: every named child the vehicle components look for is there.
TEST_F(VehicleTemplatesTest, EveryTemplateHasEveryNamedChild) {
  for (const auto& model : VehicleTemplates::Models()) {
    SCOPED_TRACE(model->spec.name);
    GameObject* car = Instantiate(VehicleTemplates::TemplateOf(model), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetComponent<VehicleInfo>(), nullptr);

    for (const char* name : {N::kBodyHolder, N::kBody, N::kWindows, N::kHeadLights, N::kTailLightLeft,
                             N::kTailLightRight, N::kDoorLeft, N::kDoorRight, N::kHood, N::kTrunk, N::kBumperFront,
                             N::kBumperRear, N::kCamTarget, N::kHealthBar, N::kEffects, N::kSparks, N::kSmoke, N::kFire,
                             N::kLeftBoost, N::kRightBoost}) {
      EXPECT_NE(Deep(car, name), nullptr) << name;
    }
    // The body is the one variant of its holder, and the first mesh of the hierarchy (its collider is the
    // first mesh collider the game finds).
    Transform* holder = Deep(car, N::kBodyHolder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->childCount(), 1);
    EXPECT_EQ(holder->GetChild(0)->gameObject()->name(), N::kBody);
    EXPECT_EQ(holder->gameObject()->GetComponent<TuningSlot>()->tuningPart, 6);
    MeshFilter* first = car->GetComponentInChildren<MeshFilter>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), N::kBody);
    MeshCollider* hull = car->GetComponentInChildren<MeshCollider>();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->gameObject()->name(), N::kBody);
    EXPECT_TRUE(hull->convex());
    ASSERT_NE(car->GetComponent<RigidBody>(), nullptr);
    EXPECT_FLOAT_EQ(car->GetComponent<RigidBody>()->mass(), model->spec.mass);
    auto paint = ContentLook::MaterialOf(*first->gameObject());
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->shader().name(), "CarPaint");
    for (const char* tail : {N::kTailLightLeft, N::kTailLightRight}) {
      auto m = ContentLook::MaterialOf(*Deep(car, tail)->gameObject());
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->name(), "TailLight");
    }

    // Five tuning slots with three variants or more each, the first one shown. A variant is drawn by a mesh
    // and a renderer, or is bare (a spoiler's "none") and has neither.
    const std::pair<const char*, int> slots[] = {{N::kBumperFrontParts, 0}, {N::kBumperRearParts, 1},
                                                 {N::kHoodParts, 2}, {N::kSpoilerParts, 3}, {N::kRoofParts, 4}};
    for (auto [name, part] : slots) {
      Transform* s = Deep(car, name);
      ASSERT_NE(s, nullptr) << name;
      EXPECT_EQ(s->gameObject()->GetComponent<TuningSlot>()->tuningPart, part) << name;
      EXPECT_GE(VariantCount(s), 3) << name;
      // Together with the next check this pins which variant is shown: exactly one is active, and
      // it is the first.
      EXPECT_EQ(ActiveChildren(s), 1) << name;
      EXPECT_TRUE(s->GetChild(0)->gameObject()->activeSelf()) << name;
      for (int i = 0; i < s->childCount(); ++i) {
        GameObject* variant = s->GetChild(i)->gameObject();
        EXPECT_EQ(variant->GetComponent<MeshFilter>() != nullptr, variant->GetComponent<MeshRenderer>() != nullptr)
            << name << " variant " << i;
      }
      EXPECT_NE(s->GetChild(0)->gameObject()->GetComponent<MeshFilter>(), nullptr) << "what a car wears from new";
    }
    // The index is also the wheel's tirePosition: 0 front left, 1 front right, 2 rear left, 3 rear
    // right, as the side checks in EveryCarStandsOnItsFourWheels spell out.
    for (int w = 0; w < 4; ++w) {
      Transform* wheel = Deep(car, N::kWheels[w]);
      ASSERT_NE(wheel, nullptr) << N::kWheels[w];
      EXPECT_EQ(wheel->gameObject()->GetComponent<WheelHolder>()->tirePosition, w);
      EXPECT_GE(VariantCount(wheel), 3);
      EXPECT_EQ(ActiveChildren(wheel), 1);
    }
    // Every part has a real pose: a finite place and a unit rotation (a zero rotation draws but breaks
    // every inverse, and with it the lights and dents).
    std::vector<Transform*> all{&car->transform()};
    // Walks the whole car level by level, appending children to the list being read. It goes by
    // index because growing the vector may move its storage and leave an iterator dangling.
    for (std::size_t k = 0; k < all.size(); ++k) {
      for (int c = 0; c < all[k]->childCount(); ++c) all.push_back(all[k]->GetChild(c));
      const glm::vec3 p = all[k]->position();
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << all[k]->gameObject()->name();
      EXPECT_NEAR(glm::length(all[k]->localRotation()), 1.0f, 1e-4f) << all[k]->gameObject()->name();
    }
    Transform* bar = Deep(car, N::kLightBar);
    if (model->spec.police) {
      ASSERT_NE(bar, nullptr);
      EXPECT_NE(bar->Find(N::kRedLight), nullptr);
      EXPECT_NE(bar->Find(N::kBlueLight), nullptr);
    } else {
      EXPECT_EQ(bar, nullptr);
    }
    Destroy(car);
    // Gives the engine a frame to clear the car away before the next one is built on the same
    // spot.
    StepFrames(1);
  }
}

// The hinge each panel gets, as the damage model's table has it, and the panel's axes that make it swing
// the right way: doors about their upright front edge, hood and trunk about a cross axis.
TEST_F(VehicleTemplatesTest, PanelsCarryTheirHinges) {
  struct Row {
    const char* name;
    VehiclePanelKind kind;
    glm::vec3 axis;
    float lower, upper;
    glm::vec3 worldAxis;  // where the panel's hinge axis points on a car standing at rest
  };
  // The sign of an axis decides which way a panel swings. A left door reaches back from its front
  // edge, along (0, 0, -1); turned 90 degrees about world up it points to (-1, 0, 0), out from the
  // left side. The right door needs the axis pointing down to go to +x with the same 0 to 90
  // range. About the cross axis, a point behind the hinge rises with positive angles and one ahead
  // of it with negative ones, hence 0 to 50 for the trunk and -55 to 0 for the hood.
  const Row rows[] = {
      {N::kDoorLeft, VehiclePanelKind::LeftDoor, {0, 0, 1}, 0, 90, {0, 1, 0}},
      {N::kDoorRight, VehiclePanelKind::RightDoor, {0, 0, -1}, 0, 90, {0, -1, 0}},
      {N::kTrunk, VehiclePanelKind::Trunk, {1, 0, 0}, 0, 50, {1, 0, 0}},
      {N::kHood, VehiclePanelKind::Hood, {1, 0, 0}, -55, 0, {1, 0, 0}},
      {N::kBumperFront, VehiclePanelKind::FrontBumper, {1, 0, 0}, 3, -3, {1, 0, 0}},
      {N::kBumperRear, VehiclePanelKind::RearBumper, {1, 0, 0}, 3, -3, {1, 0, 0}},
  };
  for (const char* carName : {"Sedan_Regent", "Pickup_Ranch", "Van_Courier"}) {
    auto model = VehicleTemplates::Find(carName, false);
    ASSERT_NE(model, nullptr) << carName;
    GameObject* car = Instantiate(VehicleTemplates::TemplateOf(model), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(carName) + " " + r.name);
      Transform* t = Deep(car, r.name);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->parent(), &car->transform()) << "panels hang directly on the root";
      auto* hinge = t->gameObject()->GetComponent<PanelHinge>();
      ASSERT_NE(hinge, nullptr);
      EXPECT_EQ(hinge->bodyPart, r.kind);
      EXPECT_EQ(hinge->axis, r.axis);
      EXPECT_FLOAT_EQ(hinge->lowerLimit, r.lower);
      EXPECT_FLOAT_EQ(hinge->upperLimit, r.upper);
      ASSERT_NE(t->gameObject()->GetComponent<MeshFilter>(), nullptr);
      EXPECT_GT(t->gameObject()->GetComponent<MeshFilter>()->sharedMesh->triangleCount(), 0u);
      // The hinge stores its axis in the panel's own frame, so this check covers the panel's
      // rotation as well: a door's local z must have been turned to stand upright. Both vectors
      // have unit length, so a dot product of 1 means the same direction and -1 the opposite one.
      const glm::vec3 world = t->TransformDirection(hinge->axis);
      if (std::string(carName) != "Pickup_Ranch" || r.kind != VehiclePanelKind::Trunk) {
        EXPECT_NEAR(glm::dot(world, r.worldAxis), 1.0f, 1e-4f);
      } else {
        // The pickup's tailgate is turned round: its hinge drops it backwards.
        EXPECT_NEAR(glm::dot(world, r.worldAxis), -1.0f, 1e-4f);
      }
    }
  }
}

// At rest every wheel touches the ground and the body clears it; nothing of the body hangs below the axles.
TEST_F(VehicleTemplatesTest, EveryCarStandsOnItsFourWheels) {
  for (const auto& model : VehicleTemplates::Models()) {
    SCOPED_TRACE(model->spec.name);
    GameObject* car = Instantiate(VehicleTemplates::TemplateOf(model), {10, 0, -5}, glm::quat(1, 0, 0, 0));
    float lowestWheel = 1e9f, highestWheel = -1e9f;
    for (int w = 0; w < 4; ++w) {
      Transform* wheel = Deep(car, N::kWheels[w]);
      // Child 0 is the variant a new car shows. Extents are half sizes and so compare directly
      // with a radius. The tolerance leaves room for a wheel drawn as a polygon: the
      // Sedan_Regent's, pinned in FirstVariantsKeepTheirShape, measures 0.3365 in y but 0.3400 in
      // z.
      const auto* mesh = wheel->GetChild(0)->gameObject()->GetComponent<MeshFilter>()->sharedMesh.get();
      // The wheel mesh is round about the holder with the car's wheel radius.
      EXPECT_NEAR(mesh->bounds().extents.y, model->spec.wheelRadius, 0.01f);
      const float bottom = wheel->position().y - model->spec.wheelRadius;
      // Keeping both the lowest and the highest bottom and holding each to zero proves that all
      // four wheels touch, not just one of them.
      lowestWheel = std::min(lowestWheel, bottom);
      highestWheel = std::max(highestWheel, bottom);
      EXPECT_EQ(w % 2 == 0, wheel->localPosition().x < 0.0f) << "left wheels on -x";
      EXPECT_EQ(w < 2, wheel->localPosition().z > 0.0f) << "front wheels on +z";
    }
    EXPECT_NEAR(lowestWheel, 0.0f, 1e-4f);
    EXPECT_NEAR(highestWheel, 0.0f, 1e-4f);
    const Mesh& body = *Deep(car, N::kBody)->gameObject()->GetComponent<MeshFilter>()->sharedMesh;
    EXPECT_GE(body.bounds().min().y, model->spec.groundClearance - 0.01f);
    EXPECT_NEAR(body.bounds().max().y, model->spec.height, 0.02f);
    EXPECT_LE(body.bounds().size().z, model->spec.length + 0.01f);
    EXPECT_LE(body.bounds().size().x, model->spec.width + 0.01f);
    // The shell faces outwards: its faces enclose a positive volume (inside-out faces would make it
    // negative), and no more than the car's box.
    double volume = 0.0;
    // Each triangle spans a tetrahedron with the origin, and its signed volume is added. For
    // (1,0,0), (0,1,0), (0,0,1) the cross product is (1,1,1), the dot product 1 and the volume
    // 1/6; swapping two corners gives -1/6. On a closed shell the parts outside the body cancel
    // out, wherever the origin lies.
    for (size_t i = 0; i + 2 < body.indices.size(); i += 3) {
      const glm::vec3 a = body.vertices[body.indices[i]], b = body.vertices[body.indices[i + 1]],
                      c = body.vertices[body.indices[i + 2]];
      volume += glm::dot(a, glm::cross(b - a, c - a)) / 6.0;
    }
    const double box = model->spec.length * model->spec.width * model->spec.height;
    // The lower bound asks for more than a positive sum: a shell with part of its faces turned
    // inwards would lose volume and could still end up just above zero.
    EXPECT_GT(volume, 0.2 * box);
    EXPECT_LT(volume, box);
    Destroy(car);
    StepFrames(1);
  }
}

// On real physics every car settles on flat ground on its four wheels, upright, its body clear of the road.
TEST_F(VehicleTemplatesTest, EveryCarSettlesOnFlatGroundOnItsWheels) {
  GameObject* ground = GameObject::Create("Ground");
  ground->SetLayer(Layers::NameToLayer("Map"));
  // The box is 1 high and centred at -0.5, which puts its top at y 0, the height the cars are
  // measured from. At 400 across it reaches 200 each way and holds the whole grid below.
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
  std::vector<std::pair<GameObject*, std::shared_ptr<const VehicleModel>>> cars;
  int i = 0;
  for (const auto& model : VehicleTemplates::Models()) {
    // Ten cars to a row, 30 apart both ways, so that none touches another. Car 13, for example,
    // stands at x -150 + 3 * 30 = -60 and z -150 + 1 * 30 = -120. Each starts 0.05 above its
    // resting height and drops onto its springs.
    const glm::vec3 at(-150.0f + (i % 10) * 30.0f, 0.05f, -150.0f + (i / 10) * 30.0f);
    cars.emplace_back(Instantiate(VehicleTemplates::TemplateOf(model), at, glm::quat(1, 0, 0, 0)), model);
    ++i;
  }
  StepSeconds(4.0);
  for (auto& [car, model] : cars) {
    SCOPED_TRACE(model->spec.name);
    EXPECT_GT(car->transform().up().y, 0.995f) << "upright";
    const auto* vc = car->GetComponent<VehicleController>();
    ASSERT_NE(vc, nullptr);
    // Asserted before the loop below, which would pass without checking anything if the controller
    // had no wheels.
    ASSERT_EQ(vc->wheels().size(), 4u);
    for (const auto& w : vc->wheels()) EXPECT_TRUE(w->isGrounded());
    EXPECT_LT(std::fabs(car->GetComponent<RigidBody>()->velocity().y), 0.1f) << "at rest";
    // The root sits at road level when the wheels just touch, so its height shows how far the
    // springs gave. Sinking by 0.1 or more would mean the wheels do not carry the car, and the
    // upper bound catches one propped up on something else.
    EXPECT_GT(car->transform().position().y, -0.1f) << "the body does not rest on the road";
    EXPECT_LT(car->transform().position().y, 0.15f);
  }
}

// Every car carries its fittings ready for the game, and a street of them built as parked scenery stays
// quiet: no effect emits, no voice plays, no light shines, every health bar is hidden.
TEST_F(VehicleTemplatesTest, EveryCarCarriesItsFittingsAndParkedCarsStayQuiet) {
  std::vector<std::pair<GameObject*, std::shared_ptr<const VehicleModel>>> cars;
  {
    // The batch lives only in this block, so it has ended by the time the first frame is stepped.
    WakeBatch batch;
    float x = -100.0f;
    for (const auto& model : VehicleTemplates::Models()) {
      // Built directly and not through a template, which is what makes these parked cars; the last
      // check of this test makes a car of the same model the other way and finds its voice on.
      GameObject* car = VehicleBuilder::Build(model);
      // The step is added before the value is used, so the first car stands at -94 and the rest
      // follow 6 apart.
      car->transform().SetPosition({x += 6.0f, 0.0f, 0.0f});
      cars.emplace_back(car, model);
    }
  }
  StepSeconds(1.0);
  std::shared_ptr<Material> sparksMaterial;
  for (auto& [car, model] : cars) {
    SCOPED_TRACE(model->spec.name);
    auto* damage = car->GetComponent<MeshDamage>();
    ASSERT_NE(damage, nullptr);
    EXPECT_TRUE(damage->enabled());
    ASSERT_FALSE(damage->meshes.empty());
    EXPECT_EQ(damage->meshes.front().get(), Deep(car, N::kBody)->gameObject()->GetComponent<MeshFilter>());
    EXPECT_EQ(damage->nodes.size(), 3u) << "the lamps; the panels dent in place";
    EXPECT_EQ(damage->meshes.size(), 7u) << "the body and its six panels";
    ASSERT_NE(car->GetComponent<VehicleAudio>(), nullptr);
    EXPECT_FALSE(car->GetComponent<VehicleAudio>()->enabled()) << "parked cars make no sound";
    EXPECT_NE(car->GetComponent<TireEffects>(), nullptr);

    for (const char* name : {N::kSparks, N::kSmoke, N::kFire, N::kLeftBoost, N::kRightBoost}) {
      auto* ps = Deep(car, name)->gameObject()->GetComponent<ParticleSystem>();
      ASSERT_NE(ps, nullptr) << name;
      EXPECT_FALSE(ps->isPlaying()) << name;
      EXPECT_EQ(ps->particleCount(), 0) << name;
      ASSERT_NE(ps->material, nullptr) << name;
      EXPECT_EQ(ps->material->shader().name(), "Particle") << name;
    }
    // Effects share one material per kind across all cars.
    auto* sparks = Deep(car, N::kSparks)->gameObject()->GetComponent<ParticleSystem>();
    // The first car sets the material that every later one is compared with, by identity and not
    // by looks.
    if (!sparksMaterial) sparksMaterial = sparks->material;
    EXPECT_EQ(sparks->material, sparksMaterial);

    // The argument asks for switched-off objects as well. The bar's lights are off here and must
    // still be counted; the slider inside the hidden health bar is fetched the same way.
    const std::vector<Light*> lights = car->GetComponentsInChildren<Light>(true);
    if (model->spec.police) {
      ASSERT_EQ(lights.size(), 2u);
      auto* red = Deep(car, N::kRedLight)->gameObject()->GetComponent<Light>();
      auto* blue = Deep(car, N::kBlueLight)->gameObject()->GetComponent<Light>();
      ASSERT_TRUE(red && blue);
      EXPECT_EQ(red->type, LightType::Point);
      EXPECT_GT(red->color.r, red->color.b);
      EXPECT_GT(blue->color.b, blue->color.r);
      auto* siren = Deep(car, N::kLightBar)->gameObject()->GetComponent<AudioSource>();
      ASSERT_NE(siren, nullptr) << "the siren sounds from the light bar";
      EXPECT_TRUE(siren->loop && siren->spatial);
    }
    for (Light* l : lights) EXPECT_FALSE(l->isActiveAndEnabled()) << "bar lights are off until the game flashes them";

    Transform* bar = Deep(car, N::kHealthBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "hidden until the car is a traffic or police car";
    auto* canvas = bar->gameObject()->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, Canvas::RenderMode::WorldSpace);
    auto* slider = bar->gameObject()->GetComponentInChildren<Slider>(true);
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->interactable);
    EXPECT_FLOAT_EQ(slider->maxValue(), model->spec.maxDamage);
    // The value equals the maximum, so the bar starts full, and the green image below goes with
    // that.
    EXPECT_FLOAT_EQ(slider->value(), model->spec.maxDamage);
    ASSERT_TRUE(slider->fillRect);
    auto* fill = slider->fillRect->gameObject()->GetComponent<Image>();
    ASSERT_NE(fill, nullptr) << "the bar image the game swaps";
    EXPECT_EQ(fill->sprite, ContentSprites::GreenBar());
    EXPECT_GT(bar->position().y - car->transform().position().y, model->spec.height) << "above the roof";
  }
  // Looks through the whole scene, switched-off objects included, so a voice anywhere on a car is
  // caught, the sirens among them.
  for (AudioSource* source : FindObjectsOfType<AudioSource>(true)) EXPECT_FALSE(source->isPlaying());

  // Shown, a health bar turns square to the camera, wherever the camera looks at the car from.
  GameObject* camera = GameObject::Create("Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  GameObject* car = cars.front().first;
  // The camera stands off to the side and above, looking down by about 17 degrees. A bar that
  // turned only about its upright axis would miss by that much and fail the check below.
  camera->transform().SetPosition(car->transform().position() + glm::vec3(9.0f, 3.0f, 4.0f));
  camera->transform().LookAt(car->transform().position());
  Transform* bar = Deep(car, N::kHealthBar);
  bar->gameObject()->SetActive(true);
  StepFrames(1);
  // Equal rotations mean the bar lies parallel to the camera's picture, which is not the same as
  // pointing at the camera's position.
  EXPECT_LT(Math::Angle(bar->rotation(), camera->transform().rotation()), 0.01f);

  // A car from its template drives and has its voice.
  GameObject* driven = Instantiate(VehicleTemplates::TemplateOf(cars.front().second), {0, 0, 30}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(driven->GetComponent<VehicleAudio>()->enabled());
}

// An impact the controller reports dents this car's body and pushes its panel, and no other car's.
TEST_F(VehicleTemplatesTest, AnImpactDentsTheBodyAndThePanelsOfThatCarOnly) {
  auto model = VehicleTemplates::Find("Sedan_Regent", false);
  ASSERT_NE(model, nullptr);
  Template t = VehicleTemplates::TemplateOf(model);
  GameObject* hit = Instantiate(t, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* other = Instantiate(t, {8, 0, 0}, glm::quat(1, 0, 0, 0));
  // Lets the cars' components start and settle in before the shapes to compare with are taken.
  StepFrames(2);
  // Fetches the mesh anew on each call, so it gives the one the car shows at that moment even if
  // the dent has put another in its place.
  auto bodyMesh = [](GameObject* car) { return car->transform().FindDeep(N::kBody)->gameObject()->GetComponent<MeshFilter>()->sharedMesh; };
  // A copy of the points and not a reference; otherwise the shape before the hit would change
  // along with the mesh and no dent could be seen.
  const std::vector<glm::vec3> before = bodyMesh(hit)->vertices;
  const std::vector<glm::vec3> otherBefore = bodyMesh(other)->vertices;
  Transform* bumper = Deep(hit, N::kBumperFront);
  const glm::vec3 bumperBefore = bumper->localPosition();
  const std::vector<glm::vec3> bumperMeshBefore = bumper->gameObject()->GetComponent<MeshFilter>()->sharedMesh->vertices;

  // A head-on hit at 14 m/s on the front of the car.
  VehicleImpact impact;
  impact.localPosition = bumper->localPosition() + glm::vec3(0.0f, 0.2f, 0.1f);
  // World and local position describe the same point, so the second is worked out from the first
  // local one and not written down separately. The point lies a little above and ahead of the
  // bumper's own origin.
  impact.position = hit->transform().TransformPoint(impact.localPosition);
  impact.localVelocity = {0.0f, 0.0f, 14.0f};
  // The event is raised by hand, so no crash has to be simulated and the result depends only on
  // what listens to the controller.
  hit->GetComponent<VehicleController>()->onImpact.Invoke(impact);

  int moved = 0;
  const auto& after = bodyMesh(hit)->vertices;
  // A dent moves points but adds none. The loop below pairs them by index and needs equal counts.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) moved += before[i] != after[i];
  EXPECT_GT(moved, 0) << "the body is dented";
  EXPECT_EQ(bumper->localPosition(), bumperBefore) << "the bumper dents in place, still the car's front";
  EXPECT_NE(bumper->gameObject()->GetComponent<MeshFilter>()->sharedMesh->vertices, bumperMeshBefore)
      << "the bumper is dented";
  // Both cars come from one template, whose instances share their meshes. A dent written straight
  // into the shared mesh would show up on this car as well.
  EXPECT_EQ(bodyMesh(other)->vertices, otherBefore) << "the other car's body is its own";
}

TEST_F(VehicleTemplatesTest, InstancesShareMeshesAndMaterialsAndRunTheSteps) {
  auto model = VehicleTemplates::Find("Police_Interceptor", true);
  ASSERT_NE(model, nullptr);
  std::vector<std::string> order;
  // Registered before the platform step on purpose: the order found below must come from the
  // phases, not from who was added first.
  VehicleTemplates::AddStep(VehicleTemplates::Phase::Game, "test-game",
                            [&](GameObject& root, const VehicleModel&) { order.push_back("game " + root.name()); });
  VehicleTemplates::AddStep(VehicleTemplates::Phase::Platform, "test-platform",
                            [&](GameObject&, const VehicleModel& m) { order.push_back("platform " + m.spec.name); });
  Template t = VehicleTemplates::TemplateOf(model);
  GameObject* a = Instantiate(t, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* b = Instantiate(t, {5, 0, 0}, glm::quat(1, 0, 0, 0));
  // The steps are kept globally and write into this test's local list. Left in place, they would
  // run for cars of later tests, when the list no longer exists.
  VehicleTemplates::RemoveStep("test-game");
  VehicleTemplates::RemoveStep("test-platform");
  // Two steps for each of two cars. Making the template must not run them too, or there would be
  // more entries.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], "platform Police_Interceptor");
  // Finding the text at position 0 means the entry begins with it; the rest, the root's name, is
  // left open.
  EXPECT_EQ(order[1].rfind("game ", 0), 0u);
  auto meshOf = [](GameObject* car, const char* name) {
    return car->transform().FindDeep(name)->gameObject()->GetComponent<MeshFilter>()->sharedMesh;
  };
  for (const char* name : {N::kBody, N::kDoorLeft, N::kHood, N::kRedLight}) {
    EXPECT_EQ(meshOf(a, name), meshOf(b, name)) << name;
  }
  EXPECT_EQ(ContentLook::MaterialOf(*Deep(a, N::kBody)->gameObject()),
            ContentLook::MaterialOf(*Deep(b, N::kBody)->gameObject()));
  // A police car's doors wear the second colour of its livery.
  EXPECT_NE(ContentLook::MaterialOf(*Deep(a, N::kDoorLeft)->gameObject()),
            ContentLook::MaterialOf(*Deep(a, N::kBody)->gameObject()));
}

}  // namespace

// A device that draws on the CPU builds plainer cars: far fewer triangles, the same size and wheels.
TEST_F(VehicleTemplatesTest, PlainerModelsKeepTheirSizeOnFarFewerTriangles) {
  // Counts what an ordinary car draws: body, windows, trim, panels and the first wheel four times
  // over. The tuning slots are left out of both sums, so they do not blur the comparison.
  auto triangles = [](const VehicleModel& m) {
    size_t n = 0;
    for (const VehicleNode* node : {&m.body, &m.windows, &m.trimParts}) n += node->mesh->indices.size() / 3;
    for (const VehiclePanel& p : m.panels) n += p.node.mesh->indices.size() / 3;
    n += m.wheelVariants.front().mesh->indices.size() / 3 * 4;
    return n;
  };
  for (const auto& full : VehicleTemplates::Models()) {
    SCOPED_TRACE(full->spec.name);
    // The detail is global and takes effect while a model is built, so it is lowered for this one
    // build and put back at once. Otherwise every model built afterwards would come out plain too.
    RenderSettings::modelDetail = 0.5f;
    auto plain = VehicleModel::Build(full->spec);
    RenderSettings::modelDetail = 1.0f;
    // Multiplies before dividing because these are whole numbers: 1001 * 6 / 10 gives 600, whereas
    // 6 / 10 worked out first would be 0.
    EXPECT_LT(triangles(*plain), triangles(*full) * 6 / 10);
    const Bounds a = full->body.mesh->bounds(), b = plain->body.mesh->bounds();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.min()[axis], a.min()[axis], 0.02f) << "axis " << axis;
      EXPECT_NEAR(b.max()[axis], a.max()[axis], 0.02f) << "axis " << axis;
    }
    EXPECT_NEAR(plain->wheelVariants.front().mesh->bounds().extents.y, full->spec.wheelRadius, 0.01f);
  }
}

namespace {

// The first variant of every slot and the first wheel are what traffic shows and what every saved profile
// shows by default: pinned as they were drawn (vertex count and size) for cars of four body shapes.
TEST_F(VehicleTemplatesTest, FirstVariantsKeepTheirShape) {
  struct Row {
    const char* car;
    bool police;
    int slot;  // 0-4 the tuning slots, 5 the wheels
    size_t vertices;
    glm::vec3 extents;
  };
  // Extents are half sizes: 0.7697 in x is a front bumper part 1.5394 wide. Those parts differ in
  // width from car to car, while slot 4 has the same size on all four. A deliberate change to a
  // first variant has to be entered here as well.
  const Row rows[] = {
      {"Sedan_Regent", false, 0, 150, {0.7697f, 0.0250f, 0.0800f}},
      {"Sedan_Regent", false, 1, 150, {0.7160f, 0.0250f, 0.0700f}},
      {"Sedan_Regent", false, 2, 150, {0.2685f, 0.0125f, 0.3690f}},
      {"Sedan_Regent", false, 3, 150, {0.6265f, 0.0200f, 0.0600f}},
      {"Sedan_Regent", false, 4, 58, {0.0250f, 0.2059f, 0.0488f}},
      {"Sedan_Regent", false, 5, 456, {0.1375f, 0.3365f, 0.3400f}},
      {"Truck_Box", false, 0, 150, {0.9632f, 0.0250f, 0.0800f}},
      {"Truck_Box", false, 1, 150, {0.8960f, 0.0250f, 0.0700f}},
      {"Truck_Box", false, 2, 150, {0.3360f, 0.0125f, 0.0177f}},
      {"Truck_Box", false, 3, 150, {0.7840f, 0.0200f, 0.0600f}},
      {"Truck_Box", false, 4, 58, {0.0250f, 0.2059f, 0.0488f}},
      {"Truck_Box", false, 5, 456, {0.1725f, 0.4553f, 0.4600f}},
      {"Police_Interceptor", true, 0, 150, {0.8256f, 0.0250f, 0.0800f}},
      {"Police_Interceptor", true, 1, 150, {0.7680f, 0.0250f, 0.0700f}},
      {"Police_Interceptor", true, 2, 150, {0.2880f, 0.0125f, 0.4308f}},
      {"Police_Interceptor", true, 3, 150, {0.6720f, 0.0200f, 0.0600f}},
      {"Police_Interceptor", true, 4, 58, {0.0250f, 0.2059f, 0.0488f}},
      {"Police_Interceptor", true, 5, 456, {0.1575f, 0.3365f, 0.3400f}},
      {"Compact_Pico", false, 0, 150, {0.7439f, 0.0250f, 0.0800f}},
      {"Compact_Pico", false, 1, 150, {0.6920f, 0.0250f, 0.0700f}},
      {"Compact_Pico", false, 2, 150, {0.2595f, 0.0125f, 0.3131f}},
      {"Compact_Pico", false, 3, 150, {0.6055f, 0.0200f, 0.0600f}},
      {"Compact_Pico", false, 4, 58, {0.0250f, 0.2059f, 0.0488f}},
      {"Compact_Pico", false, 5, 456, {0.1225f, 0.2969f, 0.3000f}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.car) + " slot " + std::to_string(r.slot));
    auto model = VehicleTemplates::Find(r.car, r.police);
    ASSERT_NE(model, nullptr);
    // The model keeps wheels apart from its tuning slots, so 5 must be caught before it is used as
    // an index.
    const auto& mesh = r.slot == 5 ? model->wheelVariants.front().mesh : model->slots[r.slot].variants.front().mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices.size(), r.vertices);
    // The table is rounded to four decimals, so the tolerance of 0.001 covers the rounding and
    // still notices a part that grew by a few millimetres.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh->bounds().extents[axis], r.extents[axis], 1e-3f) << axis;
  }
}

}  // namespace
