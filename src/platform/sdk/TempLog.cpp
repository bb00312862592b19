/*
 * Writes each log line to stderr with its level and, while a capture is registered, also hands
 * that capture the text without the level.
 */
#include "platform/sdk/TempLog.h"

#include <cstdio>

namespace TempLog {
namespace {
Capture* activeCapture = nullptr;

void Emit(const char* level, std::string_view text) {
  if (activeCapture) activeCapture->Add(std::string(text));
  std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(text.size()), text.data());
}
}  // namespace

void Info(std::string_view text) { Emit("info", text); }
void Warning(std::string_view text) { Emit("warning", text); }
void Error(std::string_view text) { Emit("error", text); }

Capture::Capture() { activeCapture = this; }
Capture::~Capture() {
  // A capture created later takes over the pointer, so an older one that ends must not unhook it.
  if (activeCapture == this) activeCapture = nullptr;
}
bool Capture::Contains(std::string_view part) const { return Count(part) > 0; }
int Capture::Count(std::string_view part) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(part) != std::string::npos) ++n;
  return n;
}
}  // namespace TempLog
