// The summary page's views filled from result records built here, for every record kind.
#include "app/summary_views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/text.h"
#include "definitions/definition_test_util.h"
#include "support/summary_definition.h"
#include "tests/controls/controls_test_support.h"

namespace nalo {
namespace {



// The 512-character buffer cuts longer cells; the test texts are all shorter. When the call fails,
// the buffer stays empty and the function returns an empty string.
std::wstring ItemText(SystemControl& list, int item, int column) {
  wchar_t buffer[512] = {};
  LVITEMW lv{};
  lv.iSubItem = column;
  lv.pszText = buffer;
  lv.cchTextMax = 512;
  list.Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  return buffer;
}

// With a null node and TVGN_ROOT this returns the first top-level item. It returns null when no
// item exists in the direction given by how.
HTREEITEM Next(SystemControl& tree, HTREEITEM node, UINT how) {
  return reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(node)));
}

// TVIF_HANDLE makes the control read hItem; TVIF_TEXT asks for the label to be copied into the
// buffer.
std::wstring NodeText(SystemControl& tree, HTREEITEM node) {
  wchar_t buffer[512] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = node;
  item.pszText = buffer;
  item.cchTextMax = 512;
  tree.Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  return buffer;
}

// The texts of a node's children in order.
std::vector<std::wstring> Children(SystemControl& tree, HTREEITEM node) {
  // Takes the first child, then follows sibling links until Next returns null. A leaf therefore
  // gives an empty vector.
  std::vector<std::wstring> texts;
  for (HTREEITEM child = Next(tree, node, TVGN_CHILD); child; child = Next(tree, child, TVGN_NEXT)) {
    texts.push_back(NodeText(tree, child));
  }
  return texts;
}

// Each test gets a fresh definition, an 800 by 500 form with a page panel, summary views on that
// page and an analysis whose records the tests add by hand.
class SummaryViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring message;
    ASSERT_TRUE(test::LoadText(test::DefinitionXml(test::kSummaryDefinitionSections), definition_, message)) << WideToUtf8(message);
    form_ = test::MakeForm(800, 500);
    page_ = New<Panel>(*form_, form_.get());
    page_->SetBounds(0, 0, 800, 500);
    views_ = std::make_unique<TSummaryViews>(*form_, page_);
    analyse_ = std::make_unique<TAnalyse>(&definition_);
    analyse_->Settings().KeepStoredValues();
    // With all search features chosen every tab is shown; the tab test narrows this to one
    // feature.
    analyse_->Settings().SetFeatures(kAllSearchFeatures);
  }
  void TearDown() override {
    // The views and analysis were built on the form and the definition, so they are released
    // before the form.
    views_.reset();
    analyse_.reset();
    form_.reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Nalowerk");
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Nalowerk");
  }

  // Adds a file record to the analysis summary; callers may set further fields on the pointer it
  // returns.
  TFileSummary* AddFile(const wchar_t* name, const wchar_t* path, const wchar_t* platform, TVersion version,
                        uint64_t size) {
    auto* file = static_cast<TFileSummary*>(analyse_->Summary().Add(sumFile));
    file->SetFileName(name);
    file->SetPath(path);
    file->SetTargetPlatform(platform);
    file->SetVersion(version);
    file->SetSize(size);
    return file;
  }

  void AddEveryKind() {
    // Identical to the definition's entry, so it is drawn as neutral.
    AddFile(L"nwcan32.dll", L"C:\\Nalowerk\\", L"x86", {5, 1, 0, 10}, 999);            // identical
    AddFile(L"CanoviMon.exe", L"C:\\Nalowerk\\", L"x86", {6, 0, 1, 0}, 1024);         // outdated
    // Placed in a folder the definition does not expect.
    AddFile(L"nwcan64.dll", L"C:\\Windows\\SysWOW64\\", L"x64", {5, 1, 0, 10}, 12);   // wrong folder
    // Has no definition entry, so its latest-version cell reads ---.
    AddFile(L"unlisted.dll", L"C:\\Nalowerk\\", L"x86", {1, 0, 0, 0}, 5);            // not in the definition
    auto* driver = static_cast<TDriverSummary*>(analyse_->Summary().Add(sumDriver));
    driver->SetName(L"Nalowerk CAN-USB Interface");
    driver->SetVersion({4, 1, 0, 7});
    driver->SetInfName(L"oem3.inf");
    driver->SetSysName(L"C:\\Windows\\System32\\drivers\\nwcanusb.sys");
    auto* noSys = static_cast<TDriverSummary*>(analyse_->Summary().Add(sumDriver));
    noSys->SetName(L"Other Interface");
    // NotFoundText gives the text shown for a system file that is missing.
    noSys->SetSysName(TDriverSummary::NotFoundText(L"other.sys"));
    auto* product = static_cast<TProductSummary*>(analyse_->Summary().Add(sumProduct));
    product->SetName(L"Nalowerk CAN API");
    product->SetProductVersion({4, 2, 1, 0});
    product->SetPath(L"C:\\Program Files\\Nalowerk\\");
    // b.dll is added before a.dll, so the product view must sort the files to show a.dll first.
    product->Files().Add(L"b.dll")->SetVersion({4, 2, 1, 1});
    product->Files().Add(L"a.dll")->SetVersion({4, 2, 1, 2});
    auto* registry = static_cast<TRegistrySummary*>(analyse_->Summary().Add(sumRegistry));
    registry->SetName(L"HKEY_LOCAL_MACHINE");
    registry->Add(L"SOFTWARE\\Nalowerk")->Values() = {L"Path = C:\\Nalowerk", L"Language = de"};
    // Each call adds one system record. The two Monitor records share a name, so they become
    // subclasses of one category.
    const auto system = [this](const wchar_t* name, const wchar_t* sub, std::vector<std::wstring> infos) {
      auto* item = static_cast<TSystemSummary*>(analyse_->Summary().Add(sumSystem));
      item->SetName(name);
      item->SetSubName(sub);
      item->Infos() = std::move(infos);
    };
    system(L"Processor", L"", {L"Name = CPU"});
    system(L"Monitor", L"Monitor 1", {L"Width = 1920"});
    system(L"Monitor", L"Monitor 2", {L"Width = 1280"});
  }

  TDefinitionData definition_;
  std::unique_ptr<Form> form_;
  Panel* page_ = nullptr;
  std::unique_ptr<TSummaryViews> views_;
  std::unique_ptr<TAnalyse> analyse_;
};

