// Cameras, culling and the "visible to some camera" flag on the null backend, exactly as headless games
// and tests see them.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/RenderSystem.h"

namespace {

// Box and MakeCamera build small scenes in the world itself, and a test then steps frames and asks
// the renderers what was seen. A camera looks along +z unless told otherwise, so for a camera at
// the origin a box's z is its depth.
class RenderTest : public EngineTest {
 protected:
  // Boxes share one static mesh, so a test that changes mesh settings has to copy it first.
  // Without a given material each box gets a new one, so two plain boxes never share a material.
  static GameObject* Box(glm::vec3 position, int layer = 0, const std::shared_ptr<Material>& mat = nullptr) {
    static const std::shared_ptr<Mesh> mesh = MeshBuilder::CreateBox();
    GameObject* go = GameObject::Create("Box");
    go->transform().SetPosition(position);
    go->SetLayer(layer);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat ? mat : Material::Create("Standard", "Grey"));
    return go;
  }
  static Camera* MakeCamera(glm::vec3 position, glm::vec3 forward = {0, 0, 1}) {
    GameObject* go = GameObject::Create("Camera");
    go->transform().SetPosition(position);
    go->transform().SetForward(forward);
    return go->AddComponent<Camera>();
  }
};

/// Records what the renderer calls while it draws.
class RenderProbe : public Component {
 public:
  // The current camera is noted here because it is set only while a pass runs; read after the
  // frame it would be null.
  void OnWillRenderObject() override {
    ++calls;
    seenBy = Camera::current();
  }
  int calls = 0;
  Camera* seenBy = nullptr;
};

}  // namespace

TEST_F(RenderTest, FrustumVisibilityInFrontBehindAndOutside) {
  // Headless, visibility is answered when asked; a backend handed the draw lists flags it while culling.
  // Both give the same answers.
  const std::unique_ptr<RenderBackend> counting = CreateNullBackend(/*countDraws=*/true);
  MakeCamera({0, 0, 0});
  struct Case {
    const char* what;
    glm::vec3 position;
    bool visible;
  };
  // At depth 10, x = -40 lies about 76 degrees off the view axis and x = 9.5 about 44 degrees. The
  // camera keeps its default lens, so these rows depend on the default field of view, aspect and
  // far plane.
  const Case cases[] = {
      {"in front", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"far left, outside the field of view", {-40, 0, 10}, false},
      {"beyond the far plane", {0, 0, 1200}, false},
      {"straddling the near plane", {0, 0, 0.2f}, true},
      {"just inside the right edge", {9.5f, 0, 10}, true},
  };
  // Filled in the order of the cases, so index i below pairs a renderer with its expected answer.
  std::vector<MeshRenderer*> renderers;
  for (const auto& c : cases) renderers.push_back(Box(c.position)->GetComponent<MeshRenderer>());
  // The cast gives both entries of the braced list one type; a bare nullptr beside a
  // RenderBackend* would not compile.
  for (RenderBackend* backend : {static_cast<RenderBackend*>(nullptr), counting.get()}) {
    SCOPED_TRACE(backend ? "counting null backend" : "headless");
    Graphics::SetBackend(backend);
    StepFrames(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].what);
      EXPECT_EQ(renderers[i]->isVisible(), cases[i].visible);
    }
  }
  // The counting backend dies with this test, so Graphics must let go of its pointer first.
  Graphics::SetBackend(nullptr);
}

TEST_F(RenderTest, HeadlessFramesBuildNoDrawListsYetAnswerVisibilityWithTheBoundsOfNow) {
  Camera* cam = MakeCamera({0, 0, 0});
  GameObject* box = Box({0, 0, 10});
  auto* renderer = box->GetComponent<MeshRenderer>();
  // A copy, because this mesh gives up its arrays after the frame and the one Box hands out is
  // shared by the other tests.
  auto city = std::make_shared<Mesh>(*MeshBuilder::CreateBox());
  city->keepReadable = false;  // like the city's blocks: drawn as built
  // Behind the camera, so the release checked below does not depend on the block being seen.
  GameObject* block = Box({0, 0, -30});
  block->GetComponent<MeshFilter>()->sharedMesh = city;
  StepFrames(1);
  EXPECT_EQ(Graphics::lastFrameStats().instances, 0) << "nothing batched for a backend that reads nothing";
  EXPECT_EQ(Graphics::lastFrameStats().passes, 1);
  EXPECT_TRUE(city->released()) << "its arrays go as the GL backend drops them after the upload";
  EXPECT_TRUE(renderer->isVisible());
  // No frame is stepped between this move and the question, so a false answer can come only from
  // the box's present bounds.
  box->transform().SetPosition({0, 0, -10});
  EXPECT_FALSE(renderer->isVisible()) << "moved behind the camera: asked now, it is not in the view";
  box->transform().SetPosition({0, 0, 10});
  cam->transform().SetForward({0, 0, -1});
  EXPECT_TRUE(renderer->isVisible()) << "the camera's view is the one of the last rendered frame";
  box->SetLayer(4);
  // Clears bit 4 alone: layer 4 is refused and the other 31 layers still pass.
  cam->cullingMask = ~(1u << 4);
  cam->transform().SetForward({0, 0, 1});
  StepFrames(1);
  EXPECT_FALSE(renderer->isVisible()) << "a layer outside the culling mask";
  renderer->SetEnabled(false);
  // Back on a layer the mask lets through, so being disabled is the only reason left for the
  // renderer to be unseen.
  box->SetLayer(0);
  EXPECT_FALSE(renderer->isVisible()) << "a disabled renderer";
}

