// The saved form of a paint colour: "r,g,b,a", each 0..1 with a point as decimal separator, or "Default"
// for the car's own paint. Read the same whatever the machine's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

namespace ColorText {

inline constexpr std::string_view kDefault = "Default";

struct Parsed {
  std::optional<Color> color;  // empty when the text does not parse
  std::string error;           // why not, for the log
};

/// Splits at the commas and reads the first four pieces (spaces around a piece are allowed; more pieces
/// are ignored). Fewer than four pieces, a piece that is not a finite number, or trailing characters fail
/// with a message naming the text. Channels outside 0..1 are clamped.
Parsed Parse(std::string_view text);

}  // namespace ColorText
