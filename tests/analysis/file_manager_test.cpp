// The analysis file: document shape per feature and format version, the system section's
// class elements, the checksum over the saved bytes, and saving without half-written files.
#include "analysis/file_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_keys.h"
#include "analysis/settings.h"
#include "core/error.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "crypto/digest.h"
#include "support/fixed_settings_system.h"
#include "support/path_text.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

// Builds a feature set from just the listed features, so a test switches on only the sections it
// checks and every other section stays out of the document.
TSearchFeatures Only(std::initializer_list<TSearchFeature> features) {
  TSearchFeatures set;
  for (TSearchFeature f : features) set.Include(f);
  return set;
}

// Lists the children in document order so tests can check section order as well as presence. A
// CDATA node has no name, so it is reported as "#cdata"; this makes the advanced-data text visible
// as a distinct last child.
std::vector<std::string> ChildNames(pugi::xml_node node) {
  std::vector<std::string> names;
  for (pugi::xml_node child : node.children()) {
    names.push_back(child.type() == pugi::node_cdata ? std::string("#cdata") : std::string(child.name()));
  }
  return names;
}

// Returns attribute names in the order they stand in the element, so an equality check proves both
// which attributes are written and their order.
std::vector<std::string> AttributeNames(pugi::xml_node node) {
  std::vector<std::string> names;
  for (pugi::xml_attribute a : node.attributes()) names.push_back(a.name());
  return names;
}

// Fixed versions whose written form the tests compare: the last part is written with three digits,
// so 7 comes out as "007" while 250 stays "250".
const TVersion kAppVersion{2, 1, 0, 7};
const TVersion kDefVersion{3, 4, 12, 250};

