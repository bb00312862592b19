// A moved or installed program finds its data: WRECKWAY_ASSETS names the folder, else the program looks in
// share/wreckway/assets under its install prefix (its own folder's parent), and only then in the source
// tree it was built from. A city of four blocks by four, unlike the shipped eight by eight, shows which
// folder was read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RunGame.h"

namespace {

namespace fs = std::filesystem;

/// A copy of the shipped assets whose city is four blocks by four.
void MakeSmallCityAssets(const fs::path& folder) {
  fs::create_directories(folder.parent_path());
  fs::copy(fs::path(WRECKWAY_SOURCE_DIR) / "assets", folder, fs::copy_options::recursive);
  std::ifstream in(folder / "city.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string city = text.str();
  for (const char* field : {"\"blocksX\": 8", "\"blocksZ\": 8"}) {
    const auto at = city.find(field);
    ASSERT_NE(at, std::string::npos) << field;
    city.replace(at + std::string(field).size() - 1, 1, "4");
  }
  std::ofstream(folder / "city.json", std::ios::trunc) << city;
}

int Waypoints(const GameRun& run) {
  return run.report.is_object() ? run.report["world"]["waypoints"].get<int>() : -1;
}

/// Runs `binary` (instead of the one built beside the tests) on the City scene for a second.
GameRun RunCity(const std::string& binary, const std::vector<std::string>& env) {
  const char* built = std::getenv("WRECKWAY_BINARY");
  const std::string keep = built ? built : "";
  setenv("WRECKWAY_BINARY", binary.c_str(), 1);
  GameRun run = RunGame({"--headless", "--scene", "City", "--quit-after", "1"}, env);
  setenv("WRECKWAY_BINARY", keep.c_str(), 1);
  return run;
}

}  // namespace

TEST(AssetsLocation, TheEnvironmentThenTheInstallPrefixThenTheSourceTree) {
  const char* built = std::getenv("WRECKWAY_BINARY");
  ASSERT_TRUE(built);
  const fs::path root = MakeTempDir();
  ASSERT_FALSE(root.empty());

  const GameRun shipped = RunCity(built, {});
  ASSERT_EQ(shipped.exitCode, 0) << shipped.output;
  const int shippedWaypoints = Waypoints(shipped);

  // Pointed at another folder by the environment.
  MakeSmallCityAssets(root / "elsewhere");
  const GameRun fromEnv = RunCity(built, {"WRECKWAY_ASSETS=" + (root / "elsewhere").string()});
  ASSERT_EQ(fromEnv.exitCode, 0) << fromEnv.output;
  EXPECT_LT(Waypoints(fromEnv), shippedWaypoints) << "the environment's folder was read";

  // Installed: <prefix>/bin/wreckway beside <prefix>/share/wreckway/assets.
  const fs::path prefix = root / "prefix";
  fs::create_directories(prefix / "bin");
  fs::copy_file(built, prefix / "bin" / "wreckway");
  MakeSmallCityAssets(prefix / "share" / "wreckway" / "assets");
  const GameRun installed = RunCity((prefix / "bin" / "wreckway").string(), {});
  ASSERT_EQ(installed.exitCode, 0) << installed.output;
  EXPECT_EQ(Waypoints(installed), Waypoints(fromEnv)) << "the installed folder was read";

  // A named folder that does not exist is said and passed over.
  const GameRun missing = RunCity(built, {"WRECKWAY_ASSETS=" + (root / "nowhere").string()});
  ASSERT_EQ(missing.exitCode, 0) << missing.output;
  EXPECT_EQ(Waypoints(missing), shippedWaypoints);
  EXPECT_NE(missing.output.find("is not a folder, looking elsewhere"), std::string::npos) << missing.output;
  fs::remove_all(root);
}
