// Development commands that scripts (--script) reach: they set the game up for a test or a picture the
// way a long drive would.
#pragma once

#include <string>

namespace DevCommands {

/// Damages the player's car by `fraction` of its maximum damage, as one plain hit (1 or more destroys
/// it). False, logged, without a player's car.
bool DamagePlayer(float fraction);

/// Damages the player's car, as one plain hit, up to `fraction` of its maximum damage; a car already
/// that damaged is left as it is. For a test that needs a known damage after crashes whose own damage
/// varies. False, logged, without a player's car.
bool DamagePlayerUpTo(float fraction);

/// Crashes the player's car into a wall: puts a plain wall just ahead of it (behind it for a negative
/// `speed`), square to its heading, or along its left side for a `swipe`, in place of the last such wall,
/// and sends the car at it at `speed` m/s. False, logged, without a player's car.
bool CrashPlayer(float speed, bool swipe);

/// Puts the player's car, stilled and keeping its heading, on the ground at the object named `name` (a
/// workshop zone, a spawn point). False, logged, without a player's car or such an object.
bool TeleportPlayer(const std::string& name);

/// Puts the player's car, stilled, `metres` behind the police patrol's offender on its heading, facing
/// the same way (for a picture of the hunt). False, logged, without a player's car or an offender.
bool TeleportPlayerBehindOffender(float metres);

}  // namespace DevCommands
