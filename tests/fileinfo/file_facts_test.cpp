/*
 * Tests the portable parts of the file facts module: size texts, version-number parsing, reading a
 * version from INI or XML data files, INI text reading, short-date parsing and normalising, date
 * texts, extension checks and prefix removal. Data files go into a scratch folder that is deleted
 * with its contents when the test ends. Each data file case is read twice, once by path and once
 * from its bytes, so the two readers must agree. Most tests loop over a table of cases. Outputs
 * are seeded with sentinel values (-7, 99, "untouched") to show that a failing call does not write
 * them.
 */
#include "fileinfo/file_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "core/text.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

// gtest failure messages stream narrow text, so wide inputs are turned into UTF-8 before they are
// attached to a failure.
std::string Utf8(std::wstring_view text) { return WideToUtf8(text); }

// A scratch folder below the temp folder, removed with everything in it.
class TempFolder {
 public:
  // Two random_device draws in the folder name keep test runs that start at the same time from
  // sharing one folder.
  TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("nalo_file_facts_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  // The error_code form of remove_all keeps the destructor from throwing when the folder is busy
  // or already gone.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Copying is deleted so that exactly one object deletes the folder.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Binary mode with truncation writes the bytes exactly as given, so CR, LF, byte order marks and
  // zero bytes reach the file unchanged. Returns the wide path that the file facts functions take.
  std::wstring Write(const std::string& name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.wstring();
  }
  std::wstring PathOf(const std::string& name) const { return (path_ / name).wstring(); }

 private:
  fs::path path_;
};

// Builds little-endian UTF-16 bytes, low byte first, two bytes per wchar_t, optionally after the
// FF FE byte order mark. Example: L"[" with a mark gives FF FE 5B 00.
std::string Utf16Le(std::wstring_view text, bool bom) {
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  for (wchar_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>((c >> 8) & 0xFF);
  }
  return out;
}

// All four numbers start at -7. On failure main must still be -7, which shows that
// ReadDataFileVersion does not write a partial result. The optional lets the tables write "none"
// for a failure.
std::optional<VersionNumbers> DataFileVersion(const std::wstring& file) {
  VersionNumbers n{-7, -7, -7, -7};
  if (!ReadDataFileVersion(file, n)) {
    EXPECT_EQ(n.main, -7) << "output written on failure";
    return std::nullopt;
  }
  return n;
}

// Renders main.sub.revision.build joined by dots, or "none" when there is no value, so every
// expected result fits in one string column.
std::string Text(const std::optional<VersionNumbers>& n) {
  if (!n) return "none";
  return std::to_string(n->main) + "." + std::to_string(n->sub) + "." + std::to_string(n->revision) + "." +
         std::to_string(n->build);
}

// Zero gives "---" in both forms. The long form groups thousands with dots. The short form with a
// unit steps by 1024. Bytes, KB and MB are whole numbers cut down, so 1572864 (1.5 MB) shows "1
// MB". GB and TB have two decimals rounded half up, so 1207959552 (1.125 GB) gives "1.13 GB". The
// unit is chosen from the raw size before rounding. TB is the top unit, so 2^60 bytes shows 2^20
// TB, which is "1048576.00 TB".
TEST(FileFactsTest, SizeTexts) {
  struct Case { bool withUnit; bool isShort; uint64_t size; const wchar_t* text; };
  const Case cases[] = {
      {true, true, 0, L"---"},
      {false, false, 0, L"---"},
      {true, false, 999, L"999 Bytes"},
      {false, false, 1000, L"1.000"},
      {true, false, 1234567, L"1.234.567 Bytes"},
      {false, false, 1000001, L"1.000.001"},
      {false, true, 1024, L"1.024"},  // short without unit still groups
      {false, false, 18446744073709551615ull, L"18.446.744.073.709.551.615"},
      {true, true, 1, L"1 Bytes"},
      {true, true, 999, L"999 Bytes"},
      {true, true, 1023, L"1023 Bytes"},
      {true, true, 1024, L"1 KB"},
      {true, true, 1048575, L"1023 KB"},
      {true, true, 1048576, L"1 MB"},
      {true, true, 1572864, L"1 MB"},
      {true, true, 1073741823, L"1023 MB"},
      {true, true, 1073741824, L"1.00 GB"},
      {true, true, 1610612736, L"1.50 GB"},
      {true, true, 1084479242, L"1.01 GB"},          // 1.0100000... GB
      {true, true, 1079110533, L"1.00 GB"},          // a hair below 1.005 GB
      {true, true, 1079110534, L"1.01 GB"},          // a hair above 1.005 GB
      {true, true, 1207959552, L"1.13 GB"},          // exactly 1.125 GB rounds up
      {true, true, 1099511627775ull, L"1024.00 GB"},  // rounds up but stays in GB
      {true, true, 1099511627776ull, L"1.00 TB"},
      {true, true, 3298534883328ull, L"3.00 TB"},
      {true, true, 1649267441664ull, L"1.50 TB"},
      {true, true, 1152921504606846976ull, L"1048576.00 TB"},
      {true, true, 18446744073709551615ull, L"16777216.00 TB"},
  };
  // Each failure message carries both flags and the size, so the failing row can be found.
  for (const Case& c : cases) {
    EXPECT_EQ(SizeToText(c.withUnit, c.isShort, c.size), c.text)
        << c.withUnit << c.isShort << " " << c.size;
  }
  // SizeToShortText differs from the short form with a unit at zero: it gives "0 Bytes" instead of
  // "---".
  EXPECT_EQ(SizeToShortText(0), L"0 Bytes");
  EXPECT_EQ(SizeToShortText(1610612736), L"1.50 GB");
}

// Missing parts become 0. Empty dot segments are skipped, so "1..2.3.4" gives 1.2.3.4. Parts after
// the fourth are dropped. A negative main part passes, except that "-1.0" fails. Every output
// starts at 99, so on failure all four must still read 99.
TEST(FileFactsTest, ParseVersionNumbers) {
  struct Case { const wchar_t* text; std::optional<VersionNumbers> expected; };
  const Case cases[] = {
      {L"", std::nullopt},
      {L"5", VersionNumbers{5, 0, 0, 0}},
      {L"2.3", VersionNumbers{2, 3, 0, 0}},
      {L"1.2.3.4", VersionNumbers{1, 2, 3, 4}},
      {L"1..2.3.4", VersionNumbers{1, 2, 3, 4}},
      {L"1.2.3.4.5", VersionNumbers{1, 2, 3, 4}},
      {L"-1.0", std::nullopt},
      {L"-2.1", VersionNumbers{-2, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    int32_t a = 99, b = 99, r = 99, d = 99;
    const bool ok = ParseVersionNumbers(c.text, a, b, r, d);
    EXPECT_EQ(ok, c.expected.has_value()) << Utf8(c.text);
    if (c.expected) {
      EXPECT_EQ(Text(VersionNumbers{a, b, r, d}), Text(c.expected)) << Utf8(c.text);
    } else {
      EXPECT_EQ(Text(VersionNumbers{a, b, r, d}), "99.99.99.99") << Utf8(c.text);
    }
  }
}

// The INI key [Info] Version is tried first. The XML version is read from the document element:
// Version for Profile and Enums, FileVersion for JcanDiagEditor. A profile stored as .txt or
// without an extension gives none, while the .ppprf extension counts in any case. A nested,
// unclosed or invalid XML version gives none. The INI reader ignores blanks, letter case and
// comment lines, strips quotes, accepts LF-only and CR-only lines, and decodes UTF-8 and UTF-16
// byte order marks.
TEST(FileFactsTest, DataFileVersions) {
  TempFolder dir;
  // One profile text under several names, so only the name decides the outcome.
  const std::string profile = "<?xml version=\"1.0\"?>\r\n<Profile Version=\"2.3\"/>\r\n";
  struct Case { std::string name; std::string content; const char* expected; };
  const Case cases[] = {
      {"ini.bin", "[Info]\r\nVersion=1.2.3.4\r\n", "1.2.3.4"},
      // Both a valid INI and valid XML: the INI key is taken first.
      {"both.bin", "<Profile Version=\"2.3\">\n[Info]\nVersion=1.2.3.4\n</Profile>\n", "1.2.3.4"},
      {"both_ini_empty.bin", "<Profile Version=\"2.3\">\n[Info]\nVersion=\n</Profile>\n", "2.3.0.0"},
      {"profile.ppprf", profile, "2.3.0.0"},
      {"PROFILE.PPPRF", profile, "2.3.0.0"},
      {"profile.txt", profile, "none"},
      {"profile", profile, "none"},
      {"enums.def", "<Enums Version=\"1.0.0.7\"><Item/></Enums>", "1.0.0.7"},
      {"jcan.bin", "<JcanDiagEditor FileVersion=\"3.1.4.1\"/>", "3.1.4.1"},
      {"jcan_version.bin", "<JcanDiagEditor Version=\"3.1.4.1\"/>", "none"},
      {"nested.ppprf", "<Root><Profile Version=\"2.3\"/></Root>", "none"},
      {"bad_attr.ppprf", "<Profile Version=\"-1\"/>", "none"},
      {"unclosed.ppprf", "<Profile Version=\"2.3\">", "none"},
      {"blanks.bin", "\r\n  ; comment\r\n [ info ] \r\n other = x\r\n  VERSION  =  7.1  \r\n", "7.1.0.0"},
      {"quoted.bin", "[Info]\nVersion=\"4.5\"\n", "4.5.0.0"},
      {"lf_only.def", "[Other]\nVersion=9.9\n[Info]\nName=x\nVersion=6\n", "6.0.0.0"},
      {"cr_only.def", "[Info]\rVersion=6.1\r", "6.1.0.0"},
      {"comment_only.bin", "[Info]\n;Version=1.2\n", "none"},
      {"other_section.bin", "[Infos]\nVersion=1.2\n", "none"},
      {"bom8.bin", "\xEF\xBB\xBF[Info]\r\nVersion=8.0.1\r\n", "8.0.1.0"},
      {"bom16.bin", Utf16Le(L"[Info]\r\nVersion=8.2\r\n", true), "8.2.0.0"},
      {"bom16xml.ppprf", Utf16Le(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Profile Version=\"5.6\"/>", true),
       "5.6.0.0"},
      {"empty.bin", "", "none"},
      {"binary.bin", std::string("MZ\x90\0\3\0\0\0\4\0\0\0\xFF\xFF\0\0[Info", 21), "none"},
  };
  // The bytes reader still gets the file name, which drives the extension check. Both routes must
  // give the same text.
  for (const Case& c : cases) {
    const std::wstring file = dir.Write(c.name, c.content);
    EXPECT_EQ(Text(DataFileVersion(file)), c.expected) << c.name;
    VersionNumbers fromBytes;
    const bool ok = ReadDataFileVersionBytes(file, c.content, fromBytes);
    EXPECT_EQ(ok ? Text(fromBytes) : "none", c.expected) << c.name;
  }
  // A missing file and a folder named like a data file both give none and must not write the
  // output.
  EXPECT_EQ(Text(DataFileVersion(dir.PathOf("missing.bin"))), "none");
  fs::create_directories(fs::path(dir.PathOf("folder.bin")));
  EXPECT_EQ(Text(DataFileVersion(dir.PathOf("folder.bin"))), "none");
}

// kMaxVersionDataFileBytes is an inclusive limit. A file of exactly that size is read, and the
// zero padding after the INI text does not spoil the key. One byte more and the file gives none.
TEST(FileFactsTest, HugeDataFileIsNotRead) {
  TempFolder dir;
  const std::string ini = "[Info]\r\nVersion=1.2.3.4\r\n";
  const std::wstring atLimit = dir.Write("at_limit.bin", ini);
  // resize_file pads with zero bytes up to the limit.
  fs::resize_file(fs::path(atLimit), kMaxVersionDataFileBytes);  // zero bytes after the INI text
  EXPECT_EQ(Text(DataFileVersion(atLimit)), "1.2.3.4");
  const std::wstring huge = dir.Write("huge.bin", ini);
  fs::resize_file(fs::path(huge), kMaxVersionDataFileBytes + 1);
  EXPECT_EQ(Text(DataFileVersion(huge)), "none");
}

// Every prefix of a data file gives either nothing or the numbers read so far, never more.
TEST(FileFactsTest, CutDataFilesGiveCleanResults) {
  // shortestHit is the first prefix length that yields a version. For the INI it is the offset of
  // "Version=" plus 9, which is the 8 key characters plus the first digit. A half-cut value such
  // as "1.2" is therefore accepted, with the missing parts as zero. For the XML it is the end of
  // "</Enums>", 8 characters, so cut XML never yields a version. For UTF-16 it is 2 bytes of mark
  // plus 17 characters of 2 bytes each, where "[Info]\r\nVersion=" is 16 characters and the 17th
  // is the digit 2.
  struct Case { const char* name; std::string content; size_t shortestHit; VersionNumbers full; };
  const std::string ini = "; data\r\n[Info]\r\nVersion=1.2.3.4\r\nName=x\r\n";
  const std::string xml = "<?xml version=\"1.0\"?>\r\n<Enums Version=\"3.5.7.9\"><E a=\"1\"/></Enums>\r\n";
  const std::string utf16 = Utf16Le(L"[Info]\r\nVersion=2.4\r\n", true);
  const Case cases[] = {
      {"a.bin", ini, ini.find("Version=") + 9, {1, 2, 3, 4}},
      {"a.def", xml, xml.find("</Enums>") + 8, {3, 5, 7, 9}},
      {"a.ppprf", utf16, 2 + 2 * 17, {2, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    // Lengths run from 0 up to and including the whole text, so the complete content is also
    // checked against shortestHit.
    for (size_t len = 0; len <= c.content.size(); ++len) {
      VersionNumbers n{-7, -7, -7, -7};
      // Only bytes are given, and no file exists. The name is passed solely for its extension.
      const bool ok = ReadDataFileVersionBytes(Utf8ToWide(c.name), std::string_view(c.content).substr(0, len), n);
      EXPECT_EQ(ok, len >= c.shortestHit) << c.name << " cut at " << len;
      if (!ok) continue;
      const int32_t got[] = {n.main, n.sub, n.revision, n.build};
      const int32_t full[] = {c.full.main, c.full.sub, c.full.revision, c.full.build};
      // A part may be 0, where the cut dropped it, or equal to the full value, but nothing else.
      for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(got[i] == full[i] || got[i] == 0) << c.name << " cut at " << len << " part " << i;
      }
    }
  }
}

// Every proper prefix of a profile written as .ppprf gives none. Only the complete text gives
// 2.3.0.0. Each length gets its own file name.
TEST(FileFactsTest, CutDataFileOnDisk) {
  TempFolder dir;
  const std::string content = "<Profile Version=\"2.3\"/>";
  for (size_t len = 0; len <= content.size(); ++len) {
    const std::wstring file = dir.Write("cut" + std::to_string(len) + ".ppprf", content.substr(0, len));
    EXPECT_EQ(Text(DataFileVersion(file)), len == content.size() ? "2.3.0.0" : "none") << len;
  }
}

// Only an attribute of the document element is read, and the element name is compared
// case-sensitively. An empty attribute is found and yields empty text. Every failing call leaves
// value at "old".
TEST(FileFactsTest, ReadXmlFileAttribute) {
  TempFolder dir;
  const std::wstring file = dir.Write("doc.xml", "<Profile Version=\"2.3\" Empty=\"\"><Enums Version=\"9\"/></Profile>");
  std::wstring value = L"old";
  EXPECT_TRUE(ReadXmlFileAttribute(file, L"Profile", L"Version", value));
  EXPECT_EQ(value, L"2.3");
  EXPECT_TRUE(ReadXmlFileAttribute(file, L"Profile", L"Empty", value));
  EXPECT_EQ(value, L"");
  // Reset, so the failing calls below can be seen not to write.
  value = L"old";
  EXPECT_FALSE(ReadXmlFileAttribute(file, L"Enums", L"Version", value));  // not the document element
  EXPECT_FALSE(ReadXmlFileAttribute(file, L"profile", L"Version", value));
  EXPECT_FALSE(ReadXmlFileAttribute(file, L"Profile", L"FileVersion", value));
  EXPECT_FALSE(ReadXmlFileAttribute(dir.PathOf("missing.xml"), L"Profile", L"Version", value));
  EXPECT_FALSE(ReadXmlFileAttribute(dir.Write("bad.xml", "<Profile Version=\"2.3\">"), L"Profile", L"Version", value));
  EXPECT_EQ(value, L"old");
}

// Section and key match without regard to case. A line without "=" is skipped. Only the first "="
// splits, so "A=1=2" gives "1=2". After trimming blanks and tabs, a matching pair of single or
// double quotes is removed, but a lone quote stays. Keys before any section or in a later section
// do not count. An unclosed "[Info" does not open a section. Bytes are decoded as UTF-8. A case
// with nullopt must return false and leave value untouched.
TEST(FileFactsTest, IniReading) {
  struct Case { std::string text; const wchar_t* section; const wchar_t* key; std::optional<std::wstring> value; };
  const Case cases[] = {
      {"[Info]\r\nVersion=1\r\n", L"INFO", L"version", L"1"},
      {"[Info]\r\nVersion\r\n", L"Info", L"Version", std::nullopt},
      {"[Info]\r\nVersion\r\nVersion=2\r\n", L"Info", L"Version", L"2"},
      {"[Info]\r\nVersion= 'a b' \r\n", L"Info", L"Version", L"a b"},
      {"[Info]\r\nVersion=\"a\r\n", L"Info", L"Version", L"\"a"},
      {"[Info]\r\nVersion=\"\r\n", L"Info", L"Version", L"\""},
      {"[Info]\r\nA=1=2\r\n", L"Info", L"A", L"1=2"},
      {"Version=1\r\n[Info]\r\n", L"Info", L"Version", std::nullopt},
      {"[Info]\r\n[Next]\r\nVersion=1\r\n", L"Info", L"Version", std::nullopt},
      {"[Info\r\nVersion=1\r\n", L"Info", L"Version", std::nullopt},
      {"[Info]\r\n\tVersion\t=\t3\t\r\n", L"Info", L"Version", L"3"},
      {"[Info]\r\nVersion=\xC3\xA4\r\n", L"Info", L"Version", L"\u00E4"},
  };
  for (const Case& c : cases) {
    std::wstring value = L"untouched";
    const bool ok = ReadIniText(c.text, c.section, c.key, value);
    EXPECT_EQ(ok, c.value.has_value()) << c.text;
    EXPECT_EQ(value, c.value.value_or(L"untouched")) << c.text;
  }
}

// The order of day, month and year comes from the pattern, and the separator from the format.
// Blanks around parts and one trailing separator are allowed, but trailing time text fails. A
// missing year takes the given year, 2026. Two-digit years get a century: 23 and 75 go to 20xx,
// and 77 goes to 1977. Year 0 in the ISO form gives 2000. A five-digit year or an invalid day
// fails and leaves year at -1.
TEST(FileFactsTest, ParseShortDate) {
  const ShortDateFormat us{L"M/d/yyyy", L'/'};
  const ShortDateFormat de{L"dd.MM.yyyy", L'.'};
  const ShortDateFormat iso{L"yyyy-MM-dd", L'-'};
  struct Case { std::wstring text; ShortDateFormat format; const char* expected; };
  const Case cases[] = {
      {L"1/15/2023", us, "2023-01-15"},
      {L" 1 / 15 / 2023 ", us, "2023-01-15"},
      {L"1/15/2023/", us, "2023-01-15"},
      {L"15/1/2023", us, "none"},
      {L"2/29/2024", us, "2024-02-29"},
      {L"2/29/2023", us, "none"},
      {L"1/15", us, "2026-01-15"},
      {L"1/15/23", us, "2023-01-15"},
      {L"1/15/77", us, "1977-01-15"},
      {L"1/15/75", us, "2075-01-15"},
      {L"15.01.2023", de, "2023-01-15"},
      {L"15.1", de, "2026-01-15"},
      {L"15.01.2023 12:00", de, "none"},
      {L"2023-01-15", iso, "2023-01-15"},
      {L"2023-1-5", iso, "2023-01-05"},
      {L"2024-02-30", iso, "none"},
      {L"20230115", iso, "none"},
      {L"12345-01-15", iso, "none"},
      {L"0-01-15", iso, "2000-01-15"},
      {L"", us, "none"},
      {L"1//2023", us, "none"},
      {L"a/b/c", us, "none"},
  };
  for (const Case& c : cases) {
    DateParts date{-1, -1, -1};
    // 2026 is the year the parser uses when the text has none and when it picks a century for
    // two-digit years.
    const bool ok = ParseShortDate(c.text, c.format, 2026, date);
    EXPECT_EQ(ok ? Utf8(IsoDateText(date)) : std::string("none"), c.expected) << Utf8(c.text);
    if (!ok) {
      EXPECT_EQ(date.year, -1) << Utf8(c.text);
    }
  }
}

// Eight digits are read as yyyyMMdd whatever the format, and they keep the year as written, so
// 00230115 gives 0023-01-15 but year 0000 fails. Anything else goes through the given short
// format, so "2023-01-15" fails with the US format. Seven digits, a letter among the digits, or an
// impossible month or day fail and leave result as "untouched".
TEST(FileFactsTest, NormalizeDateTextWith) {
  const ShortDateFormat us{L"M/d/yyyy", L'/'};
  const ShortDateFormat iso{L"yyyy-MM-dd", L'-'};
  struct Case { std::wstring text; ShortDateFormat format; const char* expected; };
  const Case cases[] = {
      {L"20230115", iso, "2023-01-15"},
      {L"20230115", us, "2023-01-15"},
      {L"2023115", us, "none"},
      {L"2023115", iso, "none"},
      {L"20231315", us, "none"},
      {L"20230230", us, "none"},
      {L"2023-115", us, "none"},
      {L"2023x115", us, "none"},
      {L"00000115", us, "none"},
      {L"00230115", us, "0023-01-15"},
      {L"1/15/2023", us, "2023-01-15"},
      {L"2023-01-15", iso, "2023-01-15"},
      {L"2023-01-15", us, "none"},
      {L"", us, "none"},
  };
  for (const Case& c : cases) {
    std::wstring result = L"untouched";
    const bool ok = NormalizeDateTextWith(c.text, c.format, 2026, result);
    EXPECT_EQ(ok ? Utf8(result) : std::string("none"), c.expected) << Utf8(c.text);
    if (!ok) {
      EXPECT_EQ(result, L"untouched");
    }
  }
}

// NormalizeDateText uses the user's own short format. NormalizeDateTextOr returns its fallback for
// failing or empty text.
TEST(FileFactsTest, NormalizeDateTextWithUserFormat) {
  std::wstring result;
  EXPECT_TRUE(NormalizeDateText(L"20230115", result));
  EXPECT_EQ(result, L"2023-01-15");
  EXPECT_FALSE(NormalizeDateText(L"2023115", result));
  EXPECT_EQ(NormalizeDateTextOr(L"20240229", L"---"), L"2024-02-29");
  EXPECT_EQ(NormalizeDateTextOr(L"2023115", L"---"), L"---");
  EXPECT_EQ(NormalizeDateTextOr(L"", L"none"), L"none");
  // The user's own short date text reads back.
  EXPECT_EQ(NormalizeDateTextOr(UserShortDateText({2021, 11, 3}), L"---"), L"2021-11-03");
}

// Empty text gives "---". Text that is not a valid ISO date, including an impossible day or month,
// comes back unchanged. A valid date is formatted just as UserShortDateText formats it.
TEST(FileFactsTest, IsoDateToLocalText) {
  EXPECT_EQ(IsoDateToLocalText(L""), L"---");
  EXPECT_EQ(IsoDateToLocalText(L"2024-02-30"), L"2024-02-30");
  EXPECT_EQ(IsoDateToLocalText(L"2024-13-01"), L"2024-13-01");
  EXPECT_EQ(IsoDateToLocalText(L"---"), L"---");
  EXPECT_EQ(IsoDateToLocalText(L"15.01.2023"), L"15.01.2023");
  const std::wstring local = IsoDateToLocalText(L"2024-02-29");
  EXPECT_EQ(local, UserShortDateText({2024, 2, 29}));
  // Whatever order the locale uses, the day digits must be in the text.
  EXPECT_NE(local.find(L"29"), std::wstring::npos);
}

// IsoDateText pads the year to four digits. GermanDateText is dd.MM.yyyy. IsValidDate follows the
// Gregorian leap rule, so 2000 is a leap year and 1900 is not, and it rejects year 0 and year
// 10000.
TEST(FileFactsTest, DateTexts) {
  EXPECT_EQ(IsoDateText({2023, 1, 5}), L"2023-01-05");
  EXPECT_EQ(IsoDateText({987, 12, 31}), L"0987-12-31");
  EXPECT_EQ(GermanDateText({2023, 1, 5}), L"05.01.2023");
  EXPECT_TRUE(IsValidDate({2000, 2, 29}));
  EXPECT_FALSE(IsValidDate({1900, 2, 29}));
  EXPECT_FALSE(IsValidDate({2023, 4, 31}));
  EXPECT_FALSE(IsValidDate({0, 1, 1}));
  EXPECT_FALSE(IsValidDate({10000, 1, 1}));
}

// The last extension of the final path part is compared without regard to case. Backslash, slash
// and a drive colon all end the earlier parts, so "a:b.def" and "c:.def" match while
// "dir.bin/file" does not. ".bin" alone counts as an extension. "file." matches only a "." entry,
// and an empty list matches nothing.
TEST(FileFactsTest, HasExtension) {
  struct Case { const wchar_t* name; bool expected; };
  const Case cases[] = {
      {L"C:\\Data\\file.BIN", true}, {L"file.ppprf", true}, {L"Data.Def", true}, {L"file.bin.txt", false},
      {L"file.txt.bin", true},       {L"C:\\dir.bin\\file", false}, {L"dir.bin/file", false}, {L"a:b.def", true},
      {L"c:.def", true},             {L"file", false}, {L"file.", false}, {L".bin", true}, {L"file.binx", false},
  };
  // The initializer-list and vector overloads are both checked, and lower- and upper-case lists
  // must agree. IsVersionDataFile must match the same three extensions.
  for (const Case& c : cases) {
    EXPECT_EQ(HasExtension(c.name, {L".bin", L".ppprf", L".def"}), c.expected) << Utf8(c.name);
    EXPECT_EQ(HasExtension(c.name, std::vector<std::wstring>{L".BIN", L".PPPRF", L".DEF"}), c.expected)
        << Utf8(c.name);
    EXPECT_EQ(IsVersionDataFile(c.name), c.expected) << Utf8(c.name);
  }
  EXPECT_TRUE(HasExtension(L"file.", {L"."}));
  EXPECT_FALSE(HasExtension(L"file.bin", {}));
}

// A prefix is removed only when it matches case-sensitively and the text is strictly longer.
// Otherwise the text comes back whole, so "x" taken from "xx" gives "x", but "x" against "x" stays
// "x".
TEST(FileFactsTest, RemovePrefix) {
  struct Case { const wchar_t* prefix; const wchar_t* text; const wchar_t* expected; };
  const Case cases[] = {
      {L"C:\\Program Files\\", L"C:\\Program Files\\Nalo\\a.exe", L"Nalo\\a.exe"},
      {L"C:\\Program Files\\", L"C:\\Program Files\\", L"C:\\Program Files\\"},  // not longer
      {L"C:\\Program Files\\", L"c:\\program files\\a.exe", L"c:\\program files\\a.exe"},  // case matters
      {L"abc", L"ab", L"ab"},
      {L"", L"text", L"text"},
      {L"x", L"xx", L"x"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemovePrefix(c.prefix, c.text), c.expected) << Utf8(c.text);
}

}  // namespace
}  // namespace nalo
