// Reading analysis files back: every record kind after a real write, defaults for missing
// attributes, clean failures on broken input, and the checksum check over the raw bytes.
#include "report/analysis_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/text.h"
#include "crypto/digest.h"
#include "report/report_test_util.h"
#include "support/path_text.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, named after the test, which is emptied before and after
// the test.
class AnalysisReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("nalo_analysis_reader_") + info->name());
    // Removing first means files left over from an earlier run cannot make a file that should be
    // missing exist.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(folder_, ignored);
  }
  std::wstring Target(const char* name) const { return test::PathText(folder_ / name); }

  // The bytes of a file the real writer made from the sample records.
  std::string WrittenBytes(TSearchFeatures features, int fileCount = 2, int deviceCount = 2) {
    TSummary summary;
    test::FillSampleSummary(summary, fileCount, deviceCount);
    const std::wstring target = Target("written.xml");
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in
    // functions that return void.
    EXPECT_TRUE(writer_.Write(target, summary, features));
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(target, bytes));
    return bytes;
  }

  fs::path folder_;
  // One writer, and so one settings store, serves every write in a test.
  test::SampleWriter writer_;
};

TEST_F(AnalysisReaderTest, EveryRecordKindReadsBackAsWritten) {
  TSummary written;
  test::FillSampleSummary(written);
  const std::wstring target = Target("analysis.xml");
  // kAllSearchFeatures makes the writer emit every section, so each record kind can be checked on
  // the way back.
  ASSERT_TRUE(writer_.Write(target, written, kAllSearchFeatures));

  TAnalysisFileContent content;
  std::wstring error;
  ASSERT_TRUE(LoadAnalysisFile(target, content, error)) << WideToUtf8(error);
  EXPECT_EQ(content.formatVersion, L"1.4");
  // 40 characters is the length of a SHA-1 digest in hex.
  EXPECT_EQ(content.checksum.size(), 40u);
  EXPECT_EQ(content.programVersion, L"2.1.0.007");
  EXPECT_EQ(content.definitionVersion, L"3.4.12.250");
  std::vector<std::wstring> settingNames;
  for (const auto& [name, value] : content.settings) settingNames.push_back(name);
  // Settings come back as name/value pairs in the order they were written.
  EXPECT_EQ(settingNames, (std::vector<std::wstring>{L"Features", L"Platform", L"Drives", L"System", L"QuickSearch"}));
  EXPECT_EQ(content.settings[0].second, L"1,2,3,4,5");
  EXPECT_EQ(content.sections, (std::vector<std::wstring>{L"Files", L"Drivers", L"Products", L"Registry", L"System"}));
  EXPECT_TRUE(content.hasAdvancedData);
  EXPECT_FALSE(content.advancedDataText.empty());

  const TSummary& read = content.summary;
  ASSERT_EQ(read.GetCountOf(sumFile), 2);
  for (int i = 0; i < 2; ++i) {
    const TFileSummary* a = written.GetFileItem(i);
    const TFileSummary* b = read.GetFileItem(i);
    // Every sample file record has the same path, so it is checked against the literal.
    EXPECT_EQ(b->Path(), L"C:\\Program Files\\Nalo\\bin\\");
    EXPECT_EQ(b->FileName(), a->FileName());
    EXPECT_EQ(b->Version(), a->Version());
    EXPECT_EQ(b->Date(), a->Date());
    EXPECT_EQ(b->Size(), a->Size());
    EXPECT_EQ(b->ProductName(), a->ProductName());
    // The description holds <, & and double quotes, so this proves the escaping done on write is
    // undone on read.
    EXPECT_EQ(b->Description(), L"Nalo <core> & \"friends\"");
    EXPECT_EQ(b->Company(), a->Company());
    EXPECT_EQ(b->TargetPlatform(), L"x86");
    EXPECT_EQ(b->HashValue(), a->HashValue());
  }
  ASSERT_EQ(read.GetCountOf(sumDriver), 1);
  const TDriverSummary* driver = read.GetDriverItem(0);
  EXPECT_EQ(driver->Name(), L"NALO CAN");
  EXPECT_EQ(driver->InfName(), L"nalocan.inf");
  EXPECT_EQ(driver->SysName(), L"C:\\Windows\\System32\\drivers\\nalocan.sys");
  EXPECT_EQ(driver->Version(), (TVersion{6, 1, 0, 3}));
  EXPECT_EQ(driver->Date(), L"2023-11-30");
  EXPECT_EQ(driver->Size(), 4096u);
  // Several OEM files come back as a list in their written order.
  EXPECT_EQ(driver->OemFiles(), (std::vector<std::wstring>{L"C:\\Windows\\INF\\oem3.inf", L"C:\\Windows\\INF\\oem7.inf"}));

  ASSERT_EQ(read.GetCountOf(sumProduct), 2);
  const TProductSummary* product = read.GetProductItem(0);
  EXPECT_EQ(product->Name(), L"Nalo Tools");
  EXPECT_EQ(product->ProductVersion(), (TVersion{5, 0, 1, 22}));
  EXPECT_TRUE(product->MainAppDefined());
  EXPECT_EQ(product->AppVersion(), (TVersion{5, 0, 1, 30}));
  EXPECT_EQ(product->Date(), L"2024-03-01");
  EXPECT_EQ(product->Language(), L"1031");
  EXPECT_EQ(product->Path(), L"C:\\Nalo\\");
  ASSERT_EQ(product->Files().Count(), 2);
  EXPECT_EQ(product->Files().GetFileItem(0)->FileName(), L"Alpha.exe");
  EXPECT_EQ(product->Files().GetFileItem(0)->Version(), (TVersion{5, 0, 1, 30}));
  EXPECT_EQ(product->Files().GetFileItem(0)->Size(), 777u);
  EXPECT_EQ(product->Files().GetFileItem(1)->FileName(), L"bin\\zeta.dll");
  // A product file added with only a name reads back with EmptyVersion.
  EXPECT_EQ(product->Files().GetFileItem(1)->Version(), EmptyVersion);
  const TProductSummary* plain = read.GetProductItem(1);
  EXPECT_FALSE(plain->MainAppDefined()) << "no AppVersion attribute";
  EXPECT_EQ(plain->ProductVersion(), EmptyVersion);

  ASSERT_EQ(read.GetCountOf(sumRegistry), 2);
  const TRegistrySummary* machine = read.GetRegistryItem(0);
  EXPECT_EQ(machine->Name(), L"HKEY_LOCAL_MACHINE");
  ASSERT_EQ(machine->Count(), 2);
  EXPECT_EQ(machine->GetKeyItem(0)->KeyName(), L"SOFTWARE\\Nalowerk\\Tools");
  // The non-ASCII ç in a value must survive the UTF-8 round trip.
  EXPECT_EQ(machine->GetKeyItem(0)->Values(), (std::vector<std::wstring>{L"Path = C:\\Nalo", L"Build = 17", L"Sprache = Fran\u00e7ais"}));
  // A key written with no values reads back as an empty list, not as a missing key.
  EXPECT_TRUE(machine->GetKeyItem(1)->Values().empty());
  EXPECT_EQ(read.GetRegistryItem(1)->Name(), L"HKEY_CURRENT_USER");

  struct SystemExpect {
    const wchar_t* name;
    const wchar_t* subName;
    std::vector<std::wstring> infos;
  };
  // The writer's class name "Operating System" reads back as "Operating_System"; the other names
  // are unchanged.
  const SystemExpect systemExpect[] = {
      {L"Operating_System", L"", {L"Windows 10 Pro", L"Build 19045"}},
      {L"Processor", L"CPU0", {L"Cores: 4"}},
      {L"Processor", L"CPU1", {L"Cores: 8"}},
      {L"Memory", L"", {}},
  };
  ASSERT_EQ(read.GetCountOf(sumSystem), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read.GetSystemItem(i)->Name(), systemExpect[i].name) << i;
    EXPECT_EQ(read.GetSystemItem(i)->SubName(), systemExpect[i].subName) << i;
    EXPECT_EQ(read.GetSystemItem(i)->Infos(), systemExpect[i].infos) << i;
  }
  // The enciphered section is kept as text in advancedDataText, and no advanced-data record is
  // built from it.
  EXPECT_EQ(read.AdvancedItem(), nullptr) << "the enciphered section stays text";
}

