#pragma once
// Facts about a file as display texts: version, version-resource strings, size, date.
// All routines are stateless and may run on scanner threads; none of them throws.
//
// The routines in the first block are portable (file_facts.cpp). The ones marked
// "Windows only" read version resources and file times through the system and are
// defined in file_facts_win.cpp.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "versions/version.h"

namespace nalo {

// ---- Version numbers -------------------------------------------------------------

// Four version numbers main.sub.revision.build, as TVersion holds them.
struct VersionNumbers {
  int32_t main = 0;
  int32_t sub = 0;
  int32_t revision = 0;
  int32_t build = 0;
};

// False for an empty text; else StrToVersion with default 0 (missing parts become 0).
// The outputs are only written on success.
[[nodiscard]] bool ParseVersionNumbers(std::wstring_view text, int32_t& main, int32_t& sub, int32_t& revision,
                                       int32_t& build);

// The maker's data files that carry their version in their content: .bin, .ppprf, .def.
bool IsVersionDataFile(std::wstring_view fileName);

// Data files larger than this are never read for a version (a .bin may be a firmware image).
inline constexpr uint64_t kMaxVersionDataFileBytes = 16u * 1024u * 1024u;

// The version a data file carries in its content, from the file's bytes: INI section "Info"
// key "Version" first, then the XML document element "Enums"/"Version", "Profile"/"Version",
// "JcanDiagEditor"/"FileVersion"; the first text that ParseVersionNumbers accepts wins.
// False when fileName is not a data file by its extension or nothing parses.
[[nodiscard]] bool ReadDataFileVersionBytes(std::wstring_view fileName, std::string_view bytes,
                                            VersionNumbers& numbers);
// The same, reading the file (at most kMaxVersionDataFileBytes; a larger file gives false).
[[nodiscard]] bool ReadDataFileVersion(const std::wstring& fileName, VersionNumbers& numbers);

// ---- INI and XML reading ---------------------------------------------------------

// Reads a key from INI text the way GetPrivateProfileString does: section and key compare
// case-insensitively, the first matching section counts, blanks around '=' and around the value
// are dropped, one pair of matching quotes around the value is removed, lines starting with ';'
// are comments, lines without '=' hold no key. Takes UTF-8 (with or without BOM) and UTF-16
// with BOM; CRLF, LF or CR lines.
// False when the section or key is missing; value is only written on success.
[[nodiscard]] bool ReadIniText(std::string_view bytes, std::wstring_view section, std::wstring_view key,
                               std::wstring& value);

// The attribute of the document element when it has that name. False when the file does not
// exist, is no well-formed XML, has another document element or lacks the attribute.
[[nodiscard]] bool ReadXmlFileAttribute(const std::wstring& fileName, std::wstring_view elementName,
                                        std::wstring_view attributeName, std::wstring& value);

// ---- Sizes -----------------------------------------------------------------------

// 0 gives "---"; withUnit and isShort give SizeToShortText; otherwise the digits grouped by
// three with '.' ("1.234.567"), followed by " Bytes" when withUnit.
std::wstring SizeToText(bool withUnit, bool isShort, uint64_t size);
// "%d Bytes", "%d KB", "%d MB" (truncated), "%.2f GB", "%.2f TB" (rounded), always with '.'.
std::wstring SizeToShortText(uint64_t size);

// ---- Dates -----------------------------------------------------------------------

struct DateParts {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A calendar date between 0001-01-01 and 9999-12-31.
bool IsValidDate(const DateParts& date);
std::wstring IsoDateText(const DateParts& date);     // "yyyy-mm-dd"
std::wstring GermanDateText(const DateParts& date);  // "dd.mm.yyyy"

// How a locale writes short dates: its pattern (only the order of d, M and y matters) and
// separator, e.g. L"M/d/yyyy" and L'/'.
struct ShortDateFormat {
  std::wstring pattern;
  wchar_t separator = L'/';
};

// Parses a short date the way a locale-aware StrToDate does: two or three numbers separated by
// the format's separator in the pattern's order, blanks allowed around them; with two numbers the
// year is currentYear; a year written with one or two digits lies within 50 years of currentYear.
// False for anything else or for a date that does not exist; date is only written on success.
[[nodiscard]] bool ParseShortDate(std::wstring_view text, const ShortDateFormat& format, int currentYear,
                                  DateParts& date);

// The user's short date format (Windows: the user's locale; elsewhere yyyy-MM-dd) and its
// text for a date (Windows: GetDateFormatW; elsewhere ISO). Defined per platform
// (user_dates_win.cpp, user_dates_posix.cpp).
ShortDateFormat UserShortDateFormat();
std::wstring UserShortDateText(const DateParts& date);
int CurrentLocalYear();

// Normalises a date text to "yyyy-mm-dd": first as a date in the given short date format, else
// an eight-character text yyyymmdd (as the installer writes it) read as day.month.year.
[[nodiscard]] bool NormalizeDateTextWith(std::wstring_view text, const ShortDateFormat& userFormat, int currentYear,
                                         std::wstring& result);
// The same with the user's short date format. result is only written on success.
[[nodiscard]] bool NormalizeDateText(std::wstring_view text, std::wstring& result);
std::wstring NormalizeDateTextOr(std::wstring_view text, std::wstring_view defaultText);

// "---" for an empty text; a date written yyyy-mm-dd becomes the user's short date text; any
// other text, also a day that does not exist such as 2024-02-30, comes back unchanged.
std::wstring IsoDateToLocalText(std::wstring_view text);

// ---- Names -----------------------------------------------------------------------

// The file name's extension with its dot (after the last '\\', '/' or ':'; empty when there is
// none) equals one of the list, ignoring case.
bool HasExtension(std::wstring_view fileName, std::initializer_list<std::wstring_view> extensions);
bool HasExtension(std::wstring_view fileName, const std::vector<std::wstring>& extensions);

// text without prefix when text starts with prefix (case-sensitive) and is longer; else text.
std::wstring RemovePrefix(std::wstring_view prefix, std::wstring_view text);

// ---- Windows only (file_facts_win.cpp) ------------------------------------------

// The fixed part of the version resource. False when the file has none.
[[nodiscard]] bool ReadFileVersionNumbers(const std::wstring& fileName, int32_t& main, int32_t& sub,
                                          int32_t& revision, int32_t& build);
// ReadFileVersionNumbers, else the content of a data file (ReadDataFileVersion).
[[nodiscard]] bool GetFileVersionNumbers(const std::wstring& fileName, int32_t& main, int32_t& sub,
                                         int32_t& revision, int32_t& build);
[[nodiscard]] bool GetFileVersion(const std::wstring& fileName, TVersion& version);
// "5.4.0.012" or "---"; "Version %s" with includeVersionStr.
std::wstring FileVersionText(const std::wstring& fileName, bool includeVersionStr);

// A string of the version resource under its first translation. True with an empty value when
// the translation has no such string; false without version information or translation table.
[[nodiscard]] bool GetVersionInfoString(const std::wstring& fileName, std::wstring_view key, std::wstring& value);
[[nodiscard]] bool GetCompanyName(const std::wstring& fileName, std::wstring& value);
[[nodiscard]] bool GetFileDescription(const std::wstring& fileName, std::wstring& value);
[[nodiscard]] bool GetProductName(const std::wstring& fileName, std::wstring& value);
[[nodiscard]] bool GetLegalCopyright(const std::wstring& fileName, std::wstring& value);

// Size in bytes of the first directory entry found for the name (wildcards allowed, any
// attributes). False when nothing is found. No critical-error box is shown meanwhile.
[[nodiscard]] bool GetFileSize64(const std::wstring& fileName, uint64_t& size);

// Last-write date in local time: "yyyy-mm-dd" with iso, else "dd.mm.yyyy". False when the
// time cannot be read.
[[nodiscard]] bool GetFileDateText(const std::wstring& fileName, bool iso, std::wstring& text);
// The date text or "---"; "Date: %s" with includeDateStr.
std::wstring FileDateText(const std::wstring& fileName, bool iso, bool includeDateStr);

}  // namespace nalo
