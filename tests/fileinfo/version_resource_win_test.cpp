// The portable version resource reader against the system's version library, file by file: the
// fixtures of the resource compiler, built images (also broken ones) and system DLLs.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/file_record.h"
#include "core/text.h"
#include "crypto/portable_crypto.h"
#include "crypto/rsa_win.h"
#include "fileinfo/file_facts.h"
#include "fileinfo/file_platform.h"
#include "fileinfo/version_resource.h"
#include "support/scratch_dir.h"
#include "support/pe_builder.h"
#include "support/test_paths.h"
#include "support/version_resource_builder.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

using test::EnglishVersionPlan;
using test::ImageWithResources;
using test::ImageWithVersion;
using test::SerializeVersionBlock;
using test::TextValue;
using test::VersionBlockPlan;
using test::VersionInfoBytes;
using test::VersionInfoPlan;
using test::VersionInfoTree;

// The four string keys both readers are asked for, in this order; ExpectSameAsSystem labels a
// string mismatch by its index here, so both strings vectors must be filled in this same order.
constexpr const wchar_t* kKeys[] = {L"CompanyName", L"FileDescription", L"ProductName", L"LegalCopyright"};

// The path ends in a backslash so a bare file name can be appended to it directly.
std::wstring FixtureFolder() { return Utf8ToWide(test::ExecutableDir()) + L"file_facts_fixtures\\"; }

std::wstring SystemFolder() {
  wchar_t dir[MAX_PATH] = {};
  // The returned character count is used as the length, so none of the buffer's trailing zeros end
  // up in the string before the appended backslash.
  const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  return std::wstring(dir, n) + L"\\";
}

// Built images: usual ones and ones with odd or broken blocks, named by what they hold.
std::vector<std::pair<std::wstring, std::vector<uint8_t>>> BuiltImages() {
  const VersionInfoPlan english = EnglishVersionPlan();
  VersionInfoPlan two = english;
  // The added table's name is what the first translation below formats to ("%04x%04x" of 0x0407
  // and 0x04E4 gives "040704e4"). The path queries therefore go to this table, where companyname
  // is lower case and the other two keys are absent.
  two.tables.push_back({u"040704e4", {{u"companyname", u"Nalowerk M\u00fcnchen"}, {u"ProductName", u"\U0001F600"}}});
  two.translations = {{0x0407, 0x04E4}, {0x0409, 0x04B0}};
  VersionInfoPlan noTranslation = english;
  noTranslation.translations.clear();

  std::vector<std::pair<std::wstring, std::vector<uint8_t>>> images = {
      {L"pe32.dll", ImageWithVersion(VersionInfoBytes(english))},
      {L"pe32plus.dll", ImageWithVersion(VersionInfoBytes(english), true)},
      {L"two_translations.dll", ImageWithVersion(VersionInfoBytes(two))},
      {L"no_translation.dll", ImageWithVersion(VersionInfoBytes(noTranslation))},
      {L"no_resources.dll", test::NativeImage(0x014C, false)},
      {L"other_name.dll", ImageWithResources({{16, 2, 0x0409, VersionInfoBytes(english)}})},
      {L"neutral_language.dll", ImageWithResources({{16, 1, 0, VersionInfoBytes(english)}})},
  };
  // Several languages of the resource: which one the lookup takes.
  const std::vector<uint16_t> languageSets[] = {
      {0x0409, 0x0000, 0x0407}, {0x0407, 0x0401, 0x0409}, {0x0809, 0x0009, 0x0407}, {0x0809, 0x0407, 0x0401}};
  // Each set becomes one image holding the resource three times under different languages. Copy i
  // carries i + 1 as its first version number, so the compared numbers show which copy each reader
  // picked. The name lists the languages in decimal, e.g. {0x0409, 0x0000, 0x0407} gives
  // "languages_1033_0_1031.dll".
  for (const std::vector<uint16_t>& languages : languageSets) {
    std::vector<test::ResourceItem> resources;
    std::wstring name = L"languages";
    for (size_t i = 0; i < languages.size(); ++i) {
      VersionInfoPlan plan = english;
      plan.version[0] = static_cast<uint16_t>(i + 1);
      resources.push_back({16, 1, languages[i], VersionInfoBytes(plan)});
      name += L"_" + std::to_wstring(languages[i]);
    }
    images.push_back({name + L".dll", ImageWithResources(resources)});
  }

  // Replaces the entries of the first child of the root's first child, keeping the rest of the
  // English tree.
  auto withStrings = [&english](std::vector<VersionBlockPlan> strings) {
    VersionBlockPlan root = VersionInfoTree(english);
    root.children[0].children[0].children = std::move(strings);
    return root;
  };
  {
    VersionBlockPlan zero = TextValue(u"Comments", u"x");
    // A zero length comes before a real CompanyName entry, so the comparison shows whether both
    // readers stop there or step past it alike.
    zero.length = 0;
    images.push_back({L"zero_length_sibling.dll",
                      ImageWithVersion(SerializeVersionBlock(withStrings({zero, TextValue(u"CompanyName", u"after")})))});
  }
  {
    VersionBlockPlan empty = TextValue(u"CompanyName", u"");
    empty.value.clear();
    VersionBlockPlan cut = TextValue(u"ProductName", u"cut here");
    // Value length 3 is shorter than the text; the binary entry below claims 12 while holding
    // text.
    cut.valueLength = 3;
    VersionBlockPlan binary = TextValue(u"FileDescription", u"typed");
    binary.isText = false;
    binary.valueLength = 12;
    VersionBlockPlan odd = TextValue(u"Comment", u"ab");
    // 29 is odd and not a multiple of four, so where the next sibling starts depends on how each
    // reader rounds the length.
    odd.length = 29;
    images.push_back({L"odd_values.dll", ImageWithVersion(SerializeVersionBlock(
                                             withStrings({empty, cut, odd, binary, TextValue(u"LegalCopyright", u"")})))});
  }
  {
    VersionBlockPlan root = VersionInfoTree(english);
    root.length = 0x0400;  // beyond the resource: the rest reads as the buffer's zeros
    images.push_back({L"long_root.dll", ImageWithVersion(SerializeVersionBlock(root))});
    VersionBlockPlan shortTable = withStrings({TextValue(u"Comments", u"x"), TextValue(u"CompanyName", u"hidden")});
    // Length 40 ends the table before CompanyName, so "hidden" must stay unfound by both readers
    // if they respect the table's length.
    shortTable.children[0].children[0].length = 40;
    images.push_back({L"short_table.dll", ImageWithVersion(SerializeVersionBlock(shortTable))});
  }
  return images;
}

