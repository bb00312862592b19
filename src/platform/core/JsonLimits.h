// Limits on JSON text the game reads from outside: a file nested deeper than any the game writes is
// damage, refused before a parser builds it (a few megabytes of "[[[[" would otherwise cost gigabytes).
#pragma once
#include <cstddef>
#include <string_view>

class JsonLimits {
 public:
  /// Deepest nesting of arrays and objects accepted; the game's own files stay below 8.
  static constexpr std::size_t maxDepth = 64;
  /// True when no array or object in `json` is nested deeper than `limit`. Only looks at brackets outside
  /// strings; text that is not JSON passes here and is left to the parser to refuse.
  static bool NestingWithin(std::string_view json, std::size_t limit = maxDepth);
};
