// The record texts that need the size and date formatting of file_facts. Kept apart from
// summary.cpp: on Windows that unit needs the user's date format from the Windows library, and
// programs that only judge results should not have to link it.
#include "fileinfo/file_facts.h"
#include "results/summary.h"

namespace nalo {

std::wstring SummarySizeText(uint64_t size, bool includeSizeStr) { return SizeToText(includeSizeStr, false, size); }

std::wstring TProductSummary::GetInstallDate(bool includeLabel) const {
  const std::wstring text = IsoDateToLocalText(FsDate);
  return includeLabel ? L"Installed Date: " + text : text;
}

}  // namespace nalo
