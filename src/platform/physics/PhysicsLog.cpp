#include "platform/physics/PhysicsLog.h"

#include <cstdio>

namespace {
PhysicsLog::Sink& CurrentSink() {
  static PhysicsLog::Sink sink;
  return sink;
}
}  // namespace

void PhysicsLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

void PhysicsLog::Write(Level level, const std::string& text) {
  if (CurrentSink()) {
    CurrentSink()(level, text);
    return;
  }
  std::fprintf(stderr, "%s\n", text.c_str());
}