TEST_F(AnalysisReaderTest, MissingAttributesGiveTheRecordDefaultsAndUnknownElementsAreIgnored) {
  // A File inside an unknown element and a Folder inside Files are not taken as records, and
  // unknown elements are left out of sections.
  const std::string bytes =
      "<NaloSysAnalyse>\n"
      "  <Extra><File>ignored</File></Extra>\n"
      "  <Files><File>nalo.dll</File><Folder/></Files>\n"
      "  <Drivers><Driver/></Drivers>\n"
      "  <Products><Product/></Products>\n"
      "  <Unknown/>\n"
      "</NaloSysAnalyse>\n";
  TAnalysisFileContent content;
  std::wstring error;
  ASSERT_TRUE(ReadAnalysisFile(bytes, content, error)) << WideToUtf8(error);
  EXPECT_TRUE(content.formatVersion.empty());
  EXPECT_TRUE(content.settings.empty());
  // Only known sections are listed, in document order.
  EXPECT_EQ(content.sections, (std::vector<std::wstring>{L"Files", L"Drivers", L"Products"}));
  EXPECT_FALSE(content.hasAdvancedData);
  ASSERT_EQ(content.summary.GetCountOf(sumFile), 1);
  const TFileSummary* file = content.summary.GetFileItem(0);
  // A default-constructed record supplies the expected defaults, so the test does not repeat them.
  const TFileSummary fresh;
  EXPECT_EQ(file->Path(), L"");
  EXPECT_EQ(file->FileName(), L"nalo.dll");
  EXPECT_EQ(file->Version(), EmptyVersion);
  EXPECT_EQ(file->Date(), fresh.Date());
  EXPECT_EQ(file->Size(), 0u);
  EXPECT_EQ(file->ProductName(), fresh.ProductName());
  EXPECT_EQ(file->Description(), fresh.Description());
  EXPECT_EQ(file->Company(), fresh.Company());
  EXPECT_EQ(file->TargetPlatform(), fresh.TargetPlatform());
  EXPECT_EQ(file->HashValue(), L"");
  ASSERT_EQ(content.summary.GetCountOf(sumDriver), 1);
  // A driver or product without a Date reads back as "---", not as an empty string.
  EXPECT_EQ(content.summary.GetDriverItem(0)->Date(), L"---");
  EXPECT_TRUE(content.summary.GetDriverItem(0)->OemFiles().empty());
  ASSERT_EQ(content.summary.GetCountOf(sumProduct), 1);
  EXPECT_FALSE(content.summary.GetProductItem(0)->MainAppDefined());
  EXPECT_EQ(content.summary.GetProductItem(0)->Date(), L"---");
  // Three records in all: one file, one driver and one product.
  EXPECT_EQ(content.summary.Count(), 3);
}

