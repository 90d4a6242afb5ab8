#pragma once
// The Windows registry as a source for the registry searches: RegEnumKeyExW, RegEnumValueW
// and RegOpenKeyExW on keys opened to query values and enumerate subkeys.
#include "scanners/reg_search.h"

namespace nalo {

class TWin32RegistrySource : public IRegistrySource {
 public:
  std::unique_ptr<IRegKey> OpenKey(RegRoot root, const std::wstring& path, bool view64) override;

  static TWin32RegistrySource& Instance();
};

}  // namespace nalo
