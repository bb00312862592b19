// The OpenGL backend on a real (offscreen) context: what a camera draws lands in its target's pixels.
// Skipped where no GL context can be had at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "EngineTest.h"
#include "platform/core/Math.h"
#include "GlTestWindow.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiFactory.h"

namespace {

// Run on the desktop's 3.3 core profile and on GLES 3.0 (the phones' API), so the shaders stay in its subset.
class GlRenderTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("WRECKWAY_GL", GetParam(), 1);
    if (!gl_.Open(160, 120)) GTEST_SKIP() << "no GL context on this machine";
  }
  void TearDown() override {
    gl_.Close();
    RenderSettings::renderScale = 1.0f;
    RenderSettings::pixelLighting = true;
    RenderSettings::occlusionCulling = true;
    RenderSettings::worldFrameBehind = false;
    unsetenv("WRECKWAY_GL");
  }
  /// A camera clearing to `background`, from the origin down +z (to the screen unless given a target).
  static Camera* ScreenCamera(Color background) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = background;
    return cam;
  }
  static glm::u8vec4 Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  GlTestWindow gl_;
};

}  // namespace

TEST_P(GlRenderTest, CameraWithRenderTargetDrawsIntoItsTexture) {
  GameObject* camGo = GameObject::Create("RT Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::Blue();
  cam->targetTexture = std::make_shared<RenderTexture>("picture", 64, 64);
  RenderSettings::environment().fog = false;

  GameObject* box = GameObject::Create("Box");
  box->transform().SetPosition({0, 0, 5});
  box->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::CreateBox({2, 2, 2});
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit", "Red", Color::Red()));

  StepFrames(1);
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(Graphics::backend().ReadPixels(cam->targetTexture.get(), w, h, px));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 64);
  glm::u8vec4 centre = Pixel(px, w, 32, 32), corner = Pixel(px, w, 2, 2);
  EXPECT_GT(centre.r, 240);
  EXPECT_LT(centre.b, 15) << "the box covers the middle";
  EXPECT_GT(corner.b, 240);
  EXPECT_LT(corner.r, 15) << "the clear colour around it";
  EXPECT_EQ(cam->targetTexture->renderCount(), 1u);
  EXPECT_GE(Graphics::lastFrameStats().drawCalls, 1);
}

TEST_P(GlRenderTest, InvertedCullingShowsTheInsideInsteadOfTheOutside) {
  auto* cam = ScreenCamera(Color::Black());
  cam->targetTexture = std::make_shared<RenderTexture>("cull", 32, 32);
  cam->SetEnabled(false);
  RenderSettings::environment().fog = false;
  GameObject* box = GameObject::Create("Box");
  box->transform().SetPosition({0, 0, 5});
  box->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::CreateBox({2, 2, 2});
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit", "Green", Color::Green()));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  cam->Render();
  ASSERT_TRUE(Graphics::backend().ReadPixels(cam->targetTexture.get(), w, h, px));
  EXPECT_GT(Pixel(px, w, 16, 16).g, 240) << "front faces drawn";
  // Seen from inside the box, normal culling shows nothing and inverted culling shows the walls.
  box->transform().SetPosition({0, 0, 0});
  cam->Render();
  ASSERT_TRUE(Graphics::backend().ReadPixels(cam->targetTexture.get(), w, h, px));
  EXPECT_LT(Pixel(px, w, 16, 16).g, 15);
  Graphics::SetInvertCulling(true);
  cam->Render();
  Graphics::SetInvertCulling(false);
  ASSERT_TRUE(Graphics::backend().ReadPixels(cam->targetTexture.get(), w, h, px));
  EXPECT_GT(Pixel(px, w, 16, 16).g, 240);
}

TEST_P(GlRenderTest, PanelsStayDrawnInTheFrameTheirTextBakesNewGlyphs) {
  // A text with glyphs never drawn before refreshes the font atlas mid-draw; the panel drawn in the
  // same call must keep its own texture.
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Image* panel = ui::CreatePanel("Panel", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {140, 100}, Color::Red(), 12);
  ui::CreateText("Label", &panel->transform(), "\xC3\x85ngstr\xC3\xB6m \xD0\x96", 20, Color::White(), TextAnchor::UpperCenter);
  StepFrames(1);
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
  glm::u8vec4 p = Pixel(px, w, w / 2, h / 2 + 4);  // lower half of the panel, below the text
  EXPECT_GT(p.r, 230);
  EXPECT_LT(p.g, 30);
}

