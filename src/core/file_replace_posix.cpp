/*
 * Moves one file over another with std::filesystem::rename, returning the error code's message as
 * wide text on failure.
 */
#include <filesystem>
#include <system_error>

#include "core/file_path.h"
#include "core/file_replace.h"
#include "core/text.h"

namespace nalo {

bool MoveFileReplacing(const std::wstring& from, const std::wstring& to, std::wstring& error) {
  std::error_code ec;
  std::filesystem::rename(FsPath(from), FsPath(to), ec);
  if (!ec) return true;
  error = Utf8ToWide(ec.message());
  return false;
}

}  // namespace nalo
