/*
 * Implements TSettingsSystem on Windows. Drive, folder, clock and platform queries go to the
 * platform helpers, and settings values are read from and written to a key below
 * HKEY_CURRENT_USER. ReadValues accepts, per name, only a four-byte DWORD or a string within a
 * length limit. WriteValues creates the key as needed and attempts every value even after one
 * fails.
 */
#include <windows.h>

#include "analysis/settings_win.h"
#include "platform/environment.h"
#include "platform/os_info.h"
#include "platform/registry_read.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

// Longer texts are not settings this program wrote.
constexpr size_t kMaxSettingTextChars = 4096;

class WindowsSettingsSystem final : public TSettingsSystem {
 public:
  std::vector<std::wstring> FixedDriveTexts() override {
    std::vector<std::wstring> texts;
    GetFixedDriveTexts(texts);
    return texts;
  }
  std::wstring WindowsDir() override { return GetWindowsDir(); }
  std::wstring DocumentsDir() override { return GetDocumentsDir(); }
  bool FolderExists(const std::wstring& path) override { return nalo::FolderExists(path); }
  LocalDateTime Now() override {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  }
  TOSPlatform OSPlatform() override {
    // GetOSPlatform may throw; the interface promises that no call raises, so a failure becomes
    // opUnknown.
    try {
      return GetOSPlatform();
    } catch (...) {
      return opUnknown;
    }
  }

  bool ReadValues(const std::wstring& keyPath, const std::vector<std::wstring>& names,
                  std::map<std::wstring, TSettingValue>& values) override {
    UniqueHkey key;
    if (!RegOpenKeyForRead(HKEY_CURRENT_USER, keyPath, KEY_READ, key)) return false;
    for (const std::wstring& name : names) {
      DWORD type = 0;
      DWORD bytes = 0;
      // The first query asks only for type and size; a missing value is skipped and so stays out
      // of values.
      if (::RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) continue;
      TSettingValue value;
      if (type == REG_DWORD && bytes == sizeof(DWORD)) {
        DWORD number = 0;
        DWORD size = sizeof(number);
        // Read again into a DWORD and checked once more, since the value can change between the
        // two queries.
        if (::RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof(number)) {
          value = TSettingValue::Number(number);
        }
      } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
        std::wstring text;
        if (RegQueryStringValue(key.get(), name, kMaxSettingTextChars, text)) value = TSettingValue::Text(text);
      }
      // A present value of another type, or one that failed to read, is stored as Kind::Other,
      // which ValueOf in the settings ignores.
      values[name] = std::move(value);
    }
    return true;
  }

  bool WriteValues(const std::wstring& keyPath,
                   const std::vector<std::pair<std::wstring, TSettingValue>>& values) override {
    UniqueHkey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
      return false;
    }
    bool ok = true;
    for (const auto& [name, value] : values) {
      // Preset to a failure so that a value of Kind::Other makes the result false without being
      // written.
      LONG result = ERROR_INVALID_DATA;
      if (value.kind == TSettingValue::Kind::Number) {
        const DWORD number = value.number;
        result = ::RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                  sizeof(number));
      } else if (value.kind == TSettingValue::Kind::Text) {
        result = ::RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                                  static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
      }
      // The write above has already run, so later values are still written after an earlier
      // failure.
      ok = ok && result == ERROR_SUCCESS;
    }
    return ok;
  }
};

}  // namespace

std::unique_ptr<TSettingsSystem> CreateWindowsSettingsSystem() { return std::make_unique<WindowsSettingsSystem>(); }

TSettings::TSettings(std::wstring regPath) : TSettings(std::move(regPath), CreateWindowsSettingsSystem()) {}

}  // namespace nalo
