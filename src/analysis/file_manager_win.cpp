/*
 * Moves a file over its target on Windows, replacing any existing file and reporting the system
 * error code on failure.
 */
#include <windows.h>

#include <string>

namespace nalo {

bool MoveFileOver(const std::wstring& from, const std::wstring& to, std::wstring& error) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  // Read before building the message, since that work could change the thread's last error.
  const DWORD code = GetLastError();
  error = L"system error " + std::to_wstring(code);
  return false;
}

}  // namespace nalo
