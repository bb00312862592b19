// The saved form of a paint colour: "r,g,b,a", each 0..1 with a point as decimal separator, or "Default"
// for the car's own paint. Written and read the same whatever the machine's locale.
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

/// The text of `color`: each channel clamped to 0..1 in the shortest general form of up to seven
/// significant digits ("1,0,0,1", "0.25,0.5,0.75,1", "1E-05,..."), never a locale's decimal comma. A channel
/// that is not a number is written as 0.
std::string Format(const Color& color);

}  // namespace ColorText
