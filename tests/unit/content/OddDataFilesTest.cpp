// The city's and the cars' data files, and the engine's layer file, are read only when they are regular
// files of a sensible size: a pipe, a device or a huge file where one should be is named in a problem line
// and passed over, never read for ever or loaded whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogFragments.h"
#include "TempDataFolder.h"
#include "city/CityConfig.h"
#include "content/vehicles/VehicleSpec.h"
#include "platform/physics/PhysicsLayers.h"

namespace {

namespace fs = std::filesystem;

enum class Oddity { Pipe, DeviceLink, Huge };

/// Puts the odd thing at `path`.
void MakeOdd(const fs::path& path, Oddity oddity) {
  switch (oddity) {
    case Oddity::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
    case Oddity::DeviceLink: fs::create_symlink("/dev/zero", path); break;
    case Oddity::Huge: {
      std::ofstream out(path, std::ios::binary);
      out << "{\"seed\": 1,";
      out << std::string(3u << 20, ' ') << "}";
      break;
    }
  }
}

bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  for (const std::string& p : problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(OddDataFiles, AreNamedAndPassedOver) {
  const struct {
    Oddity oddity;
    const char* label;
  } cases[] = {{Oddity::Pipe, "a pipe"}, {Oddity::DeviceLink, "a link to a device"}, {Oddity::Huge, "3 MB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDataFolder folder;

    const fs::path city = folder.path() / "city.json";
    MakeOdd(city, c.oddity);
    std::vector<std::string> problems;
    const CityConfig config = CityConfig::FromFile(city.string(), problems);
    EXPECT_TRUE(Mentions(problems, "cannot be read")) << "the default city is used";
    EXPECT_EQ(config.blocksX, CityConfig{}.blocksX);

    const fs::path cars = folder.path() / "vehicles";
    fs::create_directories(cars);
    MakeOdd(cars / "Odd_Car.json", c.oddity);
    problems.clear();
    EXPECT_TRUE(VehicleSpec::LoadFolder(cars.string(), problems).empty());
    EXPECT_TRUE(Mentions(problems, "Odd_Car.json: cannot be read")) << "the car is left out";

    const fs::path layerFile = folder.path() / "physics.json";
    MakeOdd(layerFile, c.oddity);
    LogCapture log;
    PhysicsLayers layers;
    EXPECT_FALSE(layers.LoadFile(layerFile.string()));
    EXPECT_EQ(layers.LayerToName(0), "Default");
  }
}
