// The analysis file's keys from HKEY_LOCAL_MACHINE of the test prefix, and the built-in
// defaults when the values are absent.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis_keys_win.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

// Works on the real machine key in the 32-bit registry view, so it needs write access to
// HKEY_LOCAL_MACHINE. The key is deleted at the end only when SetUp created it, so a key that
// already existed is kept. Both values are removed before and after each test so that every test
// starts with them absent.
class AnalysisKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HKEY raw = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAnalysisKeysRegPath, 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_QUERY_VALUE | KEY_WOW64_32KEY, nullptr, &raw, &disposition),
              ERROR_SUCCESS);
    key_.reset(raw);
    createdKey_ = disposition == REG_CREATED_NEW_KEY;
    RemoveValues();
  }
  void TearDown() override {
    RemoveValues();
    key_.reset();
    if (createdKey_) RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kAnalysisKeysRegPath, KEY_WOW64_32KEY, 0);
  }
  void RemoveValues() {
    // The results are ignored because the values may already be absent.
    RegDeleteValueW(key_.get(), kChecksumKeyValue);
    RegDeleteValueW(key_.get(), kAdvancedDataKeyValue);
  }
  void Set(const wchar_t* name, const std::wstring& text) {
    ASSERT_EQ(RegSetValueExW(key_.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  UniqueHkey key_;
  bool createdKey_ = false;
};

TEST_F(AnalysisKeysTest, DefaultsWhenAbsent) {
  // Both values are absent here, so both keys come from the built-in defaults.
  const TAnalysisFileKeys keys = ReadAnalysisFileKeys();
  EXPECT_EQ(keys.checksumKey, L"?mOLTr_Garven&QUIbark%7359~");
  EXPECT_EQ(keys.advancedDataKey, L"{7D41A0C3-95E8-4B17-A2F6-3C08E1B95D64}");
}

TEST_F(AnalysisKeysTest, MachineValuesWhenPresent) {
  Set(kChecksumKeyValue, L"Checksum key of this site");
  TAnalysisFileKeys keys = ReadAnalysisFileKeys();
  EXPECT_EQ(keys.checksumKey, L"Checksum key of this site");
  EXPECT_EQ(keys.advancedDataKey, kDefaultAdvancedDataKey) << "each value stands alone";

  // Swaps the roles: one value is now present and the other is present but empty, so each
  // direction of the fallback is covered.
  Set(kAdvancedDataKeyValue, L"{00000000-1111-2222-3333-444444444444}");
  Set(kChecksumKeyValue, L"");
  keys = ReadAnalysisFileKeys();
  EXPECT_EQ(keys.checksumKey, kDefaultChecksumKey) << "an empty value counts as absent";
  EXPECT_EQ(keys.advancedDataKey, L"{00000000-1111-2222-3333-444444444444}");
}

}  // namespace
}  // namespace nalo
