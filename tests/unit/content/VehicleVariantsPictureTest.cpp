// Pictures of every variant of a car, slot by slot, on a real (offscreen) GL context: each slot is seen
// from the side that shows it, at about the showroom's scale, and every variant of a slot must change a
// patch of the picture a player can see, against every other variant of that slot. The rows are stitched
// into one picture per car; set WRECKWAY_PICTURES_DIR to keep them for a look. Skipped where no GL context
// can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "GlTestWindow.h"
#include "RunGame.h"
#include "content/ContentLook.h"
#include "content/vehicles/TuningSlot.h"
#include "platform/core/Template.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Renderer.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/vehicles/WheelHolder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr float kMetresHigh = 3.0f;  // the view's height: 100 pixels a metre, about the showroom's main shot
// A colour change a player notices (summed over red, green and blue) and the patch that must change: about
// 18 x 18 pixels, a hand's width at this scale.
constexpr int kNoticeable = 36;
constexpr int kLeastChangedPixels = 320;

struct View {
  const char* name;
  int slot;           // the tuning part shown (5: the wheels); the camera looks at the middle of its variants
  glm::vec3 fromCar;  // towards the camera, in the car's frame
};

const View kViews[] = {
    {"front-bumper", 0, {-0.7f, 0.35f, 1.0f}}, {"rear-bumper", 1, {0.7f, 0.35f, -1.0f}},
    {"hood", 2, {-0.5f, 0.9f, 1.0f}},          {"spoiler", 3, {0.6f, 0.55f, -1.0f}},
    {"roof", 4, {-1.0f, 1.3f, 0.3f}},          {"wheels", 5, {-1.0f, 0.2f, 0.25f}},
};

using Pixels = std::vector<uint8_t>;

int Changed(const Pixels& a, const Pixels& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > kNoticeable;
  return n;
}

class VehicleVariantsPictureTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!gl_.Open(kWidth, kHeight)) GTEST_SKIP() << "no GL context on this machine";
  }
  void TearDown() override { gl_.Close(); }

  void BuildStudio() {
    GameObject* floor = GameObject::Create("Floor");
    ContentLook::Attach(*floor, MeshBuilder::CreatePlane(60.0f, 60.0f, 1),
                        Material::Create("Standard", "Floor", Color::Hex(0x30343b)));
    auto* slab = floor->AddComponent<BoxCollider>();
    slab->SetCenter({0, -0.5f, 0});
    slab->SetSize({60, 1, 60});
    GameObject* sun = GameObject::Create("Key Light");
    sun->transform().SetRotation(Math::Euler({46.0f, 148.0f, 0.0f}));
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    light->intensity = 1.1f;
    GameObject* camGo = GameObject::Create("Camera");
    camera_ = camGo->AddComponent<Camera>();
    camera_->orthographic = true;
    camera_->orthographicSize = kMetresHigh * 0.5f;
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0.07f, 0.09f, 0.13f, 1.0f);
  }

  /// Shows variant `index` of slot `slot` and the first of every other slot; a slot without that many
  /// variants shows none (the row's empty cell).
  static void Show(GameObject& car, int slot, int index) {
    for (TuningSlot* s : car.GetComponentsInChildren<TuningSlot>(true)) {
      if (s->tuningPart == 6) continue;  // the body
      const int want = s->tuningPart == slot ? index : 0;
      for (int i = 0; i < s->transform().childCount(); ++i) s->transform().GetChild(i)->gameObject()->SetActive(i == want);
    }
    for (WheelHolder* w : car.GetComponentsInChildren<WheelHolder>(true)) {
      const int want = slot == 5 ? index : 0;
      for (int i = 0; i < w->transform().childCount(); ++i) w->transform().GetChild(i)->gameObject()->SetActive(i == want);
    }
  }

  /// The holder of the slot's variants (the wheels: the front left one).
  static Transform* Holder(GameObject& car, int slot) {
    if (slot == 5) return &car.GetComponentInChildren<WheelHolder>(true)->transform();
    for (TuningSlot* s : car.GetComponentsInChildren<TuningSlot>(true))
      if (s->tuningPart == slot) return &s->transform();
    return nullptr;
  }
  static int Count(GameObject& car, int slot) {
    Transform* holder = Holder(car, slot);
    return holder ? holder->childCount() : 0;
  }
  /// The middle of the slot's variants, in the world.
  static glm::vec3 Middle(GameObject& car, int slot) {
    Transform* holder = Holder(car, slot);
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int i = 0; holder && i < holder->childCount(); ++i) {
      auto* filter = holder->GetChild(i)->gameObject()->GetComponent<MeshFilter>();
      if (!filter || !filter->sharedMesh || filter->sharedMesh->vertices.empty()) continue;
      sum += holder->GetChild(i)->TransformPoint(filter->sharedMesh->bounds().center);
      ++n;
    }
    return n ? sum / static_cast<float>(n) : (holder ? holder->position() : car.transform().position());
  }

  Pixels Shoot() {
    StepFrame(1.0 / 60.0);
    int w = 0, h = 0;
    Pixels px;
    EXPECT_TRUE(Graphics::backend().ReadPixels(nullptr, w, h, px));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    px.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    return px;
  }

  GlTestWindow gl_;
  Camera* camera_ = nullptr;
};

