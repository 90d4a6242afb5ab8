// The registry engine and scanner over the real registry of the test prefix: scratch keys in
// HKEY_CURRENT_USER and in both views of HKEY_LOCAL_MACHINE, keys that refuse access, value
// types and sizes, the uninstall lookup, the order of roots and a stop. Runs in the WOW64
// prefix and in the pure 32-bit one (NALO_EXPECT_WOW64=0), where only one view exists.
#include "scanners/reg_scanner_win.h"

#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text.h"
#include "platform/wow64_fs.h"
#include "support/registry_scratch_win.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

using test::ExpectWow64;
using test::ScratchKey;

// Joins the process id and the tick count, so scratch key names from separate processes or
// separate runs differ and do not collide under the shared test parent.
std::wstring Unique() { return std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount()); }

// Everything one run of the engine raised, in the order it was raised; key finds and value finds
// go into the same list.
struct Events {
  std::vector<std::wstring> proceeds;
  std::vector<std::wstring> finds;  // "ROOT|path|text"
  int finishes = 0;
};

// Gives the short root name, such as HKCU or HKLM, that every expected find string starts with.
std::wstring RootName(RegRoot root) { return RegRootShortName(root); }

// Runs the engine's thread to its end and collects what it raised.
Events RunEngine(TCustomRegScanner& engine, int stopAfterProceeds = -1) {
  // Filled by callbacks that run until the finish event is set; it is only read after the wait
  // below.
  Events events;
  // A manual-reset event that starts unsignaled; the finish callback sets it once the engine
  // thread has ended its work.
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Drops the pause the engine makes before each entry, which is 150 ms by default, so that tests
  // with many entries stay fast.
  engine.SetEntryPause(std::chrono::milliseconds(0));
  // The engine asks once per entry, before running it. With stopAfterProceeds = 1, the first
  // answer leaves goOn alone; at the second, the size is 2 > 1, so that entry and every later one
  // are refused.
  engine.OnProceedKey = [&](const std::wstring& text, bool& goOn) {
    events.proceeds.push_back(text);
    if (stopAfterProceeds >= 0 && static_cast<int>(events.proceeds.size()) > stopAfterProceeds) goOn = false;
  };
  engine.OnKeyFound = [&](RegRoot root, const std::wstring& path, const std::wstring& name) {
    events.finds.push_back(RootName(root) + L"|" + path + L"|" + name);
  };
  engine.OnKeyValueFound = [&](RegRoot root, const std::wstring& path, const std::wstring& value) {
    events.finds.push_back(RootName(root) + L"|" + path + L"|" + value);
  };
  engine.SetOnFinish([&](TCustomScanner*) {
    ++events.finishes;
    ::SetEvent(done.get());
  });
  // Start runs the entries on the engine's own thread, so every event below arrives from that
  // thread.
  EXPECT_TRUE(engine.Start());
  // Allows 60 seconds; a timeout fails the test rather than leaving it hanging.
  EXPECT_EQ(::WaitForSingleObject(done.get(), 60000), WAIT_OBJECT_0);
  // The thread has already finished its work here; Stop only collects it, so its result is
  // ignored.
  static_cast<void>(engine.Stop());  // collects the ended thread
  return events;
}

class RegScannerWinTest : public ::testing::Test {
 protected:
  // Each test gets its own key below Software\NaloZerArezTest, made unique by Unique().
  void SetUp() override {
    base_ = L"Software\\NaloZerArezTest\\RegScanner-" + Unique();
    user_ = std::make_unique<ScratchKey>(HKEY_CURRENT_USER, base_);
    ASSERT_TRUE(user_->ok());
  }
  // The scratch key is released first. RegDeleteKeyW removes only a key without subkeys, so the
  // shared parent stays in place while a key from another run still lies below it.
  void TearDown() override {
    user_.reset();
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\NaloZerArezTest");
  }

  // A new engine for each run, so entries added in one case never carry over into the next.
  std::unique_ptr<TCustomRegScanner> Engine() {
    return std::make_unique<TCustomRegScanner>(nullptr, IsWow64(), true);
  }

  std::wstring base_;
  std::unique_ptr<ScratchKey> user_;
};