class FileManagerTest : public ::testing::Test {
 protected:
  // Settings sit on a fixed in-memory settings system, not the real store. Each test gets its own
  // folder named after the test, removed first so that leftovers from an earlier run cannot show
  // up in FolderEntries.
  void SetUp() override {
    settings_ = std::make_unique<TSettings>(L"Software\\NaloTest\\FileManager", std::make_unique<test::FixedSettingsSystem>());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("nalo_file_manager_") + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // The error_code overload keeps a failed cleanup from throwing out of TearDown.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // One registry record under HKEY_LOCAL_MACHINE with one key and one value; the tests read it
  // back as Registry/HKEY_LOCAL_MACHINE/Key with a SubKey attribute and a Value child.
  void AddRegistry() {
    auto* registry = static_cast<TRegistrySummary*>(summary_.Add(sumRegistry));
    registry->SetName(L"HKEY_LOCAL_MACHINE");
    registry->Add(L"SOFTWARE\\Nalowerk\\Tools")->Values().push_back(L"Path = C:\\Nalo");
  }
  // Path, version and size are fixed so the tests can compare the written text; only the name and
  // the hash vary per call. The path ends in a backslash, so the element text is simply path plus
  // name.
  void AddFile(const wchar_t* name, const wchar_t* hash) {
    auto* file = static_cast<TFileSummary*>(summary_.Add(sumFile));
    file->SetPath(L"C:\\Nalo\\");
    file->SetFileName(name);
    file->SetVersion(TVersion{1, 2, 3, 4});
    file->SetSize(1234567);
    file->SetHashValue(hash);
  }
  // One system record with a class name, a subclass name and one info line; the class and subclass
  // names become element names in the System section.
  void AddSystem(const wchar_t* className, const wchar_t* subName, const wchar_t* info) {
    auto* record = static_cast<TSystemSummary*>(summary_.Add(sumSystem));
    record->SetName(className);
    record->SetSubName(subName);
    record->Infos().push_back(info);
  }

  // The writer draws on summary_ and the fixture's settings; tests add their records before
  // building it.
  TSummaryAnalysisWriter Writer(TSearchFeatures features, TProcessStep lastStep = psFinished, bool canceled = false) {
    return TSummaryAnalysisWriter(summary_, *settings_, features, lastStep, canceled, "pass");
  }
  // Builds the document in memory only, without writing a file or computing the saved bytes; the
  // format defaults to 1.4, the newest format the tests use.
  bool Build(pugi::xml_document& doc, TSearchFeatures features, double format = 1.4,
             TProcessStep lastStep = psFinished, bool canceled = false) {
    TSummaryAnalysisWriter writer = Writer(features, lastStep, canceled);
    return TFileManager::BuildDocument(doc, writer, TFileVersion(format), kAppVersion, kDefVersion, L"x");
  }
  std::wstring Target(const char* name) const { return test::PathText(folder_ / name); }
  // Names of the entries directly in the test folder. Tests compare it only with one name or with
  // nothing, so the unspecified iteration order does not matter, and a stray temporary file would
  // make the comparison fail.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }

  TSummary summary_;
  std::unique_ptr<TSettings> settings_;
  fs::path folder_;
  // Built with kDefaultChecksumKey, the same key SerialisedKey writes, so the tests can rebuild
  // the exact bytes that were hashed.
  TFileManager manager_{kDefaultChecksumKey};
};

// The key text as it stands in the file: an attribute value, so "&" is written "&amp;".
std::string SerialisedKey() {
  std::string key;
  // The key is converted to UTF-8 first, because the file is UTF-8 and the hash runs over its
  // bytes; only '&' is escaped here.
  for (char c : WideToUtf8(kDefaultChecksumKey)) key += c == '&' ? std::string("&amp;") : std::string(1, c);
  return key;
}

// SHA-1 over the raw bytes, turned into text the same way the manager turns its digest into text,
// so the two can be compared directly.
std::string ChecksumOf(const std::string& bytes) {
  const std::vector<uint8_t> digest = Sha1(bytes.data(), bytes.size());
  return WideToUtf8(HashToText(digest.data(), digest.size()));
}

// Covers the whole save path for one section: the written bytes, the root's attributes and
// children in order, the registry nesting and then the checksum rule. The checksum is the SHA-1 of
// the saved bytes with the key text standing where the checksum value stands.
TEST_F(FileManagerTest, RegistryOnlyAnalysisAndItsChecksum) {
  AddRegistry();
  TSummaryAnalysisWriter writer = Writer(Only({sfRegistry}));
  const std::wstring target = Target("analysis.xml");
  ASSERT_TRUE(manager_.WriteToFile(target, writer, kAppVersion, kDefVersion));

  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(target, bytes));
  // rfind with position 0 can only match at the start, so this proves that the file begins with
  // exactly this declaration and a newline.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << bytes;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
  const pugi::xml_node root = doc.child("NaloSysAnalyse");
  EXPECT_EQ(AttributeNames(root), (std::vector<std::string>{"FormatVersion", "Checksum"}));
  EXPECT_STREQ(root.attribute("FormatVersion").value(), "1.4");
  EXPECT_EQ(ChildNames(root),
            (std::vector<std::string>{"ProgramVersion", "DefinitionVersion", "Settings", "Registry"}));
  EXPECT_STREQ(root.child_value("ProgramVersion"), "2.1.0.007");
  EXPECT_STREQ(root.child_value("DefinitionVersion"), "3.4.12.250");
  // Only the registry feature is selected, yet the attribute reads "1,2,3,4,5", so this value does
  // not mirror the feature set handed to the writer.
  EXPECT_STREQ(root.child("Settings").attribute("Features").value(), "1,2,3,4,5");
  const pugi::xml_node key = root.child("Registry").child("HKEY_LOCAL_MACHINE").child("Key");
  EXPECT_STREQ(key.attribute("SubKey").value(), "SOFTWARE\\Nalowerk\\Tools");
  EXPECT_STREQ(key.child_value("Value"), "Path = C:\\Nalo");
  // If a newline and four blanks come right before the element, the newline lies five bytes before
  // "<ProgramVersion>".
  EXPECT_EQ(bytes.find("\n    <ProgramVersion>"), bytes.find("<ProgramVersion>") - 5) << "four blanks indent";

  // The key text in place of the checksum gives back the very bytes that were hashed.
  const std::string checksum = root.attribute("Checksum").value();
  // A SHA-1 digest has 20 bytes; written as two lowercase hex digits per byte it gives 40
  // characters.
  ASSERT_EQ(checksum.size(), 40u);
  EXPECT_EQ(checksum.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Position of the checksum value in the raw bytes, where the key text is spliced in.
  const size_t at = bytes.find(checksum);
  ASSERT_NE(at, std::string::npos);
  std::string keyed = bytes;
  // The key text and the 40 digits differ in length, so replace shifts every later byte, just as
  // writing the key into the attribute would.
  keyed.replace(at, checksum.size(), SerialisedKey());
  EXPECT_EQ(ChecksumOf(keyed), checksum);
  // ComputeChecksum builds the same document without saving it and must agree with the value
  // stored in the file.
  EXPECT_EQ(WideToUtf8(manager_.ComputeChecksum(writer, TFileVersion(1.4), kAppVersion, kDefVersion)), checksum);
  // Only the target is left, so no temporary file remains after a successful save.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"analysis.xml"});
}

// Proves the hash covers the whole file: flipping any single byte outside the checksum value must
// change the recomputed checksum.
TEST_F(FileManagerTest, EveryByteOutsideTheChecksumTakesPart) {
  AddRegistry();
  AddSystem(L"Processor", L"", L"Cores: 4");
  TSummaryAnalysisWriter writer = Writer(Only({sfRegistry, sfSystemInfo}));
  const std::wstring target = Target("analysis.xml");
  ASSERT_TRUE(manager_.WriteToFile(target, writer, kAppVersion, kDefVersion));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(target, bytes));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
  const std::string checksum = doc.child("NaloSysAnalyse").attribute("Checksum").value();
  const size_t at = bytes.find(checksum);
  ASSERT_NE(at, std::string::npos);

