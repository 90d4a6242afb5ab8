/*
 * Turns a RegRoot into the predefined Windows root key handle. None and any unlisted value fall
 * out of the switch to nullptr.
 */
#include "definitions/reg_root_win.h"

namespace nalo {

HKEY RegRootToHkey(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::Users: return HKEY_USERS;
    case RegRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegRoot::DynData: return HKEY_DYN_DATA;
    case RegRoot::PerformanceData: return HKEY_PERFORMANCE_DATA;
    case RegRoot::None: break;
  }
  return nullptr;
}

}  // namespace nalo