TEST_P(GlRenderTest, UiPiecesOfEveryKindAndMaskKeepTheirShapes) {
  // The screen's UI is drawn in runs of one kind of piece (sprite, plain colour, text) and mask (none,
  // round, rectangular), each with a shader of its own: a run drawn with another's would fill a panel's
  // rounded corner, show a round mask's corners or spill out of a rectangular mask.
  Canvas* canvas = ui::CreateCanvas("Canvas");
  canvas->referenceResolution = {160.0f, 120.0f};  // a canvas unit a pixel
  Transform* root = &canvas->transform();
  ui::CreatePanel("Panel", root, {0.5f, 0.5f}, {-40, 20}, {60, 40}, Color::Red(), 12);
  GameObject* round = ui::CreateRect("Round", root, {0.5f, 0.5f}, {40, 20}, {40, 40});
  round->AddComponent<Mask>()->shape = Mask::Shape::Circle;
  ui::CreateStretched("Inside", &round->transform())->AddComponent<Image>()->color = Color::White();
  GameObject* square = ui::CreateRect("Square", root, {0.5f, 0.5f}, {40, -30}, {30, 30});
  square->AddComponent<Mask>()->shape = Mask::Shape::Rect;
  ui::CreateRect("Wide", &square->transform(), {0.5f, 0.5f}, {0, 0}, {60, 60})->AddComponent<Image>()->color = Color::Green();
  StepFrames(1);
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
  ASSERT_EQ(w, 160);
  // Canvas units (origin in the middle, y up) to the picture's pixels (top row first).
  auto at = [&](int x, int y) { return Pixel(px, w, 80 + x, 60 - y - 1); };
  const struct {
    const char* what;
    int x, y;
    glm::u8vec4 colour;
  } probes[] = {
      {"the panel's plain centre", -40, 20, {255, 0, 0, 255}},
      {"the panel's straight edge", -69, 20, {255, 0, 0, 255}},
      {"the rim beside the panel's left edge", -70, 20, {0, 0, 0, 255}},
      {"the rim above the panel's top edge", -40, 39, {0, 0, 0, 255}},
      {"the panel's rounded corner", -70, 39, {0, 0, 0, 255}},
      {"inside the round mask", 40, 20, {255, 255, 255, 255}},
      {"a corner of the round mask's square", 21, 1, {0, 0, 0, 255}},
      {"inside the rectangular mask", 54, -44, {0, 255, 0, 255}},
      {"outside the rectangular mask", 58, -48, {0, 0, 0, 255}},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.what);
    const glm::u8vec4 got = at(p.x, p.y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], p.colour[c], 8) << "channel " << c;
  }
}

TEST_P(GlRenderTest, ShapedSpritesDrawTheSamePixelsAsTheirWholeRectangle) {
  // Arrows and rings draw their outline's triangles instead of their rectangle: the pixels outside are
  // clear, so the picture must not change, even half-size on screen (one mip level down), or turned.
  Canvas* canvas = ui::CreateCanvas("Canvas");
  canvas->referenceResolution = {320.0f, 240.0f};  // two canvas units a pixel
  struct Case {
    const char* what;
    std::shared_ptr<Sprite> sprite;
    float turnDegrees;
  };
  const Case cases[] = {
      {"an arrow", Sprites::Arrow(), 0.0f},
      {"an arrow turned", Sprites::Arrow(), 200.0f},
      {"a thin ring", Sprites::Ring(0.12f), 0.0f},
      {"a thick ring", Sprites::Ring(0.5f), 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.sprite->shape.empty());
    Image* image = ui::CreatePanel("Shape", &canvas->transform(), {0.5f, 0.5f}, {0, 0}, {200, 200}, Color(0.2f, 0.9f, 0.4f, 0.8f), 0);
    image->type = Image::Type::Simple;
    image->transform().SetLocalRotation(Math::Euler(0.0f, 0.0f, c.turnDegrees));
    std::vector<uint8_t> pictures[2];
    for (int whole = 0; whole < 2; ++whole) {
      auto copy = std::make_shared<Sprite>(*c.sprite);
      if (whole) copy->shape.clear();
      image->sprite = copy;
      StepFrames(1);
      int w = 0, h = 0;
      ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, pictures[whole]));
    }
    int worst = 0, shown = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      worst = std::max(worst, std::abs(int(pictures[0][i]) - int(pictures[1][i])));
      shown += pictures[1][i] > 40 ? 1 : 0;
    }
    EXPECT_GT(shown, 500) << "the sprite shows";
    EXPECT_LE(worst, 2) << "the outline cut into what the sprite shows";
    DestroyImmediate(image->gameObject());
  }
}