// One reader's answers in a shape both readers fill. The numbers stay zero whenever hasNumbers is
// false, so the two sides compare field by field.
struct ReaderFacts {
  bool hasBlock = false;
  std::vector<uint8_t> block;
  bool hasNumbers = false;
  int32_t numbers[4] = {};
  std::vector<std::wstring> strings;  // "<false>" where the reader answered false
};

ReaderFacts SystemFacts(const std::wstring& file) {
  ReaderFacts facts;
  DWORD ignored = 0;
  // A size of zero means no block, and then hasBlock stays false. The buffer is sized exactly to
  // the reported value, so the size comparison later checks the portable reader's length too.
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size != 0) {
    facts.block.assign(size, 0);
    facts.hasBlock = ::GetFileVersionInfoW(file.c_str(), 0, size, facts.block.data()) != FALSE;
  }
  facts.hasNumbers = ReadFileVersionNumbers(file, facts.numbers[0], facts.numbers[1], facts.numbers[2], facts.numbers[3]);
  for (const wchar_t* key : kKeys) {
    std::wstring value;
    facts.strings.push_back(GetVersionInfoString(file, key, value) ? value : L"<false>");
  }
  return facts;
}

ReaderFacts PortableFacts(const std::wstring& file) {
  ReaderFacts facts;
  facts.hasBlock = LoadVersionBlockFile(file, facts.block);
  VersionNumbers numbers;
  // The numbers are copied only on success, leaving zeros otherwise like the system side's array.
  facts.hasNumbers = ReadVersionResourceNumbers(file, numbers);
  if (facts.hasNumbers) {
    facts.numbers[0] = numbers.main;
    facts.numbers[1] = numbers.sub;
    facts.numbers[2] = numbers.revision;
    facts.numbers[3] = numbers.build;
  }
  for (const wchar_t* key : kKeys) {
    std::wstring value;
    facts.strings.push_back(ReadVersionResourceString(file, key, value) ? value : L"<false>");
  }
  return facts;
}

