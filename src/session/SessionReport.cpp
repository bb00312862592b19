/*
 * Turns the session manager's record and its live fields into one JSON object, which ReportSession
 * stores under "session" in the run statistics. Building the object changes nothing in the
 * session, so it can be repeated as the game goes on.
 */
#include "session/SessionReport.h"

#include <cmath>

#include "data/PlayerListManager.h"
#include "data/RecordFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/RunStats.h"
#include "session/FreeRoamManagerCar.h"
#include "session/GameManager.h"
#include "vehicle/PlayerManager.h"

namespace {
/// Seconds to the millisecond, -1 kept for "not yet".
JsonValue Seconds(double s) { return s < 0.0 ? JsonValue(-1) : JsonValue(std::round(s * 1000.0) / 1000.0); }
}  // namespace

JsonValue SessionSection(const FreeRoamManagerCar& session) {
  const SessionRecord& r = session.record;
  // Either manager may be absent: the mode then reads "none" and testDrive false.
  const PlayerListManager* lists = PlayerListManager::Instance();
  const GameManager* game = GameManager::Instance();
  // Starts as an array, so a game without a payout still reports a list.
  JsonValue payouts = JsonValue::Array();
  for (int cash : r.payouts) payouts.Push(cash);
  // Times pass through Seconds: 12.34567 becomes 12.346, and any negative value becomes -1.
  return {{"mode", lists ? JsonValue(EnumToName(lists->activeGameMode)) : JsonValue("none")},
          {"car", session.player ? JsonValue(session.player->gameObject()->name()) : JsonValue(nullptr)},
          {"testDrive", game && game->isTestDrive},
          {"result", r.result},
          {"sessionCash", session.currentSessionCash},
          {"payouts", std::move(payouts)},
          {"crashCash", r.crashCash},
          {"countdownEndSeconds", Seconds(r.countdownEndSeconds)},
          {"gameEndSeconds", Seconds(r.gameEndSeconds)},
          {"payoutSeconds", Seconds(r.payoutSeconds)},
          {"destroyedCars", session.destroyedAiCars}};
}

void ReportSession() {
  if (const FreeRoamManagerCar* session = FreeRoamManagerCar::Instance()) RunStats::Set("session", SessionSection(*session));
}
