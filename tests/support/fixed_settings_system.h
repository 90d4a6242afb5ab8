#pragma once
// Analysis settings without a machine behind them: drives C: and D:, a 64-bit system, a fixed
// clock, nothing stored and every save accepted.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "analysis/settings.h"

namespace nalo::test {

class FixedSettingsSystem final : public TSettingsSystem {
 public:
  std::vector<std::wstring> FixedDriveTexts() override { return {L"C: [System]", L"D: [Data]"}; }
  std::wstring WindowsDir() override { return L"C:\\Windows\\"; }
  std::wstring DocumentsDir() override { return L"C:\\Users\\Tester\\Documents\\"; }
  bool FolderExists(const std::wstring&) override { return true; }
  LocalDateTime Now() override { return LocalDateTime{2024, 9, 19, 11, 47, 16}; }
  TOSPlatform OSPlatform() override { return op64Bit; }
  bool ReadValues(const std::wstring&, const std::vector<std::wstring>&,
                  std::map<std::wstring, TSettingValue>&) override {
    return false;
  }
  bool WriteValues(const std::wstring&, const std::vector<std::pair<std::wstring, TSettingValue>>&) override {
    return true;
  }
};

}  // namespace nalo::test
