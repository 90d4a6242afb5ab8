/*
 * Shows an analysis's results in a tab strip with one panel per result kind. Files go in a virtual
 * list; drivers, products, registry and system information each get a tree; files, drivers and
 * products also get an info panel underneath. ShowAnalysisResults fills every view between
 * BeginFill and EndFill, which also add or drop tabs according to the enabled features and set
 * ViewsUpdating while a view is rebuilt. The files list keeps no texts itself: rows_ holds them
 * and LVN_GETDISPINFOW copies them out. Custom-draw and selection handlers use the stored analysis
 * and definition to colour rows and nodes and to fill the info panels.
 */
#include "app/summary_views.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <map>

#include "analysis/summary_status.h"
#include "core/text.h"
#include "platform/locale_text.h"

namespace nalo {

// True from BeginFill to EndFill. While it is set, the draw and selection handlers give default
// results, so they never read a view that is being rebuilt.
bool ViewsUpdating = false;

namespace {

constexpr int kTabStripHeight = 26;
constexpr const wchar_t* kTabCaptions[kSummaryTabCount] = {L"Files", L"Device Drivers", L"Software Products",
                                                           L"Registry", L"System Information"};
constexpr TSearchFeature kTabFeatures[kSummaryTabCount] = {sfFiles, sfDrivers, sfProducts, sfRegistry, sfSystemInfo};

bool ParseDate(const std::wstring& text, double& value) { return ParseLocaleDateText(text, value); }

// Registry value name for a column's width, counting from 1: column 0 is Column1Width.
std::wstring ColumnValueName(int column) { return L"Column" + std::to_wstring(column + 1) + L"Width"; }

// A null parent means a root node. The text is read only during the insert. record goes into
// lParam, where NodeData reads it back, and stays null for plain text nodes.
HTREEITEM AddNode(SystemControl& tree, HTREEITEM parent, const std::wstring& text, const void* record = nullptr) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.lParam = reinterpret_cast<LPARAM>(record);
  return reinterpret_cast<HTREEITEM>(tree.Send(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM ParentOf(SystemControl& tree, HTREEITEM node) {
  return reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node)));
}

// TopLevelNode: the root ancestor (the node itself without a parent).
HTREEITEM TopLevelNode(SystemControl& tree, HTREEITEM node) {
  if (!node) return nullptr;
  for (HTREEITEM parent = ParentOf(tree, node); parent; parent = ParentOf(tree, node)) node = parent;
  return node;
}

// Depth counted in parents: 0 for a root node, 1 for its child, and so on.
int LevelOf(SystemControl& tree, HTREEITEM node) {
  int level = 0;
  for (HTREEITEM parent = ParentOf(tree, node); parent; parent = ParentOf(tree, parent)) ++level;
  return level;
}

// Returns 0 both when the lookup fails and when the node carries no record.
LPARAM NodeData(SystemControl& tree, HTREEITEM node) {
  TVITEMW item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = node;
  if (!tree.Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
  return item.lParam;
}

std::wstring NodeText(SystemControl& tree, HTREEITEM node) {
  // Texts longer than 1023 characters come back cut to fit the buffer.
  wchar_t buffer[1024] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = node;
  item.pszText = buffer;
  item.cchTextMax = 1024;
  if (!tree.Send(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return {};
  return buffer;
}

}  // namespace

// Column widths start from kFileColumns and are kept in 96-DPI units; they become pixels only when
// a column is created or resized.
TSummaryViews::TSummaryViews(Form& form, WinControl* parent) : form_(form) {
  for (int i = 0; i < kFileColumnCount; ++i) columnWidths_[static_cast<size_t>(i)] = kFileColumns[static_cast<size_t>(i)].width;
  const Size area = parent->ClientSize();
  pcSummary = New<SystemControl>(form, parent, WC_TABCONTROLW, WS_TABSTOP);
  pcSummary->SetBounds(10, 10, area.cx - 20, kTabStripHeight);
  pcSummary->SetAnchors(akLeft | akTop | akRight);
  // The strip's position indexes visibleTabs_, not TSummaryTab, because hidden tabs are left out
  // of the strip.
  pcSummary->OnNotify = [this](SystemControl&, const NMHDR& header, LRESULT&) {
    if (header.code == TCN_SELCHANGE) {
      const int index = static_cast<int>(pcSummary->Send(TCM_GETCURSEL));
      if (index >= 0 && index < static_cast<int>(visibleTabs_.size())) {
        selected_ = visibleTabs_[static_cast<size_t>(index)];
        ShowSelectedPanel();
      }
      return true;
    }
    return false;
  };
  // Every tab gets its panel now, hidden, even if its feature is never enabled; ShowSelectedPanel
  // decides which one shows.
  for (int i = 0; i < kSummaryTabCount; ++i) {
    tabs_[static_cast<size_t>(i)].caption = kTabCaptions[i];
    Panel* panel = New<Panel>(form, parent);
    panel->SetBounds(10, 10 + kTabStripHeight, area.cx - 20, area.cy - 20 - kTabStripHeight);
    panel->SetAnchors(akLeft | akTop | akRight | akBottom);
    panel->SetColor(kClWhite);
    panel->SetVisible(false);
    tabs_[static_cast<size_t>(i)].panel = panel;
  }
  Panel* files = tabs_[tabFiles].panel;
  const Size size = files->ClientSize();
  auto* bvlFiles = New<TNaloBevel>(form, files);
  bvlFiles->SetBounds(0, 0, size.cx, size.cy);
  bvlFiles->SetAnchors(akLeft | akTop | akRight | akBottom);
  // Owner-data list: it stores only a row count and asks for each cell's text through
  // LVN_GETDISPINFOW.
  lvFiles = New<SystemControl>(form, files, WC_LISTVIEWW,
                               WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
  // Inside a 2-pixel border, the bottom 85 pixels belong to the info panel that MakeInfoPanel
  // places there. In a 400-high panel the list covers 2 to 311 and the info panel 313 to 398.
  lvFiles->SetBounds(2, 2, size.cx - 4, size.cy - 4 - 85);
  lvFiles->SetAnchors(akLeft | akTop | akRight | akBottom);
  lvFiles->OnNotify = [this](SystemControl&, const NMHDR& header, LRESULT& result) { return OnFilesNotify(header, result); };
  ipFiles = MakeInfoPanel(files, L"Path:");

  tvDrivers = MakeTree(tabs_[tabDrivers].panel, true);
  ipDrivers = MakeInfoPanel(tabs_[tabDrivers].panel, L"Path:");
  tvProducts = MakeTree(tabs_[tabProducts].panel, true);
  ipProducts = MakeInfoPanel(tabs_[tabProducts].panel, L"Location:");
  tvRegistry = MakeTree(tabs_[tabRegistry].panel, false);
  tvSystem = MakeTree(tabs_[tabSystemInfo].panel, false);
  // Only the drivers and products trees get notification handlers; the registry and system trees
  // keep the control's defaults.
  tvDrivers->OnNotify = [this](SystemControl&, const NMHDR& h, LRESULT& r) { return OnTreeNotify(tabDrivers, h, r); };
  tvProducts->OnNotify = [this](SystemControl&, const NMHDR& h, LRESULT& r) { return OnTreeNotify(tabProducts, h, r); };
}

// A tree with an info panel sits inside a bevel and leaves room for the panel, like the files
// list. The others fill their panel and get a sunken client edge instead.
SystemControl* TSummaryViews::MakeTree(Panel* parent, bool withPanel) {
  const Size size = parent->ClientSize();
  if (withPanel) {
    auto* bevel = New<TNaloBevel>(form_, parent);
    bevel->SetBounds(0, 0, size.cx, size.cy);
    bevel->SetAnchors(akLeft | akTop | akRight | akBottom);
  }
  auto* tree = New<SystemControl>(form_, parent, WC_TREEVIEWW,
                                  WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                  withPanel ? 0 : WS_EX_CLIENTEDGE);
  if (withPanel) {
    tree->SetBounds(2, 2, size.cx - 4, size.cy - 4 - 85);
  } else {
    tree->SetBounds(0, 0, size.cx, size.cy);
  }
  tree->SetAnchors(akLeft | akTop | akRight | akBottom);
  return tree;
}

TNaloInfoPanel* TSummaryViews::MakeInfoPanel(Panel* parent, const wchar_t* pathCaption) {
  const Size size = parent->ClientSize();
  auto* panel = New<TNaloInfoPanel>(form_, parent);
  panel->SetBounds(2, size.cy - 2 - 85, size.cx - 4, 85);
  panel->SetAnchors(akLeft | akRight | akBottom);
  panel->Caption().SetLeft(23);
  panel->Caption().SetTop(10);
  panel->Caption().GetFont().SetName(L"Segoe UI");
  panel->Caption().GetFont().SetHeight(-13);
  panel->SubCaption().SetLeft(23);
  panel->SubCaption().SetTop(28);
  panel->SubCaption().GetFont().SetName(L"Segoe UI");
  panel->SubCaption().GetFont().SetHeight(-12);
  panel->SubCaption().GetFont().SetColor(kStatusColorNeutral);
  panel->Strings().SetLeft(150);
  struct Item {
    const wchar_t* name;
    const wchar_t* caption;
    int top;
  } items[] = {{L"pisPath", pathCaption, 12}, {L"pisDate", L"Date:", 28}, {L"pisSize", L"Size:", 44},
               {L"pisInfo", L"Information:", 65}};
  // Each string's name is the key SetInfoPanel uses to set its text; every text starts as a
  // placeholder.
  for (const Item& item : items) {
    TNaloInfoString& s = panel->Strings().Add();
    s.SetName(item.name);
    s.SetCaption(item.caption);
    s.SetTop(item.top);
    s.SetText(L"---");
    for (Font* f : {&s.CaptionFont(), &s.TextFont()}) {
      f->SetName(L"Segoe UI");
      f->SetHeight(-12);
    }
    s.CaptionFont().SetColor(kStatusColorNeutral);
    s.TextFont().SetColor(kInfoResetColor);
  }
  // Index 3 is the pisInfo string, the last one added.
  panel->Strings().GetItem(3)->SetOptions(isoShowText);
  panel->Caption().SetText(L"Unknown");
  panel->SubCaption().SetText(L"Version ---");
  panel->SetShowAdvancedHint(true);
  return panel;
}

// tabFiles has no tree and, like tabSystemInfo, maps to the system tree.
SystemControl& TSummaryViews::Tree(TSummaryTab tab) const {
  switch (tab) {
    case tabDrivers: return *tvDrivers;
    case tabProducts: return *tvProducts;
    case tabRegistry: return *tvRegistry;
    default: return *tvSystem;
  }
}

// Any tab other than drivers and products gives the files panel.
TNaloInfoPanel& TSummaryViews::InfoPanel(TSummaryTab tab) const {
  switch (tab) {
    case tabDrivers: return *ipDrivers;
    case tabProducts: return *ipProducts;
    default: return *ipFiles;
  }
}

void TSummaryViews::SetInfoPanel(TNaloInfoPanel& panel, const InfoTexts& texts) {
  panel.Caption().SetText(texts.caption);
  panel.SubCaption().SetText(texts.subCaption);
  panel.Strings().SetText(L"pisPath", texts.path);
  panel.Strings().SetText(L"pisDate", texts.date);
  panel.Strings().SetText(L"pisSize", texts.size);
  panel.Strings().SetTextAndColor(L"pisInfo", texts.info, texts.color);
}

bool TSummaryViews::TabVisible(TSummaryTab tab) const {
  return std::find(visibleTabs_.begin(), visibleTabs_.end(), tab) != visibleTabs_.end();
}

// Strip positions follow visibleTabs_ order, so position i names visibleTabs_[i].
void TSummaryViews::RebuildTabs() {
  pcSummary->Send(TCM_DELETEALLITEMS);
  int index = 0;
  for (TSummaryTab tab : visibleTabs_) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(kTabCaptions[tab]);
    pcSummary->Send(TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
  }
}

// A hidden tab cannot be selected, so the call then does nothing.
void TSummaryViews::SelectTab(TSummaryTab tab) {
  const auto it = std::find(visibleTabs_.begin(), visibleTabs_.end(), tab);
  if (it == visibleTabs_.end()) return;
  selected_ = tab;
  pcSummary->Send(TCM_SETCURSEL, static_cast<WPARAM>(it - visibleTabs_.begin()));
  ShowSelectedPanel();
}

void TSummaryViews::ShowSelectedPanel() {
  for (int i = 0; i < kSummaryTabCount; ++i) {
    // At most the selected tab's panel shows, and none when the selected tab has been hidden.
    tabs_[static_cast<size_t>(i)].panel->SetVisible(TabVisible(static_cast<TSummaryTab>(i)) && selected_ == i);
  }
}

// There are three outcomes. A disabled feature drops the tab and hides its panel. A running scan
// leaves everything as it is. Otherwise the tab is shown, ViewsUpdating is set and the view stops
// redrawing; that true result must be followed by EndFill on the same view, which clears the flag
// and repaints.
bool TSummaryViews::BeginFill(TAnalyse& analyse, TSearchFeature feature, TSummaryTab tab, SystemControl* view) {
  if (!view) return false;
  auto it = std::find(visibleTabs_.begin(), visibleTabs_.end(), tab);
  if (!analyse.Settings().Features().Has(feature)) {
    if (it != visibleTabs_.end()) {
      visibleTabs_.erase(it);
      RebuildTabs();
    }
    tabs_[tab].panel->SetVisible(false);
    return false;
  }
  if (analyse.Scanning()) return false;
  ViewsUpdating = true;
  if (it == visibleTabs_.end()) {
    visibleTabs_.push_back(tab);
    // Sorting by enum value keeps the strip in kTabCaptions order, whatever order the features are
    // enabled in.
    std::sort(visibleTabs_.begin(), visibleTabs_.end());
    RebuildTabs();
  }
  view->Send(WM_SETREDRAW, FALSE);
  return true;
}

void TSummaryViews::EndFill(SystemControl* view) {
  view->Send(WM_SETREDRAW, TRUE);
  ::InvalidateRect(view->Handle(), nullptr, TRUE);
  ViewsUpdating = false;
}

// Stores the analysis and definition for the later draw and selection handlers and drops the
// previous sort. Each view is then rebuilt and its info panel reset, and the first visible tab is
// selected when any feature is enabled.
void TSummaryViews::ShowAnalysisResults(TAnalyse& analyse, const TDefinitionData* definition) {
  if (analyse.Scanning()) return;
  analyse_ = &analyse;
  definition_ = definition;
  sort_ = FileSortState{};
  FillFilesView(analyse, definition);
  SetInfoPanel(*ipFiles, ResetInfoTexts());
  FillDriversView(analyse, definition);
  SetInfoPanel(*ipDrivers, ResetInfoTexts());
  FillProductsView(analyse, definition);
  SetInfoPanel(*ipProducts, ResetInfoTexts());
  FillRegistryView(analyse);
  FillSystemView(analyse);
  if (analyse.Settings().Features().bits != 0 && !visibleTabs_.empty()) SelectTab(visibleTabs_.front());
}

void TSummaryViews::FillFilesView(TAnalyse& analyse, const TDefinitionData* definition) {
  // Without a definition the list keeps what it shows.
  if (!definition || !definition->Loaded) {
    // With the feature off, BeginFill is called only to drop the tab. It returns false there, so
    // there is no EndFill to match.
    if (!analyse.Settings().Features().Has(sfFiles)) BeginFill(analyse, sfFiles, tabFiles, lvFiles);
    return;
  }
  if (!BeginFill(analyse, sfFiles, tabFiles, lvFiles)) return;
  HWND header = reinterpret_cast<HWND>(lvFiles->Send(LVM_GETHEADER));
  // Columns and extended styles are set once, on the first fill with a definition; later fills
  // reuse them.
  if (header && Header_GetItemCount(header) == 0) {
    lvFiles->Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (int i = 0; i < kFileColumnCount; ++i) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
      column.fmt = kFileColumns[static_cast<size_t>(i)].rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
      // Stored widths are scaled from 96 DPI: 100 at 144 pixels per inch gives 150 pixels.
      column.cx = ::MulDiv(columnWidths_[static_cast<size_t>(i)], form_.CurrentPixelsPerInch(), 96);
      column.pszText = const_cast<wchar_t*>(kFileColumns[static_cast<size_t>(i)].caption);
      column.iSubItem = i;
      lvFiles->Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
  }
  TSummary& summary = analyse.Summary();
  const int count = summary.GetCountOf(sumFile);
  rows_.clear();
  rows_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TFileSummary* file = summary.GetFileItem(i);
    // A null file item is skipped, so rows_ can be shorter than the summary's count.
    if (file) rows_.push_back({file, FileRowTexts(definition, *file)});
  }
  // The list keeps itself in ascending file-name order.
  std::stable_sort(rows_.begin(), rows_.end(), [](const FileRow& a, const FileRow& b) {
    // The stable sort keeps rows with equal names in summary order.
    return CompareFileCells(0, a.cells[0], b.cells[0], true, nullptr) < 0;
  });
  lvFiles->Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), 0);
  // Only the count goes to the list; LVSICF_NOSCROLL keeps the current scroll position.
  lvFiles->Send(LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
  EndFill(lvFiles);
}

void TSummaryViews::FillDriversView(TAnalyse& analyse, const TDefinitionData* definition) {
  if (!BeginFill(analyse, sfDrivers, tabDrivers, tvDrivers)) return;
  // Deleting TVI_ROOT clears the whole tree before refilling.
  tvDrivers->Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  TSummary& summary = analyse.Summary();
  for (int i = 0; i < summary.GetCountOf(sumDriver); ++i) {
    TDriverSummary* driver = summary.GetDriverItem(i);
    if (!driver) continue;
    // Only the top-level node carries the driver record. NodeDrawStyle and OnTreeNotify reach it
    // from any node through TopLevelNode.
    const HTREEITEM top = AddNode(*tvDrivers, nullptr, SummaryText(driver->Name()), driver);
    for (const std::wstring& text : DriverNodeTexts(definition, *driver)) AddNode(*tvDrivers, top, text);
  }
  EndFill(tvDrivers);
}

void TSummaryViews::FillProductsView(TAnalyse& analyse, const TDefinitionData* definition) {
  if (!BeginFill(analyse, sfProducts, tabProducts, tvProducts)) return;
  tvProducts->Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  TSummary& summary = analyse.Summary();
  for (int i = 0; i < summary.GetCountOf(sumProduct); ++i) {
    TProductSummary* product = summary.GetProductItem(i);
    if (!product) continue;
    const HTREEITEM top = AddNode(*tvProducts, nullptr, SummaryText(product->Name()), product);
    HTREEITEM pathNode = nullptr;
    // pathNode ends as the last node added from ProductNodeTexts, and the files hang under it;
    // with no such texts it stays null and the file nodes become roots. A product's tree thus has
    // level 0 for the product, 1 for its texts, 2 for files and 3 for file details, which
    // OnTreeNotify relies on.
    for (const std::wstring& text : ProductNodeTexts(definition, *product)) pathNode = AddNode(*tvProducts, top, text);
    // Sorts the product's file list in place, so the summary itself changes order.
    product->Files().Sort();
    for (int f = 0; f < product->Files().Count(); ++f) {
      TProductFileSummary* file = product->Files().GetFileItem(f);
      if (!file) continue;
      const HTREEITEM fileNode = AddNode(*tvProducts, pathNode, SummaryText(file->FileName()), file);
      AddNode(*tvProducts, fileNode, SummaryText(file->GetVersion(true)));
      AddNode(*tvProducts, fileNode, SummaryText(file->GetDate(true)));
      AddNode(*tvProducts, fileNode, L"Size: " + SummaryText(file->GetSize(true)));
    }
  }
  EndFill(tvProducts);
}

void TSummaryViews::FillRegistryView(TAnalyse& analyse) {
  if (!BeginFill(analyse, sfRegistry, tabRegistry, tvRegistry)) return;
  tvRegistry->Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  TSummary& summary = analyse.Summary();
  for (int i = 0; i < summary.GetCountOf(sumRegistry); ++i) {
    TRegistrySummary* root = summary.GetRegistryItem(i);
    if (!root) continue;
    // Registry nodes carry no records, and NodeDrawStyle styles only drivers and products.
    const HTREEITEM top = AddNode(*tvRegistry, nullptr, SummaryText(root->Name()));
    for (int k = 0; k < root->Count(); ++k) {
      TRegistryKeySummary* key = root->GetKeyItem(k);
      if (!key) continue;
      const HTREEITEM keyNode = AddNode(*tvRegistry, top, SummaryText(key->KeyName()));
      for (const std::wstring& value : key->Values()) AddNode(*tvRegistry, keyNode, SummaryText(value));
    }
  }
  EndFill(tvRegistry);
}

void TSummaryViews::FillSystemView(TAnalyse& analyse) {
  if (!BeginFill(analyse, sfSystemInfo, tabSystemInfo, tvSystem)) return;
  tvSystem->Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  for (const SystemTreeGroup& group : GroupSystemResults(analyse.Summary())) {
    const HTREEITEM top = AddNode(*tvSystem, nullptr, group.name);
    for (const SystemTreeGroup::Part& part : group.parts) {
      // A part without a sub-name puts its lines straight under the group node.
      const HTREEITEM under = part.subName.empty() ? top : AddNode(*tvSystem, top, part.subName);
      for (const std::wstring& info : part.infos) AddNode(*tvSystem, under, info);
    }
  }
  EndFill(tvSystem);
}

// The direction comes from the sort state after the click. Only rows_ is reordered; the owner-data
// list just needs a repaint to ask for the new texts.
void TSummaryViews::SortFiles(int column) {
  if (column < 0 || column >= kFileColumnCount) return;
  sort_.Click(column);
  const bool ascending = !sort_.lastAscending;
  std::stable_sort(rows_.begin(), rows_.end(), [column, ascending](const FileRow& a, const FileRow& b) {
    return CompareFileCells(column, a.cells[static_cast<size_t>(column)], b.cells[static_cast<size_t>(column)],
                            ascending, &ParseDate) < 0;
  });
  if (lvFiles->HandleAllocated()) ::InvalidateRect(lvFiles->Handle(), nullptr, FALSE);
}

int TSummaryViews::ColumnWidth(int column) {
  if (column < 0 || column >= kFileColumnCount) return 0;
  HWND header = lvFiles->HandleAllocated() ? reinterpret_cast<HWND>(lvFiles->Send(LVM_GETHEADER)) : nullptr;
  // A live column's pixel width is turned back into 96-DPI units: 150 at 144 pixels per inch gives
  // 100. Before the columns exist, the stored width is the answer.
  if (header && Header_GetItemCount(header) > column) {
    return ::MulDiv(static_cast<int>(lvFiles->Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))), 96,
                    form_.CurrentPixelsPerInch());
  }
  return columnWidths_[static_cast<size_t>(column)];
}

