#pragma once
// Shared by the update tests: what lies on disk after a run.
#include <filesystem>
#include <string>
#include <system_error>

#include "definitions/definition_file.h"
#include "support/path_text.h"

namespace nalo::test {

inline bool Exists(const std::wstring& name) {
  std::error_code ec;
  return std::filesystem::exists(WidePath(name), ec);
}

// How many of the ten backup slots of fileName exist.
inline int BackupCount(const std::wstring& fileName) {
  int count = 0;
  for (int slot = 1; slot <= kDefinitionBackupSlots; ++slot) count += Exists(BackupFileName(fileName, slot));
  return count;
}

}  // namespace nalo::test
