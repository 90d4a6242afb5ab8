/*
 * Checks the mapping between registry root handles and their names, and the rewriting of HKLM
 * Software paths into the WOW6432Node branch. It also checks ReadFromRegistryHKLM against a
 * scratch key under HKLM. The first three tests are table-driven and open only one ordinary key,
 * to show that such a key has no root name. The fixture creates its key in SetUp and removes it in
 * TearDown, and then removes the shared parent if that is empty.
 */
#include "platform/registry_roots.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "platform/unique_resource.h"
#include "support/registry_scratch_win.h"

namespace nalo {
namespace {

TEST(RegistryRoots, StrToRootKey) {
  struct Case {
    const wchar_t* text;
    HKEY root;
  };
  // Only the four-letter short forms are accepted, in any letter case.
  const Case accepted[] = {
      {L"HKCR", HKEY_CLASSES_ROOT},  {L"HKCU", HKEY_CURRENT_USER},   {L"HKLM", HKEY_LOCAL_MACHINE},
      {L"HKUS", HKEY_USERS},         {L"HKCC", HKEY_CURRENT_CONFIG}, {L"HKDD", HKEY_DYN_DATA},
      {L"HKPD", HKEY_PERFORMANCE_DATA}, {L"hklm", HKEY_LOCAL_MACHINE}, {L"HkCu", HKEY_CURRENT_USER},
  };
  for (const Case& c : accepted) {
    HKEY root = nullptr;
    EXPECT_TRUE(StrToRootKey(c.text, root)) << WideToUtf8(c.text);
    EXPECT_EQ(c.root, root) << WideToUtf8(c.text);
  }
  // Long names, three-letter forms, surrounding spaces and trailing subpaths are all refused, and
  // a refusal sets root to nullptr even when it held a root before.
  for (const wchar_t* text : {L"HKEY_LOCAL_MACHINE", L"HKU", L"", L"HKLM ", L" HKLM", L"HKLM\\Software", L"HKXX"}) {
    HKEY root = HKEY_CURRENT_USER;
    EXPECT_FALSE(StrToRootKey(text, root)) << WideToUtf8(text);
    EXPECT_EQ(nullptr, root) << WideToUtf8(text);
  }
  HKEY root = nullptr;
  EXPECT_FALSE(StrToRootKey(std::wstring(100000, L'H'), root));
}

TEST(RegistryRoots, RootKeyToStr) {
  struct Case {
    HKEY root;
    const wchar_t* longName;
    const wchar_t* shortName;
  };
  const Case cases[] = {
      {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT", L"HKCR"},
      {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER", L"HKCU"},
      {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE", L"HKLM"},
      {HKEY_USERS, L"HKEY_USERS", L"HKUS"},
      {HKEY_PERFORMANCE_DATA, L"HKEY_PERFORMANCE_DATA", L"HKPD"},
      {HKEY_CURRENT_CONFIG, L"HKEY_CURRENT_CONFIG", L"HKCC"},
      {HKEY_DYN_DATA, L"HKEY_DYN_DATA", L"HKDD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.longName, RootKeyToStr(c.root, true));
    EXPECT_EQ(c.shortName, RootKeyToStr(c.root, false));
    HKEY back = nullptr;
    // The short name converts back to the same root, so the two functions round-trip.
    EXPECT_TRUE(StrToRootKey(RootKeyToStr(c.root, false), back));
    EXPECT_EQ(c.root, back);
  }
  // A null handle, or a handle value not in the table, gives an empty name.
  EXPECT_EQ(L"", RootKeyToStr(nullptr, true));
  EXPECT_EQ(L"", RootKeyToStr(reinterpret_cast<HKEY>(static_cast<intptr_t>(0x80000007)), false));
  UniqueHkey opened;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, opened.put()));
  EXPECT_EQ(L"", RootKeyToStr(opened.get(), true));  // an open key is not a root
}

TEST(RegistryRoots, Wow64RegistryPath) {
  struct Case {
    HKEY root;
    const wchar_t* path;
    REGSAM access;
    const wchar_t* expected;
  };
  // Only HKLM paths whose first component is Software, in any case, gain WOW6432Node after it,
  // with Software then written with a capital S. An explicit KEY_WOW64_64KEY, any other root, a
  // bare Software without a backslash, Software in a later component, a longer first component and
  // an empty path all keep the path as given.
  const Case cases[] = {
      {HKEY_LOCAL_MACHINE, L"software\\Vendor\\Tool", KEY_READ, L"Software\\WOW6432Node\\Vendor\\Tool"},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor", 9, L"Software\\WOW6432Node\\Vendor"},
      {HKEY_LOCAL_MACHINE, L"Software\\", KEY_READ, L"Software\\WOW6432Node\\"},
      {HKEY_LOCAL_MACHINE, L"software\\Vendor\\Tool", KEY_READ | KEY_WOW64_64KEY, L"software\\Vendor\\Tool"},
      {HKEY_LOCAL_MACHINE, L"Software\\Vendor", 0x109, L"Software\\Vendor"},
      {HKEY_LOCAL_MACHINE, L"Software\\Vendor", KEY_READ | KEY_WOW64_32KEY, L"Software\\WOW6432Node\\Vendor"},
      {HKEY_CURRENT_USER, L"software\\Vendor\\Tool", KEY_READ, L"software\\Vendor\\Tool"},
      {HKEY_CLASSES_ROOT, L"Software\\x", KEY_READ, L"Software\\x"},
      {HKEY_LOCAL_MACHINE, L"Software", KEY_READ, L"Software"},
      {HKEY_LOCAL_MACHINE, L"System\\Software\\x", KEY_READ, L"System\\Software\\x"},
      {HKEY_LOCAL_MACHINE, L"SoftwareX\\y", KEY_READ, L"SoftwareX\\y"},
      {HKEY_LOCAL_MACHINE, L"", KEY_READ, L""},
  };
  for (const Case& c : cases) {
    // The access mask is printed on failure so the failing row can be told apart.
    EXPECT_EQ(c.expected, Wow64RegistryPath(c.root, c.path, c.access)) << WideToUtf8(c.path) << " " << c.access;
  }
}

class ReadFromRegistryHKLMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = L"Software\\NaloTest\\Hklm" + std::to_wstring(::GetCurrentProcessId());
    // Creating a key below HKLM needs write access there; without it, the assertion in SetUp fails
    // the test.
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                               nullptr, key_.put(), nullptr));
  }
  void TearDown() override {
    key_.reset();
    test::RemoveKeyTree(HKEY_LOCAL_MACHINE, path_);
    test::RemoveKeyIfEmpty(HKEY_LOCAL_MACHINE, L"Software\\NaloTest");
  }
  void SetText(const wchar_t* name, DWORD type, const std::wstring& text) {
    // The stored size counts the terminator.
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key_.get(), name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
  }
  std::wstring path_;
  UniqueHkey key_;
};

