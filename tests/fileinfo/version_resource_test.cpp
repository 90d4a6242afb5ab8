#include "fileinfo/version_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "support/scratch_dir.h"
#include "support/pe_builder.h"
#include "support/test_paths.h"
#include "support/version_resource_builder.h"

namespace nalo {
namespace {

using test::BinaryValue;
using test::EnglishVersionPlan;
using test::FixedPart;
using test::ImageWithResources;
using test::ImageWithVersion;
using test::ParentBlock;
using test::Put16;
using test::Put32;
using test::ResourceLayout;
using test::SerializeVersionBlock;
using test::TextValue;
using test::TranslationBytes;
using test::VersionBlockPlan;
using test::VersionInfoBytes;
using test::VersionInfoPlan;
using test::VersionInfoTree;
using test::WideFromUtf16;

constexpr std::wstring_view kKeys[] = {L"CompanyName", L"FileDescription", L"ProductName", L"LegalCopyright"};

// What the readers give for one image: numbers and the four strings, "<false>" for a failed read.
struct Facts {
  bool loaded = false;
  bool hasNumbers = false;
  VersionNumbers numbers;
  std::vector<std::wstring> strings;
};

Facts ReadFacts(const std::vector<uint8_t>& image) {
  Facts facts;
  std::vector<uint8_t> block;
  facts.loaded = LoadVersionBlock(image, block);
  facts.hasNumbers = facts.loaded && VersionBlockNumbers(block, facts.numbers);
  for (const std::wstring_view key : kKeys) {
    std::wstring value = L"<untouched>";
    facts.strings.push_back(facts.loaded && VersionBlockString(block, key, value) ? value : L"<false>");
  }
  return facts;
}

// ---- Whole images: a table of version resources and what they give ----------------------

struct ImageCase {
  const char* name;
  std::vector<uint8_t> image;
  bool loaded;
  bool hasNumbers;
  VersionNumbers numbers;
  std::vector<std::wstring> strings;  // CompanyName, FileDescription, ProductName, LegalCopyright
};

std::vector<ImageCase> ImageCases() {
  std::vector<ImageCase> cases;
  const VersionInfoPlan english = EnglishVersionPlan();
  const std::vector<std::wstring> englishStrings = {L"Nalowerk Test GmbH", L"File facts fixture", L"NaloZerArez Tests",
                                                    L"(c) 2026 Nalowerk"};
  cases.push_back({"PE32", ImageWithVersion(VersionInfoBytes(english)), true, true, {5, 4, 0, 12}, englishStrings});
  cases.push_back(
      {"PE32+", ImageWithVersion(VersionInfoBytes(english), true), true, true, {5, 4, 0, 12}, englishStrings});

  // Several translations: the first one listed counts, not the first table; a key missing there
  // is empty even though the other table has it.
  VersionInfoPlan two;
  two.version[0] = 1;
  two.version[1] = 2;
  two.version[2] = 3;
  two.version[3] = 4;
  two.tables = {{u"040904B0", {{u"CompanyName", u"English Company"}, {u"LegalCopyright", u"English copyright"}}},
                {u"040704E4",
                 {{u"CompanyName", u"Nalowerk M\u00fcnchen"},
                  {u"FileDescription", u"Testbibliothek"},
                  {u"ProductName", u"NaloZerArez Tests"}}}};
  two.translations = {{0x0407, 0x04E4}, {0x0409, 0x04B0}};
  cases.push_back({"first translation wins", ImageWithVersion(VersionInfoBytes(two)), true, true, {1, 2, 3, 4},
                   {L"Nalowerk M\u00fcnchen", L"Testbibliothek", L"NaloZerArez Tests", L""}});

  // A translation without a string table of its own: every string is empty, but found.
  VersionInfoPlan orphan = english;
  orphan.translations = {{0x0407, 0x04B0}, {0x0409, 0x04B0}};
  cases.push_back({"no table for the translation", ImageWithVersion(VersionInfoBytes(orphan)), true, true,
                   {5, 4, 0, 12}, {L"", L"", L"", L""}});

  // No translation table: numbers, but no strings.
  VersionInfoPlan noTranslation = english;
  noTranslation.version[0] = 65535;
  noTranslation.translations.clear();
  cases.push_back({"no translation table", ImageWithVersion(VersionInfoBytes(noTranslation)), true, true,
                   {65535, 4, 0, 12}, {L"<false>", L"<false>", L"<false>", L"<false>"}});

  // Key and table names compare without regard to case; the texts keep theirs.
  VersionInfoPlan cased = english;
  cased.tables = {{u"040904b0", {{u"COMPANYNAME", u"Upper Key"}, {u"productname", u"lower key"}}}};
  cases.push_back({"keys ignore case", ImageWithVersion(VersionInfoBytes(cased)), true, true, {5, 4, 0, 12},
                   {L"Upper Key", L"", L"lower key", L""}});

  // Texts beyond the basic plane, and empty values: no characters, or a null right away.
  VersionBlockPlan root = VersionInfoTree(english);
  VersionBlockPlan& table = root.children[0].children[0];
  table.children[0] = TextValue(u"CompanyName", u"Smile \U0001F600 \u00e4");
  table.children[1] = TextValue(u"FileDescription", u"");
  table.children[1].value.clear();  // wValueLength 0
  table.children[2] = TextValue(u"ProductName", u"");  // one null character
  table.children[3] = TextValue(u"LegalCopyright", u"cut here");
  table.children[3].valueLength = 3;  // the length ends the text, not the null
  cases.push_back({"special values", ImageWithVersion(SerializeVersionBlock(root)), true, true, {5, 4, 0, 12},
                   {WideFromUtf16(u"Smile \U0001F600 \u00e4"), L"", L"", L"cut"}});

  // Images without a (usable) version resource.
  cases.push_back({"no resources", test::NativeImage(0x014C, false), false, false, {}, {}});
  cases.push_back({"other resource type",
                   ImageWithResources({{6, 1, 0x0409, VersionInfoBytes(english)}}), false, false, {}, {}});
  cases.push_back({"version under another name",
                   ImageWithResources({{16, 2, 0x0409, VersionInfoBytes(english)}}), false, false, {}, {}});
  cases.push_back({"empty version resource", ImageWithVersion({}), false, false, {}, {}});

  // The language: neutral, else English (United States), else English, else the first listed.
  struct LanguageCase {
    const char* name;
    std::vector<uint16_t> languages;  // resource i carries version i+1
    int32_t main;
  };
  const LanguageCase languageCases[] = {
      {"neutral before all", {0x0409, 0x0000, 0x0407}, 2},
      {"English (United States) before earlier ones", {0x0407, 0x0401, 0x0409}, 3},
      {"English before others", {0x0809, 0x0009, 0x0407}, 2},
      {"else the first listed", {0x0809, 0x0407, 0x0401}, 3},
  };
  for (const LanguageCase& l : languageCases) {
    std::vector<test::ResourceItem> resources;
    for (size_t i = 0; i < l.languages.size(); ++i) {
      VersionInfoPlan plan = english;
      plan.version[0] = static_cast<uint16_t>(i + 1);
      resources.push_back({16, 1, l.languages[i], VersionInfoBytes(plan)});
    }
    cases.push_back({l.name, ImageWithResources(resources), true, true, {l.main, 4, 0, 12}, englishStrings});
  }

  // A fixed part without its signature, or too short: no numbers, the strings stay readable.
  VersionBlockPlan unsigned_ = VersionInfoTree(english);
  Put32(unsigned_.value, 0, 0x12345678);
  cases.push_back({"fixed part without signature", ImageWithVersion(SerializeVersionBlock(unsigned_)), true, false,
                   {}, englishStrings});
  VersionBlockPlan shortFixed = VersionInfoTree(english);
  shortFixed.value.resize(48);
  cases.push_back({"fixed part too short", ImageWithVersion(SerializeVersionBlock(shortFixed)), true, false, {},
                   englishStrings});

  // A 16-bit block (8-bit key right after the lengths) is not read.
  std::vector<uint8_t> block16(0x20, 0);
  const std::string key16 = "VS_VERSION_INFO";
  block16[0] = 0x20;
  std::copy(key16.begin(), key16.end(), block16.begin() + 4);
  cases.push_back({"16-bit block", ImageWithVersion(block16), false, false, {}, {}});
  return cases;
}

TEST(VersionResourceTest, ImagesGiveNumbersAndStrings) {
  for (const ImageCase& c : ImageCases()) {
    SCOPED_TRACE(c.name);
    const Facts facts = ReadFacts(c.image);
    ASSERT_EQ(facts.loaded, c.loaded);
    EXPECT_EQ(facts.hasNumbers, c.hasNumbers);
    if (c.hasNumbers) {
      EXPECT_EQ(facts.numbers.main, c.numbers.main);
      EXPECT_EQ(facts.numbers.sub, c.numbers.sub);
      EXPECT_EQ(facts.numbers.revision, c.numbers.revision);
      EXPECT_EQ(facts.numbers.build, c.numbers.build);
    }
    if (c.loaded) {
      for (size_t i = 0; i < c.strings.size(); ++i) EXPECT_EQ(facts.strings[i], c.strings[i]) << WideToUtf8(kKeys[i]);
    }
  }
}

// ---- The block as the version library leaves it, and queries on it --------------------------

TEST(VersionResourceTest, BlockIsLaidOutAsTheSystemBuffer) {
  const std::vector<uint8_t> data = VersionInfoBytes(EnglishVersionPlan());
  std::vector<uint8_t> block;
  ASSERT_TRUE(LoadVersionBlock(ImageWithVersion(data), block));
  ASSERT_EQ(block.size(), data.size() * 2 + 4);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), block.begin()));
  const size_t rootBytes = data[0] | (data[1] << 8);
  EXPECT_EQ(std::string(block.begin() + rootBytes, block.begin() + rootBytes + 4), "FE2X");
  EXPECT_TRUE(std::all_of(block.begin() + rootBytes + 4, block.end(), [](uint8_t b) { return b == 0; }));
}

