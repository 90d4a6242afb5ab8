// Locating a product over recorded lookups: the installer first, then the uninstall keys in
// order, and the texts the uninstall values are read from.
#include "scanners/product_search.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/text.h"

namespace nalo {
namespace {

// The folder is taken from the first quoted part anywhere in the text, up to the closing quote or
// the end, and keeps its trailing backslash. An unquoted command, or a quoted name without a
// folder, gives an empty result. A text of at most two characters is returned whole.
TEST(ProductSearch, UninstallCommandFolder) {
  const struct {
    const wchar_t* value;
    const wchar_t* folder;
  } cases[] = {
      {L"\"C:\\Program Files\\X\\unins000.exe\" /SILENT", L"C:\\Program Files\\X\\"},
      {L"C:\\Program Files\\X\\unins000.exe /SILENT", L""},  // no quotes: no location
      {L"MsiExec.exe /X{3C1F0A62-5B7E-4D21-9A40-6E2B8C0D4A11}", L""},
      {L"\"C:\\Tools\\setup.exe", L"C:\\Tools\\"},  // second quote missing: to the end
      {L"\"unins000.exe\" /S", L""},                // no folder part
      {L"run \"D:\\A\\B\\u.exe\" \"E:\\x\\\"", L"D:\\A\\B\\"},
      {L"C:", L"C:"},  // two characters at most: taken whole
      {L"\"\"", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(UninstallCommandFolder(c.value), c.folder) << WideToUtf8(c.value);
}

// Only the first character of the text counts, as a number. "1033" therefore gives 49, the code of
// '1'.
TEST(ProductSearch, LanguagesFromRegistryAndInstaller) {
  uint32_t language = 7;
  // REG_DWORD 1031 read as text: the bytes 07 04 00 00 up to the first zero character.
  EXPECT_TRUE(UninstallValueLanguage(std::wstring(1, wchar_t(0x0407)), language));
  EXPECT_EQ(language, 1031u);
  EXPECT_TRUE(UninstallValueLanguage(L"1033", language));  // a text value: its first character
  EXPECT_EQ(language, uint32_t(L'1'));
  language = 7;
  EXPECT_FALSE(UninstallValueLanguage(L"", language));
  EXPECT_EQ(language, 7u);

  // Only plain decimal digits that fit in 32 bits are accepted. "4294967295" fits, and
  // "4294967296" is one too many. On failure the output is left at 7.
  const struct {
    const wchar_t* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {L"1031", true, 1031}, {L"0", true, 0}, {L"4294967295", true, 0xFFFFFFFFu}, {L"4294967296", false, 0},
      {L"", false, 0},       {L"-1", false, 0}, {L"10 31", false, 0},           {L"0x407", false, 0},
      {L"99999999999", false, 0},
  };
  for (const auto& c : cases) {
    uint32_t v = 7;
    EXPECT_EQ(DecimalLanguage(c.text, v), c.ok) << WideToUtf8(c.text);
    EXPECT_EQ(v, c.ok ? c.value : 7u) << WideToUtf8(c.text);
  }
}

// Lookups answered from tables; every question is logged.
struct Recorded {
  // An answer is given only when the code is "{U}"; any other code, such as "{Other}", makes every
  // property empty.
  std::map<std::wstring, std::wstring> msi;       // property -> text (for kCode)
  // The lookup lower-cases key plus "|" plus value, so the keys here must be lower-case. The case
  // of the key and value names in the item then makes no difference.
  std::map<std::wstring, std::wstring> registry;  // "key|value" -> text
  // This is an exact string match, so "C:\\P\\" fits only a question asked with the trailing
  // backslash.
  std::set<std::wstring> folders;                 // existing folders
  std::vector<std::wstring> asked;

  // The lambdas capture this, so the Recorded must outlive the lookups. On a miss, the registry
  // lookup clears text and answers false.
  TProductLookups Lookups() {
    return TProductLookups{
        [this](const std::wstring& code, const std::wstring& property) {
          asked.push_back(L"msi " + property);
          auto it = msi.find(property);
          return code == L"{U}" && it != msi.end() ? it->second : std::wstring();
        },
        [this](const std::wstring& key, const std::wstring& value, std::wstring& text) {
          asked.push_back(L"reg " + key + L"|" + value);
          auto it = registry.find(LowerCase(key + L"|" + value));
          text = it != registry.end() ? it->second : std::wstring();
          return it != registry.end();
        },
        [this](const std::wstring& folder) { return folders.count(folder) != 0; },
    };
  }
  bool AskedRegistry() const {
    for (const std::wstring& a : asked) {
      if (a.rfind(L"reg ", 0) == 0) return true;
    }
    return false;
  }
};

TProductSearchItem Item(const std::wstring& code, const std::wstring& regKey, const std::wstring& regValue) {
  TProductSearchItem item;
  item.FsName = L"Nalo P";
  item.FsUpgradeCode = code;
  item.FsRegKey = regKey;
  item.FsRegKeyValue = regValue;
  item.FfAppFileDefined = true;
  return item;
}

// The installer path is used whether or not its folder exists; confirmed follows that existence.
// The registry is not asked in either case. "C:\\P" comes back with a trailing backslash, and
// "1031" is read as a decimal language.
TEST(ProductSearch, InstallerLocationWinsAndSkipsTheRegistry) {
  for (bool exists : {true, false}) {
    Recorded r;
    r.msi = {{L"InstallLocation", L"C:\\P"}, {L"VersionString", L"4.2.1"}, {L"InstallDate", L"20240131"},
             {L"Language", L"1031"}};
    if (exists) r.folders.insert(L"C:\\P\\");
    r.registry[L"k|installlocation"] = L"C:\\Other\\";
    const TProductLocation found = LocateProduct(Item(L"{U}", L"K", L"InstallLocation"), r.Lookups());
    EXPECT_EQ(found.info.sPath, L"C:\\P\\");
    EXPECT_EQ(found.confirmed, exists);
    EXPECT_EQ(found.info.sVersion, L"4.2.1");
    EXPECT_EQ(found.info.sDate, L"20240131");
    EXPECT_EQ(found.info.nLanguage, 1031u);
    EXPECT_EQ(found.info.sName, L"Nalo P");
    EXPECT_TRUE(found.info.fAppDefined);
    EXPECT_FALSE(r.AskedRegistry());
  }
}

TEST(ProductSearch, RegistryKeysInOrderUntilOneConfirms) {
  struct Case {
    const char* what;
    std::wstring upgradeCode, regKey, regValue;
    std::map<std::wstring, std::wstring> registry;
    std::set<std::wstring> folders;
    std::wstring path, version;
    bool confirmed;
    uint32_t language;
    // Only location reads are counted, so the DisplayVersion and Language reads of each key are
    // left out.
    std::vector<std::wstring> keysAsked;  // the keys asked for the location value
  };
  // The key list is split on ';'. In the second case A's Language (1031) is kept because B has
  // none, while B's DisplayVersion replaces A's. When no key confirms, the last location is
  // reported with a trailing backslash. Value names match without regard to case, as
  // "uninstallSTRING" shows.
  const Case cases[] = {
      {"unknown upgrade code falls back to the quoted uninstall command",
       L"{Other}", L"A", L"UninstallString",
       {{L"a|uninstallstring", L"\"C:\\Program Files\\X\\unins000.exe\" /SILENT"}, {L"a|displayversion", L"5.1"}},
       {L"C:\\Program Files\\X\\"}, L"C:\\Program Files\\X\\", L"5.1", true, kUnknownLanguage, {L"A"}},
      {"A unconfirmed, B confirms and its DisplayVersion overrides A's",
       L"", L"A;B", L"InstallLocation",
       {{L"a|installlocation", L"C:\\Gone"}, {L"a|displayversion", L"1.0"}, {L"a|language", std::wstring(1, wchar_t(1031))},
        {L"b|installlocation", L"C:\\B\\"}, {L"b|displayversion", L"2.0"}},
       {L"C:\\B\\"}, L"C:\\B\\", L"2.0", true, 1031, {L"A", L"B"}},
      {"A confirms, B is never consulted",
       L"", L"A;B", L"InstallLocation",
       {{L"a|installlocation", L"C:\\A"}, {L"a|displayversion", L"1.0"}, {L"b|installlocation", L"C:\\B\\"},
        {L"b|displayversion", L"2.0"}},
       {L"C:\\A\\", L"C:\\B\\"}, L"C:\\A\\", L"1.0", true, kUnknownLanguage, {L"A"}},
      {"no key confirms: the last location is reported unconfirmed",
       L"", L"A;B", L"InstallLocation",
       {{L"a|installlocation", L"C:\\A"}, {L"b|installlocation", L"C:\\B"}},
       {}, L"C:\\B\\", L"", false, kUnknownLanguage, {L"A", L"B"}},
      {"uninstall command without quotes gives no location",
       L"", L"A", L"uninstallSTRING",
       {{L"a|uninstallstring", L"C:\\X\\unins000.exe /SILENT"}, {L"a|displayversion", L"1.0"}},
       {L"C:\\X\\"}, L"", L"1.0", false, kUnknownLanguage, {L"A"}},
      {"another value name leaves the location empty",
       L"", L"A", L"DisplayIcon",
       {{L"a|displayicon", L"C:\\X\\x.ico"}}, {L"C:\\X\\"}, L"", L"", false, kUnknownLanguage, {L"A"}},
      {"empty key list", L"", L"", L"InstallLocation", {}, {}, L"", L"", false, kUnknownLanguage, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorded r;
    r.registry = c.registry;
    r.folders = c.folders;
    const TProductLocation found = LocateProduct(Item(c.upgradeCode, c.regKey, c.regValue), r.Lookups());
    EXPECT_EQ(found.info.sPath, c.path);
    EXPECT_EQ(found.confirmed, c.confirmed);
    EXPECT_EQ(found.info.sVersion, c.version);
    EXPECT_EQ(found.info.nLanguage, c.language);
    std::vector<std::wstring> keys;
    for (const std::wstring& a : r.asked) {
      // For "reg A|InstallLocation", bar is 5 and substr(4, 1) gives the key "A".
      const size_t bar = a.find(L'|');
      if (a.rfind(L"reg ", 0) == 0 && SameText(a.substr(bar + 1), c.regValue)) keys.push_back(a.substr(4, bar - 4));
    }
    EXPECT_EQ(keys, c.keysAsked);
  }
}

}  // namespace
}  // namespace nalo