TEST_P(GlRenderTest, ReducedRenderScaleKeepsTheWindowFullSizeAndTheUiSharp) {
  // A red box on blue, and a white UI panel over the left of the screen. Drawn at half scale, the box's
  // edges come out soft (scaled up with filtering) while the panel's edge stays one pixel sharp.
  ScreenCamera(Color::Blue());
  RenderSettings::environment().fog = false;
  GameObject* box = GameObject::Create("Box");
  box->transform().SetPosition({0, 0, 5});
  box->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::CreateBox({2, 2, 2});
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit", "Red", Color::Red()));
  Canvas* canvas = ui::CreateCanvas("Canvas");
  ui::CreatePanel("Panel", &canvas->transform(), {0.0f, 0.5f}, {0, 0}, {400, 4000}, Color::White(), 0);

  auto isWhite = [](glm::u8vec4 p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  auto isBlue = [](glm::u8vec4 p) { return p.b > 240 && p.r < 15 && p.g < 15; };
  auto isBlend = [](glm::u8vec4 p) { return p.r > 30 && p.r < 225 && p.b > 30 && p.b < 225; };
  // At exactly half size a software GL doubles the pixels instead of filtering them.
  for (float scale : {0.6f, 0.5f, 1.0f}) {
    SCOPED_TRACE(scale);
    const bool filtered = scale == 0.6f || (scale == 0.5f && !Graphics::backend().softwareRasterizer());
    RenderSettings::renderScale = scale;
    StepFrames(1);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    ASSERT_EQ(w, gl_.window()->width());
    ASSERT_EQ(h, gl_.window()->height());
    const int y = h / 2;
    EXPECT_GT(Pixel(px, w, w / 2, y).r, 240) << "the box in the middle";
    int edge = 0;
    while (edge < w && isWhite(Pixel(px, w, edge, y))) ++edge;
    EXPECT_GT(edge, 10) << "the panel covers the left";
    EXPECT_TRUE(isBlue(Pixel(px, w, edge, y))) << "the panel ends on a hard pixel edge at " << edge;
    int blended = 0;
    for (int x = edge; x < w; ++x) blended += isBlend(Pixel(px, w, x, y)) ? 1 : 0;
    if (filtered) {
      EXPECT_GE(blended, 2) << "the box's edges scaled up with filtering";
    } else {
      EXPECT_EQ(blended, 0) << "the box's edges are hard";
    }
  }
}

TEST_P(GlRenderTest, NearBoxesHideFarOnesAtEveryRenderScale) {
  // A software GL's window has no depth buffer of its own: the world is drawn offscreen even at full
  // scale and copied in. Either way near boxes hide far ones, whichever of them is drawn first.
  ScreenCamera(Color::Blue());
  RenderSettings::environment().fog = false;
  auto box = [](const char* name, glm::vec3 at, float size, Color colour) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::CreateBox({size, size, size});
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit", name, colour));
  };
  box("Far Left", {-2.0f, 0, 14}, 6.0f, Color::Green());
  box("Near Left", {-1.0f, 0, 6}, 1.0f, Color::Red());
  box("Near Right", {1.0f, 0, 6}, 1.0f, Color::Red());
  box("Far Right", {2.0f, 0, 14}, 6.0f, Color::Green());
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    RenderSettings::renderScale = scale;
    StepFrames(1);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    // The near boxes' centres, and beside them the far boxes they stand in front of.
    for (int x : {w / 2 - w / 8, w / 2 + w / 8}) {
      glm::u8vec4 near = Pixel(px, w, x, h / 2);
      EXPECT_GT(near.r, 240) << "near box at x " << x;
      EXPECT_LT(near.g, 15) << "near box at x " << x;
    }
    for (int x : {w / 2 - w / 4, w / 2 + w / 4}) EXPECT_GT(Pixel(px, w, x, h / 2).g, 240) << "far box at x " << x;
  }
}

