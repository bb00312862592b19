/*
 * Measures bracket depth in one pass without recursion, so deep input costs the check no extra
 * memory.
 */
#include "platform/core/JsonLimits.h"

bool JsonLimits::NestingWithin(std::string_view json, std::size_t limit) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With limit 2, "[[1]]" passes and "[[[" fails at its third bracket.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Guarded against zero because an unsigned depth would wrap on a stray closing bracket.
      --depth;
    }
  }
  return true;
}
