// Counting captured log lines by a part of their text.
#pragma once
#include <string_view>

#include "platform/core/Log.h"

inline int CountFragment(const LogCapture& log, std::string_view fragment) {
  int n = 0;
  for (const auto& line : log.lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}