  // Changing a byte of the file and recomputing (key text in place of the value) must differ.
  const std::string key = SerialisedKey();
  std::string unchanged = bytes;
  // Guard: the unchanged bytes must reproduce the checksum first; otherwise a wrong splice would
  // let the loop below pass without proving anything.
  ASSERT_EQ(ChecksumOf(unchanged.replace(at, checksum.size(), key)), checksum);
  // The checksum bytes themselves are replaced by the key text, so a flip there would vanish
  // before hashing.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i >= at && i < at + checksum.size()) continue;
    std::string changed = bytes;
    // XOR with 0x01 flips the lowest bit, so the byte always changes; 'a' (0x61) becomes '`'
    // (0x60), and a newline (0x0A) becomes 0x0B.
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    // The flipped byte lies outside the checksum range, so the offset and length found in the
    // original bytes still mark the value.
    changed.replace(at, checksum.size(), key);
    ASSERT_NE(ChecksumOf(changed), checksum) << "byte " << i;
  }
}

// The Hash attribute appears on File elements only from format 1.4; formats 1.3 and 1.2 write the
// same seven attributes without it.
TEST_F(FileManagerTest, FilesSectionPerFormatVersion) {
  struct Case {
    double format;
    bool hash;
  };
  AddFile(L"nalo.dll", L"00112233445566778899aabbccddeeff00112233");
  AddFile(L"nalo.exe", L"ffeeddccbbaa99887766554433221100ffeeddcc");
  for (const Case c : {Case{1.4, true}, Case{1.3, false}, Case{1.2, false}}) {
    pugi::xml_document doc;
    ASSERT_TRUE(Build(doc, Only({sfFiles}), c.format));
    const pugi::xml_node root = doc.child("NaloSysAnalyse");
    const pugi::xml_node files = root.child("Files");
    ASSERT_TRUE(files);
    EXPECT_EQ(ChildNames(files), (std::vector<std::string>{"File", "File"}));
    std::vector<std::string> expected = {"Version", "Date", "Size", "ProductName", "Description", "Company",
                                         "Platform"};
    if (c.hash) expected.push_back("Hash");
    // Every File element must carry exactly these attributes in this order, not just the first
    // one.
    for (pugi::xml_node file : files.children()) EXPECT_EQ(AttributeNames(file), expected) << c.format;
    const pugi::xml_node first = files.first_child();
    EXPECT_STREQ(first.child_value(), "C:\\Nalo\\nalo.dll");
    EXPECT_STREQ(first.attribute("Version").value(), "1.2.3.004");
    EXPECT_STREQ(first.attribute("Size").value(), "1234567");
    // No date is set on the record, so the writer puts "---" in its place.
    EXPECT_STREQ(first.attribute("Date").value(), "---");
    if (c.hash) {
      EXPECT_STREQ(first.attribute("Hash").value(), "00112233445566778899aabbccddeeff00112233");
    }
    EXPECT_STREQ(files.last_child().child_value(), "C:\\Nalo\\nalo.exe");
  }
}

// A selected section with no records still appears as an empty element, in the same place in the
// section order.
TEST_F(FileManagerTest, FilesSelectedButNoneFoundGivesAnEmptyElement) {
  pugi::xml_document doc;
  ASSERT_TRUE(Build(doc, Only({sfFiles, sfDrivers})));
  const pugi::xml_node root = doc.child("NaloSysAnalyse");
  EXPECT_EQ(ChildNames(root),
            (std::vector<std::string>{"ProgramVersion", "DefinitionVersion", "Settings", "Files", "Drivers"}));
  EXPECT_TRUE(root.child("Files").first_child().empty());
  EXPECT_TRUE(root.child("Drivers").first_child().empty());
}

