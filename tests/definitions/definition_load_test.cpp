// Loading Data.def: messages, the entries read and skipped, encodings, hostile input.
#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "definitions/definition_file.h"
#include "definition_test_util.h"

namespace nalo {
namespace {

using test::DefinitionXml;
using test::kCorruptedStart;
using test::LoadText;

// Start of the message a load gives when FormatVersion parses as a number greater than 1; the
// table below appends "Message: Format version '<text>'" to it, quoting the attribute text as
// written.
const std::wstring kNotSupported =
    L"Local version of file 'Data.def' is not supported!\r\n\r\nPlease download the latest version of the program"
    L"\r\n'Nalowerk Information' to use this local file.\r\n\r\n";

// Builds a four-part version in the order given, so V(2, 0, 0, 5) is the version 2.0.0.5.
TVersion V(int a, int b, int c, int d) { return TVersion{a, b, c, d}; }

// Versions are compared through CompareVersions rather than member by member, so "same" here means
// whatever that function treats as equal.
bool Same(const TVersion& a, const TVersion& b) { return CompareVersions(a, b) == 0; }

// ---- the root and FormatVersion

struct RootCase {
  // One row of the table: a name for SCOPED_TRACE, the whole document, whether the load must
  // succeed, and the message expected afterwards, which is empty for a silent result.
  const char* name;
  std::string xml;
  bool loaded;
  std::wstring message;  // exact
};

// FormatVersion is read as a number: 1 in any numeric spelling loads, a greater value gives the
// not-supported message, a smaller one fails with no message, and text that is no plain decimal
// number is corruption.
TEST(DefinitionLoad, RootAndFormatVersionCases) {
  const std::string files = "<Files><File Id=\"1\" Name=\"a.dll\"/></Files>";
  // Blanks around the value and an exponent are accepted (" 1e0 " equals 1), but nan, inf, hex, a
  // comma and an empty text are not. Attribute and root names are matched with exact case.
  const RootCase cases[] = {
      {"format 1", DefinitionXml(files, "FormatVersion=\"1\""), true, L""},
      {"format 1.0", DefinitionXml(files, "FormatVersion=\"1.0\""), true, L""},
      {"format 1e0 with blanks", DefinitionXml(files, "FormatVersion=\" 1e0 \""), true, L""},
      {"format 1.1", DefinitionXml(files, "FormatVersion=\"1.1\""), false, kNotSupported + L"Message: Format version '1.1'"},
      {"format 2", DefinitionXml(files, "FormatVersion=\"2\""), false, kNotSupported + L"Message: Format version '2'"},
      {"format 0.9", DefinitionXml(files, "FormatVersion=\"0.9\""), false, L""},
      {"format -1", DefinitionXml(files, "FormatVersion=\"-1\""), false, L""},
      {"format abc", DefinitionXml(files, "FormatVersion=\"abc\""), false,
       kCorruptedStart + L"Message: Invalid format version 'abc'"},
      {"format with comma", DefinitionXml(files, "FormatVersion=\"1,0\""), false,
       kCorruptedStart + L"Message: Invalid format version '1,0'"},
      {"format empty", DefinitionXml(files, "FormatVersion=\"\""), false,
       kCorruptedStart + L"Message: Invalid format version ''"},
      {"format nan", DefinitionXml(files, "FormatVersion=\"nan\""), false,
       kCorruptedStart + L"Message: Invalid format version 'nan'"},
      {"format inf", DefinitionXml(files, "FormatVersion=\"inf\""), false,
       kCorruptedStart + L"Message: Invalid format version 'inf'"},
      {"format hex", DefinitionXml(files, "FormatVersion=\"0x1\""), false,
       kCorruptedStart + L"Message: Invalid format version '0x1'"},
      {"format missing", DefinitionXml(files, "FileVersion=\"1.0.0.0\""), false,
       kCorruptedStart + L"Message: Format version not defined in file"},
      {"lower-case attribute name", DefinitionXml(files, "formatversion=\"1\""), false,
       kCorruptedStart + L"Message: Format version not defined in file"},
      {"wrong root", "<Definitions FormatVersion=\"1\">" + files + "</Definitions>", false,
       kCorruptedStart + L"Message: Wrong or invalid file"},
      {"root in other case", "<nalozerarez FormatVersion=\"1\">" + files + "</nalozerarez>", false,
       kCorruptedStart + L"Message: Wrong or invalid file"},
  };
  for (const RootCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDefinitionData data;
    // The message starts as "old", so each case also proves that the loader overwrites it, with an
    // empty text on success and for formats below 1.
    std::wstring message = L"old";
    EXPECT_EQ(LoadText(c.xml, data, message), c.loaded);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(data.Loaded, c.loaded);
    // The single file entry counts only on success; every failure leaves the list empty.
    EXPECT_EQ(data.Files().Count(), c.loaded ? 1 : 0);
    // LoadText loads under this fixed path, and FileName is set only on success; every failure
    // leaves it empty.
    EXPECT_EQ(data.FileName, c.loaded ? L"C:\\Data\\Data.def" : L"");
  }
}

TEST(DefinitionLoad, MalformedXmlGivesTheCorruptedMessageWithTheParserText) {
  // The explicit length keeps the NUL byte and the bytes after it, which the const char*
  // constructor would cut off at the NUL. A lone UTF-8 byte-order mark and blanks alone count as
  // malformed input, the same as an empty text.
  const std::string inputs[] = {
      "",
      "   ",
      "<NaloZerArez FormatVersion=\"1\"><Files></NaloZerArez>",
      "<NaloZerArez FormatVersion=\"1\"",
      "<NaloZerArez FormatVersion=\"1\"/><Second/>",
      "<NaloZerArez FormatVersion=\"1\" FormatVersion=\"2\"/>",
      std::string("<NaloZerArez FormatVersion=\"1\">\0</NaloZerArez>", 38),
      "\xEF\xBB\xBF",
      "not xml at all",
  };
  for (const std::string& xml : inputs) {
    SCOPED_TRACE(xml);
    TDefinitionData data;
    std::wstring message;
    EXPECT_FALSE(LoadText(xml, data, message));
    // rfind with start position 0 is a starts-with check. ASSERT stops this case at the first
    // message of another form, so the HelpContext check never runs on an unrelated message.
    ASSERT_EQ(message.rfind(kCorruptedStart + L"Message: ", 0), 0u) << WideToUtf8(message);
    EXPECT_NE(message.find(L"\r\nHelpContext: 0"), std::wstring::npos);
    EXPECT_FALSE(data.Loaded);
  }
}

// A repeated attribute anywhere makes the file corrupted, before any other check of its
// contents: also in parts the loader never reads, and in a file that is wrong otherwise too.
TEST(DefinitionLoad, RepeatedAttributeAnywhereIsCorruption) {
  // A valid file list, used where a case needs the rest of the document to be correct.
  const std::string file = "<Files><File Id=\"1\" Name=\"a.dll\"/></Files>";
  const std::pair<const char*, std::string> cases[] = {
      {"on a file entry", DefinitionXml("<Files><File Id=\"1\" Name=\"a.dll\" Id=\"2\"/></Files>")},
      {"far apart on an entry",
       DefinitionXml("<Files><File Id=\"1\" Name=\"a.dll\" Version=\"1.0.0.0\" Company=\"N\" Platform=\"1\" "
                     "Name=\"b.dll\"/></Files>")},
      {"unknown attribute twice", DefinitionXml("<Files><File Id=\"1\" Name=\"a.dll\" X=\"1\" X=\"2\"/></Files>")},
      {"inside an entry's text", DefinitionXml("<Files><File Id=\"1\" Name=\"a.dll\">A <b c=\"1\" c=\"2\"/></File></Files>")},
      {"on a section", DefinitionXml("<Drivers Kind=\"1\" Kind=\"2\"/>" + file)},
      {"in a section read nowhere", DefinitionXml(file + "<Extra><Item A=\"1\" A=\"1\"/></Extra>")},
      {"in a second Files section", DefinitionXml(file + "<Files><File Id=\"2\" Id=\"3\" Name=\"b.dll\"/></Files>")},
      {"on a skipped registry node",
       DefinitionXml("<Registry><Other Root=\"HKLM\" Root=\"HKCU\"/><Key Root=\"HKLM\">K</Key></Registry>")},
      {"on a registry entry with a bad root",
       DefinitionXml("<Registry><Key Root=\"HKXX\" SubKey=\"a\" SubKey=\"b\">K</Key></Registry>")},
      {"after a bad GUID",
       DefinitionXml(file + "<Products><Product Program=\"0\" GUID=\"abc\">P</Product></Products>"
                     "<Registry><Key Root=\"HKLM\" Root=\"HKLM\">K</Key></Registry>")},
      {"with a wrong root", "<Other A=\"1\" A=\"2\">" + file + "</Other>"},
      {"with a format too new", DefinitionXml(file + "<X a=\"1\" a=\"1\"/>", "FormatVersion=\"2\"")},
      {"with a format too old", DefinitionXml(file + "<X a=\"1\" a=\"1\"/>", "FormatVersion=\"0.5\"")},
      {"with no format", DefinitionXml(file, "FileVersion=\"1.0.0.0\" FileVersion=\"1.0.0.0\"")},
  };
  for (const auto& [name, xml] : cases) {
    SCOPED_TRACE(name);
    TDefinitionData data;
    std::wstring message;
    EXPECT_FALSE(LoadText(xml, data, message));
    // The message is exactly the same in every case, so no other fault (bad root, bad format, bad
    // GUID, bad registry root) may be reported first.
    EXPECT_EQ(kCorruptedStart + L"Message: Duplicate attribute\r\nHelpContext: 0", message);
    EXPECT_FALSE(data.Loaded);
  }
  // The same names on different elements are no repetition.
  TDefinitionData data;
  std::wstring message;
  // Two sibling File entries carry the same Id and Name attribute names; they must both load.
  EXPECT_TRUE(LoadText(DefinitionXml("<Files><File Id=\"1\" Name=\"a.dll\"/><File Id=\"2\" Name=\"b.dll\"/></Files>"),
                       data, message))
      << WideToUtf8(message);
  EXPECT_EQ(2, data.Files().Count());
}

// A decimal-comma locale must not make "1,0" acceptable or "1.0" rejected. The first name that
// setlocale accepts is used, because the installed locale names differ between platforms.
TEST(DefinitionLoad, FormatVersionIgnoresTheProcessLocale) {
  const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "German", "fr_FR.UTF-8"};
  const char* chosen = nullptr;
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name)) {
      chosen = name;
      break;
    }
  }
  // Skipping rather than failing keeps the test green on machines that have only the C locale.
  if (!chosen) GTEST_SKIP() << "no locale with a decimal comma installed";
  TDefinitionData data;
  std::wstring message;
  // Both loads reuse one data object; only their return values are compared.
  const bool dotLoads = LoadText(DefinitionXml("", "FormatVersion=\"1.0\""), data, message);
  const bool commaLoads = LoadText(DefinitionXml("", "FormatVersion=\"1,0\""), data, message);
  // The locale is reset before the expectations so that later tests in this process run with "C",
  // whatever the outcome here.
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(dotLoads) << chosen;
  EXPECT_FALSE(commaLoads) << chosen;
}

