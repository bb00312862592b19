/*
 * Plays a text file of timed actions into the game as pointer events, key states and development
 * commands. Load reads the file and Parse checks each line, drops the bad ones and sorts the rest
 * by time. Run, called before each frame, carries out what is due from next_ onwards; next_ only
 * moves forward, so an action is tried once. Run indexes the arguments without checking their
 * count, relying on Parse to have refused wrong shapes, so a new verb needs a branch in both.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Time.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/graphics/Graphics.h"
#include "platform/input/Input.h"
#include "platform/input/Pointers.h"
#include "platform/sdk/AtomicFile.h"
#include "platform/ui/UiSystem.h"
#include "session/DevCommands.h"

namespace {

// A script is a few lines of timed input; anything near this is not one.
constexpr std::uintmax_t maxScriptBytes = 1u << 20;

// The whole word must be a finite number; "3s", "inf" and "nan" are refused.
bool ParseNumber(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Case matters: "Space" is known, "space" is not. KeyCode::None marks an unknown name, and Parse
// refuses the line on it.
KeyCode KeyByName(const std::string& name) {
  static const std::pair<const char*, KeyCode> keys[] = {
      {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow}, {"Up", KeyCode::UpArrow}, {"Down", KeyCode::DownArrow},
      {"A", KeyCode::A}, {"D", KeyCode::D}, {"W", KeyCode::W}, {"S", KeyCode::S}, {"Space", KeyCode::Space},
      {"LeftShift", KeyCode::LeftShift}, {"C", KeyCode::C}, {"Escape", KeyCode::Escape}, {"F11", KeyCode::F11},
      {"F12", KeyCode::F12}, {"Return", KeyCode::Return}, {"Tab", KeyCode::Tab}, {"PadA", KeyCode::PadA},
      {"PadB", KeyCode::PadB}, {"StickLeft", KeyCode::StickLeft}, {"StickRight", KeyCode::StickRight},
      {"StickUp", KeyCode::StickUp}, {"StickDown", KeyCode::StickDown}};
  for (const auto& [n, k] : keys) {
    if (name == n) return k;
  }
  return KeyCode::None;
}

// Scripts count y from the top, pointers from the bottom: at a height of 720, y 100 becomes 620.
// The height is read when the action runs, so a resized window is allowed for.
glm::vec2 FromTop(double x, double y) { return {static_cast<float>(x), static_cast<float>(Screen::height() - y)}; }

}  // namespace

bool Script::Load(const std::string& path) {
  // A pipe, a device or a huge file is refused rather than read for ever.
  FileText read = AtomicFile::ReadFile(path, maxScriptBytes, FileLinks::Follow);
  if (!read) {
    Log::Error("Script unreadable: " + path + ": " + read.error);
    return false;
  }
  return Parse(read.text);
}

// Bad lines do not make it fail, so Load returns false only when reading fails. Actions are added
// to those already held and sorted again, so call it before the first Run: next_ is an index into
// that order.
bool Script::Parse(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank lines and remarks are skipped, so that messages match the file's own
    // numbering.
    ++number;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // Reading with >> gives no empty words, so w[0] has a first character.
    if (w.empty() || w[0][0] == '#') continue;
    auto bad = [&](const std::string& why) { Log::Error("Script line " + std::to_string(number) + ": " + why); };
    Action a;
    a.line = number;
    if (w.size() < 2 || !ParseNumber(w[0], a.at) || a.at < 0) {
      bad("expected a time in seconds and an action");
      continue;
    }
    a.verb = w[1];
    a.args.assign(w.begin() + 2, w.end());
    double x, y;
    bool ok = true;
    if (a.verb == "click" || a.verb == "press" || a.verb == "move" || a.verb == "release") {
      ok = a.args.size() == 2 && ParseNumber(a.args[0], x) && ParseNumber(a.args[1], y);
    } else if (a.verb == "click-on" || a.verb == "screenshot") {
      // the rest of the line: widget names and paths may hold spaces
      std::string rest;
      // Words are joined by one space each, so a run of spaces in a name or path shrinks to one.
      for (size_t i = 0; i < a.args.size(); ++i) rest += (i ? " " : "") + a.args[i];
      a.args = {rest};
      ok = !rest.empty();
    } else if (a.verb == "key") {
      ok = a.args.size() == 2 && KeyByName(a.args[0]) != KeyCode::None &&
           (a.args[1] == "down" || a.args[1] == "up" || a.args[1] == "tap");
    } else if (a.verb == "damage") {
      // Both forms end in the number: "player 0.5" and "player to 0.6". Hence args.back() here and
      // in Run.
      const bool upTo = a.args.size() == 3 && a.args[1] == "to";
      ok = (a.args.size() == 2 || upTo) && a.args[0] == "player" && ParseNumber(a.args.back(), x) && x >= 0;
    } else if (a.verb == "crash") {
      // Zero is refused because the sign tells which side of the car the wall stands on.
      ok = (a.args.size() == 2 || (a.args.size() == 3 && a.args[2] == "side")) && a.args[0] == "player" &&
           ParseNumber(a.args[1], x) && x != 0;
    } else if (a.verb == "teleport") {
      // The destination is not checked here; any single word passes.
      ok = a.args.size() == 2 && a.args[0] == "player";
    } else if (a.verb != "quit") {
      ok = false;
    }
    if (!ok) {
      bad("cannot read \"" + line + "\"");
      continue;
    }
    actions_.push_back(std::move(a));
  }
  // Stable, so actions given the same time keep their order in the file, such as a press before
  // its release.
  std::stable_sort(actions_.begin(), actions_.end(), [](const Action& a, const Action& b) { return a.at < b.at; });
  return true;
}

void Script::Run(double now, std::vector<std::string>& screenshots) {
  // Lifts the keys tapped in the previous call, so that one whole frame sees them held. This must
  // come before the loop, or a key tapped again now would be let go at once.
  for (int k : pendingKeyUps_) Input::SetKey(static_cast<KeyCode>(k), false);
  pendingKeyUps_.clear();
  // A clock summed from steps such as 1/60 can fall a hair short of 2.0; the margin keeps an
  // action from slipping a frame. After a long frame the loop catches up on everything overdue.
  while (next_ < actions_.size() && actions_[next_].at <= now + 1e-9) {
    const Action& a = actions_[next_++];
    double x = 0, y = 0;
    // Other verbs with two arguments come through here as well; they do not use x and y.
    if (a.args.size() == 2) {
      ParseNumber(a.args[0], x);
      ParseNumber(a.args[1], y);
    }
    if (a.verb == "click" || a.verb == "click-on") {
      glm::vec2 p = FromTop(x, y);
      if (a.verb == "click-on") {
        // Looked up when due, since the widget may not exist at load. A miss is logged and not
        // tried again, as next_ has already moved on.
        GameObject* target = GameObject::Find(a.args[0]);
        if (!target || !UiSystem::ScreenCenterOf(*target, p)) {
          Log::Error("Script line " + std::to_string(a.line) + ": no widget named " + a.args[0]);
          continue;
        }
      }
      Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Down, p});
      Pointers::Feed({PointerEvent::kMouse, PointerEvent::Phase::Up, p});
      Log::Info("Script: click at " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    } else if (a.verb == "press" || a.verb == "move" || a.verb == "release") {
      auto phase = a.verb == "press" ? PointerEvent::Phase::Down : a.verb == "move" ? PointerEvent::Phase::Move : PointerEvent::Phase::Up;
      // The three verbs share pointer 0, which ties them into one drag, apart from the mouse
      // pointer that clicks use.
      Pointers::Feed({0, phase, FromTop(x, y)});
    } else if (a.verb == "key") {
      KeyCode k = KeyByName(a.args[0]);
      if (a.args[1] == "tap") {
        Input::SetKey(k, true);
        pendingKeyUps_.push_back(static_cast<int>(k));
      } else {
        Input::SetKey(k, a.args[1] == "down");
      }
    } else if (a.verb == "screenshot") {
      screenshots.push_back(a.args[0]);
    } else if (a.verb == "quit") {
      // The loop goes on, so other actions already due are still carried out.
      Application::Quit();
    } else if (a.verb == "damage") {
      double fraction = 0.0;
      ParseNumber(a.args.back(), fraction);
      if (a.args.size() == 3) DevCommands::DamagePlayerUpTo(static_cast<float>(fraction));
      else DevCommands::DamagePlayer(static_cast<float>(fraction));
    } else if (a.verb == "crash") {
      double speed = 0.0;
      ParseNumber(a.args[1], speed);
      DevCommands::CrashPlayer(static_cast<float>(speed), a.args.size() == 3);
    } else if (a.verb == "teleport") {
      if (a.args[1] == "offender") DevCommands::TeleportPlayerBehindOffender(12.0f);
      else DevCommands::TeleportPlayer(a.args[1]);
    }
  }
}