TEST(VersionResourceTest, QueryWalksPathsAsTheVersionLibrary) {
  std::vector<uint8_t> block;
  ASSERT_TRUE(LoadVersionBlock(ImageWithVersion(VersionInfoBytes(EnglishVersionPlan())), block));
  struct Case {
    const wchar_t* path;
    bool found;
    uint16_t length;
    bool isText;
  };
  const Case cases[] = {
      {L"\\", true, 52, false},
      {L"", true, 52, false},
      {L"\\VarFileInfo\\Translation", true, 4, false},
      {L"VarFileInfo\\\\Translation\\", true, 4, false},  // empty components are skipped
      {L"\\varfileinfo\\TRANSLATION", true, 4, false},
      {L"\\StringFileInfo\\040904b0\\ProductName", true, 18, true},
      {L"\\StringFileInfo\\040904b0\\ProductNam", false, 0, false},   // no prefix matches
      {L"\\StringFileInfo\\040904b0\\ProductNameX", false, 0, false},
      {L"\\StringFileInfo\\040904b0\\Product Name", false, 0, false},
      {L"\\VarFileInfo\\Translation\\More", false, 0, false},
      {L"\\Translation", false, 0, false},                            // only children are searched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.path));
    VersionValue value;
    ASSERT_EQ(QueryVersionValue(block, c.path, value), c.found);
    if (!c.found) continue;
    EXPECT_EQ(value.length, c.length);
    EXPECT_EQ(value.isText, c.isText);
  }
  VersionValue fixed;
  ASSERT_TRUE(QueryVersionValue(block, L"\\", fixed));
  const std::vector<uint8_t> expected = FixedPart(5, 4, 0, 12);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin() + static_cast<ptrdiff_t>(fixed.offset)));
}