TEST_F(ReadFromRegistryHKLMTest, TextValues) {
  SetText(L"sz", REG_SZ, L"C:\\Vendor");
  SetText(L"expand", REG_EXPAND_SZ, L"%ProgramFiles%\\Vendor");
  SetText(L"long", REG_SZ, std::wstring(5000, L'z'));
  SetText(L"empty", REG_SZ, L"");
  const DWORD number = 7;
  ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key_.get(), L"dword", 0, REG_DWORD,
                                            reinterpret_cast<const BYTE*>(&number), sizeof(number)));

  std::wstring value = L"stale";
  // value starts stale to show that a successful read replaces it.
  EXPECT_TRUE(TNaloRegistryUtils::ReadFromRegistryHKLM(path_, L"sz", value));
  EXPECT_EQ(L"C:\\Vendor", value);
  EXPECT_TRUE(TNaloRegistryUtils::ReadFromRegistryHKLM(path_, L"expand", value));
  // REG_EXPAND_SZ comes back unexpanded.
  EXPECT_EQ(L"%ProgramFiles%\\Vendor", value);
  EXPECT_TRUE(TNaloRegistryUtils::ReadFromRegistryHKLM(path_, L"long", value));
  // All 5000 characters are read, so this helper is not held to a 1024-byte buffer.
  EXPECT_EQ(std::wstring(5000, L'z'), value);
  EXPECT_TRUE(TNaloRegistryUtils::ReadFromRegistryHKLM(path_, L"empty", value));
  // An empty string counts as a successful read.
  EXPECT_EQ(L"", value);

  for (const wchar_t* name : {L"dword", L"missing"}) {
    value = L"stale";
    // A non-text value and a missing value both give false and clear the output.
    EXPECT_FALSE(TNaloRegistryUtils::ReadFromRegistryHKLM(path_, name, value)) << WideToUtf8(name);
    EXPECT_EQ(L"", value);
  }
  value = L"stale";
  EXPECT_FALSE(TNaloRegistryUtils::ReadFromRegistryHKLM(path_ + L"\\Missing", L"sz", value));
  EXPECT_EQ(L"", value);
  // Reads a standard system value, to check the helper against data the test did not write itself.
  EXPECT_TRUE(TNaloRegistryUtils::ReadFromRegistryHKLM(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                                       L"CurrentVersion", value));
  EXPECT_FALSE(value.empty());
}

}  // namespace
}  // namespace nalo
