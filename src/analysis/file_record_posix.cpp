// The file record from the file's own bytes, where there is no Windows version library: the
// version resource and PE header read by the portable readers, the hash by the portable SHA-1.
#include "analysis/file_record.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/file_path.h"
#include "core/native_name.h"
#include "core/text.h"
#include "crypto/portable_crypto.h"
#include "fileinfo/file_facts.h"
#include "fileinfo/file_platform.h"
#include "fileinfo/version_resource.h"
#include "versions/version.h"

namespace nalo {

namespace {

std::wstring OrDashes(bool ok, std::wstring value) { return ok && !value.empty() ? std::move(value) : L"---"; }

// Last-write date in local time, as the rules of that day have it.
bool LocalWriteDate(const std::wstring& fileName, std::wstring& text) {
  struct stat info {};
  if (::stat(WideToNativeName(fileName).c_str(), &info) != 0) return false;
  const time_t written = info.st_mtime;
  struct tm local {};
  if (::localtime_r(&written, &local) == nullptr) return false;
  const DateParts date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  if (!IsValidDate(date)) return false;
  text = IsoDateText(date);
  return true;
}

// Size of the directory entry: a folder counts 0, as its directory entry does on Windows.
bool EntrySize(const std::wstring& fileName, uint64_t& size) {
  std::error_code ec;
  const std::filesystem::path path = FsPath(fileName);
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return false;
  if (!std::filesystem::is_regular_file(status)) {
    size = 0;
    return true;
  }
  const uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (ec) return false;
  size = bytes;
  return true;
}

}  // namespace

void ReadFileRecord(const std::wstring& folder, const std::wstring& fileName, TFileSummary& item) {
  const std::wstring full = FileRecordPath(folder, fileName);
  TFilePlatform platform = fpNone;
  const bool platformKnown = GetFilePlatform(full, platform);

  item.SetFileName(fileName);
  item.SetPath(folder);
  std::vector<uint8_t> block;
  const bool hasBlock = LoadVersionBlockFile(full, block);
  TVersion version = EmptyVersion;
  VersionNumbers numbers;
  if ((hasBlock && VersionBlockNumbers(block, numbers)) || ReadDataFileVersion(full, numbers)) {
    version = TVersion{numbers.main, numbers.sub, numbers.revision, numbers.build};
  }
  item.SetVersion(version);
  std::wstring text;
  item.SetDate(LocalWriteDate(full, text) ? text : L"---");
  uint64_t size = 0;
  if (EntrySize(full, size)) item.SetSize(size);

  const auto readString = [&](std::wstring_view key) {
    std::wstring value;
    const bool ok = hasBlock && VersionBlockString(block, key, value);
    return OrDashes(ok, std::move(value));
  };
  item.SetProductName(readString(L"ProductName"));
  item.SetCompany(readString(L"CompanyName"));
  item.SetDescription(readString(L"FileDescription"));
  item.SetTargetPlatform(platformKnown ? OrDashes(true, FilePlatformToStr(platform)) : L"---");
  item.SetHashValue(portable::THash::CreateSHAFileHash(full));
}

}  // namespace nalo
