/*
 * Gathers small file facts for display. These are version numbers from data files (an [Info]
 * Version key in INI text, or a version attribute on one of three top-level XML elements), sizes
 * as grouped or short text, and dates. Dates are parsed in the user's short format and rewritten
 * as ISO. ReadDataFileVersion loads the bytes and passes them to ReadDataFileVersionBytes, which
 * tries INI first and XML second. Date text goes through DateScanner and ParseShortDate, and
 * NormalizeDateTextWith adds a yyyymmdd fallback. The entry points without format parameters fetch
 * the user's format and the current year, and turn any exception into failure.
 */
#include "fileinfo/file_facts.h"

#include <charconv>
#include <optional>

#include <pugixml.hpp>

#include "core/file_bytes.h"
#include "core/text.h"
#include "core/xml_read.h"

namespace nalo {

namespace {

// Only names ending in one of these extensions are searched for a version.
constexpr std::wstring_view kDataFileExtensions[] = {L".bin", L".ppprf", L".def"};

struct XmlVersionSource {
  std::wstring_view element;
  std::wstring_view attribute;
};
// Tried in this order; the first element whose attribute parses as a version wins.
constexpr XmlVersionSource kXmlVersionSources[] = {
    {L"Enums", L"Version"}, {L"Profile", L"Version"}, {L"JcanDiagEditor", L"FileVersion"}};

// ---- INI text ----

void AppendCodePoint(std::wstring& out, char32_t cp) {
  // With a 16-bit wchar_t, a code point above 0xFFFF becomes a surrogate pair: U+1F600 gives
  // 0xD83D 0xDE00. With a 32-bit wchar_t it stays one unit.
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (cp >> 10));
      out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
      return;
    }
  }
  out += static_cast<wchar_t>(cp);
}

std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::wstring out;
  out.reserve(bytes.size() / 2);
  const size_t count = bytes.size() / 2;  // an odd last byte is dropped
  auto unitAt = [&](size_t i) -> char16_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char16_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
  };
  for (size_t i = 0; i < count; ++i) {
    const char16_t unit = unitAt(i);
    // A high surrogate joins the next unit only when that unit is a low surrogate. A lone or
    // reversed surrogate becomes U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
      const char16_t next = unitAt(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendCodePoint(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(next) - 0xDC00));
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out += L'\uFFFD';
    } else {
      out += static_cast<wchar_t>(unit);
    }
  }
  return out;
}

std::wstring DecodeText(std::string_view bytes) {
  // A byte-order mark picks the encoding: FF FE is little-endian UTF-16, FE FF is big-endian
  // UTF-16, and EF BB BF is UTF-8 with the mark dropped. Anything else is read as UTF-8.
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return DecodeUtf16(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return DecodeUtf16(bytes.substr(2), true);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return Utf8ToWide(bytes);
}

bool IsIniBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view TrimIni(std::wstring_view s) {
  while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ---- Dates ----

enum class DateOrder { kMdy, kDmy, kYmd };

// The first day, year (y or e) or month letter in the pattern decides the order. A pattern with
// none of them counts as month-day-year.
DateOrder OrderOf(std::wstring_view pattern) {
  for (wchar_t c : pattern) {
    switch (c) {
      case L'd': case L'D': return DateOrder::kDmy;
      case L'y': case L'Y': case L'e': case L'E': return DateOrder::kYmd;
      case L'm': case L'M': return DateOrder::kMdy;
      default: break;
    }
  }
  return DateOrder::kMdy;
}

class DateScanner {
 public:
  explicit DateScanner(std::wstring_view text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == L' ') ++pos_;
  }
  // Digits up to a value of 1000 at most, as StrToDate scans them; digitCount tells the year's length.
  bool Number(int& value, size_t& digitCount) {
    SkipBlanks();
    const size_t start = pos_;
    int n = 0;
    // Scanning stops once the value reaches 1000. So 20240 reads as 2024 and leaves the 0 behind,
    // which then makes the parse fail.
    while (pos_ < text_.size() && text_[pos_] >= L'0' && text_[pos_] <= L'9' && n < 1000) {
      n = n * 10 + (text_[pos_] - L'0');
      ++pos_;
    }
    if (pos_ == start) return false;
    value = n;
    digitCount = pos_ - start;
    return true;
  }
  bool Char(wchar_t c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::wstring_view text_;
  size_t pos_ = 0;
};

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 2000 and 2024 get 29 days, 1900 gets 28.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

void AppendPadded(std::wstring& out, int value, int width) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  // Zeros go in front up to the width; a longer number stays whole, so 12345 at width 4 stays
  // 12345.
  for (int n = static_cast<int>(res.ptr - buf); n < width; ++n) out += L'0';
  out.append(buf, res.ptr);
}

std::wstring DecimalText(uint64_t value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::wstring(buf, res.ptr);
}

// value / 2^shift with two decimals, rounded half up, using integers only.
std::wstring FixedTwoDecimals(uint64_t value, int shift) {
  uint64_t whole = value >> shift;
  const uint64_t rest = value & ((uint64_t{1} << shift) - 1);
  // Adding half of 2^shift rounds half up. With shift 10 and value 2047, the rest is 1023 and
  // (102300 + 512) >> 10 gives 100 hundredths. The next step carries that into whole, giving 2.00.
  uint64_t hundredths = (rest * 100 + (uint64_t{1} << (shift - 1))) >> shift;
  if (hundredths == 100) {
    ++whole;
    hundredths = 0;
  }
  std::wstring text = DecimalText(whole);
  text += L'.';
  if (hundredths < 10) text += L'0';
  text += DecimalText(hundredths);
  return text;
}

}  // namespace

