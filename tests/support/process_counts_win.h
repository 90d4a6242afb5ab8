#pragma once
// What a process holds, for checks that repeated work leaves nothing behind.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>

#include "platform/unique_resource.h"

namespace nalo::test {

// Threads of this process.
inline int ThreadCount() {
  UniqueHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snap || snap.get() == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 e{};
  e.dwSize = sizeof(e);
  int n = 0;
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL ok = ::Thread32First(snap.get(), &e); ok; ok = ::Thread32Next(snap.get(), &e)) {
    n += e.th32OwnerProcessID == self;
  }
  return n;
}

// GetProcessHandleCount; 0 under Wine, which does not count.
inline DWORD HandleCount() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return count;
}

// A fresh handle's value grows with every handle left open (also where the count is 0).
inline uintptr_t FreshHandleValue() {
  UniqueHandle probe(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  return reinterpret_cast<uintptr_t>(probe.get());
}

}  // namespace nalo::test
