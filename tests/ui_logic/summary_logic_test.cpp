// What the summary views show for each record kind and how they draw and sort it.
#include "ui_logic/summary_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text.h"
#include "definitions/definition_test_util.h"
#include "support/summary_definition.h"

namespace nalo {
namespace {



// Before each test the fixture loads the summary definition XML and starts an empty TSummary. Each
// test adds records to it and reads the texts and styles the views would show.
class SummaryLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring message;
    // Because the assertion is in SetUp, a definition that fails to load stops the test, and the
    // loader's message is printed as UTF-8.
    ASSERT_TRUE(test::LoadText(test::DefinitionXml(test::kSummaryDefinitionSections), definition_, message)) << WideToUtf8(message);
  }

  // Adds a file record with a fixed size of 1024 and a fixed date, so only name, path, platform
  // and version vary between cases.
  TFileSummary* File(const wchar_t* name, const wchar_t* path, const wchar_t* platform, TVersion version) {
    // Add returns the record through its base type; a sumFile record is cast to TFileSummary.
    auto* file = static_cast<TFileSummary*>(summary_.Add(sumFile));
    file->SetFileName(name);
    file->SetPath(path);
    file->SetTargetPlatform(platform);
    file->SetVersion(version);
    file->SetSize(1024);
    file->SetDate(L"2026-10-01");
    return file;
  }

  TDefinitionData definition_;
  TSummary summary_;
};

TEST_F(SummaryLogicTest, FileRowShowsLatestOfItsMainVersionAndTheDefinitionsName) {
  const TFileSummary* file = File(L"nwcan32.dll", L"C:\\Nalowerk\\", L"x86", {4, 4, 0, 1});
  // The cells used here are: 0 name, 1 description (from the definition when the file has no
  // product name), 3 current version, 4 latest version of the same main version, 6 size with a dot
  // as thousands separator, and 9 path. The last version part is padded to three digits.
  const auto cells = FileRowTexts(&definition_, *file);
  EXPECT_EQ(cells[0], L"nwcan32.dll");
  EXPECT_EQ(cells[1], L"CAN library (32-bit)");  // no product name of its own
  EXPECT_EQ(cells[3], L"4.4.0.001");
  EXPECT_EQ(cells[4], L"4.4.0.002");
  EXPECT_EQ(cells[6], L"1.024");
  EXPECT_EQ(cells[9], L"C:\\Nalowerk\\");
  const TFileSummary* unknown = File(L"other.dll", L"C:\\", L"x86", {1, 0, 0, 0});
  // A file the definition does not list, or a call without any definition, shows "---" as the
  // latest version.
  EXPECT_EQ(FileRowTexts(&definition_, *unknown)[4], L"---");
  EXPECT_EQ(FileRowTexts(nullptr, *file)[4], L"---");
}

TEST(SummaryStyles, FileRowsAndCells) {
  const DrawStyle grey{true, kStatusColorNeutral, false};
  // Status 0 draws the row in the neutral status colour. Any other status, lower or higher, gives
  // the same black style.
  EXPECT_EQ(FileItemStyle(0), grey);
  EXPECT_EQ(FileItemStyle(-1), (DrawStyle{false, kClBlack, true}));
  EXPECT_EQ(FileItemStyle(1), (DrawStyle{false, kClBlack, true}));
  struct Case {
    int status, column;
    bool withHash;
    DrawStyle expected;
  } cases[] = {
      {0, 3, false, {false, kClBlack, false}},  // identical rows stay grey
      {-1, 3, false, {true, kStatusColorNegative, true}},
      {-2, 3, false, {true, kStatusColorNegative, true}},
      {1, 3, false, {true, kStatusColorPositive, true}},
      {-4, 7, false, {true, kStatusColorNegative, true}},
      {-1, 7, false, {true, kClBlack, false}},
      {-4, 8, true, {true, kStatusColorNegative, true}},
      {-4, 7, true, {true, kClBlack, false}},
      {1, 9, false, {true, kClBlack, false}},
  };
  // Column 3 is coloured by the sign of the status. Status -4 highlights column 7, or column 8
  // instead when hashes are shown. Status -1 leaves column 7 black, and column 9 always stays
  // black.
  for (const Case& c : cases) {
    EXPECT_EQ(FileSubItemStyle(c.status, c.column, c.withHash), c.expected) << c.status << " col " << c.column;
  }
}