TEST_F(AnalysisReaderTest, BrokenInputFailsWithOneLineNamingTheProblem) {
  struct Case {
    std::string bytes;
    const wchar_t* expected;  // start of the error text
  };
  // The cases are empty input, plain text, mismatched tags, a wrong root, and a prologue with no
  // root element; only the wrong root gets its own message.
  const Case cases[] = {
      {"", L"not an XML document: "},
      {"plain text", L"not an XML document: "},
      {"<NaloSysAnalyse><Files></NaloSysAnalyse>", L"not an XML document: "},
      {"<Analysis FormatVersion=\"1.4\"/>", L"root element is <Analysis>, not NaloSysAnalyse"},
      {"<?xml version=\"1.0\"?><!-- only a comment -->", L"not an XML document: "},
  };
  for (const Case& c : cases) {
    TAnalysisFileContent content;
    // The stale value checks that a failed read clears content left from before.
    content.programVersion = L"stale";
    std::wstring error;
    EXPECT_FALSE(ReadAnalysisFile(c.bytes, content, error)) << c.bytes;
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << WideToUtf8(error);
    // The error must be a single line, with no CR or LF in it.
    EXPECT_EQ(error.find_first_of(L"\r\n"), std::wstring::npos) << WideToUtf8(error);
    EXPECT_TRUE(content.programVersion.empty()) << "content is cleared";
  }
  std::wstring error;
  TAnalysisFileContent content;
  ASSERT_FALSE(ReadAnalysisFile("<NaloSysAnalyse>\n  <Files>\n</NaloSysAnalyse>", content, error));
  // A parser error reports where it happened as a byte offset.
  EXPECT_NE(error.find(L" at offset "), std::wstring::npos) << WideToUtf8(error);
}

