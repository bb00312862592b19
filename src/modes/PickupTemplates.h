// The four pickups the city's pickup spots hold: each is its prop (the shape and trigger of
// content/props) with the pickup's behaviour added, spinning and coming back after being taken.
#pragma once

namespace PickupTemplates {
inline constexpr const char* kHealth = "Pickups/HealthPickup";
inline constexpr const char* kBomb = "Pickups/BombPickup";
inline constexpr const char* kCoin = "Pickups/CoinPickup";
inline constexpr const char* kStar = "Pickups/StarPickup";

/// Registers the four pickup templates with the resources. Safe to call again.
void Register();
}  // namespace PickupTemplates