TEST_P(GlRenderTest, TheWorldShownAFrameBehindLiesUnderTheFramesOwnUiAndIsInStepWhereItMustBe) {
  // Each frame clears the world to a colour of its own and tints a UI panel over the left. Shown a frame
  // behind, the window holds last frame's world under this frame's panel, except where there is no last
  // picture to show (the first frame, new pictures for a new scale, after a frame with no screen camera)
  // and in a frame asked to be in step. What no camera draws is black, never an older picture.
  Camera* cam = ScreenCamera(Color::Black());
  Canvas* canvas = ui::CreateCanvas("Canvas");
  Image* panel = ui::CreatePanel("Panel", &canvas->transform(), {0.0f, 0.5f}, {0, 0}, {400, 4000}, Color::White(), 0);
  RenderSettings::worldFrameBehind = true;
  struct Frame {
    const char* what;
    Color world, ui;
    float scale;
    bool camera, inStep;
    float left;  // the camera draws the window from here to its right edge
    Color shownRight, shownLeftOfMiddle;
  };
  const Color red = Color::Red(), green = Color::Green(), blue = Color::Blue(), white = Color::White(),
              black = Color::Black();
  const Frame frames[] = {
      {"first frame", red, white, 0.5f, true, false, 0.0f, red, red},
      {"a frame behind", green, black, 0.5f, true, false, 0.0f, red, red},
      {"asked in step", blue, white, 0.5f, true, true, 0.0f, blue, blue},
      {"behind again", red, black, 0.5f, true, false, 0.0f, blue, blue},
      {"new scale", green, white, 0.6f, true, false, 0.0f, green, green},
      {"no screen camera", blue, black, 0.6f, false, false, 0.0f, green, green},
      {"after no screen camera", red, white, 0.6f, true, false, 0.0f, red, red},
      {"behind once more", green, black, 0.6f, true, false, 0.0f, red, red},
      {"no screen camera, in step", green, black, 0.6f, false, true, 0.0f, black, black},
      {"a camera on the right half only", blue, white, 0.6f, true, false, 0.5f, blue, black},
  };
  auto rgb = [](glm::u8vec4 p) { return glm::ivec3(p.r > 128, p.g > 128, p.b > 128); };
  auto bits = [](Color c) { return glm::ivec3(c.r > 0.5f, c.g > 0.5f, c.b > 0.5f); };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    cam->backgroundColor = f.world;
    cam->SetEnabled(f.camera);
    cam->rect = {f.left, 0.0f, 1.0f - f.left, 1.0f};
    panel->color = f.ui;
    RenderSettings::renderScale = f.scale;
    if (f.inStep) Graphics::backend().ShowNextFrameInStep();
    StepFrames(1);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    EXPECT_EQ(rgb(Pixel(px, w, w - 4, h / 2)), bits(f.shownRight)) << "the world on the right";
    EXPECT_EQ(rgb(Pixel(px, w, w / 2 - 4, h / 2)), bits(f.shownLeftOfMiddle)) << "the world left of the middle";
    EXPECT_EQ(rgb(Pixel(px, w, 4, h / 2)), bits(f.ui)) << "this frame's panel on the left";
  }
}

