// The part of the file record that both platforms share.
#include "analysis/file_record.h"

#include "core/file_path.h"

namespace nalo {

std::wstring FileRecordPath(const std::wstring& folder, const std::wstring& fileName) {
  return JoinPath(folder, fileName);
}

}  // namespace nalo
