/*
 * Maps layer names to indices and mask bits through one table shared by the whole process. The
 * table is built on first use, so lookups work even during static initialisation. SetNames affects
 * later lookups only; masks already computed keep their bits.
 */
#include "platform/core/Layers.h"

#include "platform/core/Log.h"

std::array<std::string, Layers::kCount>& Layers::Table() {
  // Only layer 0 is named until the game registers its own names (PhysicsLayers::LoadGlobal).
  static std::array<std::string, kCount> table = {"Default"};
  return table;
}

int Layers::NameToLayer(std::string_view name) {
  // Unused layers have empty names, so an empty query would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& t = Table();
  for (int i = 0; i < kCount; ++i) {
    if (t[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  // Gives the returned reference something lasting to refer to when the index is out of range.
  static const std::string none;
  if (layer < 0 || layer >= kCount) return none;
  return Table()[static_cast<size_t>(layer)];
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int l = NameToLayer(n);
    if (l < 0) {
      Log::Error("Unknown layer \"" + std::string(n) + "\"");
      continue;
    }
    // Layers 0 and 3 together give 1 + 8 = 9. The unsigned 1 keeps the shift for layer 31 well
    // defined.
    mask |= 1u << l;
  }
  return mask;
}

void Layers::SetNames(const std::array<std::string, kCount>& names) { Table() = names; }