TEST_P(GlRenderTest, WhatStandsWhollyBehindASolidWallIsLeftOutAndThePictureStaysTheSame) {
  // A wide ground in cells, a wall across the view that declares itself solid, a low red box behind it
  // and a tall blue tower behind it that rises above it, under the sky. Culling leaves out the ground
  // beyond the wall, the red box and the sky behind the wall, keeps the tower, and draws the very same
  // picture.
  RenderSettings::environment().fog = false;
  auto* cam = ScreenCamera(Color::Black());
  cam->clearFlags = CameraClearFlags::Skybox;
  GameObject* camGo = cam->gameObject();
  cam->farClipPlane = 1000.0f;
  camGo->transform().SetPosition({0, 2, 0});
  std::shared_ptr<Mesh> ground = MeshBuilder::CreatePlane(480, 480, 64);
  GameObject* g = GameObject::Create("Ground");
  g->AddComponent<MeshFilter>()->sharedMesh = ground;
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit", "Grass", Color::Green()));
  auto place = [](const char* name, glm::vec3 at, glm::vec3 size, Color colour, bool solid) {
    auto mesh = MeshBuilder::CreateBox(size);
    if (solid) mesh->occluders = {mesh->bounds()};
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Unlit", name, colour));
  };
  place("Wall", {0, 3, 21}, {60, 6, 2}, Color::White(), true);
  place("Low Box", {0, 2, 100}, {4, 4, 4}, Color::Red(), false);
  place("Tower", {0, 20, 100}, {6, 40, 6}, Color::Blue(), false);
  // Twins drawn in one batch: the first behind the wall, the second in front of it.
  auto twinMesh = MeshBuilder::CreateBox({1, 1, 1});
  auto twinPaint = Material::Create("Unlit", "Twin", Color::Yellow());
  for (glm::vec3 at : {glm::vec3(-3, 1, 60), glm::vec3(2, 1, 10)}) {
    GameObject* twin = GameObject::Create("Twin");
    twin->transform().SetPosition(at);
    twin->AddComponent<MeshFilter>()->sharedMesh = twinMesh;
    twin->AddComponent<MeshRenderer>()->SetSharedMaterial(twinPaint);
  }

  std::vector<uint8_t> seen[2];
  int drawn[2] = {0, 0};
  for (bool culling : {false, true}) {
    SCOPED_TRACE(culling ? "culling" : "drawing everything");
    RenderSettings::occlusionCulling = culling;
    StepFrames(1);
    drawn[culling] = Graphics::lastFrameStats().triangles;
    int w = 0, h = 0;
    ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, seen[culling]));
    glm::u8vec4 tower = Pixel(seen[culling], w, w / 2, h / 2 - h / 4);  // read rows run top down
    EXPECT_GT(tower.b, 200) << "the tower above the wall";
    EXPECT_GT(Graphics::lastFrameStats().instances, 0);
  }
  RenderSettings::occlusionCulling = true;
  EXPECT_LT(drawn[1], drawn[0] / 2) << "the ground beyond the wall and the low box are left out";
  EXPECT_EQ(seen[0], seen[1]);
}

INSTANTIATE_TEST_SUITE_P(Profiles, GlRenderTest, ::testing::Values("core", "es"));

TEST_P(GlRenderTest, WideStaticMeshDrawsTheCellsInViewAndOutlivesItsArrays) {
  // A 480 m square of ground, made of many triangles, drawn lit with sun shadows: only the part in front
  // of the camera and short of the fog's end is sent, and it keeps being drawn once its arrays are dropped.
  RenderSettings::environment().fog = true;
  RenderSettings::environment().fogStart = 20.0f;
  RenderSettings::environment().fogEnd = 120.0f;
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->type = LightType::Directional;
  sun->transform().SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
  auto* cam = ScreenCamera(Color::Black());
  GameObject* camGo = cam->gameObject();
  cam->farClipPlane = 1000.0f;
  camGo->transform().SetPosition({0, 2, 0});

  std::shared_ptr<Mesh> ground = MeshBuilder::CreatePlane(480, 480, 64);
  ground->colors.assign(ground->vertices.size(), Color::Green().vec4());
  ground->keepReadable = false;
  const size_t triangles = ground->triangleCount();
  ASSERT_GT(triangles, 4096u);
  GameObject* g = GameObject::Create("Ground");
  g->AddComponent<MeshFilter>()->sharedMesh = ground;
  g->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Standard", "Grass", Color::White()));
  GameObject* box = GameObject::Create("Box");  // a caster, so the shadowed variant is drawn too
  box->transform().SetPosition({0, 1, 8});
  box->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::CreateBox({2, 2, 2});
  box->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("CarPaint", "Paint", Color::Red()));

  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    StepFrames(1);
    EXPECT_TRUE(ground->released()) << "the GPU copy is all that is kept";
    EXPECT_EQ(ground->triangleCount(), triangles);
    EXPECT_TRUE(ground->vertices.empty());
    const RenderStats& stats = Graphics::lastFrameStats();
    EXPECT_GT(stats.triangles, 0);
    EXPECT_LT(static_cast<size_t>(stats.triangles), triangles / 2) << "cells behind, aside and beyond the fog left out";
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    const glm::u8vec4 near = Pixel(px, w, w / 2, h - 3);
    EXPECT_GT(near.g, near.r + 20) << "the ground below the camera is drawn, green";
    EXPECT_GT(Pixel(px, w, w / 2, h / 2 + 8).r, 90) << "the red box in front";
  }
}

