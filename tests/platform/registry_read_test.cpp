/*
 * Exercises the registry reading helpers against real keys. Each fixture creates a scratch key
 * named with the process id, writes values of chosen types and byte sizes with the raw API, and
 * checks the text, number, subkey list or handle the helpers give back, including their defaults
 * for missing, oversized or malformed data. The final bool of the read helpers selects the
 * registry view: in the WOW64 tests, false sees what was written through KEY_WOW64_32KEY and true
 * sees what was written through KEY_WOW64_64KEY. Those view tests work under HKLM and are skipped
 * unless the process runs under WOW64.
 */
#include "platform/registry_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/registry_roots.h"
#include "platform/wow64_fs.h"
#include "platform_logic/registry_data.h"

namespace nalo {
namespace {

std::wstring ScratchName(const wchar_t* what) {
  // Appending the process id keeps apart the scratch keys of test processes that run at once; for
  // example, RegRead with id 4242 gives RegRead4242.
  return std::wstring(what) + std::to_wstring(::GetCurrentProcessId());
}

void SetValue(HKEY key, const wchar_t* name, DWORD type, const void* data, size_t size) {
  // The size is in bytes and is passed on as given, so callers decide whether a terminator is
  // stored. An ASSERT inside a void helper only leaves this helper, and the calling test goes on
  // after a failed write.
  ASSERT_EQ(ERROR_SUCCESS,
            ::RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)));
}

void SetText(HKEY key, const wchar_t* name, DWORD type, const std::wstring& text) {
  // Stores the terminator as well: for L"123" that is (3 + 1) * 2 = 8 bytes.
  SetValue(key, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// Scratch key below HKCU\Software\NaloTest, removed with everything below it.
class RegistryReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = L"Software\\NaloTest\\" + ScratchName(L"RegRead");
    // Creates the scratch key, or opens it if a previous run left it behind; key_ holds the handle
    // that the tests write through.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                               nullptr, key_.put(), nullptr));
  }
  void TearDown() override {
    // The fixture's own handle is released before the tree is deleted, and the shared parent is
    // handled last.
    key_.reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\NaloTest");  // only when empty
  }
  HKEY key() const { return key_.get(); }
  std::wstring Read(const wchar_t* name) const {
    // Uses the view flag false and the marker <default>, so a result equal to the marker means the
    // helper fell back to its default.
    return RegReadText(HKEY_CURRENT_USER, path_, name, L"<default>", false);
  }

  std::wstring path_;
  UniqueHkey key_;
};

TEST_F(RegistryReadTest, TextOfEveryValueType) {
  SetText(key(), L"sz", REG_SZ, L"Hello \u00C4");
  SetText(key(), L"expand", REG_EXPAND_SZ, L"%SystemRoot%\\inf");
  const wchar_t multi[] = L"first\0second\0";
  SetValue(key(), L"multi", REG_MULTI_SZ, multi, sizeof(multi));
  const BYTE five[] = {0x01, 0xAB, 0x00, 0xFF, 0x7E};
  SetValue(key(), L"binary5", REG_BINARY, five, sizeof(five));
  const DWORD dword = 0xFFFFFFFE;
  SetValue(key(), L"dword", REG_DWORD, &dword, sizeof(dword));
  const BYTE big[] = {0x00, 0x00, 0x01, 0x02};
  SetValue(key(), L"dwordBE", REG_DWORD_BIG_ENDIAN, big, sizeof(big));
  const ULONGLONG qword = 5;
  SetValue(key(), L"qword", REG_QWORD, &qword, sizeof(qword));
  SetValue(key(), L"none", REG_NONE, nullptr, 0);
  // A REG_SZ with zero bytes has no terminator at all; it must read as empty, not as the default.
  SetValue(key(), L"emptySz", REG_SZ, nullptr, 0);
  const BYTE two[] = {0x34, 0x12};
  // Two bytes are too few for a REG_DWORD, so this value has no number to show.
  SetValue(key(), L"shortDword", REG_DWORD, two, sizeof(two));
  const wchar_t unterminated[] = {L'a', L'b', L'c'};
  // Three characters without a terminator: the reader must stop at the stored length.
  SetValue(key(), L"unterminated", REG_SZ, unterminated, sizeof(unterminated));

  EXPECT_EQ(L"Hello \u00C4", Read(L"sz"));
  EXPECT_EQ(L"%SystemRoot%\\inf", Read(L"expand"));
  // Only the first string of a REG_MULTI_SZ comes back.
  EXPECT_EQ(L"first", Read(L"multi"));
  // Binary values read as lowercase two-digit hex bytes separated by single spaces.
  EXPECT_EQ(L"01 ab 00 ff", Read(L"binary5"));
  // REG_DWORD is read as signed: 0xFFFFFFFE gives -2.
  EXPECT_EQ(L"-2", Read(L"dword"));
  // The big-endian bytes 00 00 01 02 make 0x0102 = 1 * 256 + 2 = 258.
  EXPECT_EQ(L"258", Read(L"dwordBE"));
  // A REG_QWORD has no text form and reads as empty, unlike a missing value, which yields the
  // default.
  EXPECT_EQ(L"", Read(L"qword"));
  EXPECT_EQ(L"", Read(L"none"));
  EXPECT_EQ(L"", Read(L"emptySz"));
  EXPECT_EQ(L"", Read(L"shortDword"));
  EXPECT_EQ(L"abc", Read(L"unterminated"));
  // A missing value, a missing key and a null root all give the default.
  EXPECT_EQ(L"<default>", Read(L"missing"));
  EXPECT_EQ(L"<default>", RegReadText(HKEY_CURRENT_USER, path_ + L"\\Missing", L"sz", L"<default>", false));
  EXPECT_EQ(L"<default>", RegReadText(nullptr, path_, L"sz", L"<default>", false));
  // The default value of the key (empty name) is a value like any other.
  SetText(key(), L"", REG_SZ, L"unnamed");
  EXPECT_EQ(L"unnamed", Read(L""));
}

