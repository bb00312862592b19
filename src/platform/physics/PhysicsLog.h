// Log lines of the physics layer. The low-level world needs no engine, so its lines go through this
// small forwarder, which the engine-level physics system points at the engine's log.
#pragma once

#include <functional>
#include <string>

class PhysicsLog {
 public:
  enum class Level { Info, Warning, Error };
  using Sink = std::function<void(Level, const std::string&)>;

  static void Info(const std::string& text) { Write(Level::Info, text); }
  static void Warning(const std::string& text) { Write(Level::Warning, text); }
  static void Error(const std::string& text) { Write(Level::Error, text); }

  /// Replaces where lines go; an empty sink restores standard error.
  static void SetSink(Sink sink);

 private:
  static void Write(Level level, const std::string& text);
};
