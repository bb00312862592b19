/*
 * Logs each distinct text once, remembering it in a set shared by all callers until ForgetLogged
 * empties it.
 */
#include "session/LaterFeature.h"

#include <set>
#include <string>

#include "platform/core/Log.h"

namespace {
std::set<std::string, std::less<>>& Logged() {
  static std::set<std::string, std::less<>> logged;
  return logged;
}
}  // namespace

void LaterFeature::Skip(std::string_view call, std::string_view feature) {
  // The whole sentence is the key, so the same call with another feature logs again.
  LogOnce("Skipped " + std::string(call) + ": not in the game yet (" + std::string(feature) + ")");
}

void LaterFeature::LogOnce(std::string_view text) {
  if (Logged().contains(text)) return;
  Logged().emplace(text);
  Log::Info(text);
}

void LaterFeature::ForgetLogged() { Logged().clear(); }