// The portable reader agrees with the version library: the same buffer, numbers and strings,
// and VerQueryValueW points where QueryVersionValue does.
void ExpectSameAsSystem(const std::wstring& file) {
  SCOPED_TRACE(WideToUtf8(file));
  const ReaderFacts system = SystemFacts(file);
  const ReaderFacts portable = PortableFacts(file);
  // ASSERT stops here on a mismatch, because comparing the buffers and the paths would only pile
  // up follow-on failures.
  ASSERT_EQ(portable.hasBlock, system.hasBlock);
  EXPECT_EQ(portable.block.size(), system.block.size());
  EXPECT_TRUE(portable.block == system.block) << "the buffers differ";
  ASSERT_EQ(portable.hasNumbers, system.hasNumbers);
  // The numbers are compared only when the system found them; hasNumbers was already asserted
  // equal.
  for (int i = 0; i < 4 && system.hasNumbers; ++i) EXPECT_EQ(portable.numbers[i], system.numbers[i]) << i;
  for (size_t i = 0; i < system.strings.size(); ++i) {
    EXPECT_EQ(portable.strings[i], system.strings[i]) << WideToUtf8(kKeys[i]);
  }
  if (!system.hasBlock) return;
  // The fixed paths are the root, the translation list, the string-info block and a VarFileInfo
  // child other than Translation. The readers must agree on misses as well as hits.
  std::vector<std::wstring> paths = {L"\\", L"\\VarFileInfo\\Translation", L"\\StringFileInfo", L"\\VarFileInfo\\x"};
  uint16_t language = 0, codePage = 0;
  if (VersionBlockTranslation(portable.block, language, codePage)) {
    wchar_t table[32] = {};
    // Builds the table path from the first translation, e.g. language 0x0409 and code page 0x04B0
    // give "\StringFileInfo\040904b0\".
    swprintf(table, 32, L"\\StringFileInfo\\%04x%04x\\", language, codePage);
    for (const wchar_t* key : kKeys) paths.push_back(std::wstring(table) + key);
  }
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(WideToUtf8(path));
    void* pointer = nullptr;
    UINT length = 0;
    const bool found = ::VerQueryValueW(system.block.data(), path.c_str(), &pointer, &length) != FALSE;
    VersionValue value;
    ASSERT_EQ(QueryVersionValue(portable.block, path, value), found);
    if (!found) continue;
    // The system's pointer is turned into an offset from the start of its buffer. Since the two
    // buffers were checked equal, the portable offset into its own copy must be the same number.
    EXPECT_EQ(value.offset, static_cast<uint64_t>(static_cast<const uint8_t*>(pointer) - system.block.data()));
    EXPECT_EQ(value.length, length);
  }
}

TEST(VersionResourceWinTest, FixturesAgreeWithTheVersionLibrary) {
  for (const wchar_t* name :
       {L"facts_ver_en.dll", L"facts_ver_app.exe", L"facts_ver_de.dll", L"facts_ver_notrans.dll", L"facts_nover.dll"}) {
    const std::wstring file = FixtureFolder() + name;
    ASSERT_TRUE(fs::exists(file)) << WideToUtf8(file);
    ExpectSameAsSystem(file);
  }
}

TEST(VersionResourceWinTest, BuiltImagesAgreeWithTheVersionLibrary) {
  test::ScratchDir scratch("nalo-version-resource");
  // Besides every built image, a non-image text file and a path that does not exist are compared,
  // so both readers must also agree on failure.
  for (const auto& [name, bytes] : BuiltImages()) ExpectSameAsSystem(scratch.Write(name, bytes));
  ExpectSameAsSystem(scratch.Write(L"readme.txt", std::string_view("abc")));
  ExpectSameAsSystem(scratch.Folder() + L"missing.dll");
}

TEST(VersionResourceWinTest, SystemLibrariesAgreeWithTheVersionLibrary) {
  int withVersion = 0;
  for (const wchar_t* name : {L"kernel32.dll", L"user32.dll", L"comctl32.dll", L"shell32.dll", L"ntdll.dll",
                              L"version.dll", L"notepad.exe"}) {
    const std::wstring file = SystemFolder() + name;
    // Libraries absent on this installation are skipped. withVersion counts those that have a
    // block, and demanding at least 3 keeps the test from passing with nothing compared.
    if (!fs::exists(file)) continue;
    std::vector<uint8_t> block;
    if (LoadVersionBlockFile(file, block)) ++withVersion;
    ExpectSameAsSystem(file);
  }
  EXPECT_GE(withVersion, 3);
}

