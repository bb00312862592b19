// Development commands that scripts (--script) reach: they set the game up for a test or a picture the
// way a long drive would.
#pragma once

namespace DevCommands {

/// Damages the player's car by `fraction` of its maximum damage, as one plain hit (1 or more destroys
/// it). False, logged, without a player's car.
bool DamagePlayer(float fraction);

}  // namespace DevCommands
