/*
 * Replaces the target with MoveFileExW, asking it to write the move through, and reports failure
 * as the numeric system error.
 */
#include <windows.h>

#include "core/file_replace.h"

namespace nalo {

bool MoveFileReplacing(const std::wstring& from, const std::wstring& to, std::wstring& error) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  error = L"system error " + std::to_wstring(GetLastError());
  return false;
}

}  // namespace nalo
