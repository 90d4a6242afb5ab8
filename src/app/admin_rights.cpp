/*
 * Decides whether the current user has administrator rights from two system tests. The token test
 * looks for the built-in Administrators SID among the groups of the thread or process token. The
 * registry test creates a key below HKEY_LOCAL_MACHINE in a chosen registry view and deletes it
 * again. SystemAdminGateProbes wraps these tests and the system queries as callables, and
 * HasAdministratorRights hands them to DecideAdministratorRights, which combines the answers. The
 * group list reaches TokenGroupsHoldAdministrators through a reader callback, so any buffer can be
 * fed to it.
 */
#include "app/admin_rights.h"

#include <vector>

#include "platform/os_info.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

using RegDeleteKeyExWFn = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);

UniqueHandle OpenQueryToken() {
  UniqueHandle token;
  // The thread token comes first so that an impersonating thread is judged by the token it runs
  // under. OpenAsSelf TRUE checks the open against the process's own security context.
  if (::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, token.put())) return token;
  // Only ERROR_NO_TOKEN, meaning the thread is not impersonating, falls back to the process token.
  // Any other failure gives an empty handle, and IsAdministratorsMember then answers false.
  if (::GetLastError() != ERROR_NO_TOKEN) return UniqueHandle();
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return token;
  return UniqueHandle();
}

void DeleteKeyInView(const wchar_t* path, REGSAM view) {
  // RegDeleteKeyExW (Vista and XP x64) can delete in the 64-bit view; without it the
  // plain delete works on the process's own view.
  static const auto deleteEx =
      GetProc<RegDeleteKeyExWFn>(LoadSystemLibrary(L"Advapi32.dll"), "RegDeleteKeyExW");
  if (deleteEx) {
    deleteEx(HKEY_LOCAL_MACHINE, path, view, 0);
  } else {
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, path);
  }
}

}  // namespace

bool TokenGroupsHoldAdministrators(const TokenGroupsReader& read) {
  // DWORD elements keep the buffer aligned for TOKEN_GROUPS.
  std::vector<DWORD> buffer(kTokenGroupsBufferBytes / sizeof(DWORD));
  // An empty reader or a failed read gives false before any SID is built. A failed read includes a
  // group list larger than kTokenGroupsBufferBytes.
  if (!read || !read(buffer.data(), kTokenGroupsBufferBytes)) return false;

  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  UniqueSid administrators;
  if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                  0, 0, 0, administrators.put())) {
    return false;
  }
  const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
  // The count comes from the reader; never look past the buffer.
  const DWORD fit = (kTokenGroupsBufferBytes - offsetof(TOKEN_GROUPS, Groups)) / sizeof(SID_AND_ATTRIBUTES);
  const DWORD count = groups->GroupCount < fit ? groups->GroupCount : fit;
  for (DWORD i = 0; i < count; ++i) {
    const PSID sid = groups->Groups[i].Sid;
    // A null or malformed SID is skipped rather than compared, and the first match ends the
    // search.
    if (sid && ::IsValidSid(sid) && ::EqualSid(sid, administrators.get())) return true;
  }
  return false;
}

bool IsAdministratorsMember() {
  const UniqueHandle token = OpenQueryToken();
  if (!token) return false;
  return TokenGroupsHoldAdministrators([&](void* buffer, DWORD sizeBytes) {
    DWORD needed = 0;
    return ::GetTokenInformation(token.get(), TokenGroups, buffer, sizeBytes, &needed) != FALSE;
  });
}

bool CanCreateMachineKey(bool wow64, const std::function<void()>& whileCreated) {
  // The view flag goes into the create access mask and is passed on to the delete, so both act on
  // the same registry view.
  const REGSAM view = wow64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  {
    UniqueHkey key;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRightTestKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS | view, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
      return false;
    }
    // The callback runs inside the inner scope while the key handle is still open. The handle
    // closes at the end of that scope, before the delete.
    if (whileCreated) whileCreated();
  }
  // The delete's result is ignored, so the answer is true as soon as the create succeeded.
  DeleteKeyInView(kRightTestKeyPath, view);
  return true;
}

TAdminGateProbes SystemAdminGateProbes() {
  TAdminGateProbes probes;
  probes.IsWindowsNT = [] { return IsWindowsNT(); };
  probes.IsAdministratorsMember = [] { return IsAdministratorsMember(); };
  probes.IsWOW64 = [] { return IsWOW64(); };
  probes.CanCreateMachineKey = [](bool wow64) { return CanCreateMachineKey(wow64); };
  return probes;
}

bool HasAdministratorRights() { return DecideAdministratorRights(SystemAdminGateProbes()); }

}  // namespace nalo
