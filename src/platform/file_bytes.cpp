// The Windows side of core/file_bytes.h, built into the portable core: opened for reading only, checked to be a file on disk (not a
// pipe, a console or a device such as "CON") before a byte is read.
#include <windows.h>

#include <algorithm>

#include "core/file_bytes.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

TReadFailure FailureOfOpen(DWORD error, const std::wstring& fileName) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return TReadFailure::kNotFound;
    case ERROR_ACCESS_DENIED: {
      // Opening a folder as a file is refused as access denied.
      const DWORD attributes = ::GetFileAttributesW(fileName.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return TReadFailure::kIsDirectory;
      }
      return TReadFailure::kAccessDenied;
    }
    case ERROR_CANT_RESOLVE_FILENAME: return TReadFailure::kTooManyLinks;
    default: return TReadFailure::kOpen;
  }
}

// The file opened for reading when it is a file on disk; result tells why not otherwise.
UniqueFileHandle OpenRegularFile(const std::wstring& fileName, TFileRead& result) {
  if (fileName.empty()) {
    result.failure = TReadFailure::kNotFound;
    return {};
  }
  UniqueFileHandle file(::CreateFileW(fileName.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    result.failure = FailureOfOpen(::GetLastError(), fileName);
    return {};
  }
  LARGE_INTEGER size{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    result.failure = TReadFailure::kNotRegular;
  } else if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) {
    result.failure = TReadFailure::kRead;
  } else {
    result.sizeBytes = static_cast<uint64_t>(size.QuadPart);
    return file;
  }
  return {};
}

}  // namespace

TFileRead ProbeRegularFile(const std::wstring& fileName) {
  TFileRead result;
  (void)OpenRegularFile(fileName, result);
  return result;
}

TFileRead ReadWholeFile(const std::wstring& fileName, uint64_t maxBytes, std::string& bytes) {
  TFileRead result;
  const UniqueFileHandle file = OpenRegularFile(fileName, result);
  if (!file) return result;
  if (result.sizeBytes > maxBytes) {
    result.failure = TReadFailure::kTooLarge;
    return result;
  }
  std::string data(static_cast<size_t>(result.sizeBytes), '\0');
  size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 24));
    DWORD got = 0;
    if (!::ReadFile(file.get(), data.data() + done, chunk, &got, nullptr)) {
      result.failure = TReadFailure::kRead;
      return result;
    }
    if (got == 0) break;  // the file shrank meanwhile: what is there
    done += got;
  }
  data.resize(done);
  bytes = std::move(data);
  return result;
}

}  // namespace nalo