TEST_F(VehicleVariantsPictureTest, EveryVariantOfEverySlotChangesWhatThePlayerSees) {
  std::string dir;
  if (const char* keep = std::getenv("WRECKWAY_PICTURES_DIR")) {
    dir = keep;
  } else {
    dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
  }
  BuildStudio();
  // One car of each body style: every style draws its variants to its own shape.
  std::vector<std::shared_ptr<const VehicleModel>> cars;
  for (const auto& m : VehicleTemplates::Models()) {
    const bool seen = std::any_of(cars.begin(), cars.end(), [&](const auto& c) {
      return c->spec.style == m->spec.style && c->spec.police == m->spec.police;
    });
    if (!seen) cars.push_back(m);
  }
  for (const auto& model : cars) {
    SCOPED_TRACE(model->spec.name);
    GameObject* car = Instantiate(VehicleTemplates::TemplateOf(model), {0, 0.02f, 0}, glm::quat(1, 0, 0, 0));
    car->GetComponent<RigidBody>()->SetKinematic(true);
    int columns = 0;
    for (const View& view : kViews) columns = std::max(columns, Count(*car, view.slot));
    // The sheet's empty cells (a slot with fewer variants) show the backdrop.
    std::vector<uint8_t> sheet;
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * columns * kHeight * std::size(kViews); ++i)
      sheet.insert(sheet.end(), {18, 23, 33, 255});
    for (size_t row = 0; row < std::size(kViews); ++row) {
      const View& view = kViews[row];
      SCOPED_TRACE(view.name);
      const glm::vec3 target = Middle(*car, view.slot);
      camera_->transform().SetPosition(target + glm::normalize(view.fromCar) * 20.0f);
      camera_->transform().LookAt(target);
      std::vector<Pixels> shots;
      for (int v = 0; v < Count(*car, view.slot); ++v) {
        Show(*car, view.slot, v);
        shots.push_back(Shoot());
        for (int y = 0; y < kHeight; ++y) {
          std::copy_n(&shots.back()[static_cast<size_t>(y) * kWidth * 4], kWidth * 4,
                      &sheet[((row * kHeight + y) * columns + v) * kWidth * 4]);
        }
      }
      for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b)
          EXPECT_GE(Changed(shots[a], shots[b]), kLeastChangedPixels) << "variants " << a << " and " << b;
    }
    EXPECT_TRUE(WritePng(dir + "/variants-" + model->spec.name + ".png", kWidth * columns,
                         kHeight * static_cast<int>(std::size(kViews)), sheet));
    Destroy(car);
    StepFrames(1);
  }
  if (!std::getenv("WRECKWAY_PICTURES_DIR")) std::filesystem::remove_all(dir);
}

}  // namespace