void TSummaryViews::SetColumnWidth(int column, int width) {
  // Zero or negative widths are ignored, and small ones are raised to kFileColumnMinWidth. The
  // stored width changes even when the column does not exist yet.
  if (column < 0 || column >= kFileColumnCount || width <= 0) return;
  width = std::max(width, kFileColumnMinWidth);
  columnWidths_[static_cast<size_t>(column)] = width;
  HWND header = lvFiles->HandleAllocated() ? reinterpret_cast<HWND>(lvFiles->Send(LVM_GETHEADER)) : nullptr;
  if (header && Header_GetItemCount(header) > column) {
    lvFiles->Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), ::MulDiv(width, form_.CurrentPixelsPerInch(), 96));
  }
}

void TSummaryViews::LoadColumnWidths() {
  std::vector<std::wstring> names;
  for (int i = 0; i < kFileColumnCount; ++i) names.push_back(ColumnValueName(i));
  std::map<std::wstring, TSettingValue> values;
  // A failed read leaves every width as it is. Per column, only number values between 1 and 10000
  // are applied.
  if (!CreateWindowsSettingsSystem()->ReadValues(kFileColumnsKey, names, values)) return;
  for (int i = 0; i < kFileColumnCount; ++i) {
    const auto it = values.find(names[static_cast<size_t>(i)]);
    if (it == values.end() || it->second.kind != TSettingValue::Kind::Number) continue;
    const int width = static_cast<int>(it->second.number);
    // Widths beyond any screen are as wrong as negative ones.
    if (width > 0 && width <= 10000) SetColumnWidth(i, width);
  }
}

