/*
 * Finds the name an INF file had before it was installed. Two SetupGetInfInformation calls fetch
 * the INF's information block, and SetupQueryInfOriginalFileInformation reads the original name
 * from it. The calls go through a SetupInfApi table, so another table can take the system one's
 * place.
 */
#include "platform/setup_inf.h"

#include "platform/unique_resource.h"

namespace nalo {

const SetupInfApi& SystemSetupInfApi() {
  // Built once, on first use.
  static const SetupInfApi api{&::SetupGetInfInformationW, &::SetupQueryInfOriginalFileInformationW};
  return api;
}

bool GetOriginalInfName(const std::wstring& infPath, std::wstring& originalName) {
  return GetOriginalInfName(SystemSetupInfApi(), infPath, originalName);
}

bool GetOriginalInfName(const SetupInfApi& api, const std::wstring& infPath, std::wstring& originalName) {
  originalName.clear();
  if (!api.getInfInformation || !api.queryOriginalFileInformation || infPath.empty()) return false;
  DWORD required = 0;
  // The first call only measures; a size below the structure's own could not hold it.
  if (!api.getInfInformation(infPath.c_str(), INFINFO_DEFAULT_SEARCH, nullptr, 0, &required) ||
      required < sizeof(SP_INF_INFORMATION)) {
    return false;
  }
  // GPTR gives fixed memory filled with zeros.
  UniqueGlobal block(::GlobalAlloc(GPTR, required));
  if (!block) return false;
  auto* info = static_cast<PSP_INF_INFORMATION>(static_cast<void*>(block.get()));
  DWORD written = 0;
  if (!api.getInfInformation(infPath.c_str(), INFINFO_DEFAULT_SEARCH, info, required, &written)) return false;
  SP_ORIGINAL_FILE_INFO_W original{};
  original.cbSize = sizeof(original);
  if (!api.queryOriginalFileInformation(info, 0, nullptr, &original)) return false;
  const size_t capacity = sizeof(original.OriginalInfName) / sizeof(original.OriginalInfName[0]);
  size_t length = 0;
  while (length < capacity && original.OriginalInfName[length] != L'\0') ++length;
  if (length == 0) return false;
  originalName.assign(original.OriginalInfName, length);
  return true;
}

}  // namespace nalo