// ---- Broken lengths -------------------------------------------------------------------------

VersionBlockPlan StringRoot(std::vector<VersionBlockPlan> strings) {
  VersionBlockPlan root = VersionInfoTree(EnglishVersionPlan());
  root.children[0].children[0].children = std::move(strings);
  return root;
}

TEST(VersionResourceTest, BrokenLengthsEndTheSearchCleanly) {
  struct Case {
    const char* name;
    VersionBlockPlan root;
    std::wstring company;  // the CompanyName read
  };
  std::vector<Case> cases;
  {
    // A sibling of length 0 before the key: the walk stops there.
    VersionBlockPlan zero = TextValue(u"Comments", u"x");
    zero.length = 0;
    cases.push_back({"zero-length sibling", StringRoot({zero, TextValue(u"CompanyName", u"after")}), L""});
  }
  {
    // A table whose length ends before its second child hides that child.
    VersionBlockPlan root = StringRoot({TextValue(u"Comments", u"x"), TextValue(u"CompanyName", u"hidden")});
    root.children[0].children[0].length = 40;
    cases.push_back({"table too short", root, L""});
  }
  {
    // A value length far beyond the block: the text ends at its null.
    VersionBlockPlan long_ = TextValue(u"CompanyName", u"long");
    long_.valueLength = 0xFFFF;
    cases.push_back({"value length too large", StringRoot({long_}), L"long"});
  }
  {
    // A binary-typed text value is still read as text by the string query.
    VersionBlockPlan binary = TextValue(u"CompanyName", u"typed");
    binary.isText = false;
    binary.valueLength = 12;
    cases.push_back({"binary type", StringRoot({binary}), L"typed"});
  }
  {
    // A sibling whose odd length is rounded up to the next four bytes.
    VersionBlockPlan odd = TextValue(u"Comment", u"ab");  // 6 + 16 + 2 (padding) + 6 = 30, stored as 29
    odd.length = 29;
    cases.push_back({"odd length", StringRoot({odd, TextValue(u"CompanyName", u"next")}), L"next"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> block;
    ASSERT_TRUE(LoadVersionBlock(ImageWithVersion(SerializeVersionBlock(c.root)), block));
    std::wstring value = L"<untouched>";
    ASSERT_TRUE(VersionBlockString(block, L"CompanyName", value));
    EXPECT_EQ(value, c.company);
  }
}

TEST(VersionResourceTest, RootLengthBeyondTheResourceReadsZeros) {
  // The root claims more than the resource holds: the children that are there still count.
  VersionBlockPlan root = VersionInfoTree(EnglishVersionPlan());
  root.length = 0xFFF0;
  std::vector<uint8_t> block;
  ASSERT_TRUE(LoadVersionBlock(ImageWithVersion(SerializeVersionBlock(root)), block));
  std::wstring value;
  ASSERT_TRUE(VersionBlockString(block, L"ProductName", value));
  EXPECT_EQ(value, L"NaloZerArez Tests");
  // A key without its null runs to the end of the buffer, which matches nothing.
  std::vector<uint8_t> data(64, 'A');
  Put16(data, 0, 64);
  Put16(data, 4, 0);
  ASSERT_TRUE(LoadVersionBlock(ImageWithVersion(data), block));
  VersionNumbers numbers;
  EXPECT_FALSE(VersionBlockNumbers(block, numbers));
  EXPECT_FALSE(VersionBlockString(block, L"CompanyName", value));
}

// ---- Broken images ------------------------------------------------------------------------

TEST(VersionResourceTest, BrokenImageFieldsGiveNoBlock) {
  ResourceLayout layout;
  const std::vector<uint8_t> good = ImageWithVersion(VersionInfoBytes(EnglishVersionPlan()), false, &layout);
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
  };
  const uint32_t peOffset = test::Get32(good, 60);
  const Case cases[] = {
      {"no MZ", 0, 0x00005A4E},
      {"PE offset outside", 60, 0xFFFFFFF0},
      {"no PE signature", peOffset, 0x4551},
      {"unknown optional header", peOffset + 24, 0x010C},
      {"no resource directory", layout.resourceDirectory, 0},
      {"resource directory outside every section", layout.resourceDirectory, 0x7FFFF000},
      {"type directory offset outside", layout.sectionOffset + 20, 0x80FFFFF0},
      {"data entry outside", layout.dataEntries[0] - 4, 0x0FFFFFFF},  // the language entry's target
      {"data RVA outside", layout.dataEntries[0], 0x00FFFFF0},
      {"data size beyond the image", layout.dataEntries[0] + 4, 0x00100000},
      {"no sections", peOffset + 6, 0},
  };
  std::vector<uint8_t> block;
  ASSERT_TRUE(LoadVersionBlock(good, block));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image = good;
    if (c.offset == 0) {
      Put16(image, 0, static_cast<uint16_t>(c.value));
    } else {
      Put32(image, c.offset, c.value);
    }
    EXPECT_FALSE(LoadVersionBlock(image, block));
  }
}