// Records are added as driver, product, registry, system, file and advanced data, yet the sections
// come out in a fixed order, so that order does not follow insertion.
TEST_F(FileManagerTest, SectionsInFileOrderWithDriversAndProducts) {
  auto* driver = static_cast<TDriverSummary*>(summary_.Add(sumDriver));
  driver->SetName(L"NALO CAN");
  driver->SetInfName(L"nalocan.inf");
  driver->SetSysName(L"C:\\Windows\\System32\\drivers\\nalocan.sys");
  driver->SetSize(4096);
  driver->OemFiles() = {L"C:\\Windows\\INF\\oem3.inf", L"C:\\Windows\\INF\\oem7.inf"};
  auto* product = static_cast<TProductSummary*>(summary_.Add(sumProduct));
  product->SetName(L"Nalo Tools");
  product->SetProductVersion(TVersion{5, 0, 1, 22});
  product->SetPath(L"C:\\Nalo\\");
  product->SetDate(L"2024-03-01");
  product->Files().Add(L"bin\\zeta.dll");
  product->Files().Add(L"Alpha.exe");
  AddRegistry();
  AddSystem(L"Processor", L"", L"Cores: 4");
  AddFile(L"nalo.dll", L"");
  // A record of that kind with no content; it alone produces the CDATA child at the end of the
  // root.
  summary_.Add(sumAdancedData);

  pugi::xml_document doc;
  ASSERT_TRUE(Build(doc, kAllSearchFeatures));
  const pugi::xml_node root = doc.child("NaloSysAnalyse");
  EXPECT_EQ(ChildNames(root),
            (std::vector<std::string>{"ProgramVersion", "DefinitionVersion", "Settings", "Files", "Drivers",
                                      "Products", "Registry", "System", "#cdata"}));
  // The driver element carries Device and InfFile attributes, then a File child for the system
  // file, then one OEM child per OEM file in the order given.
  const pugi::xml_node d = root.child("Drivers").child("Driver");
  EXPECT_EQ(AttributeNames(d), (std::vector<std::string>{"Device", "InfFile"}));
  EXPECT_STREQ(d.attribute("Device").value(), "NALO CAN");
  EXPECT_EQ(ChildNames(d), (std::vector<std::string>{"File", "OEM", "OEM"}));
  EXPECT_EQ(AttributeNames(d.child("File")), (std::vector<std::string>{"Version", "Date", "Size"}));
  EXPECT_STREQ(d.child("File").attribute("Size").value(), "4096");
  EXPECT_STREQ(d.child_value("File"), "C:\\Windows\\System32\\drivers\\nalocan.sys");
  EXPECT_STREQ(d.last_child().child_value(), "C:\\Windows\\INF\\oem7.inf");

  const pugi::xml_node p = root.child("Products").child("Product");
  EXPECT_EQ(AttributeNames(p), (std::vector<std::string>{"Name", "ProductVersion", "InstallDate",
                                                         "InstallLanguage", "Location"}))
      << "no AppVersion without a main application";
  EXPECT_STREQ(p.attribute("ProductVersion").value(), "5.0.1.022");
  EXPECT_STREQ(p.attribute("InstallDate").value(), "2024-03-01");
  EXPECT_STREQ(p.attribute("Location").value(), "C:\\Nalo\\");
  // The files were added as "bin\\zeta.dll" then "Alpha.exe"; 'A' (0x41) sorts before 'b' (0x62)
  // whether or not the comparison ignores case, so Alpha comes first either way.
  EXPECT_STREQ(p.first_child().child_value(), "Alpha.exe") << "files sorted by name";
  EXPECT_STREQ(p.last_child().child_value(), "bin\\zeta.dll");
  // The last child is the CDATA node, and its value is empty here.
  EXPECT_STREQ(root.last_child().value(), "") << "no device records yet: an empty advanced-data text";
}

// Without a record of that kind there is no CDATA child, so System ends the root.
TEST_F(FileManagerTest, NoAdvancedDataRecordNoCdata) {
  AddSystem(L"Processor", L"", L"Cores: 4");
  pugi::xml_document doc;
  ASSERT_TRUE(Build(doc, Only({sfSystemInfo})));
  EXPECT_EQ(ChildNames(doc.child("NaloSysAnalyse")).back(), "System");
}

