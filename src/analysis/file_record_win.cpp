// The file record through the system: version library, directory entries, file times and
// CryptoAPI, as the analysis has always read them. Redirection of System32 is the caller's
// business (the file step switches it off for its thread).
#include <utility>

#include "analysis/file_record.h"
#include "crypto/rsa_win.h"
#include "fileinfo/file_facts.h"
#include "fileinfo/file_platform.h"
#include "versions/version.h"

namespace nalo {

namespace {

std::wstring OrDashes(bool ok, std::wstring value) { return ok && !value.empty() ? std::move(value) : L"---"; }

}  // namespace

void ReadFileFactsOnDisk(const std::wstring& fullPath, TFileFactsPart& facts) {
  TVersion version = EmptyVersion;
  if (!GetFileVersion(fullPath, version)) version = EmptyVersion;
  facts.SetVersion(version);
  std::wstring text;
  facts.SetDate(GetFileDateText(fullPath, true, text) ? text : L"---");
  uint64_t size = 0;
  if (GetFileSize64(fullPath, size)) facts.SetSize(size);
}

void ReadFileRecord(const std::wstring& folder, const std::wstring& fileName, TFileSummary& item) {
  const std::wstring full = FileRecordPath(folder, fileName);
  TFilePlatform platform = fpNone;
  const bool platformKnown = GetFilePlatform(full, platform);

  item.SetFileName(fileName);
  item.SetPath(folder);
  ReadFileFactsOnDisk(full, item);
  std::wstring text;
  bool ok = GetProductName(full, text);
  item.SetProductName(OrDashes(ok, text));
  text.clear();
  ok = GetCompanyName(full, text);
  item.SetCompany(OrDashes(ok, text));
  text.clear();
  ok = GetFileDescription(full, text);
  item.SetDescription(OrDashes(ok, text));
  item.SetTargetPlatform(platformKnown ? OrDashes(true, FilePlatformToStr(platform)) : L"---");
  item.SetHashValue(THash::CreateSHAFileHash(full));
}

}  // namespace nalo