TEST_F(RenderTest, VisibilityFollowsTheLastRenderedFrame) {
  Camera* cam = MakeCamera({0, 0, 0});
  auto* r = Box({0, 0, 10})->GetComponent<MeshRenderer>();
  // No camera has rendered yet, so nothing counts as seen, even straight ahead.
  EXPECT_FALSE(r->isVisible());
  StepFrames(1);
  EXPECT_TRUE(r->isVisible());
  cam->transform().SetForward({0, 0, -1});  // turned away: still seen last frame until the next render
  EXPECT_TRUE(r->isVisible());
  StepFrames(1);
  EXPECT_FALSE(r->isVisible());
  cam->SetEnabled(false);
  // The camera faces the box again, so only its being disabled can keep the box unseen.
  cam->transform().SetForward({0, 0, 1});
  StepFrames(2);
  EXPECT_FALSE(r->isVisible()) << "a disabled camera sees nothing by itself";
}

TEST_F(RenderTest, CullingMaskDecidesWhatACameraSees) {
  Camera* cam = MakeCamera({0, 0, 0});
  cam->cullingMask = ~(1u << 4);  // like a reflection camera: never layer 4
  // Both boxes stand in plain view, one unit to either side of the axis, so the layer alone tells
  // them apart.
  auto* onDefault = Box({-1, 0, 10}, 0)->GetComponent<MeshRenderer>();
  auto* onFour = Box({1, 0, 10}, 4)->GetComponent<MeshRenderer>();
  StepFrames(1);
  EXPECT_TRUE(onDefault->isVisible());
  EXPECT_FALSE(onFour->isVisible());
  // a second camera that draws only layer 4, into a texture, makes it visible
  Camera* rtCam = MakeCamera({0, 0, 0});
  rtCam->cullingMask = 1u << 4;
  rtCam->targetTexture = std::make_shared<RenderTexture>("rt", 64, 64);
  StepFrames(1);
  EXPECT_TRUE(onFour->isVisible());
  // This camera was made after the first frame, so its texture has been rendered once, not twice.
  EXPECT_EQ(rtCam->targetTexture->renderCount(), 1u);
}