void TSummaryViews::SaveColumnWidths() {
  std::vector<std::pair<std::wstring, TSettingValue>> values;
  for (int i = 0; i < kFileColumnCount; ++i) {
    const int width = ColumnWidth(i);
    // Widths are saved in 96-DPI units, and the write's result is ignored.
    if (width > 0) values.emplace_back(ColumnValueName(i), TSettingValue::Number(static_cast<uint32_t>(width)));
  }
  (void)CreateWindowsSettingsSystem()->WriteValues(kFileColumnsKey, values);
}

DrawStyle TSummaryViews::FileDrawStyle(int index, int column) {
  // Returns a default style while views are rebuilt, before there is a loaded definition and an
  // analysis, or for an index past rows_.
  if (ViewsUpdating || !definition_ || !definition_->Loaded || !analyse_) return {};
  if (index < 0 || index >= static_cast<int>(rows_.size())) return {};
  const int status = GetFileStatus(definition_, *rows_[static_cast<size_t>(index)].file, analyse_->Settings().OSPlatform());
  // Column 0 gets the item style for the row's status; the other columns get a sub-item style for
  // the same status.
  return column == 0 ? FileItemStyle(status) : FileSubItemStyle(status, column, false);
}

DrawStyle TSummaryViews::NodeDrawStyle(TSummaryTab tab, HTREEITEM node) {
  if (ViewsUpdating || !definition_ || !definition_->Loaded || !node) return {};
  if (tab != tabDrivers && tab != tabProducts) return {};
  SystemControl& tree = Tree(tab);
  // Every node takes the status of its top-level record, so a driver's child lines share its
  // colour.
  const LPARAM record = NodeData(tree, TopLevelNode(tree, node));
  if (!record) return {};
  const int status = tab == tabDrivers ? GetDriverStatus(definition_, *reinterpret_cast<TDriverSummary*>(record))
                                       : GetProductStatus(definition_, *reinterpret_cast<TProductSummary*>(record));
  const HTREEITEM selected = reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, TVGN_CARET));
  // The system's selection colours stay on the selected node when visual styles are off.
  const bool greyOff = selected == node && !TNaloButton::ThemesActive();
  return SummaryNodeStyle(status, LevelOf(tree, node), NodeText(tree, node), greyOff);
}