// ---- Version numbers ----

bool ParseVersionNumbers(std::wstring_view text, int32_t& main, int32_t& sub, int32_t& revision, int32_t& build) {
  // Empty text fails before StrToVersion is called; the outputs are written only on success.
  if (text.empty()) return false;
  TVersion v;
  if (!StrToVersion(text, v, 0)) return false;
  main = v.nMain;
  sub = v.nSub;
  revision = v.nRevision;
  build = v.nBuild;
  return true;
}

bool IsVersionDataFile(std::wstring_view fileName) {
  for (std::wstring_view ext : kDataFileExtensions) {
    if (HasExtension(fileName, {ext})) return true;
  }
  return false;
}

bool ReadDataFileVersionBytes(std::wstring_view fileName, std::string_view bytes, VersionNumbers& numbers) {
  if (!IsVersionDataFile(fileName)) return false;
  VersionNumbers found;
  std::wstring text;
  // INI is tried first on the raw bytes. Only when no [Info] Version parses are the same bytes
  // loaded as XML.
  if (ReadIniText(bytes, L"Info", L"Version", text) &&
      ParseVersionNumbers(text, found.main, found.sub, found.revision, found.build)) {
    numbers = found;
    return true;
  }
  pugi::xml_document doc;
  if (!LoadXmlBytes(bytes.data(), bytes.size(), doc)) return false;
  for (const XmlVersionSource& source : kXmlVersionSources) {
    if (GetAttributeText(ChildNodeByName(doc, source.element), source.attribute, text) &&
        ParseVersionNumbers(text, found.main, found.sub, found.revision, found.build)) {
      numbers = found;
      return true;
    }
  }
  return false;
}

bool ReadDataFileVersion(const std::wstring& fileName, VersionNumbers& numbers) {
  if (!IsVersionDataFile(fileName)) return false;
  try {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes, kMaxVersionDataFileBytes)) return false;
    return ReadDataFileVersionBytes(fileName, bytes, numbers);
  } catch (...) {  // out of memory while loading counts as "no version"
    return false;
  }
}

// ---- INI and XML ----

bool ReadIniText(std::string_view bytes, std::wstring_view section, std::wstring_view key, std::wstring& value) {
  const std::wstring text = DecodeText(bytes);
  const std::wstring_view all(text);
  bool inSection = false;
  bool sectionSeen = false;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find_first_of(L"\r\n", pos);
    if (end == std::wstring_view::npos) end = all.size();
    const std::wstring_view line = TrimIni(all.substr(pos, end - pos));
    pos = end;
    // A line ends at CR, LF or CR LF, and each is consumed as one break, so CR LF makes no empty
    // line.
    if (pos < all.size() && all[pos] == L'\r') ++pos;
    if (pos < all.size() && all[pos] == L'\n') ++pos;

    // Blank lines and lines starting with ';' are skipped everywhere, headers included.
    if (line.empty() || line.front() == L';') continue;
    // A '[' line without ']' is not a header and is handled as an ordinary line.
    if (line.front() == L'[') {
      const size_t close = line.rfind(L']');
      if (close != std::wstring_view::npos) {
        // Reaching any header after the wanted section means its key was absent, so the search
        // stops here.
        if (sectionSeen) return false;  // only the first section of that name counts
        inSection = SameText(TrimIni(line.substr(1, close - 1)), section);
        sectionSeen = inSection;
        continue;
      }
    }
    if (!inSection) continue;
    const size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos) continue;  // a line without '=' holds no key
    // Key names are compared after trimming, so "Version = 1.2" matches the key Version.
    if (!SameText(TrimIni(line.substr(0, eq)), key)) continue;
    std::wstring_view found = TrimIni(line.substr(eq + 1));
    // One pair of matching quotes of either kind is removed: "1.2.3" gives 1.2.3, while a value
    // opened with " and closed with ' keeps both marks.
    if (found.size() >= 2 && (found.front() == L'"' || found.front() == L'\'') && found.back() == found.front()) {
      found = found.substr(1, found.size() - 2);
    }
    value.assign(found);
    return true;
  }
  return false;
}

