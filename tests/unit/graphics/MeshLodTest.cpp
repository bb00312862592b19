// Levels of detail as the renderer picks them: by size on screen, lazily built and kept on the mesh,
// rebuilt (not too often) after the mesh changed, never for meshes that opt out; what is drawn changes,
// what the object holds does not.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshLod.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/RenderSystem.h"

namespace {

/// A backend that draws pixels (coarser copies are only made for one) and counts the triangles it is given.
class DrawProbe final : public RenderBackend {
 public:
  const char* name() const override { return "probe"; }
  bool drawsPixels() const override { return true; }
  void BeginFrame(int, int) override { stats_ = {}; }
  void DrawPass(const RenderPass& pass) override {
    for (const DrawItem& d : pass.opaque) stats_.triangles += static_cast<int>(d.mesh->triangleCount());
  }
  void DrawScreenUi(const UiDrawList&) override {}
  void EndFrame() override { lastStats_ = stats_; }
  bool ReadPixels(const RenderTexture*, int&, int&, std::vector<uint8_t>&) override { return false; }
};

class MeshLodTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Graphics::SetBackend(&probe);
    Screen::SetSize(1280, 720);
    GameObject* cam = GameObject::Create("Camera");
    camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 5000.0f;
    RenderSettings::environment().fog = false;
  }
  void TearDown() override {
    Graphics::SetBackend(nullptr);
    RenderSettings::environment() = Environment{};
    EngineTest::TearDown();
  }
  /// A round thing of about 2 m across with plenty of triangles, `distance` metres in front of the camera.
  MeshFilter* Ball(float distance, std::shared_ptr<Mesh> mesh = nullptr) {
    GameObject* go = GameObject::Create("Ball");
    go->transform().SetPosition({0, 0, distance});
    auto* filter = go->AddComponent<MeshFilter>();
    filter->sharedMesh = mesh ? mesh : MeshBuilder::CreateSphere(1.0f, 24, 32);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Standard", "Grey"));
    return filter;
  }
  /// A level is built within a few frames of being first wanted.
  int DrawnTriangles() {
    StepFrames(3);
    return Graphics::lastFrameStats().triangles;
  }
  DrawProbe probe;
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(MeshLodTest, SizeOnScreenPicksTheLevel) {
  // The sphere's box is about 3.5 m across its corners; at 60° and 720 pixels it spans about 2160 / d
  // pixels at d metres.
  struct Case {
    const char* what;
    float distance;
    int level;  // -1 not drawn
  };
  const Case cases[] = {
      {"near: whole", 10.0f, 0},        {"mid: first level", 45.0f, 1}, {"far: second level", 100.0f, 2},
      {"farther: third level", 250.0f, 3}, {"a speck: not drawn", 2000.0f, -1},
  };
  int previous = std::numeric_limits<int>::max();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshFilter* ball = Ball(c.distance);
    const size_t whole = ball->sharedMesh->triangleCount();
    const int drawn = DrawnTriangles();
    auto* renderer = ball->GetComponent<MeshRenderer>();
    EXPECT_TRUE(renderer->isVisible()) << "in the view, drawn or not";
    if (c.level == 0) {
      EXPECT_EQ(drawn, static_cast<int>(whole));
    }
    if (c.level > 0) {
      EXPECT_LT(drawn, previous);
      ASSERT_TRUE(ball->sharedMesh->lod);
      ASSERT_TRUE(ball->sharedMesh->lod->built[c.level - 1]);
      EXPECT_EQ(drawn, static_cast<int>(ball->sharedMesh->lod->level[c.level - 1]->triangleCount()));
    }
    if (c.level < 0) {
      EXPECT_EQ(drawn, 0);
    }
    EXPECT_EQ(ball->sharedMesh->triangleCount(), whole) << "the object keeps its whole mesh";
    previous = drawn;
    Destroy(ball->gameObject());
    StepFrames(1);
  }
}

