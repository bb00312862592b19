#include "vehicle/ColorText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace ColorText {

namespace {

std::string_view Trim(std::string_view piece) {
  while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
  while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) piece.remove_suffix(1);
  return piece;
}

Parsed Fail(std::string_view text, std::string_view why) {
  return {std::nullopt, "Colour text \"" + std::string(text) + "\" does not parse: " + std::string(why)};
}

std::string FormatChannel(float value) {
  // Negative zero and anything not a number read as 0; the rest stays within 0..1 as Parse keeps it.
  value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  if (value == 0.0f) return "0";
  char buffer[32];
  // to_chars writes a point as the decimal separator whatever the locale.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (const size_t e = text.find('e'); e != std::string::npos) text[e] = 'E';  // "1E-05"
  return text;
}

}  // namespace

std::string Format(const Color& color) {
  return FormatChannel(color.r) + "," + FormatChannel(color.g) + "," + FormatChannel(color.b) + "," +
         FormatChannel(color.a);
}

Parsed Parse(std::string_view text) {
  std::array<float, 4> channels{};
  std::string_view rest = text;
  for (size_t i = 0; i < channels.size(); ++i) {
    if (i > 0) {
      const size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return Fail(text, "fewer than four numbers");
      rest.remove_prefix(comma + 1);
    }
    const std::string_view piece = Trim(rest.substr(0, rest.find(',')));
    if (piece.empty()) return Fail(text, "an empty number");
    float value = 0.0f;
    // from_chars reads the point as the decimal separator whatever the locale.
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value))
      return Fail(text, "\"" + std::string(piece) + "\" is not a number");
    channels[i] = std::clamp(value, 0.0f, 1.0f);
  }
  return {Color(channels[0], channels[1], channels[2], channels[3]), {}};
}

}  // namespace ColorText
