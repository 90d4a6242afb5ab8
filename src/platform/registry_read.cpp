/*
 * Reads registry text, integers, subkey names and string values. RegOpenKeyForRead opens a key
 * into a UniqueHkey held by the caller; RegReadKeyText and RegQueryStringValue read a value and
 * hand its raw bytes to RegistryDataToText; RegReadInteger parses that text.
 */
#include "platform/registry_read.h"

#include "core/text.h"
#include "platform_logic/registry_data.h"

namespace nalo {

std::wstring RegReadKeyText(HKEY key, const std::wstring& valueName, const std::wstring& defaultValue) {
  if (!key) return defaultValue;
  // Room for 1024 UTF-16 units, but only 1024 bytes are offered to the registry: larger
  // values fail with ERROR_MORE_DATA and read as the default.
  wchar_t buffer[kRegReadBufferBytes] = {};
  DWORD type = REG_NONE;
  // size goes in as the buffer's byte count and comes back as the number of bytes written.
  DWORD size = static_cast<DWORD>(kRegReadBufferBytes);
  if (::RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS) {
    return defaultValue;
  }
  // Keeps the byte count passed on within the buffer.
  if (size > kRegReadBufferBytes) size = static_cast<DWORD>(kRegReadBufferBytes);
  return RegistryDataToText(type, buffer, size);
}

std::wstring RegReadText(HKEY root, const std::wstring& keyPath, const std::wstring& valueName,
                         const std::wstring& defaultValue, bool use64BitView) {
  UniqueHkey key;
  if (!RegOpenKeyForRead(root, keyPath, RegReadAccessMask(use64BitView), key)) return defaultValue;
  return RegReadKeyText(key.get(), valueName, defaultValue);
}

int RegReadInteger(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, int defaultValue,
                   bool use64BitView) {
  UniqueHkey key;
  if (!RegOpenKeyForRead(root, keyPath, RegReadAccessMask(use64BitView), key)) return defaultValue;
  // A value that reads as the default text cannot parse, so the default comes back.
  const std::wstring text = RegReadKeyText(key.get(), valueName, std::wstring());
  return TryStrToInt(text).value_or(defaultValue);
}

bool RegGetSubKeyNames(HKEY root, const std::wstring& keyPath, const std::wstring& prefix,
                       std::vector<std::wstring>* list, bool withPath, bool use64BitView) {
  if (!list) return false;
  // Cleared first, so the list is empty on every false return.
  list->clear();
  UniqueHkey key;
  if (!RegOpenKeyForRead(root, keyPath, RegReadAccessMask(use64BitView), key)) return false;
  DWORD subKeys = 0, values = 0;
  if (!RegGetKeyCounts(key.get(), subKeys, values)) return false;
  for (DWORD i = 0; i < subKeys; ++i) {
    // Key names are at most 255 characters, so MAX_PATH holds any of them; length comes back
    // without the terminator.
    wchar_t name[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (::RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      // An index whose name cannot be read is skipped rather than ending the walk.
      continue;
    }
    const std::wstring_view bare(name, length);
    if (!prefix.empty() && !StartsWithText(bare, prefix)) continue;
    // Example: keyPath "Software\\A" and name "B" give "Software\\A\\B" when withPath.
    list->push_back(withPath ? keyPath + L"\\" + std::wstring(bare) : std::wstring(bare));
  }
  return !list->empty();
}

bool RegOpenKeyForRead(HKEY root, const std::wstring& keyPath, REGSAM access, UniqueHkey& key) {
  if (!root) return false;
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(root, keyPath.c_str(), 0, access, &opened) != ERROR_SUCCESS) return false;
  // The key is replaced only after a successful open.
  key.reset(opened);
  return true;
}

bool RegGetKeyCounts(HKEY key, DWORD& subKeys, DWORD& values) {
  if (!key) return false;
  DWORD s = 0, v = 0;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &s, nullptr, nullptr, &v, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS) {
    return false;
  }
  subKeys = s;
  values = v;
  return true;
}

void RegCloseKeyHandle(UniqueHkey& key) { key.reset(); }

bool RegQueryStringValue(HKEY key, const std::wstring& valueName, size_t maxChars, std::wstring& text) {
  if (!key) return false;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first call passes no buffer and asks only for the type and the size in bytes.
  if (::RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return false;
  // The value may grow between the two calls; a second ERROR_MORE_DATA is a failure.
  std::vector<BYTE> data(static_cast<size_t>(size) + 2);
  DWORD got = size;
  if (::RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &got) != ERROR_SUCCESS) return false;
  // Checked again because the value's type may have changed between the two calls.
  if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return false;
  std::wstring result = RegistryDataToText(type, data.data(), got);
  // The length check runs on the converted text, so maxChars counts characters, not bytes.
  if (result.size() > maxChars) return false;
  text = std::move(result);
  return true;
}

}  // namespace nalo