// The bold font is cached for one base font and rebuilt whenever the DC brings a different one. It
// is null when the base font cannot be read.
HFONT TSummaryViews::BoldFontFor(HDC dc) {
  const HFONT base = static_cast<HFONT>(::GetCurrentObject(dc, OBJ_FONT));
  if (!boldFont_ || base != boldBase_) {
    LOGFONTW font{};
    if (!::GetObjectW(base, sizeof(font), &font)) return nullptr;
    font.lfWeight = FW_BOLD;
    boldFont_.reset(::CreateFontIndirectW(&font));
    boldBase_ = base;
  }
  return static_cast<HFONT>(boldFont_.get());
}

LRESULT TSummaryViews::FilesCustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    // Asking for item notifications at prepaint, and for sub-item notifications at each item
    // stage, makes every cell pass through here.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int index = static_cast<int>(draw.nmcd.dwItemSpec);
      const int column = (draw.nmcd.dwDrawStage & CDDS_SUBITEM) ? draw.iSubItem : 0;
      // Column 0 of a row takes the row's style.
      const DrawStyle row = FileDrawStyle(index, 0);
      const DrawStyle style = column == 0 ? row : FileDrawStyle(index, column);
      // A sub-item without its own colour takes the row's whole style, colour and weight, so a
      // coloured row stays coloured in its plain columns.
      const bool keepRow = column > 0 && !style.setColor;
      const DrawStyle& use = keepRow ? row : style;
      // Without a colour the text goes back to the window-text colour, so no colour from an
      // earlier cell carries over.
      draw.clrText = use.setColor ? ColorToRGB(use.color) : ::GetSysColor(COLOR_WINDOWTEXT);
      LRESULT result = (draw.nmcd.dwDrawStage & CDDS_SUBITEM) ? CDRF_DODEFAULT : CDRF_NOTIFYSUBITEMDRAW;
      // A bold cell leaves the bold font selected in the shared DC. A plain cell therefore selects
      // the list's own font again, and both report CDRF_NEWFONT.
      if (use.bold) {
        if (HFONT bold = BoldFontFor(draw.nmcd.hdc)) {
          ::SelectObject(draw.nmcd.hdc, bold);
          result |= CDRF_NEWFONT;
        }
      } else {
        ::SelectObject(draw.nmcd.hdc, reinterpret_cast<HFONT>(lvFiles->Send(WM_GETFONT)));
        result |= CDRF_NEWFONT;
      }
      return result;
    }
    default: return CDRF_DODEFAULT;
  }
}

