// Small UTF-8 helpers for save-file text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Utf8 {
struct CodePoint {
  std::uint32_t value;
  std::size_t length;  // 0 when the bytes at the position are not valid UTF-8
};
CodePoint Decode(std::string_view text, std::size_t position);
/// Unicode's White_Space characters.
bool IsWhiteSpace(std::uint32_t codePoint);
/// The text with every invalid byte sequence replaced by U+FFFD.
std::string Sanitized(std::string_view text);
}  // namespace Utf8
