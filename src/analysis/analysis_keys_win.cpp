/*
 * Builds the analysis file's keys for this machine: each of the two texts is read from its value
 * below HKEY_LOCAL_MACHINE, and only a non-empty read replaces the default the struct starts with.
 */
#include "analysis/analysis_keys_win.h"

#include <windows.h>

#include "platform/registry_read.h"

namespace nalo {

TAnalysisFileKeys ReadAnalysisFileKeys() {
  TAnalysisFileKeys keys;
  // The program's own (32-bit) view, where its setup writes.
  const std::wstring checksumKey =
      RegReadText(HKEY_LOCAL_MACHINE, kAnalysisKeysRegPath, kChecksumKeyValue, std::wstring(), false);
  if (!checksumKey.empty()) keys.checksumKey = checksumKey;
  const std::wstring dataKey =
      RegReadText(HKEY_LOCAL_MACHINE, kAnalysisKeysRegPath, kAdvancedDataKeyValue, std::wstring(), false);
  if (!dataKey.empty()) keys.advancedDataKey = dataKey;
  return keys;
}

}  // namespace nalo