LRESULT TSummaryViews::TreeCustomDraw(TSummaryTab tab, NMTVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      // Only the drivers and products trees ever get a non-default style from NodeDrawStyle.
      const DrawStyle style = NodeDrawStyle(tab, reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec));
      LRESULT result = CDRF_DODEFAULT;
      if (style.setColor) draw.clrText = ColorToRGB(style.color);
      if (style.bold) {
        if (HFONT bold = BoldFontFor(draw.nmcd.hdc)) {
          ::SelectObject(draw.nmcd.hdc, bold);
          result |= CDRF_NEWFONT;
        }
      }
      return result;
    }
    default: return CDRF_DODEFAULT;
  }
}

void TSummaryViews::SelectFileRow(int index) {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  // With LVS_SINGLESEL, selecting and focusing this row deselects any other.
  lvFiles->Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TSummaryViews::SelectNode(TSummaryTab tab, HTREEITEM node) {
  Tree(tab).Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
}

bool TSummaryViews::OnFilesNotify(const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
      const int index = info.item.iItem;
      const int column = info.item.iSubItem;
      // Every field is checked before anything is written into the list's buffer.
      if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0 && index >= 0 &&
          index < static_cast<int>(rows_.size()) && column >= 0 && column < kFileColumnCount) {
        const std::wstring& text = rows_[static_cast<size_t>(index)].cells[static_cast<size_t>(column)];
        // Copies at most cchTextMax - 1 characters and terminates, so a 300-character cell in a
        // 260-character buffer shows its first 259.
        const size_t n = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
        std::wmemcpy(info.item.pszText, text.data(), n);
        info.item.pszText[n] = L'\0';
      }
      result = 0;
      return true;
    }
    case NM_CUSTOMDRAW:
      result = FilesCustomDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
      return true;
    case LVN_COLUMNCLICK:
      SortFiles(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
      result = 0;
      return true;
    case LVN_BEGINLABELEDITW:
      result = TRUE;  // no in-place editing
      return true;
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // Reacts only to a row becoming selected, not to deselection or focus changes.
      const bool nowSelected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
      if (nowSelected && change.iItem >= 0 && change.iItem < static_cast<int>(rows_.size()) && !ViewsUpdating &&
          definition_ && definition_->Loaded && analyse_) {
        SetInfoPanel(*ipFiles, FileInfoTexts(definition_, *rows_[static_cast<size_t>(change.iItem)].file,
                                             analyse_->Settings().OSPlatform()));
      }
      result = 0;
      return true;
    }
    default: return false;
  }
}

