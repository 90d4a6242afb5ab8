/*
 * Turns a read result into a short message, and wraps ReadWholeFile as a plain yes/no.
 */
#include "core/file_bytes.h"

namespace nalo {

std::wstring ReadFailureText(const TFileRead& read, uint64_t maxBytes) {
  switch (read.failure) {
    case TReadFailure::kNone: return {};
    case TReadFailure::kNotFound: return L"no such file";
    case TReadFailure::kAccessDenied: return L"permission denied";
    case TReadFailure::kIsDirectory: return L"is a directory";
    case TReadFailure::kNotRegular: return L"not a regular file";
    case TReadFailure::kTooManyLinks: return L"too many levels of symbolic links";
    case TReadFailure::kTooLarge:
      // Both numbers are quoted; sizeBytes was filled in before the read was refused.
      return L"file too large (" + std::to_wstring(read.sizeBytes) + L" bytes, at most " + std::to_wstring(maxBytes) +
             L")";
    case TReadFailure::kOpen: return L"cannot be opened";
    case TReadFailure::kRead: break;
  }
  // kRead, and any value the switch does not list, ends here.
  return L"cannot be read";
}

bool ReadFileBytes(const std::wstring& fileName, std::string& bytes, uint64_t maxBytes) {
  // Only success survives; a caller needing the reason calls ReadWholeFile and ReadFailureText.
  return static_cast<bool>(ReadWholeFile(fileName, maxBytes, bytes));
}

}  // namespace nalo
