/*
 * Measures elapsed time by subtracting the stored start from the present.
 */
#include "platform/core/SystemClock.h"

double SystemClock::NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}
