#pragma once
// Windows side of RegRoot: the predefined root key handles.
#include <windows.h>

#include "definitions/reg_root.h"

namespace nalo {

// The root key handle; nullptr for RegRoot::None.
HKEY RegRootToHkey(RegRoot root);

}  // namespace nalo
