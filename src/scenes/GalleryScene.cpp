/*
 * Assembles the showcase scene object by object: sky, fog and sun, ground, crates and skyline, a
 * turning car, fire and smoke, then the user interface. BuildGallerySceneWith is the way in and
 * fixes the order, because later steps hang their objects on earlier ones: the health bar on the
 * car, the minimap and the panel on the screen canvas. The builders share little else, apart from
 * the global render settings and the name "Sun", through which the panel's slider reaches the
 * light. Once built, the scene runs through its components and the listeners attached to the
 * button, toggle and slider.
 */
#include "scenes/GalleryScene.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/ContentLook.h"
#include "garage/ShowroomRotate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/ParticlePreset.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/ui/UiFactory.h"

namespace {

// The position is local to the parent, so it is a world position when no parent is given. Mesh and
// material are held by shared pointer, which lets callers pass one mesh to many objects; changing
// such a mesh or material later changes all of them.
GameObject* MeshObject(const std::string& name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
                       glm::vec3 position, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform().SetLocalPosition(position);
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  return go;
}

void BuildEnvironment() {
  Environment& env = RenderSettings::environment();
  // The environment is global state, so it is reset first; otherwise a value set earlier and not
  // assigned below, such as the fog switch that the panel's toggle writes, would carry over into
  // this scene.
  env = Environment{};
  env.skyZenith = Color::Hex(0x2f6db8);
  env.skyHorizon = Color::Hex(0xc9dcef);
  env.skyGround = Color::Hex(0x59616b);
  env.ambientSky = Color(0.50f, 0.58f, 0.72f);
  env.ambientGround = Color(0.30f, 0.28f, 0.25f);
  // Fog takes the horizon's colour so that far ground fades into the sky. It is copied here, so
  // the horizon must be set before this line.
  env.fogColor = env.skyHorizon;
  env.fogStart = 40.0f;
  env.fogEnd = 260.0f;

  // The sun slider in BuildPanel looks this object up by name; renaming it here alone would leave
  // the slider without effect.
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetRotation(Math::Euler(38.0f, 62.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = Color(1.0f, 0.95f, 0.86f);
  // Keep this equal to the slider's starting value in BuildPanel, or the light jumps at the first
  // drag.
  light->intensity = 1.05f;
}

void BuildGround() {
  auto grass = Material::Create("Standard", "Grass", Color::Hex(0x6f9a4a));
  auto asphalt = Material::Create("Standard", "Asphalt", Color::Hex(0x3b3f45));
  auto paint = Material::Create("Standard", "Road Paint", Color::Hex(0xf2f0e6));
  auto kerb = Material::Create("Standard", "Kerb", Color::Hex(0xb9b4aa));
  MeshObject("Ground", MeshBuilder::CreatePlane(600, 600, 1), grass, {0, 0, 0})->SetTag("MapFloor");
  MeshObject("Road", MeshBuilder::CreateBox({10, 0.04f, 600}), asphalt, {0, 0.02f, 0});
  // Raised 0.001 above the first road, so that the two top faces, at 0.04 and 0.041, do not
  // flicker where the roads cross.
  MeshObject("Cross Road", MeshBuilder::CreateBox({600, 0.04f, 10}), asphalt, {0, 0.021f, 22});
  MeshBuilder dashes;
  // Sixty dashes, 8 apart, run from z = -240 to z = 232. They go into one mesh, so the whole line
  // is a single object with a single material.
  for (int i = -30; i < 30; ++i) {
    dashes.SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.05f, static_cast<float>(i) * 8.0f)));
    dashes.Box({0.25f, 0.02f, 3.0f});
  }
  MeshObject("Lane Marks", dashes.Build("Lane Marks"), paint, {0, 0, 0});
  MeshBuilder kerbs;
  // The road's edges lie at x = 5 and x = -5; a kerb 0.6 wide centred at 5.3 starts exactly there
  // and reaches 5.6.
  for (float side : {-5.3f, 5.3f}) {
    kerbs.SetTransform(glm::translate(glm::mat4(1.0f), glm::vec3(side, 0.08f, -160.0f)));
    kerbs.Box({0.6f, 0.16f, 170.0f});
  }
  MeshObject("Kerbs", kerbs.Build("Kerbs"), kerb, {0, 0, 0});
}