TEST_F(FileManagerTest, CancelledRunNamesItsStep) {
  struct Case {
    double format;
    bool canceled;
    const char* step;  // null: no attribute
  };
  for (const Case c : {Case{1.4, true, "{4513DB97-E038-4F6B-ACCC-CBC7429E774A}"}, Case{1.2, true, nullptr},
                       Case{1.4, false, nullptr}}) {
    pugi::xml_document doc;
    // Every case stops at the drivers step, so the canceled 1.4 case expects the text written for
    // psDrivers.
    ASSERT_TRUE(Build(doc, Only({sfDrivers}), c.format, psDrivers, c.canceled));
    const pugi::xml_attribute step = doc.child("NaloSysAnalyse").child("Settings").attribute("Step");
    if (c.step) {
      EXPECT_STREQ(step.value(), c.step);
    } else {
      EXPECT_FALSE(step) << c.format;
    }
  }
}

// Records whose class names differ only in case share one element under the first spelling, but
// only when they follow each other. A record with an empty subclass adds a Value child directly,
// while a named subclass adds a child of that name that wraps the Value. Blanks in names become
// underscores, and non-ASCII letters are kept.
TEST_F(FileManagerTest, SystemClassElements) {
  struct Record {
    const wchar_t* className;
    const wchar_t* subName;
  };
  struct Case {
    std::vector<Record> records;
    // Each class element as "name:child,child".
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{{L"Processor", L""}, {L"PROCESSOR", L""}}, {"Processor:Value,Value"}},
      {{{L"Video Card", L""}, {L"Monitor", L""}, {L"Video Card", L""}},
       {"Video_Card:Value", "Monitor:Value", "Video_Card:Value"}},
      {{{L"Operating System", L"Service Pack"}, {L"operating system", L"Locale"}, {L"Memory", L""}},
       {"Operating_System:Service_Pack,Locale", "Memory:Value"}},
      {{{L"Übersicht", L"Größe"}}, {"Übersicht:Größe"}},
  };
  for (const Case& c : cases) {
    // The fixture's summary is shared across the loop, so each case starts from an empty summary.
    summary_.Clear();
    for (const Record& r : c.records) AddSystem(r.className, r.subName, L"info");
    pugi::xml_document doc;
    ASSERT_TRUE(Build(doc, Only({sfSystemInfo})));
    std::vector<std::string> actual;
    for (pugi::xml_node cls : doc.child("NaloSysAnalyse").child("System").children()) {
      std::string text = std::string(cls.name()) + ":";
      bool first = true;
      for (pugi::xml_node child : cls.children()) {
        if (!first) text += ',';
        text += child.name();
        first = false;
        // Subclass children wrap the info text in their own Value element, so that inner value is
        // checked here.
        if (std::string(child.name()) != "Value") {
          EXPECT_STREQ(child.child_value("Value"), "info");
        }
      }
      actual.push_back(text);
    }
    EXPECT_EQ(actual, c.expected);
  }
}

// Names follow the XML Name production: letters and '_' may start a name; digits, '-', '.', U+00B7
// and combining marks such as U+0300 may only follow. U+00D7 is allowed nowhere, and the empty
// name is invalid.
TEST(XmlNameTest, NameProduction) {
  struct Case {
    const wchar_t* name;
    bool valid;
  };
  const Case cases[] = {
      {L"Processor", true}, {L"Video_Card", true}, {L"_x", true},     {L"a-b.c9", true}, {L"Übersicht", true},
      {L"", false},         {L"3D", false},        {L"-a", false},    {L".a", false},    {L"a b", false},
      {L"a<b", false},      {L"a&b", false},       {L"a/b", false},   {L"a(1)", false},  {L"a\u00D7b", false},
      {L"\u00B7a", false},  {L"a\u00B7", true},    {L"\u0300a", false}, {L"a\u0300", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidXmlName(c.name), c.valid) << WideToUtf8(c.name);
  // Each blank becomes one underscore, at the ends too, so 13 characters stay 13: " Video  Card "
  // becomes "_Video__Card_".
  EXPECT_EQ(XmlElementName(L" Video  Card "), L"_Video__Card_");
}

// Each bad class name fails the whole build: "3D Accelerator" starts with a digit, "Card <1>"
// contains '<' and "" is empty. Saving returns false, ComputeChecksum returns empty text, and the
// earlier file stays as it was.
TEST_F(FileManagerTest, InvalidClassNameFailsTheBuildAndWritesNothing) {
  const std::wstring target = Target("analysis.xml");
  {
    std::ofstream earlier(folder_ / "analysis.xml", std::ios::binary);
    earlier << "earlier analysis";
  }
  for (const wchar_t* badClass : {L"3D Accelerator", L"Card <1>", L""}) {
    summary_.Clear();
    AddRegistry();
    AddSystem(L"Processor", L"", L"Cores: 4");
    AddSystem(badClass, L"", L"x");
    TSummaryAnalysisWriter writer = Writer(Only({sfRegistry, sfSystemInfo}));
    EXPECT_FALSE(manager_.WriteToFile(target, writer, kAppVersion, kDefVersion)) << WideToUtf8(badClass);
    EXPECT_EQ(manager_.ComputeChecksum(writer, TFileVersion(1.4), kAppVersion, kDefVersion), L"");
  }
  // A bad subclass fails as well.
  summary_.Clear();
  // "Cache (L2)" becomes "Cache_(L2)", and parentheses are not allowed in a name, so the subclass
  // fails the build just as a bad class does.
  AddSystem(L"Processor", L"Cache (L2)", L"x");
  TSummaryAnalysisWriter writer = Writer(Only({sfSystemInfo}));
  EXPECT_FALSE(manager_.WriteToFile(target, writer, kAppVersion, kDefVersion));

  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(target, bytes));
  // The earlier content is intact, so a build failure happens before the target is touched.
  EXPECT_EQ(bytes, "earlier analysis");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"analysis.xml"});
}

