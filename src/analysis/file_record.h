#pragma once
// What an analysis records about a found file, filled in one place so the analysis and the
// console tool give the same facts. Portable declaration; defined per platform
// (file_record_win.cpp through the system's version and file APIs, file_record_posix.cpp from the
// file's bytes elsewhere). Stateless, may run on scanner threads, never throws.
#include <string>

#include "results/summary.h"

namespace nalo {

// Fills item for the file fileName in folder: FileName, Path (folder as given), Version (or
// EmptyVersion), Date ("yyyy-mm-dd" of the last write in local time, or "---"), Size (left as
// it is when unknown), ProductName, Company and Description (or "---"), TargetPlatform (display
// name or "---") and HashValue (lower-case hex SHA-1, empty when the file cannot be read).
// folder may end with '\\' or '/' or with neither; a delimiter is added before the name then.
void ReadFileRecord(const std::wstring& folder, const std::wstring& fileName, TFileSummary& item);

// Windows only: Version (or EmptyVersion), Date ("yyyy-mm-dd" of the last write in local time,
// or "---") and Size (left as it is when unknown) of the file at fullPath, as ReadFileRecord
// reads them; for the driver and product-file records.
void ReadFileFactsOnDisk(const std::wstring& fullPath, TFileFactsPart& facts);

// The full name ReadFileRecord reads: folder, a delimiter unless folder is empty or already
// ends with '\\' or '/', then fileName. The added delimiter is '\\' on Windows, '/' elsewhere.
std::wstring FileRecordPath(const std::wstring& folder, const std::wstring& fileName);

}  // namespace nalo
