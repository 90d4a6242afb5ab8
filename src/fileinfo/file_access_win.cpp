// File access of the header readers on Windows: the file is opened with exactly the sharing
// the caller asks for, and read through the handle.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/error.h"
#include "fileinfo/assembly_info.h"
#include "fileinfo/byte_source.h"
#include "fileinfo/file_platform.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

// A byte source over an open handle. The size is fixed when the file is opened, so bytes appended
// later are never read.
class FileHandleSource final : public TByteSource {
 public:
  FileHandleSource(UniqueFileHandle file, uint64_t size) : file_(std::move(file)), size_(size) {}
  uint64_t Size() const override { return size_; }

  [[nodiscard]] bool ReadAt(uint64_t offset, void* dest, size_t count) override {
    if (!InRange(offset, count)) return false;
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file_.get(), position, nullptr, FILE_BEGIN)) return false;
    auto* out = static_cast<char*>(dest);
    while (count > 0) {
      // ReadFile takes a DWORD count, so large reads go in pieces of at most 1 MiB.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count, 1u << 20));
      DWORD done = 0;
      // Zero bytes read before count is reached means the file ended early; this fails instead of
      // looping forever.
      if (!::ReadFile(file_.get(), out, chunk, &done, nullptr) || done == 0) return false;
      out += done;
      count -= done;
    }
    return true;
  }

 private:
  UniqueFileHandle file_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<TByteSource> OpenFileSource(const std::wstring& fileName, TFileShare share) {
  // TFileShare::None passes share mode 0, so the open fails while another handle is open on the
  // file.
  const DWORD shareMode = share == TFileShare::ReadWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  UniqueFileHandle file(
      ::CreateFileW(fileName.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return nullptr;
  return std::make_unique<FileHandleSource>(std::move(file), static_cast<uint64_t>(size.QuadPart));
}

// Any attribute failure, including a missing file, gives false; folders are excluded.
bool IsExistingFile(const std::wstring& fileName) {
  if (fileName.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(fileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring RunningProgramFile() {
  std::vector<wchar_t> buffer(MAX_PATH);
  // A result equal to the buffer size means the path was cut. The buffer therefore doubles: 260,
  // 520 and so on up to 8320 characters, after which the empty string is returned.
  for (int attempt = 0; attempt < 6; ++attempt) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::wstring();
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
  return std::wstring();
}

}  // namespace nalo
