/*
 * Counts the map's blips kind by kind and hands the totals to the run statistics; with no minimap
 * in the scene it sets nothing at all.
 */
#include "minimap/MinimapReport.h"

#include <string>

#include "data/RecordFields.h"
#include "minimap/Minimap.h"
#include "platform/core/RunStats.h"

JsonValue MinimapSection(const Minimap& minimap) {
  JsonValue counts = JsonValue::Object();
  for (size_t i = 0; i < blipTypeNames.size(); ++i) {
    const auto type = static_cast<BlipType>(i);
    counts[EnumToName(type)] = minimap.CountBlips(type);
  }
  return {{"blips", std::move(counts)}};
}

void ReportMinimap() {
  if (const Minimap* minimap = Minimap::Instance()) RunStats::Set("minimap", MinimapSection(*minimap));
}
