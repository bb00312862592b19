// The modes a game is played in. CrazyTaxi has no rules of its own.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

enum class GameMode { FreeRoam = 0, PoliceRun = 1, Survival = 2, Delivery = 3, PlayerPolice = 4, CrazyTaxi = 5 };

inline constexpr std::array<std::string_view, 6> gameModeNames{"FreeRoam", "PoliceRun", "Survival",
                                                               "Delivery", "PlayerPolice", "CrazyTaxi"};
constexpr std::span<const std::string_view> EnumNames(GameMode) { return gameModeNames; }

/// The mode's name in capitals, as analytics event names carry it ("FREEROAM").
inline std::string GameModeUpperName(GameMode mode) {
  const auto i = static_cast<std::size_t>(mode);
  std::string name = i < gameModeNames.size() ? std::string(gameModeNames[i]) : std::to_string(static_cast<int>(mode));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}
