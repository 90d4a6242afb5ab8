#pragma once
// The maker categories' Windows side (IMakerProductPlatform).
#include <windows.h>

#include "sysinfo/maker_products.h"

namespace nalo {

// The running system's answers; one per process.
IMakerProductPlatform& WindowsMakerProducts();

// QueryServiceConfig2W as the Windows side calls it for the failure actions (level 2) and the
// delayed automatic start (level 3). Normally looked up in advapi32 at each call; tests put
// recorded answers in its place (Wine answers neither level). nullptr restores the real one.
using QueryServiceConfig2Fn = BOOL(WINAPI*)(SC_HANDLE, DWORD, LPBYTE, DWORD, LPDWORD);
void SetQueryServiceConfig2(QueryServiceConfig2Fn fn);

}  // namespace nalo