TEST_F(RenderTest, DisabledCameraRenderedByHandSetsCurrentAndCallsOnWillRenderObject) {
  Camera* cam = MakeCamera({0, 0, 0});
  cam->SetEnabled(false);
  cam->targetTexture = std::make_shared<RenderTexture>("hand", 32, 32);
  GameObject* box = Box({0, 0, 10});
  auto* probe = box->AddComponent<RenderProbe>();
  auto* hidden = Box({0, 0, -10})->AddComponent<RenderProbe>();
  // The frame passes the disabled camera by, which gives a count of 0 to set against the 1 after
  // Render.
  StepFrames(1);
  EXPECT_EQ(probe->calls, 0);
  EXPECT_EQ(Camera::current(), nullptr);
  cam->Render();
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(probe->seenBy, cam);
  EXPECT_EQ(hidden->calls, 0) << "only renderers about to be drawn are called";
  EXPECT_EQ(Camera::current(), nullptr) << "current is only set during the pass";
  EXPECT_TRUE(box->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_EQ(cam->targetTexture->renderCount(), 1u);
}

TEST_F(RenderTest, NestedRenderFromOnWillRenderObjectRestoresTheOuterCamera) {
  // A mirror renders its reflection camera from inside the main camera's pass.
  Camera* main = MakeCamera({0, 0, 0});
  Camera* reflection = MakeCamera({0, 0, 0});
  // Disabled so that the frame does not render it by itself; such a pass would call the mirror's
  // hook as an outer one and could overwrite outerAfter.
  reflection->SetEnabled(false);
  struct Mirror : Component {
    Camera* reflection = nullptr;
    Camera* outerAfter = nullptr;
    bool inside = false;
    void OnWillRenderObject() override {
      // The reflection camera sees this same box, so its pass calls this hook again; without the
      // flag the two would call each other without end.
      if (inside) return;
      inside = true;
      reflection->Render();
      outerAfter = Camera::current();
      inside = false;
    }
  };
  auto* m = Box({0, 0, 10})->AddComponent<Mirror>();
  m->reflection = reflection;
  StepFrames(1);
  EXPECT_EQ(m->outerAfter, main);
}

TEST_F(RenderTest, MaterialInstancesAreNamedAndLeaveTheSharedOneAlone) {
  auto shared = Material::Create("Standard", "TailLight", Color::Red());
  GameObject* a = Box({0, 0, 5}, 0, shared);
  GameObject* b = Box({1, 0, 5}, 0, shared);
  auto* ra = a->GetComponent<MeshRenderer>();
  // The first call to material() makes the renderer's own copy and later calls return it. From
  // then on the renderer draws the copy, while sharedMaterial() still gives the original.
  auto inst = ra->material();
  EXPECT_EQ(inst->name(), "TailLight (Instance)");
  EXPECT_EQ(ra->material(), inst) << "made once";
  inst->EnableKeyword("_EMISSION");
  inst->SetColor("_EmissionColor", Color::Red());
  EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(b->GetComponent<MeshRenderer>()->drawnMaterials()[0], shared);
  EXPECT_EQ(ra->sharedMaterial(), shared);
  EXPECT_EQ(ra->drawnMaterials()[0], inst);
}

TEST_F(RenderTest, UnknownShaderIsLoggedAndFallsBackToStandard) {
  // Capturing has to start before the material is made, since its constructor writes the message.
  LogCapture log;
  Material m("NoSuchShader", "odd");
  EXPECT_EQ(m.shader().name(), "Standard");
  EXPECT_TRUE(log.Contains("Shader not found: NoSuchShader"));
  EXPECT_TRUE(Material("Mirror").HasProperty("_ReflectionTex"));
  EXPECT_FALSE(Material("Standard").HasProperty("_ReflectionTex"));
}

TEST_F(RenderTest, ObliqueProjectionClipsAtThePlaneAndKeepsTheView) {
  Camera* cam = MakeCamera({0, 0, 0});
  // camera space looks down -z; a plane 5 units ahead facing the camera's view direction (normal (0,0,-1))
  glm::vec4 plane(0, 0, -1, -5);
  // A point's side is the dot product with the plane, here -z - 5: 0 at z = -5, -1 at z = -4 (cut
  // off) and 15 at z = -20 (kept).
  glm::mat4 oblique = cam->CalculateObliqueMatrix(plane);
  auto clipZ = [&](glm::vec3 p) {
    glm::vec4 c = oblique * glm::vec4(p, 1.0f);
    return c.z / c.w;
  };
  EXPECT_NEAR(clipZ({0, 0, -5}), -1.0f, 1e-3f) << "the plane is the new near plane";
  EXPECT_LT(clipZ({0, 0, -4}), -1.0f) << "in front of the plane is clipped";
  EXPECT_GT(clipZ({0, 0, -20}), -1.0f);
  // Only depth may change: the same point must land at the same x and y on screen under both
  // projections.
  glm::vec4 a = oblique * glm::vec4(1, 2, -10, 1), b = cam->projectionMatrix() * glm::vec4(1, 2, -10, 1);
  EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-5f);
  EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-5f);
}

namespace {

/// A backend that reads the draw lists and keeps the opaque meshes of the last pass, in their order.
class OrderBackend final : public RenderBackend {
 public:
  const char* name() const override { return "order"; }
  bool drawsPixels() const override { return false; }
  void BeginFrame(int, int) override {}
  void DrawPass(const RenderPass& pass) override {
    // Each pass starts afresh, so with several cameras only the last one's list would remain; the
    // test below uses one.
    meshes.clear();
    for (const DrawItem& item : pass.opaque) meshes.push_back(item.mesh);
  }
  void DrawScreenUi(const UiDrawList&) override {}
  void EndFrame() override {}
  bool ReadPixels(const RenderTexture*, int&, int&, std::vector<uint8_t>&) override { return false; }
  std::vector<const Mesh*> meshes;
};

}  // namespace

TEST_F(RenderTest, MeshesOfOneMaterialAreHandedOverNearestFirstAndFloorsLast) {
  OrderBackend backend;
  Graphics::SetBackend(&backend);
  MakeCamera({0, 1, 0});
  auto material = Material::Create("Standard", "Walls");
  // The pieces share one material, so sorting by material cannot settle their order.
  auto place = [&](const std::shared_ptr<Mesh>& mesh, glm::vec3 at) {
    GameObject* go = GameObject::Create("Piece");
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  };
  // Made in an order that is neither near to far nor far to near.
  auto middle = MeshBuilder::CreateBox(), far = MeshBuilder::CreateBox(), near = MeshBuilder::CreateBox();
  // The floor is placed 1 unit from the camera while the nearest wall piece is 8 away, so sorting
  // by distance alone would put it first; the test expects it last.
  auto floor = MeshBuilder::CreateBox({200, 0.2f, 200});
  place(middle, {0, 1, 20});
  place(floor, {0, 0, 0});
  place(far, {0, 1, 40});
  place(near, {0, 1, 8});
  place(middle, {3, 1, 30});  // a second instance stays beside the first
  StepFrames(1);
  // The backend lives on this test's stack, so it is detached before a failed check or the end of
  // the test can leave Graphics pointing at it.
  Graphics::SetBackend(nullptr);
  const std::vector<const Mesh*> expected = {near.get(), middle.get(), middle.get(), far.get(), floor.get()};
  EXPECT_EQ(backend.meshes, expected);
}
