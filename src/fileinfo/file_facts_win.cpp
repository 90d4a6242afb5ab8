// File facts that come from the system: version resources, directory entries, file times
// and the user's date format.
#include <windows.h>

#include <vector>

#include "fileinfo/file_facts.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

// The whole version information block of a file, or false when it has none.
bool LoadVersionInfo(const std::wstring& fileName, std::vector<BYTE>& block) {
  // GetFileVersionInfoSizeW gives 0 both for a file without a version resource and for one it
  // cannot read; in either case the caller gets false.
  DWORD ignored = 0;
  const DWORD sizeBytes = ::GetFileVersionInfoSizeW(fileName.c_str(), &ignored);
  if (sizeBytes == 0) return false;
  // The block is filled locally and moved out only after GetFileVersionInfoW succeeds, so the
  // caller's vector is unchanged on failure.
  std::vector<BYTE> data(sizeBytes, 0);
  if (!::GetFileVersionInfoW(fileName.c_str(), 0, sizeBytes, data.data())) return false;
  block = std::move(data);
  return true;
}

// Appends the low 16 bits of value as four lowercase hex digits, highest nibble first, with
// leading zeros: 0x4B0 gives "04b0".
void AppendHex4(std::wstring& out, unsigned value) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// Keeps the critical-error boxes (e.g. "no disk in drive") away while it lives. The thread's
// mode where the system has it, since scanners run on worker threads; else the process mode.
class CriticalErrorsOff {
 public:
  // SetThreadErrorMode replaces the whole mode. The first call therefore sets only the
  // critical-error flag and returns the old mode; when that old mode had other flags, the second
  // call sets them back together with the flag.
  CriticalErrorsOff() {
    if (setThreadErrorMode_) {
      threadModeSet_ = setThreadErrorMode_(SEM_FAILCRITICALERRORS, &oldMode_) != FALSE;
      // Keep the caller's other flags (e.g. no open-file boxes) as they were.
      if (threadModeSet_ && (oldMode_ & ~static_cast<DWORD>(SEM_FAILCRITICALERRORS)) != 0) {
        setThreadErrorMode_(oldMode_ | SEM_FAILCRITICALERRORS, nullptr);
      }
    } else {
      // SetErrorMode returns the previous process mode, which the destructor restores.
      oldMode_ = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    }
  }
  ~CriticalErrorsOff() {
    if (setThreadErrorMode_) {
      if (threadModeSet_) setThreadErrorMode_(oldMode_, nullptr);
    } else {
      ::SetErrorMode(oldMode_);
    }
  }
  CriticalErrorsOff(const CriticalErrorsOff&) = delete;
  CriticalErrorsOff& operator=(const CriticalErrorsOff&) = delete;

 private:
  using SetThreadErrorModeFn = BOOL(WINAPI*)(DWORD, LPDWORD);
  // Looked up once at static initialisation. It is null where the system has no
  // SetThreadErrorMode, and that selects the process-wide path.
  inline static const SetThreadErrorModeFn setThreadErrorMode_ =
      GetProc<SetThreadErrorModeFn>(Kernel32(), "SetThreadErrorMode");
  DWORD oldMode_ = 0;
  bool threadModeSet_ = false;
};

}  // namespace