// Builds the pyramid and the skyline, then as many loose crates as asked for; with zero the last
// loop adds none. All crates share one mesh and take their materials in turn from the palette.
void BuildCrates(int extra) {
  const Color palette[] = {Color::Hex(0xe0a040), Color::Hex(0xd9534f), Color::Hex(0x4f8fd9), Color::Hex(0x5cb85c),
                           Color::Hex(0xf0e6d2), Color::Hex(0x9b6bd1)};
  std::vector<std::shared_ptr<Material>> materials;
  for (size_t i = 0; i < std::size(palette); ++i) {
    auto m = Material::Create("Standard", "Crate " + std::to_string(i), palette[i]);
    m->SetFloat("_Glossiness", 0.25f);
    materials.push_back(m);
  }
  auto crate = MeshBuilder::CreateRoundedBox({1.2f, 1.2f, 1.2f}, 0.08f, 1);
  // a pyramid of crates left of the road
  int n = 0;
  // Rows of 4, 3, 2 and 1 make ten crates.
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 4 - row; ++i) {
      // Each row shifts half a step right and one crate height up. The first crate of row 1 stands
      // at x = -10.5 + 0.5 * 1.3 = -9.85 and y = 0.6 + 1.2 = 1.8. The step of 1.3 leaves a gap of
      // 0.1 between neighbours.
      glm::vec3 p(-10.5f + (static_cast<float>(i) + row * 0.5f) * 1.3f, 0.6f + static_cast<float>(row) * 1.2f, 13.0f);
      GameObject* go = MeshObject("Crate", crate, materials[static_cast<size_t>(n++) % materials.size()], p);
      // A small fixed turn between -6 and 6 degrees makes the stack look hand-piled. The line
      // above has already advanced n, so the first crate uses n = 1: 7 % 13 - 6 = 1 degree, and
      // the second 14 % 13 - 6 = -5.
      go->transform().SetRotation(Math::Euler(0, static_cast<float>(n * 7 % 13) - 6.0f, 0));
    }
  }
  // tall blocks behind, like a skyline
  auto block = MeshBuilder::CreateBox({1, 1, 1});
  auto facade = Material::Create("Standard", "Facade", Color::Hex(0xd8cfc0));
  auto facade2 = Material::Create("Standard", "Facade Blue", Color::Hex(0x8fa9c4));
  for (int i = 0; i < 9; ++i) {
    // Heights look irregular but are the same on every build: i = 0 gives 6, i = 1 gives 6 + 4 *
    // 1.6 = 12.4, and i = 8 gives the tallest, 22.
    float h = 6.0f + static_cast<float>((i * 37) % 11) * 1.6f;
    GameObject* go = MeshObject("Building", block, i % 2 ? facade : facade2,
                                {-36.0f + static_cast<float>(i) * 9.0f, h * 0.5f, 48.0f + static_cast<float>(i % 3) * 6.0f});
    // The shared unit cube is stretched to the building's size. Its centre was placed at half the
    // height, so the base meets the ground.
    go->transform().SetLocalScale({7.0f, h, 7.0f});
  }
  // the benchmark's field of crates, spread over the ground ahead
  Rng rng(7);
  // The generator's fixed seed repeats the same sequence of random numbers on each build, which
  // keeps runs comparable.
  for (int i = 0; i < extra; ++i) {
    glm::vec3 p(rng.Range(-60.0f, 60.0f), 0.6f, rng.Range(8.0f, 140.0f));
    MeshObject("Bench Crate", crate, materials[static_cast<size_t>(i) % materials.size()], p);
  }
}

