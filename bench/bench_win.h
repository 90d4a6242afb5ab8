#pragma once
// Shared by the Windows benchmarks: a clock and the removal of generated trees.
#include <windows.h>

#include "support/scan_tree_win.h"

namespace nalo::bench {

// Seconds on the performance counter.
inline double Now() {
  static const LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  ::QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(freq.QuadPart);
}

using test::RemoveTree;

}  // namespace nalo::bench