bool ReadFileVersionNumbers(const std::wstring& fileName, int32_t& main, int32_t& sub, int32_t& revision,
                            int32_t& build) {
  std::vector<BYTE> block;
  if (!LoadVersionInfo(fileName, block)) return false;
  void* fixed = nullptr;
  UINT fixedBytes = 0;
  // The root path "\\" yields the fixed VS_FIXEDFILEINFO part; a block too short to hold it counts
  // as no version.
  if (!::VerQueryValueW(block.data(), L"\\", &fixed, &fixedBytes) || fixed == nullptr ||
      fixedBytes < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  // Each DWORD holds two words: dwFileVersionMS 0x00050004 gives main 5 and sub 4, and
  // dwFileVersionLS gives revision and build the same way.
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  // The words are unsigned: 65535 stays 65535 instead of turning into the "unknown" -1.
  main = HIWORD(info->dwFileVersionMS);
  sub = LOWORD(info->dwFileVersionMS);
  revision = HIWORD(info->dwFileVersionLS);
  build = LOWORD(info->dwFileVersionLS);
  return true;
}

bool GetFileVersionNumbers(const std::wstring& fileName, int32_t& main, int32_t& sub, int32_t& revision,
                           int32_t& build) {
  // The version resource wins. The data file content is read only when the file has no usable
  // resource, and the outputs are written only when one of the two succeeds.
  if (ReadFileVersionNumbers(fileName, main, sub, revision, build)) return true;
  VersionNumbers numbers;
  if (!ReadDataFileVersion(fileName, numbers)) return false;
  main = numbers.main;
  sub = numbers.sub;
  revision = numbers.revision;
  build = numbers.build;
  return true;
}

bool GetFileVersion(const std::wstring& fileName, TVersion& version) {
  TVersion found;
  // Filled into a local so that version stays unchanged when no version is found.
  if (!GetFileVersionNumbers(fileName, found.nMain, found.nSub, found.nRevision, found.nBuild)) return false;
  version = found;
  return true;
}

std::wstring FileVersionText(const std::wstring& fileName, bool includeVersionStr) {
  TVersion version = EmptyVersion;
  if (!GetFileVersion(fileName, version)) version = EmptyVersion;
  return VersionToString(version, includeVersionStr);
}

bool GetVersionInfoString(const std::wstring& fileName, std::wstring_view key, std::wstring& value) {
  std::vector<BYTE> block;
  if (!LoadVersionInfo(fileName, block)) return false;
  void* translation = nullptr;
  UINT translationBytes = 0;
  // Only the first entry of the translation table is used; a missing table, or one shorter than a
  // DWORD, gives false.
  if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation, &translationBytes) ||
      translation == nullptr || translationBytes < sizeof(DWORD)) {
    return false;
  }
  DWORD first = 0;
  memcpy(&first, translation, sizeof first);
  // Builds "\\StringFileInfo\\" + language + code page + "\\" + key. A first entry of 0x04B00409
  // gives "\\StringFileInfo\\040904b0\\" before the key.
  std::wstring path = L"\\StringFileInfo\\";
  AppendHex4(path, LOWORD(first));  // language
  AppendHex4(path, HIWORD(first));  // code page
  path += L'\\';
  path += key;
  void* text = nullptr;
  UINT textCount = 0;  // characters, including the terminating null
  std::wstring found;
  // A translation without this string still returns true, with value set to the empty text.
  if (::VerQueryValueW(block.data(), path.c_str(), &text, &textCount) && text != nullptr && textCount > 0) {
    const auto* chars = static_cast<const wchar_t*>(text);
    // wcsnlen stops at the first null within textCount characters, so the terminator is not
    // copied.
    found.assign(chars, wcsnlen(chars, textCount));
  }
  value = std::move(found);
  return true;
}

bool GetCompanyName(const std::wstring& fileName, std::wstring& value) {
  return GetVersionInfoString(fileName, L"CompanyName", value);
}

bool GetFileDescription(const std::wstring& fileName, std::wstring& value) {
  return GetVersionInfoString(fileName, L"FileDescription", value);
}

bool GetProductName(const std::wstring& fileName, std::wstring& value) {
  return GetVersionInfoString(fileName, L"ProductName", value);
}

bool GetLegalCopyright(const std::wstring& fileName, std::wstring& value) {
  return GetVersionInfoString(fileName, L"LegalCopyright", value);
}

bool GetFileSize64(const std::wstring& fileName, uint64_t& size) {
  WIN32_FIND_DATAW data{};
  {
    CriticalErrorsOff quiet;
    UniqueFind find(::FindFirstFileW(fileName.c_str(), &data));
    if (!find) return false;
  }
  // Joins the two 32-bit halves: nFileSizeHigh 1 and nFileSizeLow 0 give 4294967296.
  size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool GetFileDateText(const std::wstring& fileName, bool iso, std::wstring& text) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(fileName.c_str(), GetFileExInfoStandard, &data)) return false;
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  // Converted with the rules of that day, so a summer date stays right in winter.
  if (!::FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return false;
  }
  const DateParts date{local.wYear, local.wMonth, local.wDay};
  // A local date outside 0001-01-01 to 9999-12-31 gives false and leaves text unchanged.
  if (!IsValidDate(date)) return false;
  text = iso ? IsoDateText(date) : GermanDateText(date);
  return true;
}

std::wstring FileDateText(const std::wstring& fileName, bool iso, bool includeDateStr) {
  std::wstring text;
  // Any failure to read the date shows "---", also after the "Date: " prefix.
  if (!GetFileDateText(fileName, iso, text)) text = L"---";
  return includeDateStr ? L"Date: " + text : text;
}

}  // namespace nalo