TEST_F(FileManagerTest, EmptyFileNameWritesNothing) {
  TSummaryAnalysisWriter writer = Writer(Only({sfRegistry}));
  // An empty file name gives false without throwing and creates nothing.
  EXPECT_FALSE(manager_.WriteToFile(L"", writer, kAppVersion, kDefVersion));
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(FileManagerTest, SavingReplacesAnEarlierFile) {
  const std::wstring target = Target("analysis.xml");
  {
    std::ofstream earlier(folder_ / "analysis.xml", std::ios::binary);
    earlier << "earlier analysis";
  }
  AddRegistry();
  TSummaryAnalysisWriter writer = Writer(Only({sfRegistry}));
  // This overload takes the format as a number between the writer and the versions, and the saved
  // root states it.
  ASSERT_TRUE(manager_.WriteToFile(target, writer, 1.3, kAppVersion, kDefVersion));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(target, bytes));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
  EXPECT_STREQ(doc.child("NaloSysAnalyse").attribute("FormatVersion").value(), "1.3");
  // The earlier file is replaced in place, and no temporary file is left beside it.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"analysis.xml"});
}

TEST_F(FileManagerTest, SavingIntoAMissingFolderRaisesAndLeavesNothing) {
  AddRegistry();
  TSummaryAnalysisWriter writer = Writer(Only({sfRegistry}));
  const fs::path missing = folder_ / "missing";
  // A folder that does not exist makes saving throw NaloError rather than return false, and the
  // folder is not created.
  EXPECT_THROW(static_cast<void>(manager_.WriteToFile(test::PathText(missing / "analysis.xml"), writer, kAppVersion, kDefVersion)),
               NaloError);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(FileManagerTest, ReplacingAFolderRaisesAndRemovesTheTemporaryFile) {
  // The target is a non-empty folder: the temporary file is written, the move fails.
  fs::create_directories(folder_ / "analysis.xml" / "inside");
  AddRegistry();
  TSummaryAnalysisWriter writer = Writer(Only({sfRegistry}));
  EXPECT_THROW(static_cast<void>(manager_.WriteToFile(Target("analysis.xml"), writer, kAppVersion, kDefVersion)), NaloError);
  // Only the folder named like the target remains, so the temporary file was removed after the
  // failed move.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"analysis.xml"});
  EXPECT_TRUE(fs::is_directory(folder_ / "analysis.xml" / "inside"));
}

// The checksum depends on the key text: the same document under another key gives a different
// 40-digit value.
TEST_F(FileManagerTest, OtherKeyTextOtherChecksum) {
  AddRegistry();
  TSummaryAnalysisWriter writer = Writer(Only({sfRegistry}));
  const TFileManager other(L"another key");
  const std::wstring a = manager_.ComputeChecksum(writer, TFileVersion(1.4), kAppVersion, kDefVersion);
  const std::wstring b = other.ComputeChecksum(writer, TFileVersion(1.4), kAppVersion, kDefVersion);
  EXPECT_EQ(a.size(), 40u);
  EXPECT_EQ(b.size(), 40u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace nalo