// ---- what a failed load leaves

TEST(DefinitionLoad, MissingFileKeepsTheDataOtherFailuresClearIt) {
  // A missing file is the one failure that leaves earlier data in place; a parse failure clears
  // it.
  TDefinitionData data;
  std::wstring message;
  const std::string good = DefinitionXml(
      "<Files><File Id=\"1\" Name=\"a.dll\" Version=\"1.0.0.1\"/><File Id=\"2\" Name=\"b.dll\"/></Files>",
      "FormatVersion=\"1\" FileVersion=\"2.0.0.5\"");
  // A good load first, so there is data that the later calls can keep or clear.
  ASSERT_TRUE(LoadText(good, data, message));

  // The scratch folder starts empty, so Data.def inside it does not exist.
  test::ScratchFolder scratch;
  EXPECT_FALSE(LoadDefinitionFile(scratch.File(L"Data.def"), data, message, test::FixedDates()));
  // This message has no corrupted-file prefix and no HelpContext line, unlike parse failures.
  EXPECT_EQ(message,
            L"Local version of the file 'Data.def' not found!\r\n\r\nPlease perform 'Check for Update' to use this "
            L"program without problems.");
  // Loaded, the two files and the file version all survive the failed file open.
  EXPECT_TRUE(data.Loaded);
  EXPECT_EQ(data.Files().Count(), 2);
  EXPECT_TRUE(Same(data.FileVersion, V(2, 0, 0, 5)));

  // A wrong root clears everything, including FileVersion, which goes back to 0.0.0.0.
  EXPECT_FALSE(LoadText("<Other/>", data, message));
  EXPECT_FALSE(data.Loaded);
  EXPECT_EQ(data.Files().Count(), 0);
  EXPECT_TRUE(Same(data.FileVersion, V(0, 0, 0, 0)));
}

