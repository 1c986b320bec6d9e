// The host clock the real backend keeps time with: monotonic nanoseconds.
#pragma once
#include <chrono>
#include <cstdint>

inline int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