TEST(SummaryStyles, TreeNodes) {
  const DrawStyle grey{true, kStatusColorNeutral, false};
  struct Case {
    int status, level;
    const wchar_t* text;
    bool greyOff;
    DrawStyle expected;
  } cases[] = {
      {0, 0, L"Driver", false, grey},
      {0, 0, L"Driver", true, {}},  // selected without visual styles: system colours
      {0, 2, L"file", false, grey},
      {-1, 0, L"Driver", false, {false, kClBlack, true}},
      {-1, 1, L"Version 4.1.0.001 (Installed)", false, {true, kStatusColorNegative, true}},
      {1, 1, L"Version 4.3.0.001 (Latest)", false, {true, kStatusColorPositive, true}},
      {1, 1, L"Version 4.3.0.001 (Latest)", true, {false, kStatusColorPositive, true}},
      {-1, 1, L"nwcanusb.inf", false, {}},
      {-3, 3, L"Size: 12 Bytes", false, {}},
  };
  // Status 0 is grey at any level unless greyOff is set, in which case the default style is
  // returned. Nonzero root nodes are black. Version nodes at level 1 take the status colour. Other
  // nodes, such as file names and sizes, keep the default style.
  for (const Case& c : cases) {
    EXPECT_EQ(SummaryNodeStyle(c.status, c.level, c.text, c.greyOff), c.expected) << c.text;
  }
}

TEST_F(SummaryLogicTest, FileInfoTextsByStatus) {
  const wchar_t* tools = L"C:\\Tools\\";
  struct Case {
    const wchar_t* name;
    const wchar_t* path;
    const wchar_t* platform;
    TVersion version;
    const wchar_t* info;
    TColor color;
  } cases[] = {
      {L"CanoviMon.exe", tools, L"x86", {6, 0, 2, 311}, L"The current and latest versions are identical",
       kStatusColorNeutral},
      {L"CanoviMon.exe", tools, L"x86", {6, 0, 1, 0}, L"The current version is outdated", kStatusColorNegative},
      {L"CanoviMon.exe", tools, L"x86", {6, 1, 0, 0}, L"The current version is newer than the latest version",
       kStatusColorPositive},
      {L"CanoviMon.exe", tools, L"x86", EmptyVersion, L"The current version is invalid or unknown",
       kStatusColorNegative},
      {L"nwcan32.dll", tools, L"x86", {7, 0, 0, 0}, L"The latest version is unknown", kStatusColorNegative},
      {L"nwcan64.dll", L"C:\\Windows\\SysWOW64\\", L"x64", {5, 1, 0, 10}, L"The platform does not match",
       kStatusColorNegative},
  };
  for (const Case& c : cases) {
    // The check runs on a 64-bit system. The x64 file in SysWOW64 is reported as a platform
    // mismatch, and a file whose main version 7 is absent from the definition has an unknown
    // latest version. The size is written as "1.024 Bytes".
    const InfoTexts texts = FileInfoTexts(&definition_, *File(c.name, c.path, c.platform, c.version), op64Bit);
    EXPECT_EQ(texts.info, c.info);
    EXPECT_EQ(texts.color, c.color) << WideToUtf8(c.info);
    EXPECT_EQ(texts.caption, c.name);
    EXPECT_EQ(texts.path, c.path);
    EXPECT_EQ(texts.size, L"1.024 Bytes");
  }
  // ResetInfoTexts gives the placeholder texts and colour for the info panel when nothing is
  // selected.
  const InfoTexts reset = ResetInfoTexts();
  EXPECT_EQ(reset.caption, L"Unknown");
  EXPECT_EQ(reset.subCaption, L"Version ---");
  EXPECT_EQ(reset.size, L"");
  EXPECT_EQ(reset.info, L"---");
  EXPECT_EQ(reset.color, kInfoResetColor);
}