bool TSummaryViews::OnTreeNotify(TSummaryTab tab, const NMHDR& header, LRESULT& result) {
  switch (header.code) {
    case NM_CUSTOMDRAW:
      result = TreeCustomDraw(tab, const_cast<NMTVCUSTOMDRAW&>(reinterpret_cast<const NMTVCUSTOMDRAW&>(header)));
      return true;
    case TVN_BEGINLABELEDITW:
      // Returning TRUE refuses label editing.
      result = TRUE;
      return true;
    case TVN_SELCHANGEDW: {
      // This case returns false on every path, so default processing still follows.
      if (ViewsUpdating || !definition_ || !definition_->Loaded) return false;
      SystemControl& tree = Tree(tab);
      const HTREEITEM node = reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.hItem;
      if (!node) return false;
      const int level = LevelOf(tree, node);
      const LPARAM record = NodeData(tree, TopLevelNode(tree, node));
      if (!record) return false;
      // Levels 0 and 1 of a driver show the driver itself; deeper driver nodes change nothing.
      if (tab == tabDrivers && level <= 1) {
        SetInfoPanel(*ipDrivers, DriverInfoTexts(definition_, *reinterpret_cast<TDriverSummary*>(record)));
      } else if (tab == tabProducts) {
        const auto& product = *reinterpret_cast<TProductSummary*>(record);
        if (level <= 1) {
          SetInfoPanel(*ipProducts, ProductInfoTexts(definition_, product, nullptr));
        } else if (level <= 3) {
          // At level 3, a file detail line, the file node is its parent; at level 2 it is the node
          // itself. Its record is the product file, shown together with the product.
          HTREEITEM fileNode = level == 3 ? ParentOf(tree, node) : node;
          if (const LPARAM file = NodeData(tree, fileNode)) {
            SetInfoPanel(*ipProducts,
                         ProductInfoTexts(definition_, product, reinterpret_cast<TProductFileSummary*>(file)));
          }
        }
      }
      return false;
    }
    default: return false;
  }
}

}  // namespace nalo
