// Gzip-format compression for data the game packs into text (a compressed string in a save is gzip
// in Base64), so no game code needs the compression library.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Gzip {
 public:
  /// `bytes` as one gzip stream at the best compression; none when the compressor fails.
  static std::optional<std::string> Compress(std::string_view bytes);
  /// The bytes of one complete gzip stream. None when the data is not complete gzip or would unpack to
  /// more than `maxBytes`, so a small hostile stream cannot fill memory.
  static std::optional<std::string> Decompress(std::string_view gzip, std::size_t maxBytes);
};
