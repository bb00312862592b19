// The showroom: it restores the last car played, falls back to the first car for an index outside the
// list, replaces the car on show with every placement, and turns it on the turntable without it sliding
// off or sinking through the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "LogFragments.h"
#include "data/DataManager.h"
#include "VehicleGarageFixture.h"
#include "garage/ShowroomRotate.h"
#include "platform/core/Math.h"
#include "platform/sdk/PlayerPrefs.h"
#include "vehicle/PlayerManager.h"

namespace garage_test {
namespace {

// Builds the garage from different saved states and examines the car tagged DummyCar that the
// showroom puts on show. The restore test runs once per table row; a row gives the stored index as
// a function of the list's length, because that is known only when the catalogue has been read.
// The other tests cover repeated placement, the saved profile, the police list and the turntable's
// motion. Whatever is to be restored, a preference or a profile file, must be written before
// BuildGarage, which brings the first car on show.
struct StoredIndex {
  const char* name;
  std::function<int(int)> stored;  // of the list's length
  int shown;                       // -1: the stored index itself
};

class SpawnerRestoreTest : public VehicleGarageFixture, public ::testing::WithParamInterface<StoredIndex> {};

TEST_P(SpawnerRestoreTest, ShowsTheLastCarPlayedOrTheFirstForAnIndexOutsideTheList) {
  // Counted from the catalogue, as the lists do not exist until the garage is built and the
  // preference has to be stored before that.
  const int cars = Catalogue::CarCountOfMode(GameMode::FreeRoam);
  // With more than three cars, index 2 is not the last one, so the first two rows test different
  // cars.
  ASSERT_GT(cars, 3);
  const int stored = GetParam().stored(cars);
  PlayerPrefs::SetInt("lastUsedCarIndex", stored);
  BuildGarage();
  // For a list of 12, LastOfTheList stores 11 and expects 11, while OnePastTheEnd stores 12 and
  // expects 0. The marker -1 cannot be mistaken for a result, since no car has a negative index.
  const int expected = GetParam().shown < 0 ? stored : GetParam().shown;
  EXPECT_EQ(showroom().playerIndex, expected);
  EXPECT_EQ(lists().playerIndex, expected) << "the game creates the car the showroom shows";
  GameObject* car = GameObject::FindWithTag("DummyCar");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->name(), profileAt(expected).profileName);
}

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Indices, SpawnerRestoreTest,
                         ::testing::Values(StoredIndex{"Within", [](int) { return 2; }, -1},
                                           StoredIndex{"LastOfTheList", [](int n) { return n - 1; }, -1},
                                           StoredIndex{"OnePastTheEnd", [](int n) { return n; }, 0},
                                           StoredIndex{"Negative", [](int) { return -1; }, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

class SpawnerTest : public VehicleGarageFixture {};

TEST_F(SpawnerTest, EachPlacementReplacesTheCarOnShow) {
  BuildGarage();
  // Held as a Ref, which tests false once its object is destroyed; a raw pointer could not tell.
  Ref<GameObject> first = GameObject::FindWithTag("DummyCar");
  ASSERT_TRUE(first);
  ShowVehicle(1);
  // ShowVehicle has already placed this car with the turntable, so two placements happen before a
  // frame runs, and only the second, without it, may remain.
  showroom().SpawnVehicle(false);
  StepFrames(1);
  EXPECT_FALSE(first) << "the car shown before is destroyed";
  const auto shown = GameObject::FindGameObjectsWithTag("DummyCar");
  ASSERT_EQ(shown.size(), 1u) << "one car on the turntable, however often it is placed";
  GameObject* car = shown.front();
  EXPECT_EQ(car->name(), profileAt(1).profileName);
  auto* pm = car->GetComponent<PlayerManager>();
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->activeType, VariantType::Showroom);
  EXPECT_EQ(car->GetComponent<ShowroomRotate>(), nullptr) << "placed without the turntable";
  EXPECT_EQ(showroom().currentSpawnedVehicle.get(), car);
}

TEST_F(SpawnerTest, TheCarOnShowWearsItsSavedProfile) {
  auto cars = Catalogue::LoadCars(Catalogue::Folder() / "cars.json");
  ASSERT_TRUE(cars && !cars->empty());
  CarProfile saved = cars->front().profile;
  saved.hoodPart.index = 2;
  saved.bodyPart.color = "0,0,1,1";
  // Saved under the template's name, the key by which the showroom finds the profile.
  ASSERT_TRUE(DataManager::SaveData(saved, "P1", cars->front().templateName));
  BuildGarage();
  GameObject* car = GameObject::FindWithTag("DummyCar");
  ASSERT_NE(car, nullptr);
  auto* pm = car->GetComponent<PlayerManager>();
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->profile.hoodPart.index, 2) << "found by the car's name, its template's";
  EXPECT_EQ(pm->profile.bodyPart.color, "0,0,1,1");
}

TEST_F(SpawnerTest, ThePolicePatrolShowsThePoliceCarsFromTheirOwnFolder) {
  // Capturing starts before the garage is built, because the lines counted below are logged during
  // the build.
  LogCapture log;
  BuildGarage(GameMode::PlayerPolice);
  GameObject* car = GameObject::FindWithTag("DummyCar");
  ASSERT_NE(car, nullptr);
  auto police = Catalogue::LoadCars(Catalogue::Folder() / "police.json");
  ASSERT_TRUE(police && !police->empty());
  EXPECT_EQ(car->name(), police->front().templateName);
  EXPECT_EQ(CountFragment(log, "Player/Police/" + police->front().templateName), 1) << "the path is logged";
  EXPECT_EQ(CountFragment(log, "Spawner:"), 0) << "no complaint";
}

TEST_F(SpawnerTest, TheTurntableTurnsTheCarInPlaceAtItsRate) {
  BuildGarage();
  StepSeconds(1.0);  // the car settles on the floor
  GameObject* car = GameObject::FindWithTag("DummyCar");
  ASSERT_NE(car, nullptr);
  auto* turntable = car->GetComponent<ShowroomRotate>();
  ASSERT_NE(turntable, nullptr);
  // Taken after settling, so that the drop onto the floor does not count as a change of height
  // below.
  const glm::vec3 start = car->transform().position();
  float turned = 0.0f;
  glm::vec3 forward = car->transform().forward();
  for (int i = 0; i < 120; ++i) {  // two seconds
    StepFrames(1);
    const glm::vec3 now = car->transform().forward();
    // Summed frame by frame because a signed angle covers half a turn at most either way;
    // comparing only the first and last directions would misread a longer turn.
    turned += Math::SignedAngle(forward, now, Math::kUp);
    forward = now;
  }
  // At a rate of 30 degrees a second, for example, 57 to 63 degrees would pass.
  EXPECT_NEAR(turned, 2.0f * turntable->rotateSpeed(), 3.0f) << "degrees in two seconds";
  // The check above would also accept a car standing still at a rate of zero or turning left at a
  // negative one.
  EXPECT_GT(turned, 0.0f) << "a positive yaw turns right seen from above";
  const glm::vec3 end = car->transform().position();
  // Only x and z are compared here; height has its own check.
  EXPECT_LT(glm::length(glm::vec2(end.x - start.x, end.z - start.z)), 0.05f) << "turns about its own place";
  EXPECT_NEAR(end.y, start.y, 0.05f) << "stays on the floor";
}

}  // namespace
}  // namespace garage_test