TEST_F(SummaryViewsTest, EveryRecordKindFillsItsView) {
  AddEveryKind();
  views_->ShowAnalysisResults(*analyse_, &definition_);
  // Five tabs, one per record kind added: files, drivers, products, registry and system
  // information.
  EXPECT_EQ(views_->VisibleTabs().size(), 5u);
  EXPECT_EQ(views_->PageControl().Send(TCM_GETITEMCOUNT), 5);
  EXPECT_EQ(views_->SelectedTab(), tabFiles);

  // Files, in ascending name order, with their cells.
  SystemControl& list = views_->FilesList();
  // Four file records give four rows, whatever their status.
  ASSERT_EQ(list.Send(LVM_GETITEMCOUNT), 4);
  EXPECT_EQ(ItemText(list, 0, 0), L"CanoviMon.exe");
  EXPECT_EQ(ItemText(list, 1, 0), L"nwcan32.dll");
  EXPECT_EQ(ItemText(list, 0, 3), L"6.0.1.000");
  EXPECT_EQ(ItemText(list, 0, 4), L"6.0.2.311");
  EXPECT_EQ(ItemText(list, 3, 4), L"---");

  // Drivers: the version lines, INF and system file under each driver.
  SystemControl& drivers = views_->Tree(tabDrivers);
  const HTREEITEM first = Next(drivers, nullptr, TVGN_ROOT);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(NodeText(drivers, first), L"Nalowerk CAN-USB Interface");
  // Under a driver come the installed version, the definition's latest version, the INF name and
  // the system file, in that order.
  EXPECT_EQ(Children(drivers, first),
            (std::vector<std::wstring>{L"Version 4.1.0.007 (Installed)", L"Version 4.2.0.118 (Latest)", L"oem3.inf",
                                       L"C:\\Windows\\System32\\drivers\\nwcanusb.sys"}));
  const HTREEITEM second = Next(drivers, first, TVGN_NEXT);
  ASSERT_NE(second, nullptr);
  // The second driver is not in the definition, so its latest line has no version.
  EXPECT_EQ(Children(drivers, second)[1], L"Version --- (Latest)");

  // Products: three-part versions, the path node with the sorted files.
  SystemControl& products = views_->Tree(tabProducts);
  const HTREEITEM product = Next(products, nullptr, TVGN_ROOT);
  const std::vector<std::wstring> lines = Children(products, product);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], L"Version 4.2.1 (Installer)");
  EXPECT_EQ(lines[1], L"Version 4.3.0 (Latest)");
  EXPECT_EQ(lines.back(), L"C:\\Program Files\\Nalowerk\\");
  // The path node is the product's last child: take the first child, then step along siblings to
  // the end.
  HTREEITEM pathNode = Next(products, product, TVGN_CHILD);
  while (HTREEITEM next = Next(products, pathNode, TVGN_NEXT)) pathNode = next;
  EXPECT_EQ(Children(products, pathNode), (std::vector<std::wstring>{L"a.dll", L"b.dll"}));
  EXPECT_EQ(Children(products, Next(products, pathNode, TVGN_CHILD))[0], L"Version 4.2.1.002");

  // Registry keys and values; system classes with and without subclasses.
  SystemControl& registry = views_->Tree(tabRegistry);
  const HTREEITEM root = Next(registry, nullptr, TVGN_ROOT);
  EXPECT_EQ(NodeText(registry, root), L"HKEY_LOCAL_MACHINE");
  EXPECT_EQ(Children(registry, Next(registry, root, TVGN_CHILD)),
            (std::vector<std::wstring>{L"Path = C:\\Nalowerk", L"Language = de"}));
  SystemControl& system = views_->Tree(tabSystemInfo);
  const HTREEITEM processor = Next(system, nullptr, TVGN_ROOT);
  EXPECT_EQ(Children(system, processor), (std::vector<std::wstring>{L"Name = CPU"}));
  EXPECT_EQ(Children(system, Next(system, processor, TVGN_NEXT)),
            (std::vector<std::wstring>{L"Monitor 1", L"Monitor 2"}));

  // After a fill the info panels show their reset texts.
  TNaloInfoPanel& info = views_->InfoPanel(tabFiles);
  // Nothing is selected after a fill, so the panel shows placeholder texts and the reset colour.
  EXPECT_EQ(info.Caption().Text(), L"Unknown");
  EXPECT_EQ(info.SubCaption().Text(), L"Version ---");
  EXPECT_EQ(info.Strings().GetItem(3)->Text(), L"---");
  EXPECT_EQ(info.Strings().GetItem(3)->TextFont().Color(), kInfoResetColor);
}