TEST_F(AnalysisReaderTest, EveryCutOfARealFileFailsCleanly) {
  // Only registry and system info, no files and one device keep the file small, because the loop
  // below parses every prefix, which is quadratic in the size.
  const std::string bytes = WrittenBytes(test::Only({sfRegistry, sfSystemInfo}), 0, 1);
  // rootEnd is one past the closing root tag. Every shorter prefix must fail, and every prefix
  // that reaches it must succeed, so the trailing newline is optional.
  const size_t rootEnd = bytes.rfind("</NaloSysAnalyse>") + std::string("</NaloSysAnalyse>").size();
  for (size_t length = 0; length < bytes.size(); ++length) {
    TAnalysisFileContent content;
    std::wstring error;
    // A string_view prefix avoids copying the bytes for each length.
    const bool ok = ReadAnalysisFile(std::string_view(bytes).substr(0, length), content, error);
    if (length < rootEnd) {
      ASSERT_FALSE(ok) << "length " << length;
      ASSERT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(ok) << "length " << length;
    }
  }
}

TEST_F(AnalysisReaderTest, LoadNamesTheFileInItsErrors) {
  const std::wstring missing = Target("missing.xml");
  TAnalysisFileContent content;
  std::wstring error;
  EXPECT_FALSE(LoadAnalysisFile(missing, content, error));
  // Errors from LoadAnalysisFile begin with the path followed by ": ".
  EXPECT_EQ(error.rfind(missing + L": ", 0), 0u) << WideToUtf8(error);

  const std::wstring wrong = Target("wrong.xml");
  { std::ofstream(folder_ / "wrong.xml") << "<Other/>"; }
  EXPECT_FALSE(LoadAnalysisFile(wrong, content, error));
  EXPECT_EQ(error, wrong + L": root element is <Other>, not NaloSysAnalyse");

  // Only the size is looked at: the sparse file is never read.
  const std::wstring large = Target("large.xml");
  { std::ofstream(folder_ / "large.xml") << "<"; }
  fs::resize_file(folder_ / "large.xml", kMaxAnalysisFileBytes + 1);
  EXPECT_FALSE(LoadAnalysisFile(large, content, error));
  EXPECT_EQ(error.rfind(large + L": file too large", 0), 0u) << WideToUtf8(error);
}

// ---- Checksum

TEST_F(AnalysisReaderTest, ChecksumOfARealFileHolds) {
  const std::string bytes = WrittenBytes(kAllSearchFeatures);
  TChecksumCheck check;
  std::wstring error;
  // CheckAnalysisChecksum returns true when it could compare; check.ok then tells whether the
  // stored and computed values match.
  ASSERT_TRUE(CheckAnalysisChecksum(bytes, kDefaultChecksumKey, check, error)) << WideToUtf8(error);
  EXPECT_TRUE(check.ok);
  EXPECT_EQ(check.stored, check.computed);
  TAnalysisFileContent content;
  ASSERT_TRUE(ReadAnalysisFile(bytes, content, error));
  // The value the checksum scan finds equals the one the XML reader parsed.
  EXPECT_EQ(check.stored, content.checksum);

  // Another key gives another checksum: the key takes part.
  ASSERT_TRUE(CheckAnalysisChecksum(bytes, L"?mOLTr_Garven+QUIbark%7359~", check, error));
  // With another key the check still runs and the stored value is the same, but the computed value
  // differs.
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.stored, content.checksum);
}