TEST_F(RegistryReadTest, ValuesOverTheBufferReadAsDefault) {
  // Binary values are held to the same 1024-byte buffer as text: 1024 bytes still read, 1025 fall
  // back to the default.
  const std::vector<BYTE> exact(1024, 0x11);
  const std::vector<BYTE> over(1025, 0x11);
  SetValue(key(), L"exact", REG_BINARY, exact.data(), exact.size());
  SetValue(key(), L"over", REG_BINARY, over.data(), over.size());
  // 511 characters and the terminator fill 1024 bytes; one more does not fit.
  SetText(key(), L"text511", REG_SZ, std::wstring(511, L'x'));
  SetText(key(), L"text512", REG_SZ, std::wstring(512, L'x'));
  SetText(key(), L"huge", REG_SZ, std::wstring(100000, L'y'));

  // 1024 bytes as hex come to 1024 * 2 digits plus 1023 spaces = 3071 characters.
  EXPECT_EQ(1024u * 3 - 1, Read(L"exact").size());
  EXPECT_EQ(L"<default>", Read(L"over"));
  EXPECT_EQ(std::wstring(511, L'x'), Read(L"text511"));
  EXPECT_EQ(L"<default>", Read(L"text512"));
  // A value far over the buffer also gives the default, not a truncated text.
  EXPECT_EQ(L"<default>", Read(L"huge"));
  // RegReadKeyText on a key that is already open keeps the same limit, and a null key gives the
  // default.
  EXPECT_EQ(L"<default>", RegReadKeyText(key(), L"huge", L"<default>"));
  EXPECT_EQ(std::wstring(511, L'x'), RegReadKeyText(key(), L"text511", L"<default>"));
  EXPECT_EQ(L"<default>", RegReadKeyText(nullptr, L"text511", L"<default>"));
}

TEST_F(RegistryReadTest, Integers) {
  const DWORD answer = 42;
  SetValue(key(), L"dword", REG_DWORD, &answer, sizeof(answer));
  // The DWORD holds the two's complement of 5, which RegReadInteger must give back as -5.
  const DWORD minusFive = static_cast<DWORD>(-5);
  SetValue(key(), L"negative", REG_DWORD, &minusFive, sizeof(minusFive));
  SetText(key(), L"text", REG_SZ, L"123");
  SetText(key(), L"notNumber", REG_SZ, L"12a");
  SetText(key(), L"blank", REG_SZ, L"");
  SetText(key(), L"overflow", REG_SZ, L"99999999999");
  const BYTE bytes[] = {1, 2};
  SetValue(key(), L"binary", REG_BINARY, bytes, sizeof(bytes));
  struct Case {
    const wchar_t* name;
    int expected;
  };
  // Text is parsed only as a whole decimal number: trailing letters, an empty string or a value
  // beyond int range give the default 7, and binary data is not converted.
  const Case cases[] = {{L"dword", 42},     {L"negative", -5}, {L"text", 123},  {L"notNumber", 7},
                        {L"blank", 7},      {L"overflow", 7},  {L"binary", 7},  {L"missing", 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, RegReadInteger(HKEY_CURRENT_USER, path_, c.name, 7, false)) << c.name;
  }
  EXPECT_EQ(7, RegReadInteger(HKEY_CURRENT_USER, path_ + L"\\Missing", L"dword", 7, false));
}

