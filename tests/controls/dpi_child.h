#pragma once
// Wine reads LogPixels when a process starts, so a test of scaling runs part of itself again
// as a child process for each pixels-per-inch value.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/unique_resource.h"

namespace nalo::test {

// Sets HKCU\Control Panel\Desktop LogPixels for its lifetime and puts the old state back.
class ScopedLogPixels {
 public:
  explicit ScopedLogPixels(DWORD dpi) {
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                          nullptr, key_.put(), nullptr) != ERROR_SUCCESS) {
      return;
    }
    DWORD old = 0, size = sizeof(old), type = 0;
    if (::RegQueryValueExW(key_.get(), L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old), &size) == ERROR_SUCCESS &&
        type == REG_DWORD) {
      old_ = old;
    }
    ok_ = ::RegSetValueExW(key_.get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi)) == ERROR_SUCCESS;
  }
  ~ScopedLogPixels() {
    if (!key_) return;
    if (old_) {
      ::RegSetValueExW(key_.get(), L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*old_), sizeof(DWORD));
    } else {
      ::RegDeleteValueW(key_.get(), L"LogPixels");
    }
  }
  bool ok() const { return ok_; }

 private:
  UniqueHkey key_;
  std::optional<DWORD> old_;
  bool ok_ = false;
};

// Runs this test program again with --gtest_filter=<filter> and the environment variable
// <variable> set to dpi; returns the child's exit code (0xFFFFFFFF when it cannot start).
inline DWORD RunDpiChild(int dpi, const std::wstring& filter, const wchar_t* variable) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(path) + L"\" --gtest_filter=" + filter;
  ::SetEnvironmentVariableW(variable, std::to_wstring(dpi).c_str());
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  const BOOL started = ::CreateProcessW(path, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  ::SetEnvironmentVariableW(variable, nullptr);
  if (!started) return 0xFFFFFFFF;
  UniqueHandle process(pi.hProcess);
  UniqueHandle thread(pi.hThread);
  ::WaitForSingleObject(process.get(), 120000);
  DWORD code = 0xFFFFFFFE;
  ::GetExitCodeProcess(process.get(), &code);
  return code;
}

}  // namespace nalo::test
