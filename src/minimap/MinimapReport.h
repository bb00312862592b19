// The run report's "minimap" section: how many markers of each kind the map holds.
#pragma once

#include "platform/core/JsonValue.h"

class Minimap;

/// {"blips": {<kind>: count}}, every kind listed.
JsonValue MinimapSection(const Minimap& minimap);
/// Sets the section from the scene's minimap, when there is one.
void ReportMinimap();
