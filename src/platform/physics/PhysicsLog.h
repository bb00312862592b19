// Log lines of the low-level physics world, kept behind one small door so that file stays free of
// engine types.
#pragma once

#include <string>

class PhysicsLog {
 public:
  enum class Level { Info, Warning, Error };
  static void Info(const std::string& text) { Write(Level::Info, text); }
  static void Warning(const std::string& text) { Write(Level::Warning, text); }
  static void Error(const std::string& text) { Write(Level::Error, text); }

 private:
  static void Write(Level level, const std::string& text);
};