// Checks that the prefix matches the one the test run expects, so the view-dependent tests below
// check the right branch.
TEST_F(RegScannerWinTest, PrefixMatchesTheRunningPrefix) { EXPECT_EQ(IsWow64(), ExpectWow64()); }

TEST_F(RegScannerWinTest, KeyKindsOverARealTree) {
  // Builds keys that separate the kinds: Foo2 is not equal to Foo, abab contains ab but not only
  // at its end, Empty has no subkeys, and Deep lies three levels down.
  for (const wchar_t* k : {L"S\\foo", L"S\\Foo2", L"S\\abab", L"S\\xab", L"S\\Devices\\Dev1", L"S\\Devices\\Dev2",
                           L"S\\Empty", L"S\\a\\b\\Deep", L"S\\Gr\u00f6\u00dfe"}) {
    ASSERT_NE(user_->Key(k), nullptr);
  }
  const std::wstring s = base_ + L"\\S";
  struct Case {
    TRegScanKind kind;
    const wchar_t* pattern;
    std::vector<std::wstring> finds;  // path below s + "|" + name
  };
  // For keys, rskWCardValueContent and rskSubKeysOrValues never match, so those two cases expect
  // no finds even though the tree is full of keys.
  const Case cases[] = {
      {rskSame, L"Foo", {L"\\|foo"}},
      {rskWCardPostfix, L"ab", {L"\\|xab"}},
      {rskSameSubReturn, L"DEVICES", {L"\\DEVICES\\|Dev1", L"\\DEVICES\\|Dev2"}},
      {rskSameSubReturn, L"Empty", {}},
      {rskSubSame, L"deep", {L"\\a\\b\\|Deep"}},
      {rskWCard, L"\u00d6", {L"\\|Gr\u00f6\u00dfe"}},
      {rskWCardValueContent, L"foo", {}},
      {rskSubKeysOrValues, L"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(std::wstring(L"kind ") + std::to_wstring(c.kind) + L" " + c.pattern));
    auto engine = Engine();
    ASSERT_TRUE(engine->Add(rstKey, RegRoot::CurrentUser, s, c.pattern, c.kind));
    const Events events = RunEngine(*engine);
    std::vector<std::wstring> expected;
    // A find names the key the match lies under, with a trailing delimiter, followed by the
    // matched name.
    for (const std::wstring& f : c.finds) expected.push_back(L"HKCU|" + s + f);
    EXPECT_EQ(events.finds, expected);
    // Exactly one proceed per entry, written with the full root name, whether or not anything was
    // found.
    EXPECT_EQ(events.proceeds, std::vector<std::wstring>{L"HKEY_CURRENT_USER\\" + s});
    EXPECT_EQ(events.finishes, 1);
  }
}

// Covers every value type the scanner formats, a value exactly at the 1024-byte read limit, one
// byte over it, and a name with letters beyond ASCII.
TEST_F(RegScannerWinTest, ValueTypesSizesAndNames) {
  const std::vector<uint8_t> five = {0x01, 0xAB, 0x02, 0xCD, 0x03};
  const DWORD number = 1031;
  // In memory the bytes are 07 04 00 00. Read as big-endian they give 0x07040000 = 117702656,
  // which is the text expected for Big.
  const DWORD big = 0x00000407;  // stored as is, read in big-endian order
  const uint64_t quad = 5;
  // Two strings, each ending in a null, plus the closing null; only the first string, "one",
  // appears in the find text.
  const wchar_t multi[] = L"one\0two\0";
  const std::vector<uint8_t> limit(1024, 0x11);
  const std::vector<uint8_t> over(1025, 0x22);
  ASSERT_TRUE(user_->SetText(L"V", L"nwcan", L"4.2.0.118"));
  // 26 bytes covers "%SystemRoot%", which is 12 characters plus its null, times 2 bytes each; the
  // text is expected back unexpanded.
  ASSERT_TRUE(user_->Set(L"V", L"Expand", REG_EXPAND_SZ, L"%SystemRoot%", 26));
  ASSERT_TRUE(user_->Set(L"V", L"Multi", REG_MULTI_SZ, multi, sizeof multi));
  ASSERT_TRUE(user_->Set(L"V", L"Five", REG_BINARY, five.data(), five.size()));
  ASSERT_TRUE(user_->Set(L"V", L"Number", REG_DWORD, &number, 4));
  ASSERT_TRUE(user_->Set(L"V", L"Big", REG_DWORD_BIG_ENDIAN, &big, 4));
  ASSERT_TRUE(user_->Set(L"V", L"Quad", REG_QWORD, &quad, 8));
  ASSERT_TRUE(user_->Set(L"V", L"Limit", REG_BINARY, limit.data(), limit.size()));
  ASSERT_TRUE(user_->Set(L"V", L"Over", REG_BINARY, over.data(), over.size()));
  ASSERT_TRUE(user_->SetText(L"V", L"Stra\u00dfe", L"\u00c4pfel nwcan"));
  // Sits in a subkey, so a value search of V must not report it.
  ASSERT_TRUE(user_->SetText(L"V\\Sub", L"nwcan", L"not searched"));

  const std::wstring v = base_ + L"\\V";
  // Every find of this test shares the prefix "HKCU|<base>\V\|".
  const std::wstring p = L"HKCU|" + v + L"\\|";
  // The finds of one entry, sorted: the registry decides the order of values.
  const auto finds = [&](const std::wstring& pattern, TRegScanKind kind) {
    auto engine = Engine();
    EXPECT_TRUE(engine->Add(rstValue, RegRoot::CurrentUser, v, pattern, kind));
    std::vector<std::wstring> found = RunEngine(*engine).finds;
    std::sort(found.begin(), found.end());
    return found;
  };
  std::wstring limitText;
  // Binary data is expected as lowercase hex bytes joined by single spaces, so the 1024 bytes give
  // "11 11 … 11".
  for (size_t i = 0; i < limit.size(); ++i) limitText += i == 0 ? L"11" : L" 11";
  std::vector<std::wstring> all = {
      p + L"nwcan = 4.2.0.118", p + L"Expand = %SystemRoot%", p + L"Multi = one", p + L"Five = 01 ab 02 cd",
      p + L"Number = 1031", p + L"Big = 117702656", p + L"Quad = ", p + L"Limit = " + limitText,
      p + L"Stra\u00dfe = \u00c4pfel nwcan"};
  std::sort(all.begin(), all.end());
  // An empty pattern with rskSubKeysOrValues lists every readable value of V.
  EXPECT_EQ(finds(L"", rskSubKeysOrValues), all) << "Over (1025 bytes) is left out, Sub is not searched";
  EXPECT_EQ(finds(L"NWCAN", rskSame), std::vector<std::wstring>{p + L"nwcan = 4.2.0.118"});
  EXPECT_EQ(finds(L"NWCAN", rskWCardValueContent), std::vector<std::wstring>{p + L"Stra\u00dfe = \u00c4pfel nwcan"})
      << "the data decides, not the name";
  EXPECT_EQ(finds(L"Over", rskSame), std::vector<std::wstring>{});
  // The wildcard kinds lower-case letters beyond ASCII too, yet a postfix has to sit at the end of
  // the name.
  EXPECT_EQ(finds(L"\u00df", rskWCardPostfix), std::vector<std::wstring>{}) << "Stra\u00dfe ends with e";
  // "STRAß" lower-cased becomes "straß", which is a prefix of "straße", so the value is found.
  EXPECT_EQ(finds(L"STRA\u00df", rskWCardPrefix), std::vector<std::wstring>{p + L"Stra\u00dfe = \u00c4pfel nwcan"});
}

// Entries are grouped by root in the order each root first appears: both HKLM entries run before
// the HKCU one, even though HKCU was added second.
TEST_F(RegScannerWinTest, RootsInTheOrderTheyFirstOccurAndTheEntryTexts) {
  auto engine = Engine();
  ASSERT_TRUE(engine->Add(rstKey, RegRoot::LocalMachine, L"SYSTEM\\NoSuchKey-" + Unique(), L"x", rskSame));
  ASSERT_TRUE(engine->Add(rstKey, RegRoot::CurrentUser, base_, L"y", rskSame));
  ASSERT_TRUE(engine->Add(rstValue, RegRoot::LocalMachine, L"SYSTEM", L"z", rskSame));
  // Valid kinds run from 0 to 11; 12 and -1 are both refused and are not counted.
  EXPECT_FALSE(engine->Add(rstKey, RegRoot::CurrentUser, base_, L"w", 12)) << "kinds end at 11";
  EXPECT_FALSE(engine->Add(rstKey, RegRoot::CurrentUser, base_, L"w", -1));
  EXPECT_EQ(engine->Data().ItemCount(), 3);
  const Events events = RunEngine(*engine);
  ASSERT_EQ(events.proceeds.size(), 3u);
  // The first 26 characters are "HKEY_LOCAL_MACHINE\SYSTEM\"; the rest is the unique missing name,
  // which still raises a proceed but finds nothing.
  EXPECT_EQ(events.proceeds[0].substr(0, 26), L"HKEY_LOCAL_MACHINE\\SYSTEM\\");
  EXPECT_EQ(events.proceeds[1], L"HKEY_LOCAL_MACHINE\\SYSTEM");
  EXPECT_EQ(events.proceeds[2], L"HKEY_CURRENT_USER\\" + base_);
  EXPECT_TRUE(events.finds.empty());
}

// Three identical entries, where the proceed handler refuses the second. Only the first entry
// searches, and the run still finishes exactly once.
TEST_F(RegScannerWinTest, ProceedAnswerStopsBeforeTheNextEntry) {
  ASSERT_NE(user_->Key(L"K"), nullptr);
  auto engine = Engine();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine->Add(rstKey, RegRoot::CurrentUser, base_, L"K", rskSame));
  const Events events = RunEngine(*engine, 1);
  EXPECT_EQ(events.proceeds.size(), 2u);
  EXPECT_EQ(events.finds.size(), 1u) << "the first entry ran, the second was refused";
  EXPECT_EQ(events.finishes, 1);
}

