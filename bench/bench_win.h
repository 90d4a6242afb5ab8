#pragma once
// Shared by the Windows benchmarks: a clock and the removal of generated trees.
#include <windows.h>

#include <string>

#include "analysis/analyse_win.h"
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

// A folder of that name in the temporary folder, with a trailing delimiter (not created).
inline std::wstring TempSubfolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  std::wstring folder = temp;
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder + name + L"\\";
}

// Starts the run with this thread as its headless owner and serves its messages until the run
// has finished (OnFinished is taken for that); seconds from the start to the finish.
inline double RunHeadless(TAnalyse& analyse) {
  double end = 0;
  analyse.OnFinished = [&end](bool) {
    end = Now();
    ::PostQuitMessage(0);
  };
  const double t0 = Now();
  if (!analyse.Start()) return -1;
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  return end - t0;
}

}  // namespace nalo::bench
