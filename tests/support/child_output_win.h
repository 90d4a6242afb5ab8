#pragma once
// Child programs for tests: what one prints, and a Windows version of Wine for one program.
#include <windows.h>

#include <string>

#include "core/text.h"
#include "platform/unique_resource.h"

namespace nalo::test {

// Runs the command line with standard output and error in a temporary file and returns the
// bytes written there; waits at most waitMs. flags: the creation flags (some console programs
// of Wine write nothing when started with CREATE_NO_WINDOW).
inline std::string RunChildForOutput(const std::wstring& commandLine, DWORD flags = CREATE_NO_WINDOW,
                                     DWORD waitMs = 60000) {
  wchar_t temp[MAX_PATH] = {};
  wchar_t file[MAX_PATH] = {};
  if (!::GetTempPathW(MAX_PATH, temp) || !::GetTempFileNameW(temp, L"nco", 0, file)) return "no temp file";
  std::string output;
  {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    UniqueFileHandle out(::CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_TEMPORARY, nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out.get();
    si.hStdError = out.get();
    std::wstring command = commandLine;
    PROCESS_INFORMATION pi{};
    if (out && ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &si, &pi)) {
      UniqueHandle process(pi.hProcess);
      UniqueHandle thread(pi.hThread);
      ::WaitForSingleObject(process.get(), waitMs);
    } else {
      output = "child did not start";
    }
  }
  UniqueFileHandle in(::CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    0, nullptr));
  char buffer[4096];
  DWORD got = 0;
  while (in && ::ReadFile(in.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) output.append(buffer, got);
  in.reset();
  ::DeleteFileW(file);
  return output;
}

// The Windows version Wine reports to one program (by its file name), for the lifetime of the
// object (HKCU\Software\Wine\AppDefaults\<exe>\Version).
class WineAppVersion {
 public:
  WineAppVersion(std::wstring exeName, const std::wstring& version)
      : keyPath_(L"Software\\Wine\\AppDefaults\\" + std::move(exeName)) {
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key_.put(),
                          nullptr) != ERROR_SUCCESS) {
      return;
    }
    ::RegSetValueExW(key_.get(), L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                     static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
  }
  ~WineAppVersion() {
    key_.reset();
    ::RegDeleteKeyW(HKEY_CURRENT_USER, keyPath_.c_str());
  }
  WineAppVersion(const WineAppVersion&) = delete;
  WineAppVersion& operator=(const WineAppVersion&) = delete;

 private:
  std::wstring keyPath_;
  UniqueHkey key_;
};

// The value after "name=" in a probe's output, up to the next blank or line end.
inline std::string ProbeField(const std::string& output, const std::string& name) {
  const std::string tag = name + "=";
  const size_t at = output.find(tag);
  if (at == std::string::npos) return "<missing>";
  const size_t start = at + tag.size();
  const size_t end = output.find_first_of(" \r\n", start);
  return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace nalo::test
