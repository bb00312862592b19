// Stand-in for the engine log until the core's Log lands; every call site moves to Log:: then.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace TempLog {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);

/// Lines logged since the capture started, for tests.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view part) const;
  int Count(std::string_view part) const;
  void Add(std::string line) { lines_.push_back(std::move(line)); }

 private:
  std::vector<std::string> lines_;
};
}  // namespace TempLog