// Every part is a child of the returned root, so the turntable, the body and whatever a caller
// attaches turn together. The car's front faces the root's +z.
GameObject* BuildCar() {
  GameObject* root = GameObject::Create("Showcase Car");
  root->transform().SetPosition({2.5f, 0.0f, 6.0f});
  root->transform().SetRotation(Math::Euler(0, 110, 0));  // a three-quarter front view a second or two in
  root->AddComponent<ShowroomRotate>()->SetRotateSpeed(20.0f);
  auto turntable = Material::Create("Standard", "Turntable", Color::Hex(0x2a2d33));
  turntable->SetFloat("_Glossiness", 0.6f);
  // The disc is 0.16 thick with its centre at 0.08, so its top lies at 0.16. The heights of the
  // body and wheels build on that figure.
  MeshObject("Turntable", MeshBuilder::CreateCylinder(3.2f, 0.16f, 48), turntable, {0, 0.08f, 0}, &root->transform());

  // body: the side profile extruded across the car (profile x runs along the car, so turn it to z)
  std::vector<glm::vec2> side = {{-2.15f, 0.35f}, {2.2f, 0.35f}, {2.25f, 0.75f}, {2.05f, 0.95f},
                                 {0.9f, 1.05f},   {0.35f, 1.5f}, {-1.05f, 1.52f}, {-1.8f, 1.08f}, {-2.2f, 0.98f}};
  auto paint = Material::Create("CarPaint", "Car Paint", Color::Hex(0xc8102e));
  paint->SetFloat("_Glossiness", 0.85f);
  MeshBuilder body;
  // Turning by -90 degrees about y takes the profile's +x to +z, the car's front. The transform
  // must be set before the shape is added.
  body.SetTransform(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 1, 0)));
  body.Extrusion(side, 1.8f);
  MeshObject("Body", body.Build("Car Body"), paint, {0, 0.16f, 0}, &root->transform());

  // glass: a slightly narrower cabin
  std::vector<glm::vec2> cabin = {{0.85f, 1.04f}, {0.33f, 1.46f}, {-1.0f, 1.48f}, {-1.7f, 1.08f}};
  auto glass = Material::Create("CarPaint", "Glass", Color::Hex(0x1c2733));
  glass->SetFloat("_Glossiness", 1.0f);
  MeshBuilder windows;
  windows.SetTransform(glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 1, 0)));
  // At 1.84 against the body's 1.8 the glass shows at the flanks, while its roof, at 1.48 + 0.17 =
  // 1.65, stays below the body's at 1.52 + 0.16 = 1.68.
  windows.Extrusion(cabin, 1.84f);
  MeshObject("Windows", windows.Build("Car Windows"), glass, {0, 0.17f, 0}, &root->transform());

  auto tyre = Material::Create("Standard", "Tyre", Color::Hex(0x1b1b1d));
  auto rim = Material::Create("Standard", "Rim", Color::Hex(0xc9ccd1));
  rim->SetFloat("_Glossiness", 0.7f);
  MeshBuilder wheel;
  // A cylinder stands upright along y; the quarter turn about z lays its axis across the car, as
  // an axle runs.
  wheel.SetTransform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
  wheel.Cylinder(0.38f, 0.28f, 20);
  auto wheelMesh = wheel.Build("Wheel");
  MeshBuilder hub;
  hub.SetTransform(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
  // The hub is 0.3 long against the tyre's 0.28, so it stands out 0.01 on both faces instead of
  // being buried in the tyre.
  hub.Cylinder(0.22f, 0.3f, 12, false);
  auto hubMesh = hub.Build("Hub");
  for (float x : {-0.86f, 0.86f}) {
    for (float z : {-1.35f, 1.4f}) {
      // The wheel's centre is the turntable's top plus the radius, 0.16 + 0.38 = 0.54, so the tyre
      // rests on the disc. Changing the radius means changing this height too.
      GameObject* w = MeshObject("Wheel", wheelMesh, tyre, {x, 0.54f, z}, &root->transform());
      MeshObject("Hub", hubMesh, rim, {0, 0, 0}, &w->transform());
    }
  }
  auto headlight = Material::Create("Standard", "Headlight", Color::Hex(0xfff6d8));
  headlight->EnableKeyword("_EMISSION");
  headlight->SetColor("_EmissionColor", Color(0.9f, 0.85f, 0.6f));
  auto taillight = Material::Create("Standard", "Taillight", Color::Hex(0x7a0a0a));
  taillight->EnableKeyword("_EMISSION");
  taillight->SetColor("_EmissionColor", Color(0.8f, 0.05f, 0.05f));
  auto lamp = MeshBuilder::CreateBox({0.42f, 0.14f, 0.06f});
  for (float x : {-0.6f, 0.6f}) {
    MeshObject("Headlight", lamp, headlight, {x, 0.96f, 2.37f}, &root->transform());
    MeshObject("Taillight", lamp, taillight, {x, 1.02f, -2.33f}, &root->transform());
  }
  return root;
}

