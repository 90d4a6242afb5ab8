#pragma once
// Files a test puts into system folders (System32, its drivers folder, SysWOW64, the INF
// folder), seen natively with WOW64 file-system redirection off, and removed again.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wow64_fs.h"

namespace nalo::test {

// WOW64 file-system redirection off for the calling thread while it lives (no-op elsewhere).
class NativeFileSystem {
 public:
  NativeFileSystem() { off_ = IsWow64() && DisableWow64FsRedirection(old_); }
  ~NativeFileSystem() {
    if (off_) {
      EXPECT_TRUE(RevertWow64FsRedirection(old_));
    }
  }
  NativeFileSystem(const NativeFileSystem&) = delete;
  NativeFileSystem& operator=(const NativeFileSystem&) = delete;

 private:
  void* old_ = nullptr;
  bool off_ = false;
};

// Writes a new file; false when it exists already or cannot be written.
bool WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);

// Files placed by the test, seen natively; all removed by the destructor.
class PlacedFiles {
 public:
  PlacedFiles() = default;
  ~PlacedFiles();
  PlacedFiles(const PlacedFiles&) = delete;
  PlacedFiles& operator=(const PlacedFiles&) = delete;

  // False when the file exists already (it is not ours then) or cannot be written.
  bool Place(const std::wstring& path, const std::vector<uint8_t>& bytes = {});
  // Removes a placed file now. Another test's driver step may hold an INF file open for a
  // moment: tries again for up to two seconds.
  static bool Remove(const std::wstring& path);

 private:
  std::vector<std::wstring> files_;
};

// An i386 library whose version resource holds only the fixed part, file version a.b.c.d.
std::vector<uint8_t> VersionedX86Library(uint16_t a, uint16_t b, uint16_t c, uint16_t d);

}  // namespace nalo::test
