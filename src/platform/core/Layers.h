// The 32 named object layers. Physics filters collisions by layer, cameras cull by layer masks.
// The game names them at start; until then only layer 0, "Default", has a name.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class Layers {
 public:
  static constexpr int kCount = 32;
  /// -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  /// Bit mask of the named layers; unknown names are logged and left out.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  /// Replaces the table (the physics settings in assets/ name the layers); empty names are unused layers.
  static void SetNames(const std::array<std::string, kCount>& names);
  static constexpr uint32_t kEverything = 0xffffffffu;

 private:
  static std::array<std::string, kCount>& Table();
};