// Fire and smoke are children of the brazier, so moving it moves both. Their local heights count
// from its centre, 0.4 above the ground.
void BuildEmitter() {
  auto stone = Material::Create("Standard", "Brazier", Color::Hex(0x5a5550));
  GameObject* brazier = MeshObject("Brazier", MeshBuilder::CreateCylinder(0.7f, 0.8f, 10), stone, {8.0f, 0.4f, 13.0f});
  GameObject* fireGo = GameObject::Create("Fire", &brazier->transform());
  // The brazier's rim is 0.4 above its centre, so the flames start just over it, at a world height
  // of 0.85.
  fireGo->transform().SetLocalPosition({0, 0.45f, 0});
  fireGo->transform().SetRotation(Math::Euler(-90, 0, 0));  // the cone emits along +z: point it up
  auto* fire = fireGo->AddComponent<ParticleSystem>();
  // At 60 particles a second living 0.5 to 0.9 seconds, about 30 to 54 are alive at once. They
  // fade to zero alpha, so none vanishes abruptly.
  ParticlePreset{.startLifetime = {0.5f, 0.9f}, .startSpeed = {1.5f, 2.8f}, .startSize = {0.5f, 0.9f},
                 .startColor = Color(1.0f, 0.55f, 0.12f, 0.9f), .startColor2 = Color(1.0f, 0.8f, 0.25f, 0.9f),
                 .rateOverTime = 60.0f,
                 .shapeRadius = 0.35f, .shapeAngle = 12.0f,
                 .colorOverLifetimeEnd = Color(0.6f, 0.1f, 0.02f, 0.0f), .sizeOverLifetimeEnd = 0.3f,
                 .material = ContentLook::ParticleMaterial("Flame", BlendMode::Additive)}
      .Apply(*fire);
  GameObject* smokeGo = GameObject::Create("Smoke", &brazier->transform());
  smokeGo->transform().SetLocalPosition({0, 1.2f, 0});
  smokeGo->transform().SetRotation(Math::Euler(-90, 0, 0));
  auto* smoke = smokeGo->AddComponent<ParticleSystem>();
  // The burst of 12 at time zero gives the column some body at once; at 14 a second alone it would
  // take seconds to fill. The smoke grows as it thins, where the flame shrinks.
  ParticlePreset{.startLifetime = {2.5f, 3.5f}, .startSpeed = {1.0f, 1.6f}, .startSize = {0.8f, 1.2f},
                 .startColor = Color(0.35f, 0.35f, 0.36f, 0.55f), .startColor2 = Color(0.5f, 0.5f, 0.5f, 0.45f),
                 .rateOverTime = 14.0f, .bursts = {{0.0f, 12}},
                 .shapeRadius = 0.3f, .shapeAngle = 18.0f,
                 .colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f), .sizeOverLifetimeEnd = 2.8f,
                 .material = Material::Create("Particle", "Smoke")}
      .Apply(*smoke);
}

// The canvas measures 220 by 36 units at a scale of 0.01, so the bar is 2.2 by 0.36 in the world.
// As a child of the car it turns with it, and the fill stays at the fixed 0.72 given here.
void BuildHealthBar(GameObject& car) {
  Canvas* canvas = ui::CreateWorldCanvas("Health Bar", &car.transform(), {220, 36}, 0.01f);
  canvas->transform().SetLocalPosition({0, 2.45f, 0});
  canvas->transform().SetLocalRotation(Math::Euler(0, 30, 0));
  Image* fill = ui::CreateBar("Bar", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {220, 36}, Color::Hex(0x43c85a), 0.72f);
  fill->gameObject()->SetName("Health Fill");
}