TEST_F(MeshLodTest, MeshesThatMustStayWholeAreDrawnWhole) {
  auto marks = MeshBuilder::CreateSphere(1.0f, 24, 32);
  marks->allowLod = false;
  const auto few = MeshBuilder::CreateBox();  // 12 triangles: nothing to gain
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
  } cases[] = {{"opted out", marks}, {"too few triangles", few}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshFilter* ball = Ball(150.0f, c.mesh);
    EXPECT_EQ(DrawnTriangles(), static_cast<int>(c.mesh->triangleCount()));
    EXPECT_FALSE(c.mesh->lod);
    Destroy(ball->gameObject());
    StepFrames(1);
  }
  Mesh merged = *MeshBuilder::CreateSphere(1.0f, 24, 32);
  merged.keepReadable = false;  // a city's block: handed to the GPU whole, then its arrays go
  EXPECT_EQ(&MeshLod::Pick(merged, 3, 1), &merged);
  merged.ReleaseArrays();
  EXPECT_EQ(&MeshLod::Pick(merged, 3, 2), &merged);
  EXPECT_FALSE(merged.lod);
}

TEST_F(MeshLodTest, AChangedMeshGetsNewLevelsButNotEveryFrame) {
  auto mesh = MeshBuilder::CreateSphere(1.0f, 24, 32);
  uint64_t frame = 100;
  const Mesh* first = &MeshLod::Pick(*mesh, 1, frame);
  ASSERT_NE(first, mesh.get());
  EXPECT_EQ(&MeshLod::Pick(*mesh, 1, frame + 1), first) << "kept";
  const std::shared_ptr<const Mesh> old = mesh->lod->level[0];  // held, so a new level cannot reuse its address

  // Dented: squashed flat. The old level stays drawn for a while, then a new one is built from the new shape.
  for (glm::vec3& v : mesh->vertices) v.y *= 0.25f;
  mesh->RecalculateBounds();
  mesh->MarkModified();
  EXPECT_EQ(&MeshLod::Pick(*mesh, 1, frame + 2), first) << "too soon after the last build";
  const Mesh* rebuilt = &MeshLod::Pick(*mesh, 1, frame + MeshLod::kRebuildFrames);
  EXPECT_NE(rebuilt, first);
  EXPECT_LT(rebuilt->bounds().size().y, 0.6f);
  EXPECT_EQ(mesh->lod->version, mesh->version());

  // Dented every frame from now on: rebuilt once per period at most.
  int rebuilds = 0;
  uint64_t builtAt = mesh->lod->builtFrame;
  for (uint64_t f = frame + MeshLod::kRebuildFrames + 1; f < frame + 4 * MeshLod::kRebuildFrames; ++f) {
    mesh->vertices[0].y *= 0.99f;
    mesh->MarkModified();
    MeshLod::Pick(*mesh, 1, f);
    rebuilds += mesh->lod->builtFrame != builtAt;
    builtAt = mesh->lod->builtFrame;
  }
  EXPECT_EQ(rebuilds, 2);
}

TEST_F(MeshLodTest, ACopyHasNoneOfTheOriginalsDrawingState) {
  auto mesh = MeshBuilder::CreateSphere(1.0f, 24, 32);
  MeshLod::Pick(*mesh, 2, 1);
  mesh->native = std::make_shared<int>(1);
  ASSERT_TRUE(mesh->lod);
  const Mesh copy = *mesh;
  EXPECT_FALSE(copy.lod);
  EXPECT_FALSE(copy.native) << "its own GPU copy, or two dented cars would draw one's dents";
  EXPECT_EQ(copy.triangleCount(), mesh->triangleCount());
}

TEST_F(MeshLodTest, NothingIsDrawnWhollyBeyondTheFog) {
  Environment& env = RenderSettings::environment();
  env.fog = true;
  env.fogStart = 20.0f;
  env.fogEnd = 60.0f;
  MeshFilter* inFog = Ball(58.0f);  // its near side still shows through
  EXPECT_GT(DrawnTriangles(), 0);
  inFog->transform().SetPosition({0, 0, 64.0f});
  EXPECT_EQ(DrawnTriangles(), 0);
  EXPECT_TRUE(inFog->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(MeshLodTest, ABackendDrawingNoPixelsGetsWholeMeshesButStillNoSpecks) {
  const std::unique_ptr<RenderBackend> counting = CreateNullBackend(/*countDraws=*/true);
  Graphics::SetBackend(counting.get());  // the null backend, counting what it is handed
  MeshFilter* ball = Ball(100.0f);
  EXPECT_EQ(DrawnTriangles(), static_cast<int>(ball->sharedMesh->triangleCount()));
  EXPECT_FALSE(ball->sharedMesh->lod) << "no coarser copies made for nothing";
  ball->transform().SetPosition({0, 0, 2000.0f});
  EXPECT_EQ(DrawnTriangles(), 0);
}