TEST(VersionResourceTest, ResourceBeyondTheReadLimitIsIgnored) {
  // The data entry points at bytes behind the first 64 MiB: the image is not read that far.
  ResourceLayout layout;
  std::vector<uint8_t> image = ImageWithVersion(VersionInfoBytes(EnglishVersionPlan()), false, &layout);
  const uint32_t size = test::Get32(image, layout.dataEntries[0] + 4);
  const uint32_t sectionTable = layout.sectionTableEntry;
  Put32(image, sectionTable + 16, static_cast<uint32_t>(kMaxVersionImageBytes) + 0x10000);  // raw size
  const uint32_t rva = test::Get32(image, sectionTable + 12);
  const uint32_t farOffset = static_cast<uint32_t>(kMaxVersionImageBytes) - size / 2;
  Put32(image, layout.dataEntries[0], rva + farOffset - layout.sectionOffset);
  std::vector<uint8_t> big(static_cast<size_t>(kMaxVersionImageBytes) + 0x10000, 0);
  std::copy(image.begin(), image.end(), big.begin());
  const std::vector<uint8_t> data = VersionInfoBytes(EnglishVersionPlan());
  std::copy(data.begin(), data.end(), big.begin() + farOffset);
  std::vector<uint8_t> block;
  EXPECT_FALSE(LoadVersionBlock(big, block));
  // The same resource moved back inside the limit is found.
  const uint32_t nearOffset = farOffset - 0x1000;
  std::copy(data.begin(), data.end(), big.begin() + nearOffset);
  Put32(big, layout.dataEntries[0], rva + nearOffset - layout.sectionOffset);
  EXPECT_TRUE(LoadVersionBlock(big, block));
}

