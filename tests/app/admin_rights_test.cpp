#include "app/admin_rights.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os_info.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

using test::ExpectWow64;

// A SID from its parts: authority 5 (NT) and the sub-authorities.
std::vector<BYTE> NtSid(std::initializer_list<DWORD> subAuthorities) {
  std::vector<BYTE> sid(::GetSidLengthRequired(static_cast<UCHAR>(subAuthorities.size())));
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  ::InitializeSid(sid.data(), &nt, static_cast<BYTE>(subAuthorities.size()));
  DWORD i = 0;
  for (DWORD s : subAuthorities) *::GetSidSubAuthority(sid.data(), i++) = s;
  return sid;
}

struct Group {
  std::vector<BYTE> sid;
  DWORD attributes;
};

// A reader that lays the groups out as GetTokenInformation(TokenGroups) does, failing with
// ERROR_INSUFFICIENT_BUFFER when they do not fit. Notes the buffer size it was given.
TokenGroupsReader FakeReader(const std::vector<Group>& groups, DWORD& askedBytes) {
  return [&groups, &askedBytes](void* buffer, DWORD sizeBytes) {
    askedBytes = sizeBytes;
    size_t needed = offsetof(TOKEN_GROUPS, Groups) + groups.size() * sizeof(SID_AND_ATTRIBUTES);
    for (const Group& g : groups) needed += g.sid.size();
    if (needed > sizeBytes) {
      ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return false;
    }
    auto* list = static_cast<TOKEN_GROUPS*>(buffer);
    list->GroupCount = static_cast<DWORD>(groups.size());
    BYTE* next = static_cast<BYTE*>(buffer) + offsetof(TOKEN_GROUPS, Groups) + groups.size() * sizeof(SID_AND_ATTRIBUTES);
    for (size_t i = 0; i < groups.size(); ++i) {
      std::memcpy(next, groups[i].sid.data(), groups[i].sid.size());
      list->Groups[i].Sid = next;
      list->Groups[i].Attributes = groups[i].attributes;
      next += groups[i].sid.size();
    }
    return true;
  };
}

TEST(TokenGroups, AdministratorsFoundWhateverTheirAttributes) {
  const auto admins = NtSid({32, 544});
  const auto users = NtSid({32, 545});
  const auto everyone = NtSid({0});  // not really NT authority, but a different SID
  const auto domainAdmin = NtSid({21, 1, 2, 3, 544});
  struct Case {
    std::vector<Group> groups;
    bool result;
  };
  const Case cases[] = {
      {{{users, SE_GROUP_ENABLED}, {admins, SE_GROUP_ENABLED}}, true},
      // Filtered by user account control: deny-only, not enabled. Still passes.
      {{{users, SE_GROUP_ENABLED}, {admins, SE_GROUP_USE_FOR_DENY_ONLY}}, true},
      {{{admins, 0}}, true},
      {{{users, SE_GROUP_ENABLED}, {everyone, SE_GROUP_ENABLED}, {domainAdmin, SE_GROUP_ENABLED}}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    DWORD asked = 0;
    EXPECT_EQ(TokenGroupsHoldAdministrators(FakeReader(c.groups, asked)), c.result) << c.groups.size();
    EXPECT_EQ(asked, 1024u);
  }
}

TEST(TokenGroups, ListLongerThanTheBufferFails) {
  // Administrators first, but the whole list needs more than 1024 bytes.
  std::vector<Group> groups{{NtSid({32, 544}), SE_GROUP_ENABLED}};
  for (DWORD rid = 1000; groups.size() < 40; ++rid) groups.push_back({NtSid({21, 7, 8, 9, rid}), SE_GROUP_ENABLED});
  DWORD asked = 0;
  EXPECT_FALSE(TokenGroupsHoldAdministrators(FakeReader(groups, asked)));
  // The same list cut to fit passes: only the size made it fail.
  groups.resize(10);
  EXPECT_TRUE(TokenGroupsHoldAdministrators(FakeReader(groups, asked)));
}

TEST(TokenGroups, ReaderFailureFails) {
  EXPECT_FALSE(TokenGroupsHoldAdministrators([](void*, DWORD) { return false; }));
  EXPECT_FALSE(TokenGroupsHoldAdministrators(TokenGroupsReader()));
}

// The Wine prefix runs everything as an administrator.
TEST(IsAdministratorsMember, ProcessAndThreadToken) {
  EXPECT_TRUE(IsAdministratorsMember());
  // With a thread token of its own the thread's token is the one asked.
  ASSERT_TRUE(::ImpersonateSelf(SecurityImpersonation));
  UniqueHandle token;
  EXPECT_TRUE(::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.put()));
  EXPECT_TRUE(IsAdministratorsMember());
  ::RevertToSelf();
}

bool KeyExists(const wchar_t* path, REGSAM view) {
  UniqueHkey key;
  return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

void DeleteKey(const wchar_t* path, REGSAM view) {
  using Fn = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
  static const auto fn = GetProc<Fn>(LoadSystemLibrary(L"advapi32.dll"), "RegDeleteKeyExW");
  ASSERT_NE(fn, nullptr);
  fn(HKEY_LOCAL_MACHINE, path, view, 0);
}

TEST(CanCreateMachineKey, CreatesAndDeletesInTheAskedView) {
  ASSERT_EQ(IsWOW64(), ExpectWow64());
  const wchar_t* parent = L"SOFTWARE\\NALOWERK";
  const bool hadParent64 = KeyExists(parent, KEY_WOW64_64KEY);
  const bool hadParent32 = KeyExists(parent, KEY_WOW64_32KEY);
  for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) DeleteKey(kRightTestKeyPath, view);

  // Under WOW64 both flags are tried; without it the views are one and only the 32-bit
  // view (the process's own) is asked, as the gate does.
  std::vector<bool> flags{false};
  if (IsWOW64()) flags.push_back(true);
  for (bool wow64 : flags) {
    bool in64 = false, in32 = false, called = false;
    EXPECT_TRUE(CanCreateMachineKey(wow64, [&] {
      called = true;
      in64 = KeyExists(kRightTestKeyPath, KEY_WOW64_64KEY);
      in32 = KeyExists(kRightTestKeyPath, KEY_WOW64_32KEY);
    }));
    EXPECT_TRUE(called);
    if (IsWOW64()) {
      EXPECT_EQ(in64, wow64) << wow64;
      EXPECT_EQ(in32, !wow64) << wow64;
    } else {
      EXPECT_TRUE(in64 && in32);
    }
    EXPECT_FALSE(KeyExists(kRightTestKeyPath, KEY_WOW64_64KEY)) << wow64;
    EXPECT_FALSE(KeyExists(kRightTestKeyPath, KEY_WOW64_32KEY)) << wow64;
  }
  // The parent key the test made on the way is the test's to remove.
  if (!hadParent64) DeleteKey(parent, KEY_WOW64_64KEY);
  if (!hadParent32) DeleteKey(parent, KEY_WOW64_32KEY);
}

TEST(HasAdministratorRights, PassesInThePrefix) { EXPECT_TRUE(HasAdministratorRights()); }

}  // namespace
}  // namespace nalo