// The camera draws into a texture instead of the screen, and an image on the canvas shows that
// texture. Camera and image share ownership of it, so it outlives this function.
void BuildOverheadCamera(Transform* canvasRoot) {
  auto texture = std::make_shared<RenderTexture>("Overhead Picture", 256, 256, 16);
  GameObject* camGo = GameObject::Create("Overhead Camera");
  camGo->transform().SetPosition({0, 60, 8});
  camGo->transform().SetRotation(Math::Euler(90, 0, 0));
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 24;
  cam->clearFlags = CameraClearFlags::SolidColor;
  // The same green as the grass material, so a spot the ground does not cover blends in.
  cam->backgroundColor = Color::Hex(0x6f9a4a);
  cam->targetTexture = texture;
  cam->farClipPlane = 200;

  // The white disc of 228 shows behind the 216 mask as a ring 6 wide.
  Image* frame = ui::CreatePanel("Minimap Frame", canvasRoot, {1, 1}, {-130, -130}, {228, 228}, Color(1, 1, 1, 0.9f), 114);
  frame->sprite = Sprites::Circle();
  frame->type = Image::Type::Simple;
  GameObject* maskGo = ui::CreateRect("Minimap", &frame->transform(), {0.5f, 0.5f}, {0, 0}, {216, 216});
  auto* maskImage = maskGo->AddComponent<Image>();
  maskImage->sprite = Sprites::Circle();
  // The mask clips its children, so the picture and the marker must hang under this object to be
  // cut to the circle.
  maskGo->AddComponent<Mask>()->shape = Mask::Shape::Circle;
  GameObject* pictureGo = ui::CreateStretched("Overhead Picture", &maskGo->transform());
  auto* picture = pictureGo->AddComponent<Image>();
  picture->texture = texture;
  picture->raycastTarget = false;
  Image* marker = ui::CreatePanel("Car Blip", &maskGo->transform(), {0.5f, 0.5f}, {0, 0}, {16, 16}, Color::Hex(0xffd23f), 8);
  marker->sprite = Sprites::Circle();
  marker->type = Image::Type::Simple;
  auto* pulse = marker->gameObject()->AddComponent<TweenAnimation>();
  pulse->type = TweenAnimation::Type::Scale;
  pulse->endValue = {1.6f, 1.6f, 1.0f};
  pulse->duration = 0.6f;
  // With -1 the tween repeats without end. Yoyo plays it forwards and then backwards, 0.6 seconds
  // each way, so one full pulse takes 1.2 seconds.
  pulse->loops = -1;
  pulse->loopType = LoopType::Yoyo;
  pulse->ease = Ease::InOutSine;
}