TEST_F(SummaryViewsTest, RowsAndNodesAreDrawnInTheirStatusColours) {
  AddEveryKind();
  views_->ShowAnalysisResults(*analyse_, &definition_);
  // Rows in name order: CanoviMon (outdated), nwcan32 (identical), nwcan64 (platform), unlisted.
  EXPECT_EQ(views_->FileDrawStyle(0, 0), (DrawStyle{false, kClBlack, true}));
  EXPECT_EQ(views_->FileDrawStyle(0, 3), (DrawStyle{true, kStatusColorNegative, true}));
  EXPECT_EQ(views_->FileDrawStyle(1, 0), (DrawStyle{true, kStatusColorNeutral, false}));
  EXPECT_EQ(views_->FileDrawStyle(2, 7), (DrawStyle{true, kStatusColorNegative, true}));
  EXPECT_EQ(views_->FileDrawStyle(3, 0), (DrawStyle{true, kStatusColorNeutral, false}));

  SystemControl& drivers = views_->Tree(tabDrivers);
  const HTREEITEM driver = Next(drivers, nullptr, TVGN_ROOT);
  const HTREEITEM installed = Next(drivers, driver, TVGN_CHILD);
  EXPECT_EQ(views_->NodeDrawStyle(tabDrivers, driver), (DrawStyle{false, kClBlack, true}));
  // The installed-version node of an outdated driver takes the negative colour, while the driver
  // node itself stays black.
  EXPECT_EQ(views_->NodeDrawStyle(tabDrivers, installed), (DrawStyle{true, kStatusColorNegative, true}));

  // Selecting a row fills the info panel.
  views_->SelectFileRow(0);
  TNaloInfoPanel& info = views_->InfoPanel(tabFiles);
  EXPECT_EQ(info.Caption().Text(), L"CanoviMon.exe");
  EXPECT_EQ(info.Strings().GetItem(3)->Text(), L"The current version is outdated");
  EXPECT_EQ(info.Strings().GetItem(3)->TextFont().Color(), kStatusColorNegative);
  views_->SelectNode(tabDrivers, installed);
  EXPECT_EQ(views_->InfoPanel(tabDrivers).Caption().Text(), L"Nalowerk CAN-USB Interface");
}

