/*
 * Passes each physics log line to the engine's Log function of the same level.
 */
#include "platform/physics/PhysicsLog.h"

#include "platform/core/Log.h"

void PhysicsLog::Write(Level level, const std::string& text) {
  switch (level) {
    case Level::Info: Log::Info(text); break;
    case Level::Warning: Log::Warning(text); break;
    case Level::Error: Log::Error(text); break;
  }
}
