// File access of the header readers on systems other than Windows (the native build and its
// tools): std::ifstream, which neither takes nor honours sharing modes. Windows has its own in
// file_access_win.cpp.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/error.h"
#include "core/file_path.h"
#include "core/native_name.h"
#include "fileinfo/assembly_info.h"
#include "fileinfo/byte_source.h"
#include "fileinfo/file_platform.h"

namespace nalo {

namespace {

class FileStreamSource final : public TByteSource {
 public:
  explicit FileStreamSource(std::ifstream file) : file_(std::move(file)), source_(file_) {}
  uint64_t Size() const override { return source_.Size(); }
  [[nodiscard]] bool ReadAt(uint64_t offset, void* dest, size_t count) override {
    return source_.ReadAt(offset, dest, count);
  }

 private:
  std::ifstream file_;
  TStreamSource source_;
};

}  // namespace

std::unique_ptr<TByteSource> OpenFileSource(const std::wstring& fileName, TFileShare /*share*/) {
  if (!IsExistingFile(fileName)) return nullptr;
  std::ifstream file = OpenInputFile(fileName);
  if (!file) return nullptr;
  return std::make_unique<FileStreamSource>(std::move(file));
}

bool IsExistingFile(const std::wstring& fileName) {
  if (fileName.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(FsPath(fileName), ec);
}

std::wstring RunningProgramFile() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::wstring() : NativeNameToWide(self.native());
}

}  // namespace nalo