TEST_F(SummaryLogicTest, DriversWithAndWithoutTheirSystemFileInTheDefinition) {
  auto* known = static_cast<TDriverSummary*>(summary_.Add(sumDriver));
  known->SetName(L"Nalowerk CAN-USB Interface");
  known->SetVersion({4, 1, 0, 7});
  known->SetInfName(L"oem12.inf");
  known->SetSysName(L"C:\\Windows\\System32\\drivers\\nwcanusb.sys");
  known->OemFiles() = {L"C:\\Windows\\INF\\oem12.inf"};
  // A known driver yields five nodes: installed version, latest version from the definition, INF
  // name, and its OEM file path last.
  const std::vector<std::wstring> nodes = DriverNodeTexts(&definition_, *known);
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0], L"Version 4.1.0.007 (Installed)");
  EXPECT_EQ(nodes[1], L"Version 4.2.0.118 (Latest)");
  EXPECT_EQ(nodes[2], L"oem12.inf");
  EXPECT_EQ(nodes[4], L"C:\\Windows\\INF\\oem12.inf");
  EXPECT_EQ(DriverInfoTexts(&definition_, *known).info, L"The current version is outdated");

  auto* unknown = static_cast<TDriverSummary*>(summary_.Add(sumDriver));
  unknown->SetName(L"Other Interface");
  // When the driver's system file is not found, the latest version is "---", the info shows the
  // system file text itself, and the path reads "Invalid or unknown".
  unknown->SetSysName(TDriverSummary::NotFoundText(L"other.sys"));
  EXPECT_EQ(DriverNodeTexts(&definition_, *unknown)[1], L"Version --- (Latest)");
  const InfoTexts texts = DriverInfoTexts(&definition_, *unknown);
  EXPECT_EQ(texts.info, unknown->SysName());
  EXPECT_EQ(texts.path, L"Invalid or unknown");
  EXPECT_EQ(texts.color, kStatusColorNegative);
}

TEST_F(SummaryLogicTest, ProductsWithThreeAndFourPartVersionsAndFiles) {
  auto* product = static_cast<TProductSummary*>(summary_.Add(sumProduct));
  product->SetName(L"Nalowerk CAN API");
  product->SetProductVersion({4, 2, 1, 0});
  product->SetPath(L"C:\\Program Files\\Nalowerk\\CAN\\");
  const std::vector<std::wstring> nodes = ProductNodeTexts(&definition_, *product);
  ASSERT_GE(nodes.size(), 5u);
  EXPECT_EQ(nodes[0], L"Version 4.2.1 (Installer)");
  EXPECT_EQ(nodes[1], L"Version 4.3.0 (Latest)");
  EXPECT_EQ(nodes.back(), L"C:\\Program Files\\Nalowerk\\CAN\\");
  EXPECT_EQ(product->ProductVersionDigits(), 3);
  EXPECT_EQ(ProductInfoTexts(&definition_, *product, nullptr).subCaption, L"Version 4.2.1");
  EXPECT_EQ(ProductInfoTexts(&definition_, *product, nullptr).info, L"The current version is outdated");

  auto* monitor = static_cast<TProductSummary*>(summary_.Add(sumProduct));
  monitor->SetName(L"CANovi Monitor");
  monitor->SetProductVersion({6, 0, 2, 311});
  const std::vector<std::wstring> four = ProductNodeTexts(&definition_, *monitor);
  EXPECT_EQ(four[0], L"Version 6.0.2.311 (Installer)");
  EXPECT_EQ(four[1], L"Version 6.0.2.311 (Latest)");
  EXPECT_EQ(monitor->ProductVersionDigits(), 4);

  // The file path is relative to the product. The info panel shows its file name as caption, the
  // product path joined with the relative folder as path, and its four-part version with no info
  // text.
  TProductFileSummary* file = product->Files().Add(L"bin\\nwcan32.dll");
  file->SetVersion({4, 2, 1, 3});
  const InfoTexts texts = ProductInfoTexts(&definition_, *product, file);
  EXPECT_EQ(texts.caption, L"nwcan32.dll");
  EXPECT_EQ(texts.path, L"C:\\Program Files\\Nalowerk\\CAN\\bin\\");
  EXPECT_EQ(texts.subCaption, L"Version 4.2.1.003");
  EXPECT_EQ(texts.info, L"");
}