TEST_F(AnalysisReaderTest, EveryBitFlipOutsideTheChecksumValueIsNoticed) {
  // A registry-only file with no files and one device keeps the loop short, since it makes three
  // flips per byte.
  const std::string bytes = WrittenBytes(test::Only({sfRegistry}), 0, 1);
  TChecksumCheck check;
  std::wstring error;
  ASSERT_TRUE(CheckAnalysisChecksum(bytes, kDefaultChecksumKey, check, error));
  ASSERT_TRUE(check.ok);
  const size_t at = bytes.find(WideToUtf8(check.stored));
  ASSERT_NE(at, std::string::npos);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The stored value is skipped because the key text, not the value, takes its place when the
    // checksum is computed.
    if (i >= at && i < at + check.stored.size()) continue;
    // The flips cover the low bit, 0x20 (which toggles ASCII letter case) and the high bit (which
    // makes a byte non-ASCII).
    for (const uint8_t bit : {0x01, 0x20, 0x80}) {
      std::string changed = bytes;
      changed[i] = static_cast<char>(changed[i] ^ bit);
      TChecksumCheck changedCheck;
      std::wstring changedError;
      const bool checked = CheckAnalysisChecksum(changed, kDefaultChecksumKey, changedCheck, changedError);
      // A flip counts as noticed when the check cannot run on the changed bytes or reports a
      // mismatch.
      ASSERT_TRUE(!checked || !changedCheck.ok) << "byte " << i << " bit " << int{bit};
    }
  }
}

TEST_F(AnalysisReaderTest, ChecksumFoundInEitherQuoteKindAndOnlyInTheRootStartTag) {
  // This is the key as it appears inside a double-quoted attribute, with its ampersand escaped.
  const std::string key = "?mOLTr_Garven&amp;QUIbark%7359~";
  // A file sealed by hand: single quotes, Checksum after another attribute, a comment first.
  const std::string pattern =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- note -->\n<NaloSysAnalyse\n  FormatVersion=\"1.4\"\n"
      "  Checksum='@'>\n  <ProgramVersion Checksum=\"x\">2.1.0.007</ProgramVersion>\n</NaloSysAnalyse>\n";
  std::string keyed = pattern;
  // The checksum is computed by hand: SHA-1 of the document with the key in place of the value,
  // then the result is written into that place.
  keyed.replace(keyed.find('@'), 1, key);
  const std::string checksum = test::Sha1Hex(keyed);
  std::string sealed = pattern;
  sealed.replace(sealed.find('@'), 1, checksum);
  TChecksumCheck check;
  std::wstring error;
  // This passes only if the value is found in single quotes after FormatVersion, past a BOM,
  // declaration and comment, and the child's Checksum is ignored.
  ASSERT_TRUE(CheckAnalysisChecksum(sealed, kDefaultChecksumKey, check, error)) << WideToUtf8(error);
  EXPECT_TRUE(check.ok);
  EXPECT_EQ(WideToUtf8(check.stored), checksum);

  struct Case {
    std::string bytes;
    const wchar_t* expected;
  };
  // The cases are a Checksum on a child only, a wrong root, an unterminated value, an unquoted
  // value, an unterminated comment and empty input.
  const Case cases[] = {
      {"<NaloSysAnalyse FormatVersion=\"1.4\"><Child Checksum=\"ab\"/></NaloSysAnalyse>",
       L"the root start tag has no Checksum attribute"},
      {"<Other Checksum=\"ab\"/>", L"root element is <Other>, not NaloSysAnalyse"},
      {"<NaloSysAnalyse Checksum=\"ab", L"not an XML document: "},
      {"<NaloSysAnalyse Checksum=ab>", L"not an XML document: "},
      {"<!-- open", L"not an XML document: "},
      {"", L"not an XML document: "},
  };
  for (const Case& c : cases) {
    TChecksumCheck failed;
    EXPECT_FALSE(CheckAnalysisChecksum(c.bytes, kDefaultChecksumKey, failed, error)) << c.bytes;
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << WideToUtf8(error);
  }
}

