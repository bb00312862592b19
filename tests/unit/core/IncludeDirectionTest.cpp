// The layers of the source tree point one way: the engine (platform/) <- the game (content/, city/ and one
// folder per subsystem) <- scenes/ <- app/. A backend folder (graphics/gl/, audio/openal/, ...) is reached
// only from inside itself, or from app/, which alone picks the backends. The libraries the engine is built
// on stay inside it: only a platform/ source file or a backend folder includes their headers; a public
// platform/ header and every game, scenes/ and app/ file reach them through the engine. GLM is the maths
// everyone speaks and the C++ and system headers belong to no library, so those are included anywhere.
// This test reads every include under src/ and names each one that breaks these rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "TempDataFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBackendFolders[] = {"platform/graphics/gl", "platform/graphics/null", "platform/audio/openal",
                                           "platform/audio/null", "platform/physics/bullet"};

struct Library {
  const char* prefix;  // how its headers' names begin
  const char* name;
};
constexpr Library kThirdParty[] = {
    {"nlohmann/", "nlohmann-json"},
    {"zlib.h", "zlib"}, {"zconf.h", "zlib"},
    {"SDL", "SDL2"},  // SDL.h, SDL_ttf.h, SDL2/...
    {"epoxy/", "epoxy"}, {"GL/", "OpenGL"}, {"GLES", "OpenGL"}, {"EGL/", "OpenGL"}, {"KHR/", "OpenGL"},
    {"bt", "Bullet"},  // btBulletDynamicsCommon.h
    {"BulletCollision/", "Bullet"}, {"BulletDynamics/", "Bullet"}, {"LinearMath/", "Bullet"}, {"bullet/", "Bullet"},
    {"recastnavigation/", "Recast/Detour"}, {"Recast", "Recast/Detour"}, {"Detour", "Recast/Detour"},
    {"AL/", "OpenAL"},
    {"curl/", "curl"},
    {"spdlog/", "spdlog"}, {"fmt/", "fmt"},
    {"stb", "stb"},  // stb_image.h, stb/...
    {"httplib.h", "cpp-httplib"},
    {"tweeny", "tweeny"},
};

/// The library whose header `target` (as written between < and >) is, or null.
const char* LibraryOf(const std::string& target) {
  for (const Library& l : kThirdParty)
    if (target.rfind(l.prefix, 0) == 0) return l.name;
  return nullptr;
}

/// 0 the engine, 1 the game, 2 scene assembly, 3 the program.
int LayerOf(const std::string& top) {
  if (top == "platform") return 0;
  if (top == "scenes") return 2;
  if (top == "app") return 3;
  return 1;
}

std::string BackendOf(const std::string& path) {
  for (const char* folder : kBackendFolders) {
    const std::string prefix = std::string(folder) + "/";
    if (path.rfind(prefix, 0) == 0) return folder;
  }
  return {};
}

/// Every include under `src` that points up a layer, into a backend from outside it, or to a third-party
/// header where the library should not be seen, as "<file>:<line>: <what>", the file relative to `src`.
std::vector<std::string> WrongIncludes(const fs::path& src) {
  static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
  std::vector<std::string> problems;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = entry.path().lexically_relative(src).generic_string();
    const std::string fileTop = file.substr(0, file.find('/'));
    // Where a library's header may appear: an engine source file, or anything in a backend folder.
    const bool mayUseLibraries = fileTop == "platform" && (ext == ".cpp" || !BackendOf(file).empty());
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (std::regex_search(line, m, angled)) {
        const std::string target = m[1].str();
        const char* library = LibraryOf(target);
        if (library && !mayUseLibraries) {
          const std::string place = fileTop == "platform" ? "a public platform/ header" : fileTop + "/";
          problems.push_back(file + ":" + std::to_string(number) + ": includes <" + target + "> (" + library +
                             "), a third-party header, in " + place);
        }
        continue;
      }
      if (!std::regex_search(line, m, quoted)) continue;
      const std::string target = m[1].str();
      const auto slash = target.find('/');
      if (slash == std::string::npos) continue;  // beside the file itself
      const std::string targetTop = target.substr(0, slash);
      if (!fs::is_directory(src / targetTop)) continue;
      const std::string where = file + ":" + std::to_string(number) + ": ";
      if (LayerOf(targetTop) > LayerOf(fileTop))
        problems.push_back(where + "includes \"" + target + "\", a layer above " + fileTop + "/");
      const std::string backend = BackendOf(target);
      if (!backend.empty() && BackendOf(file) != backend && fileTop != "app")
        problems.push_back(where + "includes \"" + target + "\" from outside the backend folder " + backend + "/");
    }
  }
  return problems;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

}  // namespace