TEST_F(RegistryReadTest, SubKeyNames) {
  // Alp is shorter than the prefix alpha and must not match it; Beta gets no subkeys, for the
  // empty-key case below.
  for (const wchar_t* name : {L"AlphaOne", L"alphaTwo", L"Beta", L"Alp"}) {
    UniqueHkey sub;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(key(), name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.put(), nullptr));
  }
  const std::wstring empty = path_ + L"\\Beta";
  auto sorted = [](std::vector<std::wstring> v) {
    std::sort(v.begin(), v.end());
    return v;
  };

  // The list starts with a stale entry to show that each call replaces the content instead of
  // appending to it.
  std::vector<std::wstring> list{L"stale"};
  // Prefix matching ignores case: ALPHA finds both AlphaOne and alphaTwo.
  EXPECT_TRUE(RegGetSubKeyNames(HKEY_CURRENT_USER, path_, L"ALPHA", &list, false, false));
  EXPECT_EQ((std::vector<std::wstring>{L"AlphaOne", L"alphaTwo"}), sorted(list));

  // With the fifth argument true, each name comes back as a full path below the root.
  EXPECT_TRUE(RegGetSubKeyNames(HKEY_CURRENT_USER, path_, L"alpha", &list, true, false));
  EXPECT_EQ((std::vector<std::wstring>{path_ + L"\\AlphaOne", path_ + L"\\alphaTwo"}), sorted(list));

  // An empty prefix matches every subkey.
  EXPECT_TRUE(RegGetSubKeyNames(HKEY_CURRENT_USER, path_, L"", &list, false, false));
  EXPECT_EQ((std::vector<std::wstring>{L"Alp", L"AlphaOne", L"Beta", L"alphaTwo"}), sorted(list));

  // No match gives false and an empty list, as do a key without subkeys and a missing key below.
  EXPECT_FALSE(RegGetSubKeyNames(HKEY_CURRENT_USER, path_, L"Gamma", &list, false, false));
  EXPECT_TRUE(list.empty());

  list = {L"stale"};
  EXPECT_FALSE(RegGetSubKeyNames(HKEY_CURRENT_USER, empty, L"", &list, false, false));
  EXPECT_TRUE(list.empty());

  list = {L"stale"};
  EXPECT_FALSE(RegGetSubKeyNames(HKEY_CURRENT_USER, path_ + L"\\Missing", L"", &list, false, false));
  EXPECT_TRUE(list.empty());

  // Without a list to fill, the call gives false.
  EXPECT_FALSE(RegGetSubKeyNames(HKEY_CURRENT_USER, path_, L"", nullptr, false, false));
}

TEST_F(RegistryReadTest, HugeAndEmptyNames) {
  const std::wstring huge(100000, L'k');
  // Key paths and value names of 100000 characters must give the default or false, not an error.
  EXPECT_EQ(L"d", RegReadText(HKEY_CURRENT_USER, huge, L"v", L"d", false));
  EXPECT_EQ(L"d", RegReadText(HKEY_CURRENT_USER, path_, huge, L"d", true));
  EXPECT_EQ(3, RegReadInteger(HKEY_CURRENT_USER, path_ + L"\\" + huge, L"v", 3, false));
  std::vector<std::wstring> list{L"stale"};
  EXPECT_FALSE(RegGetSubKeyNames(HKEY_CURRENT_USER, huge, L"", &list, true, false));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(RegGetSubKeyNames(HKEY_CURRENT_USER, path_, huge, &list, false, false));
  UniqueHkey key;
  EXPECT_FALSE(RegOpenKeyForRead(nullptr, path_, KEY_READ, key));
  EXPECT_FALSE(RegOpenKeyForRead(HKEY_CURRENT_USER, huge, KEY_READ, key));
}

TEST_F(RegistryReadTest, OpenCountAndClose) {
  for (const wchar_t* name : {L"One", L"Two"}) {
    UniqueHkey sub;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(key(), name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.put(), nullptr));
  }
  SetText(key(), L"a", REG_SZ, L"1");
  SetText(key(), L"b", REG_SZ, L"2");
  SetText(key(), L"c", REG_SZ, L"3");

  UniqueHkey opened;
  ASSERT_TRUE(RegOpenKeyForRead(HKEY_CURRENT_USER, path_, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, opened));
  DWORD subKeys = 99, values = 99;
  // The counts start at 99 so the test can see that they are overwritten: two subkeys and three
  // values.
  ASSERT_TRUE(RegGetKeyCounts(opened.get(), subKeys, values));
  EXPECT_EQ(2u, subKeys);
  EXPECT_EQ(3u, values);
  EXPECT_EQ(L"2", RegReadKeyText(opened.get(), L"b", L""));
  // RegCloseKeyHandle closes the key and empties the holder, which then tests false.
  RegCloseKeyHandle(opened);
  EXPECT_FALSE(opened);

  UniqueHkey untouched;
  // A failed open leaves the holder empty.
  EXPECT_FALSE(RegOpenKeyForRead(HKEY_CURRENT_USER, path_ + L"\\Missing", KEY_QUERY_VALUE, untouched));
  EXPECT_FALSE(untouched);
  subKeys = values = 99;
  // With a null key, the counts are left as they were.
  EXPECT_FALSE(RegGetKeyCounts(nullptr, subKeys, values));
  EXPECT_EQ(99u, subKeys);
}