TEST(VersionResourceTest, TruncatedImagesAndBlocksFailCleanly) {
  ResourceLayout layout;
  const std::vector<uint8_t> data = VersionInfoBytes(EnglishVersionPlan());
  const std::vector<uint8_t> image = ImageWithVersion(data, false, &layout);
  const size_t needed = layout.dataOffsets[0] + data.size();
  std::vector<uint8_t> block;
  for (size_t cut = 0; cut < image.size(); ++cut) {
    const std::vector<uint8_t> part(image.begin(), image.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_EQ(LoadVersionBlock(part, block), cut >= needed) << cut;
  }
  // Every prefix of the block itself: the queries stay inside it whatever they find.
  ASSERT_TRUE(LoadVersionBlock(image, block));
  for (size_t cut = 0; cut <= block.size(); ++cut) {
    const std::span<const uint8_t> part(block.data(), cut);
    VersionNumbers numbers;
    const bool hasNumbers = VersionBlockNumbers(part, numbers);
    std::wstring value;
    const bool hasString = VersionBlockString(part, L"LegalCopyright", value);
    if (cut >= data.size()) {
      EXPECT_TRUE(hasNumbers && hasString && value == L"(c) 2026 Nalowerk") << cut;
    } else if (hasString) {
      EXPECT_TRUE(std::wstring(L"(c) 2026 Nalowerk").starts_with(value)) << cut;
    }
  }
}

// ---- Files ----------------------------------------------------------------------------------

TEST(VersionResourceTest, FileFormsReadTheFile) {
  test::ScratchDir dir("nalo-version-resource");
  const std::wstring dll = dir.Write(L"facts.dll", ImageWithVersion(VersionInfoBytes(EnglishVersionPlan())));
  const std::wstring plain = dir.Write(L"plain.dll", test::NativeImage(0x014C, false));
  VersionNumbers numbers{-7, -7, -7, -7};
  std::wstring value = L"<untouched>";
  ASSERT_TRUE(ReadVersionResourceNumbers(dll, numbers));
  EXPECT_EQ(numbers.main * 1000 + numbers.sub * 100 + numbers.revision * 10 + numbers.build, 5412);
  ASSERT_TRUE(ReadVersionResourceString(dll, L"FileDescription", value));
  EXPECT_EQ(value, L"File facts fixture");
  for (const std::wstring& file : {plain, dir.File(L"missing.dll"), dir.File(L"")}) {
    SCOPED_TRACE(WideToUtf8(file));
    numbers = {-7, -7, -7, -7};
    value = L"<untouched>";
    EXPECT_FALSE(ReadVersionResourceNumbers(file, numbers));
    EXPECT_FALSE(ReadVersionResourceString(file, L"CompanyName", value));
    EXPECT_EQ(numbers.main, -7);
    EXPECT_EQ(value, L"<untouched>");
  }
}

// The modules the resource compiler and linker of the Windows tool chain built from the
// fixtures' .rc files (see tests.cmake); skipped where that tool chain is missing.
std::wstring CompiledFixture(const char* name) {
  return Utf8ToWide(test::ExecutableDir() + "file_facts_fixtures/" + name);
}

TEST(VersionResourceTest, CompiledFixtures) {
  if (!std::filesystem::exists(WideToUtf8(CompiledFixture("facts_ver_en.dll")))) {
    GTEST_SKIP() << "fixtures not built (no i686-w64-mingw32 tool chain)";
  }
  struct Case {
    const char* file;
    bool hasNumbers;
    VersionNumbers numbers;
    std::vector<std::wstring> strings;
  };
  const std::vector<Case> cases = {
      {"facts_ver_en.dll", true, {5, 4, 0, 12},
       {L"Nalowerk Test GmbH", L"File facts fixture", L"NaloZerArez Tests", L"(c) 2026 Nalowerk"}},
      {"facts_ver_app.exe", true, {5, 4, 0, 12},
       {L"Nalowerk Test GmbH", L"File facts fixture", L"NaloZerArez Tests", L"(c) 2026 Nalowerk"}},
      {"facts_ver_de.dll", true, {1, 2, 3, 4},
       {L"Nalowerk M\u00fcnchen", L"Testbibliothek", L"NaloZerArez Tests", L""}},
      {"facts_ver_notrans.dll", true, {65535, 1, 2, 3}, {L"<false>", L"<false>", L"<false>", L"<false>"}},
      {"facts_nover.dll", false, {}, {L"<false>", L"<false>", L"<false>", L"<false>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::wstring file = CompiledFixture(c.file);
    VersionNumbers numbers;
    ASSERT_EQ(ReadVersionResourceNumbers(file, numbers), c.hasNumbers);
    if (c.hasNumbers) {
      EXPECT_EQ(numbers.main, c.numbers.main);
      EXPECT_EQ(numbers.sub, c.numbers.sub);
      EXPECT_EQ(numbers.revision, c.numbers.revision);
      EXPECT_EQ(numbers.build, c.numbers.build);
    }
    for (size_t i = 0; i < c.strings.size(); ++i) {
      std::wstring value;
      const std::wstring got = ReadVersionResourceString(file, kKeys[i], value) ? value : L"<false>";
      EXPECT_EQ(got, c.strings[i]) << WideToUtf8(kKeys[i]);
    }
  }
}

}  // namespace
}  // namespace nalo
