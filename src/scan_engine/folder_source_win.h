#pragma once
// The file system as a folder source for the searches: FindFirstFileExW over "\\?\" paths,
// so paths over 260 characters work.
#include "scan_engine/file_walk.h"

namespace nalo {

class TWin32FolderSource : public IFolderSource {
 public:
  bool FolderExists(const std::wstring& folder) override;
  bool Enumerate(const std::wstring& folder, std::wstring_view pattern,
                 const std::function<bool(const TFolderEntry&)>& visit) override;

  static TWin32FolderSource& Instance();
};

}  // namespace nalo