TEST_P(GlRenderTest, FacadeDrawsItsWindowsAndVertexLightingMatchesPixelLighting) {
  // A building's wall facing the camera, four bays wide and three floors high, lit by the sun from behind
  // the camera, beside a plain lit box. The wall shows glass panes from the first floor up, a shop band
  // on the street floor and wall between them; lit at the corners instead of per pixel, the flat faces
  // come out the same.
  RenderSettings::environment().fog = false;
  GameObject* sun = GameObject::Create("Sun");
  sun->AddComponent<Light>()->type = LightType::Directional;
  sun->transform().SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)));
  auto* cam = ScreenCamera(Color::Black());
  cam->fieldOfView = 60.0f;
  cam->targetTexture = std::make_shared<RenderTexture>("facade", 160, 120);

  // The wall spans x -4..4 and y -3..3 at z 8, winding clockwise seen from the camera.
  auto wall = std::make_shared<Mesh>();
  wall->vertices = {{-4, -3, 8}, {-4, 3, 8}, {4, 3, 8}, {4, -3, 8}};
  wall->normals.assign(4, glm::vec3(0, 0, -1));
  wall->uv = {{4, 0}, {4, 3}, {0, 3}, {0, 0}};
  wall->colors.assign(4, glm::vec4(0.8f, 0.8f, 0.8f, 0.0f));  // alpha 0: the first glass colour
  wall->indices = {0, 1, 2, 0, 2, 3};
  wall->RecalculateBounds();
  auto facade = Material::Create("Facade", "Walls", Color::White());
  facade->SetColor("_Glass0", Color(0.1f, 0.2f, 0.9f));
  GameObject* w = GameObject::Create("Wall");
  w->AddComponent<MeshFilter>()->sharedMesh = wall;
  w->AddComponent<MeshRenderer>()->SetSharedMaterial(facade);

  auto pixelAt = [&](glm::vec3 world) {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(Graphics::backend().ReadPixels(cam->targetTexture.get(), width, height, px));
    const glm::vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width));
    const int y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height));
    // Read rows run top down; clip space runs bottom up.
    return Pixel(px, width, x, height - 1 - y);
  };
  std::vector<glm::u8vec4> seen[2];
  for (bool perPixel : {true, false}) {
    SCOPED_TRACE(perPixel ? "lit per pixel" : "lit per vertex");
    RenderSettings::pixelLighting = perPixel;
    StepFrames(1);
    // uv (1.5, 1.5) is the middle of a pane: x = 4 - 1.5 * 2 = 1, y = -3 + 1.5 * 2 = 0.
    const glm::u8vec4 pane = pixelAt({1.0f, 0.0f, 8.0f});
    const glm::u8vec4 between = pixelAt({0.0f, 0.0f, 8.0f});  // uv x 2.0: between two panes
    const glm::u8vec4 shop = pixelAt({1.0f, -2.1f, 8.0f});    // the street floor, uv y 0.45
    EXPECT_GT(pane.b, pane.r + 40) << "glass in the pane";
    EXPECT_GT(between.r, 100);
    EXPECT_NEAR(between.r, between.b, 12) << "grey wall between the panes";
    EXPECT_GT(shop.b, shop.r) << "the shop band's glass";
    EXPECT_LT(static_cast<int>(shop.r) + shop.g + shop.b, static_cast<int>(between.r) + between.g + between.b)
        << "darker than the wall";
    seen[perPixel ? 0 : 1] = {pane, between, shop};
  }
  for (size_t i = 0; i < seen[0].size(); ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[0][i][c], seen[1][i][c], 4) << "pixel " << i << " channel " << c;
  }
}

