/*
 * Adapts the Windows registry API to the IRegKey and IRegistrySource interfaces of the registry
 * searches. OpenKey maps a RegRoot to a predefined HKEY, opens the path with the read access mask
 * chosen by view64, and wraps the handle in a TWin32RegKey. That wrapper owns the handle through
 * UniqueHkey and passes the same access mask to every subkey it opens, so a whole walk stays in
 * one registry view. Subkeys and values are read by index, and the end is signalled through false
 * or kEnd.
 */
#include "scanners/reg_source_win.h"

#include <windows.h>

#include "definitions/reg_root_win.h"
#include "platform/unique_resource.h"
#include "platform_logic/registry_data.h"

namespace nalo {

namespace {

// Value names may have up to 16,383 characters.
constexpr DWORD kMaxValueNameChars = 16384;
// Key names have at most 255.
constexpr DWORD kMaxKeyNameChars = 256;

class TWin32RegKey : public IRegKey {
 public:
  // Takes ownership of key; access is kept so that subkeys open with the same view and rights.
  TWin32RegKey(HKEY key, REGSAM access) : key_(key), access_(access) {}

  // The 256-character buffer holds the longest key name (255) plus its terminator; length goes in
  // as the buffer size and comes back as the characters written.
  bool SubKeyName(uint32_t index, std::wstring& name) override {
    wchar_t buffer[kMaxKeyNameChars];
    DWORD length = kMaxKeyNameChars;
    // Any failure ends the enumeration: a vanished key would fail for every index.
    if (::RegEnumKeyExW(key_.get(), index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    name.assign(buffer, length);
    return true;
  }

  // Returns nullptr when the subkey is missing or cannot be opened with access_.
  std::unique_ptr<IRegKey> OpenSubKey(const std::wstring& name) override {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(key_.get(), name.c_str(), 0, access_, &opened) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<TWin32RegKey>(opened, access_);
  }

  // Reads the value at index into a buffer of kRegReadBufferBytes; valueName_ is allocated on the
  // first call and reused for the key's later calls.
  TRegValueRead Value(uint32_t index, std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) override {
    if (valueName_.empty()) valueName_.resize(kMaxValueNameChars);
    data.resize(kRegReadBufferBytes);
    DWORD nameLength = kMaxValueNameChars;
    DWORD dataType = REG_NONE;
    DWORD dataBytes = static_cast<DWORD>(data.size());
    const LSTATUS status = ::RegEnumValueW(key_.get(), index, valueName_.data(), &nameLength, nullptr, &dataType,
                                           data.data(), &dataBytes);
    // The name buffer already has the maximum size, so ERROR_MORE_DATA here means the data did not
    // fit.
    if (status == ERROR_MORE_DATA) {
      // Too large to read: only the name is fetched, so that callers can tell which value it was.
      nameLength = kMaxValueNameChars;
      name.clear();
      data.clear();
      if (::RegEnumValueW(key_.get(), index, valueName_.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) ==
          ERROR_SUCCESS) {
        name.assign(valueName_.data(), nameLength);
      }
      return TRegValueRead::kUnreadable;
    }
    // ERROR_NO_MORE_ITEMS and every other failure end the enumeration.
    if (status != ERROR_SUCCESS) return TRegValueRead::kEnd;
    name.assign(valueName_.data(), nameLength);
    type = dataType;
    // dataBytes comes back as the bytes written; clamping keeps the vector no larger than the
    // buffer that was passed.
    data.resize(dataBytes < data.size() ? dataBytes : data.size());
    return TRegValueRead::kValue;
  }

  TRegValueRead NamedValue(const std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) override {
    data.resize(kRegReadBufferBytes);
    DWORD dataType = REG_NONE;
    DWORD dataBytes = static_cast<DWORD>(data.size());
    const LSTATUS status = ::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &dataType, data.data(), &dataBytes);
    // A missing value is kEnd; any other failure, including data too large for the buffer, is
    // kUnreadable, with name left as given.
    if (status == ERROR_FILE_NOT_FOUND) return TRegValueRead::kEnd;
    if (status != ERROR_SUCCESS) return TRegValueRead::kUnreadable;
    type = dataType;
    data.resize(dataBytes < data.size() ? dataBytes : data.size());
    return TRegValueRead::kValue;
  }

 private:
  UniqueHkey key_;
  REGSAM access_;
  // Scratch buffer for value names; empty until Value first runs.
  std::vector<wchar_t> valueName_;
};

}  // namespace

TWin32RegistrySource& TWin32RegistrySource::Instance() {
  // A function-local static: built once on first use, with initialisation that is thread-safe
  // under C++11.
  static TWin32RegistrySource source;
  return source;
}

std::unique_ptr<IRegKey> TWin32RegistrySource::OpenKey(RegRoot root, const std::wstring& path, bool view64) {
  const HKEY rootKey = RegRootToHkey(root);
  // A RegRoot with no matching HKEY opens nothing.
  if (!rootKey) return nullptr;
  const REGSAM access = RegReadAccessMask(view64);
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(rootKey, path.c_str(), 0, access, &opened) != ERROR_SUCCESS) return nullptr;
  return std::make_unique<TWin32RegKey>(opened, access);
}

}  // namespace nalo