// A GUID must be 32 hex digits in braces with the dashes in place, in either letter case, and with
// no blanks; an empty GUID is allowed. Failure aborts the load at the product entry.
TEST(DefinitionLoad, BadGuidFailsTheWholeLoadAndKeepsWhatWasReadBefore) {
  const struct {
    const char* guid;
    bool ok;
  } cases[] = {
      {"{6A1F3C2E-8B47-4D19-9E0A-57C3B1D2E4F6}", true},
      {"{6a1f3c2e-8b47-4d19-9e0a-57c3b1d2e4f6}", true},
      {"", true},
      {"abc", false},
      {"6A1F3C2E-8B47-4D19-9E0A-57C3B1D2E4F6", false},
      {"{6A1F3C2E-8B47-4D19-9E0A-57C3B1D2E4F}", false},
      {"{6A1F3C2E-8B47-4D19-9E0A-57C3B1D2E4F6 }", false},
      {" {6A1F3C2E-8B47-4D19-9E0A-57C3B1D2E4F6}", false},
      {"{6A1F3C2E+8B47-4D19-9E0A-57C3B1D2E4F6}", false},
      {"{6A1F3C2E-8B47-4D19-9E0A-57C3B1D2E4G6}", false},
      {"{6A1F3C2E8B474D199E0A57C3B1D2E4F6}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guid);
    // The sections are read as files, then products, then registry, so a bad GUID separates what
    // was read (the file) from what was never reached (the registry key).
    const std::string xml = DefinitionXml(std::string("<Files><File Id=\"1\" Name=\"a.exe\"/></Files>") +
                                          "<Products><Product Program=\"1\" GUID=\"" + c.guid +
                                          "\">P</Product></Products><Registry><Key Root=\"HKLM\">K</Key></Registry>");
    TDefinitionData data;
    std::wstring message;
    EXPECT_EQ(LoadText(xml, data, message), c.ok);
    EXPECT_EQ(data.Loaded, c.ok);
    EXPECT_EQ(data.Files().Count(), 1);  // read before the products
    if (c.ok) {
      EXPECT_EQ(message, L"");
      EXPECT_EQ(data.RegValues().Count(), 1);
    } else {
      // The GUID is quoted back exactly as written, blanks included.
      EXPECT_EQ(message, kCorruptedStart + L"Message: '" + Utf8ToWide(c.guid) +
                             L"' is not a valid GUID value\r\nHelpContext: 0");
      EXPECT_EQ(data.RegValues().Count(), 0);  // never reached
    }
  }
  TDefinitionData data;
  std::wstring message;
  // A lower-case GUID loads and is shown in upper case by GUIDText.
  ASSERT_TRUE(LoadText(DefinitionXml("<Files><File Id=\"1\" Name=\"a.exe\"/></Files><Products><Product Program=\"0\" "
                                     "GUID=\"{6a1f3c2e-8b47-4d19-9e0a-57c3b1d2e4f6}\">P</Product></Products>"),
                       data, message));
  EXPECT_EQ(data.Products().GetItem(0)->GUIDText(), L"{6A1F3C2E-8B47-4D19-9E0A-57C3B1D2E4F6}");
}

// ---- header attributes

TEST(DefinitionLoad, FileVersionAndFileDate) {
  // FileVersion must have all four parts, or it becomes 0.0.0.0. FileDate is read as an ISO
  // date-time and turned into local time with the time-zone bias of FixedDates; text that is not
  // in that form gives an empty date.
  const struct {
    const char* attributes;
    TVersion version;
    // Bias in minutes; local time is UTC minus the bias. No bias keeps the time as written in UTC.
    std::optional<int32_t> bias;
    std::wstring date;
  } cases[] = {
      {"FileVersion=\"2.0.0.5\" FileDate=\"2024-03-01T12:00:00Z\"", V(2, 0, 0, 5), std::nullopt, L"2024-03-01 12:00:00"},
      {"FileVersion=\"1.2.3\" FileDate=\"2024-03-01T12:00:00Z\"", V(0, 0, 0, 0), -60, L"2024-03-01 13:00:00"},
      {"FileVersion=\"x\" FileDate=\"2024-03-01T00:30:00+02:00\"", V(0, 0, 0, 0), 60, L"2024-02-29 21:30:00"},
      {"FileDate=\"2024-12-31T23:00:00-01:00\"", V(0, 0, 0, 0), 0, L"2025-01-01 00:00:00"},
      {"FileDate=\"2024-03-01T12:00:00.250\"", V(0, 0, 0, 0), 120, L"2024-03-01 10:00:00"},
      {"FileDate=\"1 March 2024\"", V(0, 0, 0, 0), 0, L""},
      {"FileDate=\"\"", V(0, 0, 0, 0), 0, L""},
      {"", V(0, 0, 0, 0), 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    TDefinitionData data;
    // A stale value proves that the date is overwritten, also with an empty text.
    data.FileDate = L"stale";
    std::wstring message;
    ASSERT_TRUE(LoadText(DefinitionXml("", std::string("FormatVersion=\"1\" ") + c.attributes), data, message,
                         test::FixedDates(c.bias)));
    EXPECT_TRUE(Same(data.FileVersion, c.version)) << WideToUtf8(VersionToString(data.FileVersion));
    EXPECT_EQ(data.FileDate, c.date);
  }
}

// ---- sections

TEST(DefinitionLoad, FilesEntriesVersionsAndSkips) {
  // Entries are kept by attribute, whatever their element name; an entry is dropped for a repeated
  // Id, a missing or non-numeric Id, or a missing or empty Name. Blanks around an Id are accepted,
  // and text between entries is ignored.
  const std::string xml = DefinitionXml(
      "<Files>"
      "<File Id=\"1\" Name=\"nwcan32.dll\" Version=\"5.1.0.10\" OtherVersions=\"4.4.0.2 , 4.3.0.9\" Platform=\"1\" "
      "Company=\"Nalowerk GmbH\">  CAN library  </File>"
      "<File Id=\"2\" Name=\"single.dll\" Version=\"2.0.0.7\"/>"
      "<File Id=\"3\" Name=\"three.dll\" Version=\"1.2.3\" Platform=\"1\"/>"
      "<File Id=\"4\" Name=\"others.dll\" OtherVersions=\"3.0.0.1,x,,1.2,2.0.0.9\" Company=\"\"/>"
      "<Item Id=\"5\" Name=\"anyname.bin\" Platform=\"7\">Any element name</Item>"
      "<File Id=\"6\" Name=\"p6.dll\" Platform=\"6\"/>"
      "<File Id=\"7\" Name=\"neg.dll\" Platform=\"-1\"/>"
      "<File Id=\"1\" Name=\"duplicate.dll\"/>"
      "<File Name=\"noid.dll\"/>"
      "<File Id=\"8\"/>"
      "<File Id=\"x9\" Name=\"badid.dll\"/>"
      "<File Id=\"10\" Name=\"\"/>"
      "<File Id=\" 11 \" Name=\"blanks.dll\"/>"
      "text between entries"
      "</Files>");
  TDefinitionData data;
  std::wstring message;
  ASSERT_TRUE(LoadText(xml, data, message));
  const TFiles& files = data.Files();
  // Kept are Ids 1 to 7 and 11; dropped are the second Id 1, the entry with no Id, Id 8 (no Name),
  // x9 and Id 10 (empty Name).
  ASSERT_EQ(files.Count(), 8);

  const TFile* can = files.FindById(1);
  ASSERT_NE(can, nullptr);
  EXPECT_EQ(can->Name(), L"nwcan32.dll");
  EXPECT_EQ(can->DisplayName(), L"CAN library");
  EXPECT_EQ(can->Versions().Count(), 2);
  EXPECT_TRUE(Same(can->Version(), V(5, 1, 0, 10)));
  EXPECT_TRUE(Same(can->GetVersionOf(5), V(5, 1, 0, 10)));
  EXPECT_TRUE(Same(can->GetVersionOf(4), V(4, 4, 0, 2)));
  EXPECT_TRUE(Same(can->GetVersionOf(3), EmptyVersion));
  // A negative main number asks for the file's own Version.
  EXPECT_TRUE(Same(can->GetVersionOf(-1), V(5, 1, 0, 10)));
  // The last part is padded to three digits (2 gives 002), and the flag adds the "Version "
  // prefix.
  EXPECT_EQ(can->GetVersionAsString(4, true), L"Version 4.4.0.002");
  EXPECT_EQ(can->Platform_(), 1);
  EXPECT_TRUE(can->CompanyUsed());
  EXPECT_EQ(can->Company(), L"Nalowerk GmbH");

  const TFile* single = files.FindById(2);
  // With a single version, every main number, even one that does not match, gets that version.
  for (int main : {-1, 0, 1, 2, 7}) EXPECT_TRUE(Same(single->GetVersionOf(main), V(2, 0, 0, 7))) << main;

  const TFile* three = files.FindById(3);
  EXPECT_FALSE(three->VersionUsed());
  EXPECT_TRUE(Same(three->Version(), EmptyVersion));
  // An unused version prints as "---", with the prefix when asked for.
  EXPECT_EQ(three->GetVersionAsString(-1, false), L"---");
  EXPECT_EQ(three->GetVersionAsString(-1, true), L"Version ---");
  EXPECT_EQ(files.Find(L"THREE.DLL", 2), three);  // no version: every platform

  const TFile* others = files.FindById(4);
  EXPECT_EQ(others->Versions().Count(), 2);  // 3.0.0.1 and 2.0.0.9; x, empty and 1.2 do not parse
  // With no Version attribute, the first other version that parses becomes Version.
  EXPECT_TRUE(Same(others->Version(), V(3, 0, 0, 1)));
  // An empty Company attribute counts as no company.
  EXPECT_FALSE(others->CompanyUsed());

  EXPECT_EQ(files.FindById(5)->Name(), L"anyname.bin");
  // Platform 7 and -1 are stored as 0, while 1 and 6 are kept as written.
  EXPECT_EQ(files.FindById(5)->Platform_(), 0);
  EXPECT_EQ(files.FindById(6)->Platform_(), 6);
  EXPECT_EQ(files.FindById(7)->Platform_(), 0);
  EXPECT_EQ(files.FindById(11)->Name(), L"blanks.dll");
  // The dropped entries are not found by name either.
  EXPECT_EQ(files.Find(L"duplicate.dll"), nullptr);
  EXPECT_EQ(files.Find(L"noid.dll"), nullptr);
  EXPECT_EQ(files.Find(L"badid.dll"), nullptr);
}

// An entry's text is all text below it in document order, trimmed: text before, between and
// after child elements, CDATA, references; comments and blank-only texts add nothing.
TEST(DefinitionLoad, EntryTextsJoinEveryTextBelowTheEntry) {
  // Each text is placed both as a file entry's text and as a driver entry's text, so both readers
  // must give the same result; the last case has entity and character references.
  const std::pair<const char*, const wchar_t*> cases[] = {
      {"  plain text  ", L"plain text"},
      {"", L""},
      {"a<![CDATA[ b ]]>c", L"a b c"},
      {"<![CDATA[ only ]]>", L"only"},
      {"a<!-- note -->b", L"ab"},
      {"<x/>after", L"after"},
      {" pre <b>bold</b> post ", L"pre bold post"},
      {"<x>in<y>deep</y>z</x>tail", L"indeepztail"},
      {"<x>  </x>y", L"y"},
      {"&amp;&#x41;&lt; gr&#xFC;&#xDF;e", L"&A< gr\u00fc\u00dfe"},
  };
  std::string files, drivers;
  int id = 1;
  // Ids count up from 1, so file i+1 and driver i+1 line up at index i, and each driver's File
  // attribute points at an existing file.
  for (const auto& [xml, text] : cases) {
    files += "<File Id=\"" + std::to_string(id) + "\" Name=\"f" + std::to_string(id) + ".dll\">" + xml + "</File>";
    drivers += "<Driver File=\"" + std::to_string(id) + "\">" + xml + "</Driver>";
    ++id;
  }
  TDefinitionData data;
  std::wstring message;
  ASSERT_TRUE(LoadText(DefinitionXml("<Files>" + files + "</Files><Drivers>" + drivers + "</Drivers>"), data, message))
      << WideToUtf8(message);
  // All ten entries are kept, including the one with empty text, so index i matches case i.
  ASSERT_EQ(data.Files().Count(), static_cast<int>(std::size(cases)));
  ASSERT_EQ(data.GetDriverCount(), static_cast<int>(std::size(cases)));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(data.Files().GetItem(i)->DisplayName(), cases[i].second);
    EXPECT_EQ(data.Drivers().GetItem(i)->Name(), cases[i].second);
  }
}

// Versions are read as StrToVersion with default -1 reads them, whatever their form.
TEST(DefinitionLoad, VersionTextsAsStrToVersionReadsThem) {
  // Well formed, overflowing, signed, blank-padded, short, long and broken forms all go through
  // the same loader path.
  const char* texts[] = {"1.2.3.4",          "0.0.0.0",         "007.01.2.0003",    "999999999.1.1.1",
                         "4294967296.0.0.0", "2147483648.0.0.0", "1.2.3.4.5",       "1.2.3.4.",
                         "1..2.3.4",         ".4.3.2.1.",        "+1.2.3.4",        "-2.0.0.0",
                         "-1.0.0.0",         " 1.2.3.4",         "1.2.3.4 ",        "1.2.3",
                         "1.2.3.x",          "4.x.2.1",          "1.2.3.4x",        "",
                         "....",             "1.2.3.4.x",        "1234567890.1.2.3", "1.2.3.Ã©"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TDefinitionData data;
    std::wstring message;
    ASSERT_TRUE(LoadText(DefinitionXml(std::string("<Files><File Id=\"1\" Name=\"a.dll\" Version=\"") + text +
                                       "\"/></Files><Drivers><Driver File=\"1\" Version=\"" + text +
                                       "\"/></Drivers>"),
                         data, message));
    TVersion expected;
    // The expected result comes from StrToVersion with -1 as its last argument, the same call the
    // loader is checked against, so the test pins agreement and not a fixed list of results.
    const bool ok = StrToVersion(Utf8ToWide(text), expected, -1);
    const TFile* file = data.Files().GetItem(0);
    EXPECT_EQ(file->VersionUsed(), ok);
    if (ok) {
      EXPECT_TRUE(Same(file->Version(), expected)) << WideToUtf8(VersionToString(file->Version()));
    }
    // A driver has no VersionUsed flag; an unparsed version shows as 0.0.0.0.
    EXPECT_TRUE(Same(data.Drivers().GetItem(0)->Version(), ok ? expected : V(0, 0, 0, 0)));
  }
}

// Find matches names without regard to case and chooses by platform when two files share a name.
TEST(DefinitionLoad, SameNameOnTwoPlatformsIsToldApart) {
  const std::string xml = DefinitionXml(
      "<Files>"
      "<File Id=\"3\" Name=\"NwLinApi.dll\" Version=\"3.2.1.4\" Platform=\"1\"/>"
      "<File Id=\"4\" Name=\"nwlinapi.DLL\" Version=\"3.2.1.5\" Platform=\"2\"/>"
      "</Files>");
  TDefinitionData data;
  std::wstring message;
  ASSERT_TRUE(LoadText(xml, data, message));
  const struct {
    int32_t platform;
    int32_t id;  // 0: none
  } cases[] = {{1, 3}, {2, 4}, {-1, 3}, {-7, 3}, {3, 0}, {0, 0}};
  for (const auto& c : cases) {
    // The name is spelled in a third case to show the comparison ignores case.
    const TFile* found = data.Files().Find(L"NWLINAPI.dll", c.platform);
    EXPECT_EQ(found ? found->ID() : 0, c.id) << c.platform;
  }
  EXPECT_EQ(data.Files().Find(L"NwLinApi.dll")->ID(), 3);
  // GetFileNames replaces the vector's contents and returns one name per case-insensitive distinct
  // name, in the spelling of the first entry.
  std::vector<std::wstring> names{L"stale"};
  EXPECT_EQ(data.GetFileNames(names), 1);
  EXPECT_EQ(names, std::vector<std::wstring>{L"NwLinApi.dll"});
}

TEST(DefinitionLoad, DriversProductsAndRegistry) {
  const std::string xml = DefinitionXml(
      // Sections in another order than they are read: drivers still find later files.
      "<Registry>"
      "<Key Root=\"HKLM\" SubKey=\"SOFTWARE\\Nalowerk\" Kind=\"4\">Canovi2</Key>"
      "<VALUE Root=\"hkcu\" SubKey=\"Software\\Nalowerk\">Last</VALUE>"
      "<key Root=\"HkCr\" Kind=\"x\">Nalowerk.Bus</key>"
      "<Value Root=\"HKEY_LOCAL_MACHINE\">Long root</Value>"
      "<Value SubKey=\"NoRoot\">No root</Value>"
      "<Entry Root=\"HKLM\">Not a key</Entry>"
      "<Value Root=\"HKPD\" Kind=\"42\"/>"
      "</Registry>"
      "<Drivers>"
      "<Driver File=\"9\" InfFile=\"10\" Version=\"4.2.0.118\">CAN-USB</Driver>"
      "<Driver File=\"10\" InfFile=\"77\">INF only</Driver>"
      "<Driver File=\"55\">Unknown file</Driver>"
      "<Driver InfFile=\"10\">No file</Driver>"
      "<Driver File=\"9\" Version=\"4.2\">Short version</Driver>"
      "</Drivers>"
      "<Products>"
      "<Product Program=\"0\" Version=\"1.2.3.4\" Files=\"9, 10,55,x,\" RegKey=\"SOFTWARE\\P\" RegValue=\"Ver\" "
      "UpgrdCode=\"{0C5E7A91-2F3B-4E68-A4D7-19B8C6E5F203}\">Driver package</Product>"
      "<Product Program=\"11\" Files=\"11\">Monitor</Product>"
      "<Product Program=\"-1\">Negative</Product>"
      "<Product Program=\"99\">Unknown program</Product>"
      "<Product Program=\"abc\">Bad program</Product>"
      "<Product>No program</Product>"
      "</Products>"
      "<Files>"
      "<File Id=\"9\" Name=\"nwcanusb.sys\" Version=\"4.2.0.118\">CAN-USB driver</File>"
      "<File Id=\"10\" Name=\"nwcanusb.inf\"/>"
      "<File Id=\"11\" Name=\"CanoviMon.exe\">CANovi Monitor</File>"
      "</Files>");
  TDefinitionData data;
  std::wstring message;
  ASSERT_TRUE(LoadText(xml, data, message)) << WideToUtf8(message);

  // Kept are the drivers whose File names a known file; File 55 and the driver with no File are
  // dropped.
  ASSERT_EQ(data.GetDriverCount(), 3);
  std::wstring name, sys, inf;
  ASSERT_TRUE(data.GetDriverData(0, name, sys, inf));
  EXPECT_EQ(name + L"|" + sys + L"|" + inf, L"CAN-USB|nwcanusb.sys|nwcanusb.inf");
  ASSERT_TRUE(data.GetDriverData(1, name, sys, inf));
  // An InfFile that names no known file gives an empty inf name but keeps the driver.
  EXPECT_EQ(name + L"|" + sys + L"|" + inf, L"INF only|nwcanusb.inf|");
  EXPECT_FALSE(data.GetDriverData(3, name, sys, inf));
  EXPECT_FALSE(data.GetDriverData(-1, name, sys, inf));
  EXPECT_EQ(data.Drivers().GetItem(0)->GetVersionAsString(true), L"Version 4.2.0.118");
  EXPECT_EQ(data.Drivers().GetItem(2)->GetVersionAsString(false), L"0.0.0.000");  // 4.2 does not parse
  // Find looks drivers up by their file's name, and FindDriver by the driver's own text, both
  // ignoring case; a dropped driver is not found.
  EXPECT_EQ(data.Drivers().Find(L"NWCANUSB.SYS"), data.Drivers().GetItem(0));
  EXPECT_EQ(data.Drivers().FindDriver(L"inf ONLY"), data.Drivers().GetItem(1));
  EXPECT_EQ(data.Drivers().FindDriver(L"Unknown file"), nullptr);

  // Kept are Program 0 and Program 11; -1, 99 (no such file), "abc" and a missing Program are
  // dropped.
  ASSERT_EQ(data.GetProductCount(), 2);
  std::wstring app, key, value, upgrade;
  bool appDefined = true;
  std::vector<std::wstring> files{L"stale"};
  // The outputs start with values that differ from the results, so each one is proven to be
  // written.
  ASSERT_TRUE(data.GetProductData(0, name, app, key, value, upgrade, appDefined, files));
  EXPECT_EQ(name, L"Driver package");
  EXPECT_EQ(app, L"");
  // Program 0 means no main application: an empty app name and appDefined false.
  EXPECT_FALSE(appDefined);
  EXPECT_EQ(key, L"SOFTWARE\\P");
  EXPECT_EQ(value, L"Ver");
  EXPECT_EQ(upgrade, L"{0C5E7A91-2F3B-4E68-A4D7-19B8C6E5F203}");
  // Files lists ids separated by commas, blanks allowed; unknown (55), non-numeric and empty items
  // are left out, and the rest become file names.
  EXPECT_EQ(files, (std::vector<std::wstring>{L"nwcanusb.sys", L"nwcanusb.inf"}));
  EXPECT_EQ(data.Products().GetItem(0)->GUID(), NullGUID);
  ASSERT_TRUE(data.GetProductData(1, name, app, key, value, upgrade, appDefined, files));
  EXPECT_EQ(app, L"CanoviMon.exe");
  EXPECT_TRUE(appDefined);
  EXPECT_EQ(upgrade, L"");
  EXPECT_FALSE(data.GetProductData(2, name, app, key, value, upgrade, appDefined, files));
  std::vector<std::wstring> keys;
  // Only the first product has a RegKey, so one key is collected.
  EXPECT_EQ(data.GetProductRegKeys(keys), 1);

  const TRegValues& reg = data.RegValues();
  // Kept are the Key and Value entries, whose element names match in any case, with a short root
  // name in any case. The long root name, the missing root and the element named Entry are
  // dropped.
  ASSERT_EQ(reg.Count(), 4);
  EXPECT_EQ(reg.GetItem(0)->_Type, rvtKey);
  EXPECT_EQ(reg.GetItem(0)->Root, RegRoot::LocalMachine);
  EXPECT_EQ(reg.GetItem(0)->SubKey, L"SOFTWARE\\Nalowerk");
  EXPECT_EQ(reg.GetItem(0)->KeyOrValue, L"Canovi2");
  EXPECT_EQ(reg.GetItem(0)->Kind, 4);
  EXPECT_EQ(reg.GetItem(1)->_Type, rvtValue);
  EXPECT_EQ(reg.GetItem(1)->Root, RegRoot::CurrentUser);
  // A missing or non-numeric Kind becomes 0.
  EXPECT_EQ(reg.GetItem(1)->Kind, 0);
  EXPECT_EQ(reg.GetItem(2)->_Type, rvtKey);
  EXPECT_EQ(reg.GetItem(2)->Root, RegRoot::ClassesRoot);
  // A missing SubKey gives an empty text.
  EXPECT_EQ(reg.GetItem(2)->SubKey, L"");
  EXPECT_EQ(reg.GetItem(2)->Kind, 0);
  EXPECT_EQ(reg.GetItem(3)->Root, RegRoot::PerformanceData);
  EXPECT_EQ(reg.GetItem(3)->Kind, 42);  // kept; the scanner refuses it
}

// The first entry for an Id wins, and entries with no Id or no Name are dropped, so only Id 1
// (x86) and Id 3 remain.
TEST(DefinitionLoad, PlatformsFirstIdWins) {
  TDefinitionData data;
  std::wstring message;
  ASSERT_TRUE(LoadText(DefinitionXml("<Platforms><Platform Id=\"1\" Name=\"x86\"/><Platform Id=\"1\" Name=\"x64\"/>"
                                     "<Platform Id=\"2\"/><Platform Name=\"ARM64\"/><Platform Id=\"3\" "
                                     "Name=\"AnyCPU\"/></Platforms>"),
                       data, message));
  ASSERT_EQ(data.Platforms().Count(), 2);
  EXPECT_EQ(data.Platforms().Find(1)->Name, L"x86");
  // Looking up by fpAnyCPU resolves to the entry with Id 3.
  EXPECT_EQ(data.Platforms().Find(fpAnyCPU)->ID, 3);
}

// ---- encodings and sizes

std::string ToUtf16(const std::wstring& text, bool bigEndian) {
  // Encodes text as UTF-16 bytes with a byte-order mark, low byte first unless bigEndian. The BOM
  // 0xFEFF is written as FF FE in little-endian form.
  std::string out;
  auto put = [&](uint16_t unit) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  put(0xFEFF);
  for (wchar_t c : text) {
    const auto cp = static_cast<uint32_t>(c);
    // Code points above 0xFFFF become surrogate pairs; for U+1F600, 0xF600 >> 10 = 0x3D gives D83D
    // and 0xF600 & 0x3FF = 0x200 gives DE00. Where wchar_t is 16 bits, the units pass through as
    // they are.
    if (cp >= 0x10000) {
      put(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      put(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<uint16_t>(cp));
    }
  }
  return out;
}

TEST(DefinitionLoad, Encodings) {
  // Text with an umlaut, a dash and CJK characters, so that any mistaken decode shows up in the
  // display name.
  const std::wstring display = L"Schnittstelle f\u00fcr CAN \u2013 \u6e2c\u8a66";
  const std::string utf8Body = "<NaloZerArez FormatVersion=\"1\"><Files><File Id=\"1\" Name=\"a.dll\">" +
                               WideToUtf8(display) + "</File></Files></NaloZerArez>";
  const std::wstring wideBody = Utf8ToWide(utf8Body);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 without BOM", utf8Body},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8Body},
      {"UTF-8 with declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + utf8Body},
      {"UTF-16 LE", ToUtf16(wideBody, false)},
      {"UTF-16 BE", ToUtf16(wideBody, true)},
      {"UTF-16 LE with declaration", ToUtf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + wideBody, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDefinitionData data;
    std::wstring message;
    // Each form, with or without BOM and with or without a declaration, must give the same display
    // text.
    ASSERT_TRUE(LoadText(c.bytes, data, message)) << WideToUtf8(message);
    ASSERT_EQ(data.Files().Count(), 1);
    EXPECT_EQ(data.Files().GetItem(0)->DisplayName(), display);
  }
}

TEST(DefinitionLoad, HugeAttributeTexts) {
  // A 1 MiB text and a 100000-digit number stress both string copying and numeric overflow.
  const std::string big(1 << 20, 'A');
  const std::string digits(100000, '9');
  const std::string xml = DefinitionXml(
      "<Files>"
      "<File Id=\"1\" Name=\"" + big + "\" Version=\"" + big + "\" OtherVersions=\"" + std::string(200000, ',') +
          "\" Company=\"" + big + "\">" + big + "</File>"
      "<File Id=\"" + digits + "\" Name=\"overflow.dll\"/>"
      "<File Id=\"2\" Name=\"v.dll\" Version=\"1." + digits + ".0.0\" Platform=\"" + digits + "\"/>"
      "</Files>"
      "<Products><Product Program=\"0\" GUID=\"{" + big + "}\" Files=\"" + digits + "\"/></Products>",
      "FormatVersion=\"1." + std::string(100000, '0') + "\" FileVersion=\"" + big + "\"");
  TDefinitionData data;
  std::wstring message;
  // Files are read before products, so the two surviving file entries are in place when the
  // oversized GUID fails the load.
  EXPECT_FALSE(LoadText(xml, data, message));  // the GUID
  // Only the start of the quoted GUID is checked, since the message repeats the whole 1 MiB text.
  EXPECT_EQ(message.rfind(kCorruptedStart + L"Message: '{AAAA", 0), 0u);
  // The 1 MiB name is kept in full; the entry with the 100000-digit Id is dropped, leaving Ids 1
  // and 2.
  ASSERT_EQ(data.Files().Count(), 2);
  EXPECT_EQ(data.Files().GetItem(0)->Name().size(), big.size());
  EXPECT_FALSE(data.Files().GetItem(0)->VersionUsed());
  // Versions with overflowing or unparsable parts are unused, and an overflowing Platform becomes
  // 0.
  EXPECT_FALSE(data.Files().GetItem(1)->VersionUsed());
  EXPECT_EQ(data.Files().GetItem(1)->Platform_(), 0);
}

// Every prefix of a valid definition loads cleanly: a message and no data, or the whole.
void ExpectEveryPrefixLoadsCleanly(const std::string& bytes, size_t completeFrom, size_t step) {
  // One data object is reused for every prefix, so each failed load must clear it and each later
  // success must fill it again.
  TDefinitionData data;
  std::wstring message;
  // The whole text must load first; its file count is the reference for every complete prefix.
  ASSERT_TRUE(LoadDefinitionBytes(bytes.data(), bytes.size(), L"Data.def", data, message, test::FixedDates()));
  const int files = data.Files().Count();
  for (size_t length = 0; length <= bytes.size(); length += step) {
    const std::string cut = bytes.substr(0, length);  // own buffer: overreads show under ASan
    const bool loaded = LoadDefinitionBytes(cut.data(), cut.size(), L"Data.def", data, message, test::FixedDates());
    // A prefix must load exactly when it reaches completeFrom, and Loaded must agree with the
    // return value; beyond that point only trailing bytes are cut.
    if (loaded != (length >= completeFrom) || data.Loaded != loaded) {
      ADD_FAILURE() << "length " << length << " loaded " << loaded;
      // Stops at the first failure, since with step 1 one fault would otherwise report for every
      // following length.
      return;
    }
    if (loaded) {
      if (data.Files().Count() != files) ADD_FAILURE() << "length " << length;
    } else if (message.rfind(kCorruptedStart + L"Message: ", 0) != 0 ||
               message.find(L"\r\nHelpContext: 0") == std::wstring::npos) {
      ADD_FAILURE() << "length " << length << ": " << WideToUtf8(message);
      return;
    }
  }
}

TEST(DefinitionLoad, ShippedDefinitionCutAtEveryLength) {
  const std::string bytes = test::ReadBytes(test::ShippedDefinitionFile());
  ASSERT_GT(bytes.size(), 1000u);
  // The last closing root tag marks where the document becomes complete; the 14 characters of
  // "</NaloZerArez>" are added to reach its end.
  const size_t end = bytes.rfind("</NaloZerArez>");
  ASSERT_NE(end, std::string::npos);
  ExpectEveryPrefixLoadsCleanly(bytes, end + std::string("</NaloZerArez>").size(), 1);
}

TEST(DefinitionLoad, Utf16DefinitionCutAtEveryLength) {
  const std::string utf8 = test::ReadBytes(test::ShippedDefinitionFile());
  const std::string utf16 = ToUtf16(Utf8ToWide(utf8), false);
  // Bytes after the closing tag in the UTF-8 file count twice in UTF-16, assuming they are
  // single-byte characters. With two trailing bytes, the document is complete four bytes before
  // the end of the UTF-16 text.
  const size_t end = utf16.size() - 2 * (utf8.size() - utf8.rfind("</NaloZerArez>") - 14);
  ExpectEveryPrefixLoadsCleanly(utf16, end, 1);
}

// ---- the shipped Data.def

TEST(DefinitionLoad, ShippedDefinition) {
  TDefinitionData data;
  std::wstring message;
  // The bias of -60 sets the local time that FileDate must come out as.
  ASSERT_TRUE(LoadDefinitionFile(test::ShippedDefinitionFile(), data, message, test::FixedDates(-60)))
      << WideToUtf8(message);
  EXPECT_TRUE(data.Loaded);
  EXPECT_EQ(data.FileName, test::ShippedDefinitionFile());
  EXPECT_EQ(VersionToString(data.FileVersion), L"2.0.0.005");
  EXPECT_EQ(data.FileDate, L"2026-11-20 10:30:00");
  EXPECT_EQ(data.Platforms().Count(), 5);
  EXPECT_EQ(data.Files().Count(), 40);
  EXPECT_EQ(data.GetDriverCount(), 6);
  EXPECT_EQ(data.GetProductCount(), 8);
  EXPECT_EQ(data.RegValues().Count(), 18);
  std::vector<std::wstring> names;
  EXPECT_EQ(data.GetFileNames(names), 39);  // NwLinApi.dll for two platforms

  // Every driver and product refers to known files; every registry search kind is used.
  for (int i = 0; i < data.GetDriverCount(); ++i) {
    // Each driver resolves both its sys and its inf file, so neither name may be empty.
    std::wstring name, sys, inf;
    ASSERT_TRUE(data.GetDriverData(i, name, sys, inf));
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(sys.substr(sys.size() - 4), L".sys");
    EXPECT_EQ(inf.substr(inf.size() - 4), L".inf");
  }
  // Each product must list at least one file, and exactly 6 products have a GUID, 4 have an
  // upgrade code and 3 have a main program.
  int withGuid = 0, withUpgrade = 0, withProgram = 0;
  for (int i = 0; i < data.GetProductCount(); ++i) {
    const TProduct* p = data.Products().GetItem(i);
    withGuid += p->GUID() != NullGUID;
    withUpgrade += !p->UpgradeCode().empty();
    withProgram += p->ProgramId() != 0;
    EXPECT_GT(p->FileCount(), 0) << WideToUtf8(p->Name());
  }
  EXPECT_EQ(withGuid, 6);
  EXPECT_EQ(withUpgrade, 4);
  EXPECT_EQ(withProgram, 3);
  std::set<int32_t> kinds;
  for (int i = 0; i < data.RegValues().Count(); ++i) kinds.insert(data.RegValues().GetItem(i)->Kind);
  // Registry kinds 0 through 11 all appear at least once in the shipped entries.
  EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  // The same name resolves to a different Id on each platform.
  EXPECT_EQ(data.Files().Find(L"nwlinapi.dll", 2)->ID(), 4);
  EXPECT_EQ(data.Files().Find(L"nwlinapi.dll", 1)->ID(), 3);
  // The product name and the file name in the path are matched without regard to case, and the
  // folder is ignored; a library that is not a product's main program is refused.
  EXPECT_TRUE(data.IsProductMainApp(L"canovi monitor", L"C:\\Program Files\\Nalowerk\\CANOVIMON.EXE"));
  EXPECT_FALSE(data.IsProductMainApp(L"Nalowerk CAN API", L"nwcan32.dll"));
  // For a product that lists the file, the file's display name is returned; for another product,
  // the bare file name without its folder is returned.
  EXPECT_EQ(data.NameOfFile(L"CANovi Monitor", L"D:\\x\\canovimonres.dll"), L"CANovi Monitor resources");
  EXPECT_EQ(data.NameOfFile(L"LINovi Configurator", L"D:\\x\\canovimonres.dll"), L"canovimonres.dll");
  EXPECT_EQ(data.Platforms().Find(fpX64)->ID, 2);

  TVersion version;
  // ReadDefinitionFileVersion reads only the header version, and it must agree with the full load.
  ASSERT_TRUE(ReadDefinitionFileVersion(test::ShippedDefinitionFile(), version));
  EXPECT_EQ(VersionToString(version), L"2.0.0.005");
}

}  // namespace
}  // namespace nalo