TEST(IncludeDirection, EveryIncludeInTheTreePointsDownOrSideways) {
  const std::vector<std::string> problems = WrongIncludes(fs::path(WRECKWAY_SOURCE_DIR) / "src");
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// A small tree with one include of each kind shows what the check finds and what it lets through.
TEST(IncludeDirection, NamesTheFileAndLineOfEachWrongInclude) {
  TempDataFolder folder;
  const fs::path& root = folder.path();
  struct Case {
    const char* file;
    const char* include;  // a quoted path, or <header> as written
    const char* problem;  // the expected line's text after "<file>:<line>: ", or null when allowed
  };
  const Case cases[] = {
      {"platform/core/A.cpp", "city/CityLayout.h", "includes \"city/CityLayout.h\", a layer above platform/"},
      {"platform/core/B.cpp", "platform/graphics/Mesh.h", nullptr},
      {"vehicle/C.cpp", "scenes/Scenes.h", "includes \"scenes/Scenes.h\", a layer above vehicle/"},
      {"vehicle/D.cpp", "city/CityLayout.h", nullptr},
      {"scenes/E.cpp", "app/App.h", "includes \"app/App.h\", a layer above scenes/"},
      {"scenes/F.cpp", "vehicle/G.h", nullptr},
      {"app/H.cpp", "scenes/Scenes.h", nullptr},
      {"platform/audio/I.cpp", "platform/audio/openal/Al.h",
       "includes \"platform/audio/openal/Al.h\" from outside the backend folder platform/audio/openal/"},
      {"platform/audio/openal/J.cpp", "platform/audio/openal/Al.h", nullptr},
      {"app/K.cpp", "platform/audio/openal/Al.h", nullptr},
      {"hud/L.cpp", "platform/graphics/gl/Gl.h",
       "includes \"platform/graphics/gl/Gl.h\" from outside the backend folder platform/graphics/gl/"},
      // Third-party headers: the engine's sources and backends only.
      {"vehicle/M.cpp", "<glm/glm.hpp>", nullptr},
      {"session/N.h", "<vector>", nullptr},
      {"data/O.cpp", "<sys/stat.h>", nullptr},
      {"platform/core/P.h", "<glm/vec3.hpp>", nullptr},
      {"session/Q.h", "<nlohmann/json.hpp>",
       "includes <nlohmann/json.hpp> (nlohmann-json), a third-party header, in session/"},
      {"scenes/R.cpp", "<nlohmann/json.hpp>",
       "includes <nlohmann/json.hpp> (nlohmann-json), a third-party header, in scenes/"},
      {"app/S.cpp", "<SDL.h>", "includes <SDL.h> (SDL2), a third-party header, in app/"},
      {"platform/core/T.h", "<zlib.h>", "includes <zlib.h> (zlib), a third-party header, in a public platform/ header"},
      {"platform/nav/U.h", "<recastnavigation/Recast.h>",
       "includes <recastnavigation/Recast.h> (Recast/Detour), a third-party header, in a public platform/ header"},
      {"platform/sdk/V.cpp", "<zlib.h>", nullptr},
      {"platform/core/W.cpp", "<nlohmann/json.hpp>", nullptr},
      {"platform/graphics/gl/X.h", "<epoxy/gl.h>", nullptr},
  };
  const fs::path src = root / "src";
  for (const char* made : {"platform/core", "platform/graphics/gl", "platform/audio/openal", "vehicle", "city",
                             "scenes", "app", "hud"})
    fs::create_directories(src / made);
  for (const Case& c : cases) {
    fs::create_directories((src / c.file).parent_path());
    const std::string include = c.include[0] == '<' ? c.include : "\"" + std::string(c.include) + "\"";
    std::ofstream(src / c.file) << "// a file\n#include <string>\n  #include " << include << "\n";
  }
  const std::string found = Joined(WrongIncludes(src));
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string line = std::string(c.file) + ":3: ";
    if (c.problem) {
      ++expected;
      EXPECT_NE(found.find(line + c.problem + "\n"), std::string::npos) << found;
    } else {
      EXPECT_EQ(found.find(line), std::string::npos) << found;
    }
  }
  EXPECT_EQ(WrongIncludes(src).size(), size_t(expected)) << found;
}