// ---- The record through the system ---------------------------------------------------------

std::wstring OrDashes(bool ok, const std::wstring& value) { return ok && !value.empty() ? value : L"---"; }

// The record filled field by field with the file routines, and the portable readers' view.
void ExpectRecordOfFileRoutines(const std::wstring& folder, const std::wstring& name) {
  const std::wstring full = folder + name;
  SCOPED_TRACE(WideToUtf8(full));
  TFileSummary item;
  // ReadFileRecord fills the whole record at once; each field is then checked against the single
  // routine that reads it, and "---" stands for a failed or empty answer.
  ReadFileRecord(folder, name, item);

  EXPECT_EQ(item.FileName(), name);
  EXPECT_EQ(item.Path(), folder);
  TVersion version = EmptyVersion;
  // A failed read resets the version to EmptyVersion, so the expectation never holds a value the
  // routine left partly written.
  if (!GetFileVersion(full, version)) version = EmptyVersion;
  EXPECT_EQ(item.Version(), version);
  std::wstring text;
  EXPECT_EQ(item.Date(), GetFileDateText(full, true, text) ? text : L"---");
  uint64_t size = 0;
  EXPECT_EQ(item.Size(), GetFileSize64(full, size) ? size : 0);
  text.clear();
  EXPECT_EQ(item.ProductName(), OrDashes(GetProductName(full, text), text));
  text.clear();
  EXPECT_EQ(item.Company(), OrDashes(GetCompanyName(full, text), text));
  text.clear();
  EXPECT_EQ(item.Description(), OrDashes(GetFileDescription(full, text), text));
  TFilePlatform platform = fpNone;
  EXPECT_EQ(item.TargetPlatform(), GetFilePlatform(full, platform) ? FilePlatformToStr(platform) : L"---");
  EXPECT_EQ(item.HashValue(), THash::CreateSHAFileHash(full));

  // What the portable record would read from the bytes.
  VersionNumbers numbers;
  TVersion portableVersion = EmptyVersion;
  if (ReadVersionResourceNumbers(full, numbers) || ReadDataFileVersion(full, numbers)) {
    portableVersion = TVersion{numbers.main, numbers.sub, numbers.revision, numbers.build};
  }
  EXPECT_EQ(item.Version(), portableVersion);
  text.clear();
  EXPECT_EQ(item.Company(), OrDashes(ReadVersionResourceString(full, L"CompanyName", text), text));
  EXPECT_EQ(item.HashValue(), portable::THash::CreateSHAFileHash(full));
  std::error_code ec;
  // The error_code overloads keep a missing file from throwing; its size is then expected to be 0.
  EXPECT_EQ(item.Size(), fs::is_regular_file(full, ec) ? fs::file_size(full, ec) : 0);
}

TEST(VersionResourceWinTest, RecordIsWhatTheFileRoutinesRead) {
  test::ScratchDir scratch("nalo-version-resource");
  const auto images = BuiltImages();
  scratch.Write(images[0].first, images[0].second);
  // The content is 18 bytes: "[Info]" (6), the line feed (1) and "Version=3.1" (11), matching the
  // size expected below.
  scratch.Write(L"firmware.bin", std::string_view("[Info]\nVersion=3.1"));
  for (const wchar_t* name : {L"facts_ver_en.dll", L"facts_ver_de.dll", L"facts_nover.dll", L"facts_ver_app.exe"}) {
    ExpectRecordOfFileRoutines(FixtureFolder(), name);
  }
  ExpectRecordOfFileRoutines(scratch.Folder(), images[0].first);
  ExpectRecordOfFileRoutines(scratch.Folder(), L"firmware.bin");
  ExpectRecordOfFileRoutines(scratch.Folder(), L"missing.dll");
  ExpectRecordOfFileRoutines(SystemFolder(), L"kernel32.dll");
  ExpectRecordOfFileRoutines(SystemFolder(), L"comctl32.dll");

  // The data file's version comes from its content, its size from its entry.
  TFileSummary item;
  ReadFileRecord(scratch.Folder(), L"firmware.bin", item);
  EXPECT_EQ(item.Version(), (TVersion{3, 1, 0, 0}));
  EXPECT_EQ(item.Size(), 18u);
}

}  // namespace
}  // namespace nalo
