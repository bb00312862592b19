// The real program, windowed on SDL's offscreen video driver (no display needed): the Gallery scene's
// screenshot is a full 1280x720 picture with its UI panel, and a scripted click on the panel's button
// changes the counter text, seen in a second screenshot.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Pictures.h"
#include "RunGame.h"

namespace {

class GalleryE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("WRECKWAY_BINARY");
    if (!bin) GTEST_SKIP() << "WRECKWAY_BINARY not set (run through ctest)";
    binary_ = bin;
    dir_ = MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  /// Runs the game with these arguments; returns its exit code (-1 when it had to be killed).
  int Run(const std::vector<std::string>& args, int timeoutSeconds = 120) {
    std::string logPath = (dir_ / "output.txt").string();
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      setenv("LP_NUM_THREADS", "2", 0);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(binary_.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary_.c_str(), argv.data());
      _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (true) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(logPath);
    std::stringstream ss;
    ss << in.rdbuf();
    output_ = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string binary_;
  std::filesystem::path dir_;
  std::string output_;
};

}  // namespace

TEST_F(GalleryE2e, ScreenshotShowsTheSceneAndAClickChangesTheButtonsText) {
  const auto before = dir_ / "before.png", after = dir_ / "after.png";
  {
    std::ofstream script(dir_ / "click.txt");
    script << "# press the gallery's button, then picture the result\n"
           << "2.0 click-on Gallery Button\n"
           << "2.6 screenshot " << after.string() << "\n";
  }
  int code = Run({"--scene", "Gallery", "--data-dir", (dir_ / "data").string(), "--screenshot", before.string(), "--at",
                  "1.5", "--script", (dir_ / "click.txt").string(), "--quit-after", "3"});
  ASSERT_EQ(code, 0) << output_;
  EXPECT_NE(output_.find("Script: click at"), std::string::npos) << output_;

  Picture a = LoadPicture(before), b = LoadPicture(after);
  ASSERT_EQ(a.width, 1280);
  ASSERT_EQ(a.height, 720);
  ASSERT_EQ(b.width, 1280);
  EXPECT_GT(DistinctColours(a), 2000u) << "a lit, fogged scene has many shades";

  // The panel (dark blue-grey, bottom left) sits where the layout puts it, over the scene.
  for (auto [x, y] : {std::pair{60, 470}, std::pair{380, 610}, std::pair{40, 680}}) {
    const uint8_t* p = a.At(x, y);
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_LT(p[0], 70);
    EXPECT_LT(p[1], 80);
    EXPECT_LT(p[2], 95);
    EXPECT_GE(p[2], p[0]) << "blue-grey, not the grass or the road";
  }
  // The button is blue.
  const uint8_t* button = a.At(140, 545);
  EXPECT_GT(button[2], 180);
  EXPECT_LT(button[0], 90);
  // "PRESS ME" became "PRESS AGAIN" and "Clicks: 0" became "Clicks: 1"; the title's pixels did not change.
  EXPECT_GT(DifferingPixels(a, b, 115, 525, 325, 567), 40) << "the button's label changed";
  EXPECT_GT(DifferingPixels(a, b, 120, 470, 320, 505), 15) << "the counter text changed";
  EXPECT_LT(DifferingPixels(a, b, 60, 415, 380, 450), 5) << "the title stays";
}

TEST_F(GalleryE2e, BadScriptLinesAreLoggedAndTheRunStillEndsWell) {
  {
    std::ofstream script(dir_ / "bad.txt");
    script << "soon click 1 2\n0.5 dance\n0.6 click-on NoSuchWidget\n";
  }
  int code = Run({"--scene", "Gallery", "--data-dir", (dir_ / "data").string(), "--script", (dir_ / "bad.txt").string(),
                  "--quit-after", "1"});
  EXPECT_EQ(code, 0) << output_;
  EXPECT_NE(output_.find("Script line 1"), std::string::npos) << output_;
  EXPECT_NE(output_.find("Script line 2"), std::string::npos) << output_;
  EXPECT_NE(output_.find("no widget named NoSuchWidget"), std::string::npos) << output_;
}