TEST_F(SummaryViewsTest, SortingByColumnAndChosenFeaturesDecideTheTabs) {
  AddEveryKind();
  views_->ShowAnalysisResults(*analyse_, &definition_);
  // Sizes are shown with a dot between thousands, so 1024 reads 1.024 and is the last row when
  // sorting ascending.
  views_->SortFiles(6);  // Size, ascending: 5, 12, 999, 1.024
  EXPECT_EQ(ItemText(views_->FilesList(), 0, 6), L"5");
  EXPECT_EQ(ItemText(views_->FilesList(), 3, 6), L"1.024");
  // Sorting by the same column again reverses the order, so 1.024 comes first.
  views_->SortFiles(6);
  EXPECT_EQ(ItemText(views_->FilesList(), 0, 6), L"1.024");

  TSearchFeatures registryOnly;
  registryOnly.Include(sfRegistry);
  analyse_->Settings().SetFeatures(registryOnly);
  // Filling again with one feature rebuilds the tabs: only Registry stays, it becomes selected,
  // and the file list is hidden.
  views_->ShowAnalysisResults(*analyse_, &definition_);
  EXPECT_EQ(views_->VisibleTabs(), (std::vector<TSummaryTab>{tabRegistry}));
  EXPECT_EQ(views_->PageControl().Send(TCM_GETITEMCOUNT), 1);
  EXPECT_EQ(views_->SelectedTab(), tabRegistry);
  EXPECT_FALSE(::IsWindowVisible(views_->FilesList().Handle()));
}