bool ReadXmlFileAttribute(const std::wstring& fileName, std::wstring_view elementName, std::wstring_view attributeName,
                          std::wstring& value) {
  try {
    pugi::xml_document doc;
    if (!LoadXmlFile(fileName, doc)) return false;
    return GetAttributeText(ChildNodeByName(doc, elementName), attributeName, value);
  } catch (...) {
    return false;
  }
}

// ---- Sizes ----

std::wstring SizeToText(bool withUnit, bool isShort, uint64_t size) {
  // Zero shows as --- whatever units are asked for.
  if (size == 0) return L"---";
  if (withUnit && isShort) return SizeToShortText(size);
  const std::wstring digits = DecimalText(size);
  std::wstring text;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before each group of three digits counted from the right: 1234567 gives
    // 1.234.567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += L'.';
    text += digits[i];
  }
  if (withUnit) text += L" Bytes";
  return text;
}

std::wstring SizeToShortText(uint64_t size) {
  // TB and GB get two rounded decimals. MB and KB are whole numbers cut down: 1536 bytes gives 1
  // KB.
  if ((size >> 40) != 0) return FixedTwoDecimals(size, 40) + L" TB";
  if ((size >> 30) != 0) return FixedTwoDecimals(size, 30) + L" GB";
  if ((size >> 20) != 0) return DecimalText(size >> 20) + L" MB";
  if ((size >> 10) != 0) return DecimalText(size >> 10) + L" KB";
  return DecimalText(size) + L" Bytes";
}

// ---- Dates ----

