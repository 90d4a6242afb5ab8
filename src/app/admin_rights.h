#pragma once
// The start-up gate: does the user have administrator rights?
#include <windows.h>

#include <functional>

#include "ui_logic/admin_gate.h"

namespace nalo {

// Where the registry test creates and deletes its key below HKEY_LOCAL_MACHINE.
inline constexpr const wchar_t* kRightTestKeyPath = L"SOFTWARE\\NALOWERK\\RightTest";
// The token's group list is read into a buffer of this size; a longer list fails the test.
inline constexpr DWORD kTokenGroupsBufferBytes = 1024;

// Reads the token's group list (TokenGroups) into buffer of sizeBytes, like
// GetTokenInformation; false when it fails or the list does not fit.
using TokenGroupsReader = std::function<bool(void* buffer, DWORD sizeBytes)>;

// The built-in Administrators group (S-1-5-32-544) is among the groups that read gives,
// whatever their attributes (enabled or deny-only). False when read fails.
bool TokenGroupsHoldAdministrators(const TokenGroupsReader& read);

// Token test: the current thread's token (as the process), else the process token, holds the
// Administrators group. False when no token can be opened or read.
bool IsAdministratorsMember();

// Registry test: creates SOFTWARE\NALOWERK\RightTest below HKEY_LOCAL_MACHINE with all
// access in the 64-bit view when wow64 is true, else in the 32-bit view, then deletes it
// in the same view (the deletion's outcome is ignored). False when the key cannot be
// created or opened. whileCreated, when given, runs while the key exists.
bool CanCreateMachineKey(bool wow64, const std::function<void()>& whileCreated = {});

// The system's answers for the gate: generation, token test, WOW64, registry test.
TAdminGateProbes SystemAdminGateProbes();

// The start-up gate with the system's answers. Raises NaloError(L"Bad process handle")
// when the WOW64 query itself fails.
bool HasAdministratorRights();

}  // namespace nalo
