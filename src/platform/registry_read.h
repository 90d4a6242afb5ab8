#pragma once
// Registry read helpers in the 32-bit or the 64-bit view. They never raise: every failure
// gives the default, false or an empty list. Use64BitView is meant to be IsWOW64().
#include <windows.h>

#include <string>
#include <vector>

#include "platform/unique_resource.h"

namespace nalo {

// The value as text (RegistryDataToText) when it exists and holds at most 1024 bytes; else
// defaultValue. The key is opened with query-value and enumerate-subkeys rights.
std::wstring RegReadText(HKEY root, const std::wstring& keyPath, const std::wstring& valueName,
                         const std::wstring& defaultValue, bool use64BitView);
// RegReadText parsed as a decimal integer; defaultValue when absent or not a number.
int RegReadInteger(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, int defaultValue,
                   bool use64BitView);
// As RegReadText for a key that is already open.
std::wstring RegReadKeyText(HKEY key, const std::wstring& valueName, const std::wstring& defaultValue);

// Fills list with the subkey names that begin with prefix (any case; all when prefix is
// empty), as keyPath\name when withPath. False when list is null or ends up empty.
[[nodiscard]] bool RegGetSubKeyNames(HKEY root, const std::wstring& keyPath, const std::wstring& prefix,
                                     std::vector<std::wstring>* list, bool withPath, bool use64BitView);

// Opens root\keyPath with access (never creates it); key is untouched on failure.
[[nodiscard]] bool RegOpenKeyForRead(HKEY root, const std::wstring& keyPath, REGSAM access, UniqueHkey& key);
// Numbers of subkeys and values of an open key; both untouched on failure.
[[nodiscard]] bool RegGetKeyCounts(HKEY key, DWORD& subKeys, DWORD& values);
void RegCloseKeyHandle(UniqueHkey& key);

// A string value (REG_SZ, REG_EXPAND_SZ unexpanded, first string of REG_MULTI_SZ) of any
// length up to maxChars characters; false for other types, missing or longer values.
[[nodiscard]] bool RegQueryStringValue(HKEY key, const std::wstring& valueName, size_t maxChars,
                                       std::wstring& text);

}  // namespace nalo