void BuildPanel(Transform* canvasRoot, int extraWidgets) {
  Image* panel = ui::CreatePanel("Gallery Panel", canvasRoot, {0, 0}, {220, 170}, {400, 300}, Color(0.07f, 0.09f, 0.13f, 0.86f), 22);
  ui::CreateText("Title", &panel->transform(), "WRECKWAY GALLERY", 30, Color::White(), TextAnchor::UpperCenter, true)
      ->rectTransform().SetStretch({0, 0}, {1, 1}, {16, 16, 16, 18});
  Text* counter = ui::CreateText("Click Counter", &panel->transform(), "Clicks: 0", 26, Color::Hex(0xffd23f),
                                 TextAnchor::MiddleCenter, true);
  counter->rectTransform().SetAnchor({0.5f, 1.0f}, {0, -88}, {360, 40});
  Button* button = ui::CreateButton("Gallery Button", &panel->transform(), "PRESS ME", {0.5f, 1.0f}, {0, -146}, {220, 56},
                                    Color::Hex(0x2f80ed));
  // The listener holds these references and tests them before use, so a click after either text is
  // gone skips it.
  Ref<Text> counterRef = counter;
  Ref<Text> labelRef = button->GetComponentInChildren<Text>();
  // A lambda's captured copies are read-only, so the count lives behind a shared pointer; copies
  // of the listener then also share one count.
  auto clicks = std::make_shared<int>(0);
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([counterRef, labelRef, clicks] {
    if (counterRef) counterRef->SetText("Clicks: " + std::to_string(++*clicks));
    if (labelRef) labelRef->SetText("PRESS AGAIN");
  });
  // The listener is attached after the toggle has its starting state, so it acts on later changes;
  // building the panel does not write the fog switch.
  ui::CreateToggle("Fog Toggle", &panel->transform(), "Fog", {0, 0}, {130, 40}, true)->onValueChanged.AddListener(
      [](bool on) { RenderSettings::environment().fog = on; });
  Slider* slider = ui::CreateSlider("Sun Slider", &panel->transform(), {1, 0}, {-100, 40}, 150, 0.2f, 1.6f, 1.05f);
  slider->onValueChanged.AddListener([](float v) {
    // The sun is looked up at every change rather than captured, so the slider simply does nothing
    // when no such object or light is found.
    if (GameObject* sun = GameObject::Find("Sun")) {
      if (auto* l = sun->GetComponent<Light>()) l->intensity = v;
    }
  });
  auto* fade = panel->gameObject()->AddComponent<CanvasGroup>();
  // The panel starts invisible and the tween below brings it to full alpha in 0.4 seconds. The
  // group covers the panel's children; the steering wheel and the tiles sit directly on the canvas
  // and do not fade.
  fade->alpha = 0.0f;
  auto* fadeIn = panel->gameObject()->AddComponent<TweenAnimation>();
  fadeIn->type = TweenAnimation::Type::Fade;
  fadeIn->endValue = {1, 0, 0};
  fadeIn->duration = 0.4f;

  // the on-screen steering wheel, as the HUD shows it
  Image* wheel = ui::CreatePanel("Steering Wheel", canvasRoot, {1, 0}, {-150, 150}, {220, 220}, Color(1, 1, 1, 0.85f));
  wheel->sprite = Sprites::SteeringWheel();
  wheel->type = Image::Type::Simple;
  wheel->gameObject()->AddComponent<SteeringWheel>();

  // the benchmark's widgets: a grid of small labelled tiles
  for (int i = 0; i < extraWidgets; ++i) {
    // Twenty tiles to a row, counted from the top left. Tile 45 is column 5, row 2: x = 40 + 5 *
    // 60 = 340 and y = -30 - 2 * 34 = -98. The steps leave 6 between tiles of 54 by 28.
    glm::vec2 p(40.0f + static_cast<float>(i % 20) * 60.0f, -30.0f - static_cast<float>(i / 20) * 34.0f);
    Image* tile = ui::CreatePanel("Tile", canvasRoot, {0, 1}, p, {54, 28}, Color(0.1f, 0.12f, 0.16f, 0.6f), 6);
    // Even-numbered tiles get a label, so the load mixes plain images with images carrying text.
    if (i % 2 == 0) ui::CreateText("Tile Label", &tile->transform(), std::to_string(i), 16, Color::White());
  }
}

}  // namespace

// Default options leave both extra counts at zero, which gives the plain showcase.
void BuildGalleryScene() { BuildGallerySceneWith(GalleryOptions{}); }

void BuildGallerySceneWith(const GalleryOptions& options) {
  BuildEnvironment();
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({-1.0f, 5.2f, -9.5f});
  // Aiming comes after placing, since the direction is worked out from where the camera stands.
  camGo->transform().LookAt(glm::vec3(0.5f, 1.2f, 6.0f));
  auto* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 55;
  // Farther than the fog's end at 260, so with fog on, distant objects have faded out before they
  // are clipped.
  cam->farClipPlane = 400;

  BuildGround();
  BuildCrates(options.extraBoxes);
  GameObject* car = BuildCar();
  BuildEmitter();
  BuildHealthBar(*car);
  Canvas* canvas = ui::CreateCanvas("Gallery Canvas");
  BuildOverheadCamera(&canvas->transform());
  BuildPanel(&canvas->transform(), options.extraWidgets);
}