// RunEngine is not used here, so the default pause stays in effect for both entries.
TEST_F(RegScannerWinTest, PauseBeforeEachEntry) {
  auto engine = Engine();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(engine->Add(rstKey, RegRoot::CurrentUser, base_, L"K", rskSame));
  EXPECT_EQ(TCustomRegScanner::kEntryPause, std::chrono::milliseconds(150));
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  engine->SetOnFinish([&](TCustomScanner*) { ::SetEvent(done.get()); });
  // The clock starts before Start, so the measured time covers both pauses.
  const ULONGLONG start = ::GetTickCount64();
  ASSERT_TRUE(engine->Start());
  ASSERT_EQ(::WaitForSingleObject(done.get(), 60000), WAIT_OBJECT_0);
  // Generous bound only: two pauses of 150 ms cannot take less than about 300 ms.
  EXPECT_GE(::GetTickCount64() - start, 280u);
}

// Checks that a key the registry refuses to open is passed over without error, while a match 52
// levels below a readable branch is still found.
TEST_F(RegScannerWinTest, DeniedAndDeepKeys) {
  // A key whose security descriptor grants nobody anything, beside a 50-level chain.
  std::wstring chain = L"D\\Open";
  // Builds Open\L0…\L49, so Target lies 52 levels below D.
  for (int i = 0; i < 50; ++i) chain += L"\\L" + std::to_wstring(i);
  ASSERT_NE(user_->Key(chain + L"\\Target"), nullptr);
  HKEY denied = user_->Key(L"D\\Denied");
  ASSERT_NE(denied, nullptr);
  ASSERT_NE(user_->Key(L"D\\Denied\\Target"), nullptr);
  // sizeof ACL covers only the header, which is enough for an ACL with no entries, so it grants no
  // access to anyone.
  ACL empty;
  ASSERT_TRUE(::InitializeAcl(&empty, sizeof empty, ACL_REVISION));
  // The protected flag stops inherited entries from the parent from reopening the key.
  ASSERT_EQ(::SetSecurityInfo(denied, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &empty, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  HKEY probe = nullptr;
  // Checks beforehand that the registry really refuses a read of the key.
  const LSTATUS refused = ::RegOpenKeyExW(HKEY_CURRENT_USER, (base_ + L"\\D\\Denied").c_str(), 0, KEY_READ, &probe);
  if (probe) ::RegCloseKey(probe);
  ASSERT_EQ(refused, ERROR_ACCESS_DENIED) << "the registry must refuse the key for this test to mean anything";

  auto engine = Engine();
  ASSERT_TRUE(engine->Add(rstKey, RegRoot::CurrentUser, base_ + L"\\D", L"target", rskSubSame));
  ASSERT_TRUE(engine->Add(rstKey, RegRoot::CurrentUser, base_ + L"\\D\\Denied", L"target", rskSame));
  ASSERT_TRUE(engine->Add(rstValue, RegRoot::CurrentUser, base_ + L"\\D\\Denied", L"", rskSubKeysOrValues));
  const Events events = RunEngine(*engine);
  // The descending search finds only the deep Target. Neither entry on Denied itself, the key
  // search nor the value search, adds a find.
  EXPECT_EQ(events.finds, std::vector<std::wstring>{L"HKCU|" + base_ + L"\\" + chain + L"\\|Target"});

  // The denied key must be removable again.
  ACL* none = nullptr;
  ::SetNamedSecurityInfoW(const_cast<wchar_t*>((L"CURRENT_USER\\" + base_ + L"\\D\\Denied").c_str()), SE_REGISTRY_KEY,
                          DACL_SECURITY_INFORMATION, nullptr, nullptr, none, nullptr);
}

// HKEY_LOCAL_MACHINE\SOFTWARE entries are searched in both views by a 32-bit process on 64-bit
// Windows; finds of the 32-bit view are named where they lie, below WOW6432Node.
TEST_F(RegScannerWinTest, BothViewsOfLocalMachineSoftware) {
  // The same relative path is used in both views of HKEY_LOCAL_MACHINE.
  const std::wstring rel = L"SOFTWARE\\NaloZerArezTest-" + Unique();
  ScratchKey own(HKEY_LOCAL_MACHINE, rel);
  ASSERT_TRUE(own.ok());
  ASSERT_NE(own.Key(L"X"), nullptr);
  ASSERT_TRUE(own.SetText(L"X", L"Where", L"own view"));
  std::unique_ptr<ScratchKey> native;
  if (IsWow64()) {
    // On WOW64, KEY_WOW64_64KEY writes the copy into the native 64-bit view, with its own value
    // text, so finds from the two views can be told apart.
    native = std::make_unique<ScratchKey>(HKEY_LOCAL_MACHINE, rel, KEY_WOW64_64KEY);
    ASSERT_TRUE(native->ok());
    ASSERT_NE(native->Key(L"X"), nullptr);
    ASSERT_TRUE(native->SetText(L"X", L"Where", L"64-bit view"));
  }
  auto engine = Engine();
  ASSERT_TRUE(engine->Add(rstKey, RegRoot::LocalMachine, rel, L"x", rskSame));
  ASSERT_TRUE(engine->Add(rstValue, RegRoot::LocalMachine, rel + L"\\X", L"Where", rskSame));
  const Events events = RunEngine(*engine);
  // Skips the 9 characters of "SOFTWARE\" so the rest can be placed after "Software\WOW6432Node\".
  const std::wstring tail = rel.substr(9);  // below "SOFTWARE\"
  std::vector<std::wstring> expected;
  if (IsWow64()) {
    // For each entry, the 32-bit view is reported first and the native one second, and the key
    // entry finishes before the value entry starts.
    expected = {L"HKLM|Software\\WOW6432Node\\" + tail + L"\\|X", L"HKLM|" + rel + L"\\|X",
                L"HKLM|Software\\WOW6432Node\\" + tail + L"\\X\\|Where = own view",
                L"HKLM|" + rel + L"\\X\\|Where = 64-bit view"};
  } else {
    // With only one view, no WOW6432Node path appears.
    expected = {L"HKLM|" + rel + L"\\|X", L"HKLM|" + rel + L"\\X\\|Where = own view"};
  }
  EXPECT_EQ(events.finds, expected);
}

// Checks that the lookup ignores letter case in both names, uses the native view first, falls back
// to the 32-bit view, reads raw data and leaves out values over the read limit.
TEST_F(RegScannerWinTest, ReadUninstallValuePrefersTheNativeView) {
  const std::wstring uninstall = TCustomRegScanner::kUninstallKey;
  const std::wstring product = L"{NaloZerArezTest-" + Unique() + L"}";
  const std::wstring onlyOwn = L"{NaloZerArezTestOwn-" + Unique() + L"}";
  ScratchKey own(HKEY_LOCAL_MACHINE, uninstall + L"\\" + product);
  ScratchKey ownOnly(HKEY_LOCAL_MACHINE, uninstall + L"\\" + onlyOwn);
  ASSERT_TRUE(own.ok() && ownOnly.ok());
  ASSERT_TRUE(own.SetText(L"", L"DisplayVersion", L"1.0.0.1"));
  ASSERT_TRUE(ownOnly.SetText(L"", L"DisplayVersion", L"3.0.0.3"));
  const DWORD language = 1031;
  ASSERT_TRUE(ownOnly.Set(L"", L"Language", REG_DWORD, &language, 4));
  const std::vector<uint8_t> over(1025, 0x41);
  ASSERT_TRUE(ownOnly.Set(L"", L"Over", REG_BINARY, over.data(), over.size()));
  std::unique_ptr<ScratchKey> native;
  if (IsWow64()) {
    native = std::make_unique<ScratchKey>(HKEY_LOCAL_MACHINE, uninstall + L"\\" + product, KEY_WOW64_64KEY);
    ASSERT_TRUE(native->ok());
    ASSERT_TRUE(native->SetText(L"", L"DisplayVersion", L"2.0.0.2"));
  }
  auto engine = Engine();
  std::wstring text;
  // The product is upper-cased and the value name lower-cased, yet both are still found.
  EXPECT_TRUE(engine->ReadUninstallValue(UpperCase(product), L"displayversion", text));
  EXPECT_EQ(text, IsWow64() ? L"2.0.0.2" : L"1.0.0.1");
  // After a lookup, the engine reports the uninstall key as its root and subkey.
  EXPECT_EQ(engine->RootKey(), RegRoot::LocalMachine);
  EXPECT_EQ(engine->SubKey(), uninstall);
  // onlyOwn has no native copy, so it is found only through the fallback to the 32-bit view.
  EXPECT_TRUE(engine->ReadUninstallValue(onlyOwn, L"DisplayVersion", text)) << "the 32-bit view after the 64-bit one";
  EXPECT_EQ(text, L"3.0.0.3");
  EXPECT_TRUE(engine->ReadUninstallValue(onlyOwn, L"Language", text));
  // The DWORD bytes 07 04 00 00 are read as raw UTF-16: one character 0x0407, with the trailing
  // zero dropped.
  EXPECT_EQ(text, std::wstring(1, static_cast<wchar_t>(0x0407)));
  // Over is 1025 bytes, one past the read limit, so the lookup fails and leaves the text empty.
  EXPECT_FALSE(engine->ReadUninstallValue(onlyOwn, L"Over", text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(engine->ReadUninstallValue(onlyOwn, L"Missing", text));
  EXPECT_FALSE(engine->ReadUninstallValue(L"{NoSuchProduct}", L"DisplayVersion", text));
}

// Checks the registry scanner: its kind, the default key and value kinds of its engine, and that
// Add goes through the same kind check.
TEST(RegScannerKind, ScannerOfKindRegistry) {
  TRegScanner scanner(nullptr, IsWow64(), true);
  EXPECT_EQ(scanner.Kind(), stRegistry);
  EXPECT_EQ(scanner.Engine().KindKey(), rskSubSame);
  EXPECT_EQ(scanner.Engine().KindValue(), rskSubSame);
  EXPECT_TRUE(scanner.Add(rstValue, RegRoot::CurrentUser, L"Software", L"x", 11));
  EXPECT_FALSE(scanner.Add(rstValue, RegRoot::CurrentUser, L"Software", L"x", 99));
  EXPECT_EQ(scanner.Engine().Data().ItemCount(), 1);
  // InitPath is expected to throw for a registry scanner.
  EXPECT_THROW(scanner.InitPath(), std::exception) << "a registry scanner has no file engine";
}

}  // namespace
}  // namespace nalo