TEST_F(SummaryLogicTest, SystemResultsGroupByNameWithSubclasses) {
  const auto add = [this](const wchar_t* name, const wchar_t* sub, std::vector<std::wstring> infos) {
    auto* item = static_cast<TSystemSummary*>(summary_.Add(sumSystem));
    item->SetName(name);
    item->SetSubName(sub);
    item->Infos() = std::move(infos);
  };
  add(L"Processor", L"", {L"Name = CPU"});
  add(L"Monitor", L"Monitor 1", {L"Width = 1920"});
  add(L"monitor", L"Monitor 2", {L"Width = 1280", L"Height = 1024"});
  // "Monitor" and "monitor" land in one group, so group names compare without regard to case.
  // Groups keep their first-seen order, and each part keeps its own sub-name and infos.
  const std::vector<SystemTreeGroup> groups = GroupSystemResults(summary_);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, L"Processor");
  ASSERT_EQ(groups[0].parts.size(), 1u);
  EXPECT_TRUE(groups[0].parts[0].subName.empty());
  ASSERT_EQ(groups[1].parts.size(), 2u);
  EXPECT_EQ(groups[1].parts[1].subName, L"Monitor 2");
  EXPECT_EQ(groups[1].parts[1].infos.size(), 2u);
}

TEST(FileSorting, ColumnsSortByTheirKindAndClicksToggle) {
  const auto sorted = [](int column, std::vector<std::wstring> cells, bool ascending) {
    std::stable_sort(cells.begin(), cells.end(), [&](const std::wstring& a, const std::wstring& b) {
      // CompareFileCells returns a signed comparison, and stable_sort keeps equal cells in their
      // given order.
      return CompareFileCells(column, a, b, ascending, nullptr) < 0;
    });
    return cells;
  };
  using V = std::vector<std::wstring>;
  // Size cells compare as numbers with dots as thousands separators, so 12 < 999 < 1.024.
  // Descending puts 1.024 first.
  EXPECT_EQ(sorted(6, {L"1.024", L"999", L"12"}, true), (V{L"12", L"999", L"1.024"}));
  EXPECT_EQ(sorted(6, {L"999", L"1.024"}, false), (V{L"1.024", L"999"}));
  EXPECT_EQ(sorted(3, {L"10.0.0.001", L"9.0.0.001"}, true), (V{L"9.0.0.001", L"10.0.0.001"}));
  EXPECT_EQ(sorted(0, {L"b.dll", L"a.exe", L"a.dll"}, true), (V{L"a.dll", L"a.exe", L"b.dll"}));
  EXPECT_EQ(sorted(8, {L"beta", L"Alpha"}, true), (V{L"Alpha", L"beta"}));

  FileSortState state;
  state.Click(6);
  EXPECT_FALSE(state.lastAscending);  // first click: ascending order
  state.Click(6);
  EXPECT_TRUE(state.lastAscending);   // second click: reversed
  // Clicking another column resets the direction and records that column as lastColumn.
  state.Click(5);
  EXPECT_FALSE(state.lastAscending);  // another column starts ascending again
  EXPECT_EQ(state.lastColumn, 5);
}

}  // namespace
}  // namespace nalo