bool IsValidDate(const DateParts& date) {
  // Years 1 to 9999 only; the day limit follows DaysInMonth, so the 29th of February 2023 fails.
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

std::wstring IsoDateText(const DateParts& date) {
  std::wstring text;
  AppendPadded(text, date.year, 4);
  text += L'-';
  AppendPadded(text, date.month, 2);
  text += L'-';
  AppendPadded(text, date.day, 2);
  return text;
}

std::wstring GermanDateText(const DateParts& date) {
  std::wstring text;
  AppendPadded(text, date.day, 2);
  text += L'.';
  AppendPadded(text, date.month, 2);
  text += L'.';
  AppendPadded(text, date.year, 4);
  return text;
}

bool ParseShortDate(std::wstring_view text, const ShortDateFormat& format, int currentYear, DateParts& date) {
  DateScanner scan(text);
  int n1 = 0, n2 = 0, n3 = 0;
  size_t l1 = 0, l2 = 0, l3 = 0;
  // At least two numbers around one separator are needed; a lone number fails.
  if (!(scan.Number(n1, l1) && scan.Char(format.separator) && scan.Number(n2, l2))) return false;
  const DateOrder order = OrderOf(format.pattern);
  DateParts d;
  if (scan.Char(format.separator)) {
    if (!scan.Number(n3, l3)) return false;
    size_t yearDigits = 0;
    switch (order) {
      case DateOrder::kMdy: d = {n3, n1, n2}; yearDigits = l3; break;
      case DateOrder::kDmy: d = {n3, n2, n1}; yearDigits = l3; break;
      case DateOrder::kYmd: d = {n1, n2, n3}; yearDigits = l1; break;
    }
    // A one- or two-digit year goes into the 100-year window starting 50 years back. With
    // currentYear 2024 the base is 1974, so 73 becomes 2073 and 74 becomes 1974.
    if (yearDigits <= 2) {
      const int centuryBase = currentYear - 50;
      d.year += centuryBase / 100 * 100;
      if (d.year < centuryBase) d.year += 100;
    }
  } else {
    // Two numbers mean a date in the current year. Day-first patterns read day then month;
    // otherwise the first number is the month.
    d.year = currentYear;
    if (order == DateOrder::kDmy) {
      d.day = n1;
      d.month = n2;
    } else {
      d.month = n1;
      d.day = n2;
    }
  }
  // One trailing separator and blanks are allowed, as in "1.2."; anything further fails.
  scan.Char(format.separator);
  scan.SkipBlanks();
  if (!scan.AtEnd() || !IsValidDate(d)) return false;
  date = d;
  return true;
}

bool NormalizeDateTextWith(std::wstring_view text, const ShortDateFormat& userFormat, int currentYear,
                           std::wstring& result) {
  DateParts date;
  if (ParseShortDate(text, userFormat, currentYear, date)) {
    result = IsoDateText(date);
    return true;
  }
  // Example: 20240131 is rebuilt as 31.1.2024 and comes out as 2024-01-31.
  if (text.size() != 8) return false;
  const std::optional<int32_t> year = TryStrToInt(text.substr(0, 4));
  const std::optional<int32_t> month = TryStrToInt(text.substr(4, 2));
  const std::optional<int32_t> day = TryStrToInt(text.substr(6, 2));
  if (!year || !month || !day) return false;
  // yyyymmdd as the installer writes it, re-read as a German day.month.year. The year keeps its
  // four digits, so 0000 stays an invalid year instead of becoming 2000 by the two-digit rule.
  std::wstring german;
  AppendPadded(german, *day, 1);
  german += L'.';
  AppendPadded(german, *month, 1);
  german += L'.';
  AppendPadded(german, *year, 4);
  // The fixed German format is used here, independent of the user's format.
  if (!ParseShortDate(german, ShortDateFormat{L"dd.MM.yyyy", L'.'}, currentYear, date)) return false;
  result = IsoDateText(date);
  return true;
}

bool NormalizeDateText(std::wstring_view text, std::wstring& result) {
  try {
    // The user's format and the current year are fetched on every call. An exception from them or
    // from the parse yields false.
    return NormalizeDateTextWith(text, UserShortDateFormat(), CurrentLocalYear(), result);
  } catch (...) {
    return false;
  }
}

std::wstring NormalizeDateTextOr(std::wstring_view text, std::wstring_view defaultText) {
  std::wstring result;
  if (NormalizeDateText(text, result)) return result;
  return std::wstring(defaultText);
}

std::wstring IsoDateToLocalText(std::wstring_view text) {
  // Empty text shows as ---. ISO text that does not parse, or whose local form comes out empty, is
  // returned unchanged.
  if (text.empty()) return L"---";
  DateParts date;
  if (ParseShortDate(text, ShortDateFormat{L"yyyy-MM-dd", L'-'}, CurrentLocalYear(), date)) {
    std::wstring local = UserShortDateText(date);
    if (!local.empty()) return local;
  }
  return std::wstring(text);
}

// ---- Names ----

bool HasExtension(std::wstring_view fileName, std::initializer_list<std::wstring_view> extensions) {
  // The extension is the part from the last dot, provided no path separator or colon follows that
  // dot. So "a.d/b" has no extension, while ".bin" alone matches.
  const size_t pos = fileName.find_last_of(L"\\/:.");
  const std::wstring_view ext =
      (pos != std::wstring_view::npos && fileName[pos] == L'.') ? fileName.substr(pos) : std::wstring_view();
  for (std::wstring_view candidate : extensions) {
    // A name without an extension compares as an empty view and matches only an empty candidate.
    if (SameText(ext, candidate)) return true;
  }
  return false;
}

bool HasExtension(std::wstring_view fileName, const std::vector<std::wstring>& extensions) {
  for (const std::wstring& candidate : extensions) {
    if (HasExtension(fileName, {std::wstring_view(candidate)})) return true;
  }
  return false;
}

std::wstring RemovePrefix(std::wstring_view prefix, std::wstring_view text) {
  // The prefix comparison is case-sensitive. Text equal to the prefix is returned whole, not
  // emptied.
  if (text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix) {
    return std::wstring(text.substr(prefix.size()));
  }
  return std::wstring(text);
}

}  // namespace nalo
