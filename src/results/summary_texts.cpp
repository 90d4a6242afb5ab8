// The record texts that need the size and date formatting of file_facts. Kept apart from
// summary.cpp, so that programs that only judge results do not link that formatting.
#include "fileinfo/file_facts.h"
#include "results/summary.h"

namespace nalo {

std::wstring SummarySizeText(uint64_t size, bool includeSizeStr) { return SizeToText(includeSizeStr, false, size); }

std::wstring TProductSummary::GetInstallDate(bool includeLabel) const {
  const std::wstring text = IsoDateToLocalText(FsDate);
  return includeLabel ? L"Installed Date: " + text : text;
}

}  // namespace nalo
