// Prints what the operating-system helpers say about the Windows version this process sees.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/text.h"
#include "platform/os_info.h"

// When the true-version query fails, all three numbers print as 0 instead of whatever the call
// left in them.
int wmain() {
  using namespace nalo;
  DWORD major = 0, minor = 0, build = 0;
  if (!GetTrueWindowsVersion(major, minor, build)) major = minor = build = 0;
  bool wow64 = false;
  // IsWOW64 runs inside try, so an exception is reported as a line of text and wow64 then prints
  // as 0.
  try {
    wow64 = IsWOW64();
  } catch (...) {
    std::printf("wow64 raised\n");
  }
  std::printf("generation=%d nt=%d xp=%d vista=%d win10=%d true=%lu.%lu wow64=%d display=%s\n",
              static_cast<int>(GetWindowsGeneration()), IsWindowsNT() ? 1 : 0, IsWindowsXPOrLater() ? 1 : 0,
              IsWindowsVistaOrLater() ? 1 : 0, IsWindows10OrLater() ? 1 : 0, major, minor, wow64 ? 1 : 0,
              WideToUtf8(GetWindowsDisplayVersion()).c_str());
  return 0;
}