// Both registry views as the 32-bit program sees them on 64-bit Windows.
class RegistryViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two views differ only for a 32-bit process on 64-bit Windows, so everywhere else these
    // tests are skipped.
    if (!IsWow64()) GTEST_SKIP() << "not under WOW64";
    name_ = ScratchName(L"View");
  }
  void TearDown() override {
    // Cleans up in each view on its own, because the same path names different keys in the two
    // views.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      UniqueHkey parent;
      if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\NaloTest", 0, KEY_ALL_ACCESS | view, parent.put()) ==
          ERROR_SUCCESS) {
        ::RegDeleteTreeW(parent.get(), name_.c_str());
        DWORD subKeys = 0, values = 0;
        // The shared parent is deleted only when it has no subkeys and no values left, so scratch
        // keys of other processes survive; its handle is released before the delete.
        const bool empty = RegGetKeyCounts(parent.get(), subKeys, values) && subKeys == 0 && values == 0;
        parent.reset();
        if (empty) ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\NaloTest", view, 0);
      }
    }
  }
  void Write(REGSAM view, const std::wstring& value) {
    UniqueHkey key;
    const std::wstring path = L"Software\\NaloTest\\" + name_;
    // The view bit chosen by the caller decides which of the two keys is created.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                               KEY_ALL_ACCESS | view, nullptr, key.put(), nullptr));
    SetText(key.get(), L"Written", REG_SZ, value);
  }
  std::wstring name_;
};

TEST_F(RegistryViewTest, ThirtyTwoBitValueIsBelowWow6432NodeInTheSixtyFourBitView) {
  Write(KEY_WOW64_32KEY, L"from 32");
  const std::wstring path = L"Software\\NaloTest\\" + name_;
  // Maps the path to where a 32-bit write lands as seen from the 64-bit view, with WOW6432Node
  // inserted after Software.
  const std::wstring nodePath = Wow64RegistryPath(HKEY_LOCAL_MACHINE, path, RegReadAccessMask(false));
  EXPECT_EQ(L"Software\\WOW6432Node\\NaloTest\\" + name_, nodePath);

  // The value is seen through the plain path in the 32-bit view and through the node path in the
  // 64-bit view, but not through the plain path in the 64-bit view.
  EXPECT_EQ(L"from 32", RegReadText(HKEY_LOCAL_MACHINE, path, L"Written", L"-", false));
  EXPECT_EQ(L"from 32", RegReadText(HKEY_LOCAL_MACHINE, nodePath, L"Written", L"-", true));
  EXPECT_EQ(L"-", RegReadText(HKEY_LOCAL_MACHINE, path, L"Written", L"-", true));
  std::vector<std::wstring> names;
  // Listing the node key in the 64-bit view finds the scratch key.
  EXPECT_TRUE(RegGetSubKeyNames(HKEY_LOCAL_MACHINE, L"Software\\WOW6432Node\\NaloTest", name_, &names, false, true));
  EXPECT_EQ(std::vector<std::wstring>{name_}, names);
}

TEST_F(RegistryViewTest, SixtyFourBitValueIsNotSeenInTheThirtyTwoBitView) {
  Write(KEY_WOW64_64KEY, L"from 64");
  const std::wstring path = L"Software\\NaloTest\\" + name_;
  // A value written through the 64-bit view is read only with the flag true.
  EXPECT_EQ(L"from 64", RegReadText(HKEY_LOCAL_MACHINE, path, L"Written", L"-", true));
  EXPECT_EQ(L"-", RegReadText(HKEY_LOCAL_MACHINE, path, L"Written", L"-", false));
  // RegReadInteger in the 32-bit view does not find it either and gives the default -1.
  EXPECT_EQ(-1, RegReadInteger(HKEY_LOCAL_MACHINE, path, L"Written", -1, false));
  std::vector<std::wstring> names;
  // In the 32-bit view there is no scratch key below Software\NaloTest, so listing finds nothing;
  // in the 64-bit view it is found and given as a full path.
  EXPECT_FALSE(RegGetSubKeyNames(HKEY_LOCAL_MACHINE, L"Software\\NaloTest", name_, &names, false, false));
  EXPECT_TRUE(RegGetSubKeyNames(HKEY_LOCAL_MACHINE, L"Software\\NaloTest", name_, &names, true, true));
  EXPECT_EQ(std::vector<std::wstring>{L"Software\\NaloTest\\" + name_}, names);
}

}  // namespace
}  // namespace nalo
