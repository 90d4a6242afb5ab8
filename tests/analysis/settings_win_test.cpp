// The analysis settings on Windows: the real registry, drives and folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/settings.h"
#include "core/text.h"
#include "platform/environment.h"
#include "platform/os_info.h"
#include "platform/unique_resource.h"
#include "support/registry_scratch_win.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

// Writes raw bytes with a chosen type, so a test can plant values of the wrong type or size.
void SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, size_t size) {
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)));
}

void SetText(HKEY key, const wchar_t* name, DWORD type, const std::wstring& text) {
  // The size includes the terminating null, as REG_SZ data normally does.
  SetValue(key, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void SetNumber(HKEY key, const wchar_t* name, DWORD number) { SetValue(key, name, REG_DWORD, &number, sizeof(number)); }

std::wstring TempDir() {
  wchar_t buffer[MAX_PATH + 1] = {};
  // The returned path ends with a backslash and n excludes the null, so names can be appended
  // directly.
  const DWORD n = ::GetTempPathW(MAX_PATH, buffer);
  return std::wstring(buffer, n);
}

// Settings below HKCU\Software\NaloTest\<scratch>; the key and a scratch folder are removed afterwards.
class SettingsWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the key and folder of concurrent runs apart.
    regPath_ = L"Software\\NaloTest\\Settings" + std::to_wstring(::GetCurrentProcessId());
    // The non-ASCII character exercises wide paths. The trailing backslash matches the form
    // SaveFolder returns.
    folder_ = TempDir() + L"nalo-settings-\u00e4-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    // A folder left behind by an earlier run is reused.
    ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    // Removes this run's tree first, then the shared parent only if no other run still uses it.
    test::RemoveKeyTree(HKEY_CURRENT_USER, regPath_);
    test::RemoveKeyIfEmpty(HKEY_CURRENT_USER, L"Software\\NaloTest");
    ::RemoveDirectoryW(folder_.c_str());
  }
  std::wstring KeyPath() const { return regPath_ + L"\\Analyse"; }
  bool KeyExists() const {
    UniqueHkey key;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
  }
  UniqueHkey CreateKey() const {
    UniqueHkey key;
    EXPECT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                               nullptr, key.put(), nullptr));
    return key;
  }
  // The stored value's type and data.
  bool Query(const wchar_t* name, DWORD& type, std::vector<BYTE>& data) const {
    UniqueHkey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    // The first query with no buffer only learns the size; the second reads the data.
    if (::RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    data.resize(size);
    return ::RegQueryValueExW(key.get(), name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
  }
  DWORD StoredNumber(const wchar_t* name) const {
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_TRUE(Query(name, type, data)) << WideToUtf8(name);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << WideToUtf8(name);
    // The placeholder is returned when the data is not exactly four bytes, so a wrong size fails
    // the comparison.
    DWORD n = 0xDEAD;
    if (data.size() == sizeof(n)) memcpy(&n, data.data(), sizeof(n));
    return n;
  }
  std::wstring StoredText(const wchar_t* name) const {
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_TRUE(Query(name, type, data)) << WideToUtf8(name);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << WideToUtf8(name);
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
  }
  // The system letter is the Windows folder's first character, or a null character when that
  // folder is unknown.
  static wchar_t SystemLetter() { return GetWindowsDir().empty() ? L'\0' : GetWindowsDir()[0]; }

  std::wstring regPath_;
  std::wstring folder_;
};

TEST_F(SettingsWinTest, MissingKeyGivesTheDefaultsAndIsCreatedOnlyBySaving) {
  {
    TSettings settings(regPath_);
    // Loading alone does not create the key.
    EXPECT_FALSE(KeyExists());
    EXPECT_EQ(settings.Features(), kAllSearchFeatures);
    EXPECT_FALSE(settings.QuickSearch());
    EXPECT_TRUE(settings.SaveData());
    EXPECT_FALSE(settings.SendData());
    EXPECT_EQ(settings.Drives().SelectedLetters(), std::wstring(1, SystemLetter()));
    EXPECT_EQ(settings.SaveFolder(), GetDocumentsDir());
    EXPECT_FALSE(settings.SaveFolder().empty());
    EXPECT_EQ(settings.OSPlatform(), GetOSPlatform());
  }
  // The destructor's save created the key and wrote the defaults.
  EXPECT_TRUE(KeyExists());
  EXPECT_EQ(StoredNumber(L"QuickSearch"), 0u);
  EXPECT_EQ(StoredText(L"Features"), L"0-4");
  EXPECT_EQ(StoredText(L"Drives"), std::wstring(1, SystemLetter()));
  EXPECT_EQ(StoredNumber(L"SaveData"), 1u);
  EXPECT_EQ(StoredNumber(L"SendData"), 0u);
  // The target is stored as the documents folder only, without a file name.
  EXPECT_EQ(StoredText(L"SaveTarget"), GetDocumentsDir());
}

TEST_F(SettingsWinTest, ValuesSurviveASaveAndALoad) {
  {
    TSettings settings(regPath_);
    settings.SetQuickSearch(true);
    settings.SetFeature(sfDrivers, false);
    settings.SetSaveData(false);
    settings.SetSendData(true);
    settings.SetSaveTarget(folder_ + L"Analysis.xml");
    EXPECT_EQ(settings.SaveFolder(), folder_);
  }
  EXPECT_EQ(StoredNumber(L"QuickSearch"), 1u);
  EXPECT_EQ(StoredText(L"Features"), L"0|2-4");
  EXPECT_EQ(StoredNumber(L"SaveData"), 0u);
  EXPECT_EQ(StoredNumber(L"SendData"), 1u);
  EXPECT_EQ(StoredText(L"SaveTarget"), folder_);

  TSettings loaded(regPath_);
  EXPECT_TRUE(loaded.QuickSearch());
  // Without sfDrivers the members are 0, 2, 3 and 4: 0x01 + 0x04 + 0x08 + 0x10 = 0x1D.
  EXPECT_EQ(loaded.Features().bits, 0x1D);
  EXPECT_FALSE(loaded.SaveData());
  EXPECT_TRUE(loaded.SendData());
  EXPECT_EQ(loaded.SaveFolder(), folder_);
  const std::wstring target = loaded.SaveTarget();
  // The time stamp has a fixed width, so matching the prefix and the length of a sample name
  // checks the form without the clock.
  EXPECT_EQ(target.rfind(folder_ + L"Analysis ", 0), 0u) << WideToUtf8(target);
  EXPECT_EQ(target.size(), folder_.size() + std::wstring(L"Analysis 2024-09-19 11-47-16Z.xml").size());
}

TEST_F(SettingsWinTest, WrongTypesAndJunkKeepTheDefaults) {
  {
    UniqueHkey key = CreateKey();
    // Each value here has the wrong registry type for its setting: text for a flag, a number for
    // text, and multi-string, binary and 64-bit types.
    SetText(key.get(), L"QuickSearch", REG_SZ, L"1");
    SetNumber(key.get(), L"Features", 3);
    const wchar_t multi[] = L"D\0E\0";
    SetValue(key.get(), L"Drives", REG_MULTI_SZ, multi, sizeof(multi));
    const BYTE one[] = {1, 0, 0, 0};
    SetValue(key.get(), L"SaveData", REG_BINARY, one, sizeof(one));
    const uint64_t wide = 1;
    SetValue(key.get(), L"SendData", REG_QWORD, &wide, sizeof(wide));
    SetNumber(key.get(), L"SaveTarget", 1);
  }
  {
    TSettings settings(regPath_);
    EXPECT_FALSE(settings.QuickSearch());
    EXPECT_EQ(settings.Features(), kAllSearchFeatures);
    EXPECT_EQ(settings.Drives().SelectedLetters(), std::wstring(1, SystemLetter()));
    EXPECT_TRUE(settings.SaveData());
    EXPECT_FALSE(settings.SendData());
    EXPECT_EQ(settings.SaveFolder(), GetDocumentsDir());
  }
  // Saving put the right types back.
  EXPECT_EQ(StoredNumber(L"QuickSearch"), 0u);
  // Saving rewrote each value with its proper type.
  EXPECT_EQ(StoredText(L"Features"), L"0-4");
  {
    UniqueHkey key = CreateKey();
    // This time the types are right but the contents are not: 5 and 0xFFFFFFFF for flags, an
    // unreadable feature text, drive letters that are unknown, lowercase or non-ASCII, a missing
    // folder, and a DWORD only one byte long.
    SetNumber(key.get(), L"QuickSearch", 5);
    SetText(key.get(), L"Features", REG_SZ, L"%%junk%%");
    SetText(key.get(), L"Drives", REG_SZ, L"Q,#,,\u00c4,qq");
    SetNumber(key.get(), L"SaveData", 0xFFFFFFFF);
    SetText(key.get(), L"SaveTarget", REG_SZ, L"Q:\\No\\Such\\Folder\\");
    SetValue(key.get(), L"SendData", REG_DWORD, "\x01", 1);  // a DWORD of one byte
  }
  TSettings settings(regPath_);
  EXPECT_FALSE(settings.QuickSearch());
  EXPECT_EQ(settings.Features(), kAllSearchFeatures);
  EXPECT_EQ(settings.Drives().SelectedLetters(), std::wstring(1, SystemLetter()));
  EXPECT_TRUE(settings.SaveData());
  EXPECT_FALSE(settings.SendData());
  EXPECT_EQ(settings.SaveFolder(), GetDocumentsDir());
}

TEST_F(SettingsWinTest, DrivesAreTheFixedDrivesWithTheSystemDriveSelected) {
  std::vector<std::wstring> texts;
  ASSERT_TRUE(GetFixedDriveTexts(texts));
  TSettings settings(regPath_);
  const TLogicalDrives& drives = settings.Drives();
  // There is one drive for each fixed-drive text, in the same order, with ascending letters, and
  // only the system drive is selected.
  ASSERT_EQ(drives.Count(), static_cast<int>(texts.size()));
  int systemDrives = 0;
  for (int i = 0; i < drives.Count(); ++i) {
    const TLogicalDrive* drive = drives.Items(i);
    EXPECT_EQ(drive->DisplayText(), texts[static_cast<size_t>(i)]);
    EXPECT_EQ(drive->Root(), std::wstring(1, drive->Letter()) + L":\\");
    EXPECT_EQ(::GetDriveTypeW(drive->Root().c_str()), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(drive->Selected(), drive->IsSystem());
    if (drive->IsSystem()) ++systemDrives;
    if (i > 0) {
      EXPECT_LT(drives.Items(i - 1)->Letter(), drive->Letter());
    }
  }
  EXPECT_EQ(systemDrives, 1);
  // The test expects a C: drive, and that it is the system drive.
  ASSERT_NE(drives.FindDrive(L'C'), nullptr) << "Wine's C: drive";
  EXPECT_TRUE(drives.FindDrive(L'C')->IsSystem());
  EXPECT_EQ(drives.FindDrive(L'C')->DisplayText().rfind(L"C: [", 0), 0u);
}

TEST_F(SettingsWinTest, StoredDrivesOfAnotherFixedDriveAreAdded) {
  std::vector<std::wstring> texts;
  ASSERT_TRUE(GetFixedDriveTexts(texts));
  wchar_t other = L'\0';
  for (const std::wstring& text : texts) {
    // Picks the last fixed drive that is not the system drive; the test is skipped when there is
    // none.
    if (text[0] != SystemLetter()) other = text[0];
  }
  if (other == L'\0') GTEST_SKIP() << "only one fixed drive";
  {
    UniqueHkey key = CreateKey();
    SetText(key.get(), L"Drives", REG_SZ, std::wstring(1, other));
  }
  TSettings settings(regPath_);
  EXPECT_TRUE(settings.Drives().FindDrive(SystemLetter())->Selected());
  EXPECT_TRUE(settings.Drives().FindDrive(other)->Selected());
  std::vector<std::wstring> roots;
  // The system drive and the stored drive are both selected, giving two roots.
  EXPECT_EQ(settings.Drives().GetSelectedRoots(&roots), 2);
}

TEST_F(SettingsWinTest, SaveTargetWithExistingAndMissingFolders) {
  TSettings settings(regPath_);
  settings.SetSaveTarget(folder_ + L"name.xml");
  EXPECT_EQ(settings.SaveFolder(), folder_);
  // A missing subfolder keeps the folder set before.
  settings.SetSaveTarget(folder_ + L"missing\\name.xml");
  EXPECT_EQ(settings.SaveFolder(), folder_);
  EXPECT_EQ(settings.SaveTarget().rfind(folder_, 0), 0u);

  // Removing the folder makes the next SaveTarget fall back to the documents folder.
  ASSERT_TRUE(::RemoveDirectoryW(folder_.c_str()));
  const std::wstring fallback = settings.SaveTarget();
  EXPECT_EQ(fallback.rfind(GetDocumentsDir() + L"Analysis ", 0), 0u) << WideToUtf8(fallback);
  EXPECT_EQ(settings.SaveFolder(), GetDocumentsDir());
}

TEST_F(SettingsWinTest, SettingsElementOnThisSystem) {
  TSettings settings(regPath_);
  const std::wstring letter(1, SystemLetter());
  for (const double format : {1.1, 1.2, 1.3, 1.4}) {
    for (const bool canceled : {false, true}) {
      pugi::xml_document doc;
      ASSERT_TRUE(settings.WriteSettingsElement(doc.append_child("NaloSysAnalyse"), TFileVersion(format), psProducts,
                                                canceled));
      const pugi::xml_node node = doc.child("NaloSysAnalyse").child("Settings");
      EXPECT_STREQ(node.attribute("Features").value(), "1,2,3,4,5");
      EXPECT_EQ(Utf8ToWide(node.attribute("Platform").value()), OSPlatformText(GetOSPlatform()));
      EXPECT_EQ(Utf8ToWide(node.attribute("Drives").value()), letter);
      EXPECT_EQ(Utf8ToWide(node.attribute("System").value()), letter);
      EXPECT_STREQ(node.attribute("QuickSearch").value(), "0");
      // Step appears only when canceled and the format is 1.3 or later, matching the fake-system
      // test.
      const bool hasStep = canceled && format >= 1.3;
      EXPECT_EQ(static_cast<bool>(node.attribute("Step")), hasStep) << format << " " << canceled;
      if (hasStep) {
        EXPECT_STREQ(node.attribute("Step").value(), "{CC651DE0-6A50-4F9E-8FEB-EADE3C48F714}");
      }
    }
  }
  // The 32-bit platform is expected only when test::ExpectWow64 is false.
  if (!test::ExpectWow64()) {
    EXPECT_EQ(settings.OSPlatform(), op32Bit);
  }
}

}  // namespace
}  // namespace nalo