// The checksum value is found where the XML parser sees the root's Checksum attribute, for every
// prologue the parser accepts: markup before the root that holds quotes, ">" or a fake Checksum.
TEST_F(AnalysisReaderTest, ChecksumRangeAgreesWithTheParserOnEveryPrologue) {
  // The prologues put quotes, ">" and "]" inside comments, entities, processing instructions and a
  // system literal. They also include a default Checksum declared in an ATTLIST, a fake Checksum
  // in a comment and a PI, and whitespace alone.
  const std::string prologues[] = {
      "<!DOCTYPE NaloSysAnalyse [<!-- it's a comment -->]>\n",
      "<!DOCTYPE NaloSysAnalyse [<!-- ] > \" ' -->]>\n",
      "<!DOCTYPE NaloSysAnalyse [<!ENTITY e \"a>b'c\">]>\n",
      "<!DOCTYPE NaloSysAnalyse [<?pi it's > here?>]>\n",
      "<!DOCTYPE NaloSysAnalyse SYSTEM \"x'y>\">\n",
      "<!DOCTYPE NaloSysAnalyse [<!ELEMENT NaloSysAnalyse ANY><!ATTLIST NaloSysAnalyse Checksum CDATA \"x\">]>\n",
      "<!-- Checksum=\"fake\" it's -->\n",
      "<?pi Checksum=\"fake\" it's?>\n",
      "\n\t \r\n",
  };
  // The roots use double quotes after another attribute, an attribute value containing the text
  // Checksum="x" with spaces around "=", and newline and tab separators.
  const std::string roots[] = {
      "<NaloSysAnalyse FormatVersion=\"1.4\" Checksum=\"@\">",
      "<NaloSysAnalyse A='Checksum=\"x\"' Checksum = '@' >",
      "<NaloSysAnalyse\n\tChecksum=\"@\"\n>",
  };
  // The default key as the writer puts it into a double-quoted attribute value.
  const std::string key = "?mOLTr_Garven&amp;QUIbark%7359~";
  // Each of the 9 prologues is combined with each of the 3 roots, giving 27 sealed documents.
  for (const std::string& prologue : prologues) {
    for (const std::string& root : roots) {
      const std::string pattern = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n" + prologue + root +
                                  "<ProgramVersion>2.1.0.007</ProgramVersion></NaloSysAnalyse>\n";
      std::string keyed = pattern;
      keyed.replace(keyed.find('@'), 1, key);
      const std::string checksum = test::Sha1Hex(keyed);
      std::string sealed = pattern;
      sealed.replace(sealed.find('@'), 1, checksum);

      TAnalysisFileContent content;
      std::wstring error;
      ASSERT_TRUE(ReadAnalysisFile(sealed, content, error)) << sealed << WideToUtf8(error);
      // The parser must see the inserted value.
      EXPECT_EQ(WideToUtf8(content.checksum), checksum);
      TChecksumCheck check;
      ASSERT_TRUE(CheckAnalysisChecksum(sealed, kDefaultChecksumKey, check, error)) << sealed << WideToUtf8(error);
      // The byte scan used by the checksum check must locate the same value as the parser.
      EXPECT_EQ(check.stored, content.checksum) << sealed;
      EXPECT_TRUE(check.ok) << sealed;
    }
  }
}

}  // namespace
}  // namespace nalo