TEST_P(GlRenderTest, AMapFromStraightAboveDrawsRoofsAsThePanedFacadeWouldAndOtherViewsKeepTheirWindows) {
  // A roof (plain: negative uv.y) at y 5 and a wall with windows facing -z, drawn by a map camera straight
  // above (which leaves the panes out), one tilted a little (which works them out) and one looking
  // straight at the wall. The roof comes out the same, opaque in the picture, and the wall keeps its glass.
  RenderSettings::environment().fog = false;
  GameObject::Create("Sun")->AddComponent<Light>()->type = LightType::Directional;
  auto block = std::make_shared<Mesh>();
  block->vertices = {{-4, 5, -4}, {-4, 5, 4}, {4, 5, 4}, {4, 5, -4}, {-4, -3, -4}, {-4, 3, -4}, {4, 3, -4}, {4, -3, -4}};
  block->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  block->uv = {{0, -1}, {0, -1}, {1, -1}, {1, -1}, {4, 0}, {4, 3}, {0, 3}, {0, 0}};
  block->colors.assign(8, glm::vec4(0.8f, 0.8f, 0.8f, 0.0f));
  block->indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  block->RecalculateBounds();
  auto facade = Material::Create("Facade", "Walls", Color::White());
  facade->SetColor("_Glass0", Color(0.1f, 0.2f, 0.9f));
  GameObject* b = GameObject::Create("Block");
  b->AddComponent<MeshFilter>()->sharedMesh = block;
  b->AddComponent<MeshRenderer>()->SetSharedMaterial(facade);
  auto* cam = ScreenCamera(Color::Black());
  cam->orthographic = true;
  cam->orthographicSize = 6.0f;
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 40.0f;
  cam->targetTexture = std::make_shared<RenderTexture>("map", 64, 64);
  auto centre = [&] {
    StepFrames(1);
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(Graphics::backend().ReadPixels(cam->targetTexture.get(), width, height, px));
    return Pixel(px, width, width / 2 + 3, height / 2 + 3);
  };
  cam->transform().SetPositionAndRotation({0, 20, 0}, Math::LookRotation({0, -1, 0}, {0, 0, 1}));
  const glm::u8vec4 above = centre();
  cam->transform().SetPositionAndRotation({0, 20, 0}, Math::LookRotation(glm::normalize(glm::vec3(0.0f, -1.0f, 0.03f)), {0, 0, 1}));
  const glm::u8vec4 tilted = centre();
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(above[c], tilted[c], 2) << "the roof, channel " << c;
  EXPECT_GT(above.r, 60) << "the roof is lit grey";
  EXPECT_EQ(above.a, 255) << "the roof is opaque in the map's picture";
  // Straight at the wall, orthographic too: uv (2.5, 1.5), the middle of a pane, lies at x -1, y 0.
  cam->transform().SetPositionAndRotation({-1, 0, -20}, Math::LookRotation({0, 0, 1}, {0, 1, 0}));
  cam->orthographicSize = 2.0f;
  const glm::u8vec4 pane = centre();
  EXPECT_GT(pane.b, pane.r + 40) << "glass in the pane";
}

TEST_P(GlRenderTest, SkyIsLeftOutWhereTheGroundWouldCoverIt) {
  // A camera two metres up looking level at an empty world: above the horizon the sky is drawn. Below it,
  // with fog, the ground would cover everything out to the fog's end, so those rows of the sky are left
  // out (the clear colour stays); without fog the sky is drawn all the way down.
  GameObject* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::Skybox;
  cam->backgroundColor = Color::Red();
  cam->fieldOfView = 60.0f;
  camGo->transform().SetPosition({0, 2, 0});
  Environment& env = RenderSettings::environment();
  env.fogStart = 20.0f;
  env.fogEnd = 200.0f;
  for (bool fog : {true, false}) {
    SCOPED_TRACE(fog ? "with fog" : "without fog");
    env.fog = fog;
    StepFrames(1);
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    const glm::u8vec4 top = Pixel(px, w, w / 2, 2), bottom = Pixel(px, w, w / 2, h - 2);
    EXPECT_GT(top.b, top.r) << "blue sky overhead";
    if (fog) {
      EXPECT_GT(bottom.r, 240);
      EXPECT_LT(bottom.g, 15) << "no sky drawn where the ground would be";
    } else {
      EXPECT_LT(bottom.r, 200) << "the sky's ground colour, not the clear colour";
      EXPECT_NEAR(bottom.r, bottom.g, 30);
    }
  }
}
