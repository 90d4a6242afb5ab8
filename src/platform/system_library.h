#pragma once
// Loading of system libraries from the system folder only.
//
// The program runs elevated and looks up entry points by name at run time, so a
// library planted in the current or the program's folder must never be picked up
// in place of the system's.
#include <windows.h>

namespace nalo {

// Removes the current folder from the DLL search order of the process. Call first thing.
void HardenDllSearchOrder();

// Loads a system library (e.g. L"msi.dll") from the system folder only: with
// LOAD_LIBRARY_SEARCH_SYSTEM32 where the system has it, else by its full path in the
// system folder. Returns nullptr on failure. The module is never freed by the callers
// that keep entry points for the process lifetime.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The entry point of an already loaded module as a typed function pointer, or nullptr.
template <typename Fn>
Fn GetProc(HMODULE module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Shortcut for kernel32, which every process has loaded.
HMODULE Kernel32();

}  // namespace nalo