// Records from a customer's PC or analysis file may hold any character: each kind reaches its
// view with ESC, CSI (C1), DEL and line breaks as visible escapes, on one line.
TEST_F(SummaryViewsTest, ControlCharactersInRecordsReachTheViewsEscaped) {
  // ESC starting a control sequence inside the name; it must reach the list as the text \x1B and
  // not as a raw character.
  TFileSummary* file = AddFile(L"ev\x1b[2Jil.dll", L"C:\\Line\nBreak\\", L"x86", {1, 0, 0, 0}, 5);
  // 0x9B is the one-byte C1 form of CSI and 0x7F is DEL; both are escaped as two uppercase hex
  // digits.
  file->SetCompany(L"Co\x9b" L"31m\x7f");
  // Both characters of a CR LF pair are escaped, so the cell stays on one line: P\x0D\x0AQ.
  file->SetProductName(L"P\r\nQ");
  auto* driver = static_cast<TDriverSummary*>(analyse_->Summary().Add(sumDriver));
  driver->SetName(L"Drv\x1b]0;title\x07");
  driver->SetInfName(L"oem\x1b.inf");
  driver->SetSysName(L"C:\\x\n.sys");
  // 0x85 is the C1 next-line character; the 1 after it stays a plain digit in the output.
  driver->OemFiles() = {L"oem\x85" L"1.inf"};
  auto* product = static_cast<TProductSummary*>(analyse_->Summary().Add(sumProduct));
  product->SetName(L"Prod\x1b]52;c;\x07");
  product->SetPath(L"C:\\P\t\\");
  product->Files().Add(L"f\n.dll");
  auto* registry = static_cast<TRegistrySummary*>(analyse_->Summary().Add(sumRegistry));
  registry->SetName(L"HKEY\x1b");
  registry->Add(L"SOFTWARE\\K\r")->Values() = {L"V = a\x1b[1mb"};
  auto* system = static_cast<TSystemSummary*>(analyse_->Summary().Add(sumSystem));
  system->SetName(L"Cat\x9d");
  system->SetSubName(L"Sub\n1");
  system->Infos() = {L"Name = x\x1b[0m"};
  views_->ShowAnalysisResults(*analyse_, &definition_);

  SystemControl& list = views_->FilesList();
  ASSERT_EQ(list.Send(LVM_GETITEMCOUNT), 1);
  EXPECT_EQ(ItemText(list, 0, 0), L"ev\\x1B[2Jil.dll");
  EXPECT_EQ(ItemText(list, 0, 1), L"P\\x0D\\x0AQ");
  // Column 8 is the company and column 9 the path, in this view's column order.
  EXPECT_EQ(ItemText(list, 0, 8), L"Co\\x9B31m\\x7F");
  EXPECT_EQ(ItemText(list, 0, 9), L"C:\\Line\\x0ABreak\\");
  views_->SelectFileRow(0);
  // The info panel escapes in the same way as the list, both in its caption and in its lines.
  EXPECT_EQ(views_->InfoPanel(tabFiles).Caption().Text(), L"ev\\x1B[2Jil.dll");
  EXPECT_EQ(views_->InfoPanel(tabFiles).Strings().GetItem(0)->Text(), L"C:\\Line\\x0ABreak\\");

  SystemControl& drivers = views_->Tree(tabDrivers);
  const HTREEITEM top = Next(drivers, nullptr, TVGN_ROOT);
  EXPECT_EQ(NodeText(drivers, top), L"Drv\\x1B]0;title\\x07");
  const std::vector<std::wstring> driverNodes = Children(drivers, top);
  // The five children are the two version lines, the INF name, the system file and the one OEM
  // file.
  ASSERT_EQ(driverNodes.size(), 5u);
  EXPECT_EQ(driverNodes[2], L"oem\\x1B.inf");
  EXPECT_EQ(driverNodes[3], L"C:\\x\\x0A.sys");
  EXPECT_EQ(driverNodes[4], L"oem\\x851.inf");
  views_->SelectNode(tabDrivers, top);
  EXPECT_EQ(views_->InfoPanel(tabDrivers).Caption().Text(), L"Drv\\x1B]0;title\\x07");

  SystemControl& products = views_->Tree(tabProducts);
  const HTREEITEM productNode = Next(products, nullptr, TVGN_ROOT);
  EXPECT_EQ(NodeText(products, productNode), L"Prod\\x1B]52;c;\\x07");
  // A tab is escaped as \x09, and the backslashes of the path are left as they are.
  EXPECT_EQ(Children(products, productNode).back(), L"C:\\P\\x09\\");
  HTREEITEM pathNode = Next(products, productNode, TVGN_CHILD);
  while (HTREEITEM next = Next(products, pathNode, TVGN_NEXT)) pathNode = next;
  EXPECT_EQ(Children(products, pathNode), (std::vector<std::wstring>{L"f\\x0A.dll"}));

  // Registry root, key and values; system category, sub-class and infos.
  struct TreeCase {
    TSummaryTab tab;
    const wchar_t* top;
    const wchar_t* child;
    std::vector<std::wstring> leaves;
  };
  for (const TreeCase& c : {TreeCase{tabRegistry, L"HKEY\\x1B", L"SOFTWARE\\K\\x0D", {L"V = a\\x1B[1mb"}},
                            TreeCase{tabSystemInfo, L"Cat\\x9D", L"Sub\\x0A1", {L"Name = x\\x1B[0m"}}}) {
    SystemControl& tree = views_->Tree(c.tab);
    const HTREEITEM top = Next(tree, nullptr, TVGN_ROOT);
    EXPECT_EQ(NodeText(tree, top), c.top);
    const HTREEITEM child = Next(tree, top, TVGN_CHILD);
    EXPECT_EQ(NodeText(tree, child), c.child);
    EXPECT_EQ(Children(tree, child), c.leaves);
  }
}

TEST_F(SummaryViewsTest, ColumnWidthsArePersisted) {
  AddEveryKind();
  views_->ShowAnalysisResults(*analyse_, &definition_);
  // Column indices start at 0 here, so this sets the third column.
  views_->SetColumnWidth(2, 123);
  views_->SaveColumnWidths();
  // A second set of views on the same page reads the widths from the registry, not from the first
  // object.
  auto again = std::make_unique<TSummaryViews>(*form_, page_);
  again->LoadColumnWidths();
  EXPECT_EQ(again->ColumnWidth(2), 123);
  // Columns never saved keep their design width of 100.
  EXPECT_EQ(again->ColumnWidth(0), 100);
  // A width of the wrong type or out of reason leaves the design width.
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kFileColumnsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                              nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key.get(), L"Column1Width", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"300"), 8);
  // Stored as a DWORD this is the largest signed 32-bit value, far beyond any usable width, so the
  // design width stays.
  const DWORD huge = 0x7FFFFFFF;
  ::RegSetValueExW(key.get(), L"Column2Width", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&huge), sizeof(huge));
  auto third = std::make_unique<TSummaryViews>(*form_, page_);
  third->LoadColumnWidths();
  EXPECT_EQ(third->ColumnWidth(0), 100);
  // Both bad values fall back to 100, so the names Column1Width and Column2Width belong to indices
  // 0 and 1.
  EXPECT_EQ(third->ColumnWidth(1), 100);
}

}  // namespace
}  // namespace nalo
