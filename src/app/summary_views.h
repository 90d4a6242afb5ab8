#pragma once
// The summary page's views: a tab per searched feature with the files list, the driver,
// product, registry and system trees and the info panels under the first three. Filled
// from the analysis driver's results when a run ends; drawn in the status colours.
// GUI thread only.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>
#include <vector>

#include "analysis/analyse_win.h"
#include "controls/bevel.h"
#include "controls/button.h"
#include "controls/info_panel.h"
#include "controls/panel.h"
#include "ui_logic/summary_logic.h"

namespace nalo {

// True while any view is being filled: drawing and selection handlers do nothing then.
extern bool ViewsUpdating;

inline constexpr const wchar_t* kFileColumnsKey = L"Software\\Nalowerk\\NALO-ZerArez\\2.0\\Summeries\\Files";

enum TSummaryTab { tabFiles, tabDrivers, tabProducts, tabRegistry, tabSystemInfo };
inline constexpr int kSummaryTabCount = 5;

class TSummaryViews {
 public:
  // Makes the page control and the views on parent (filling it).
  TSummaryViews(Form& form, WinControl* parent);

  // The end of a run: every view refilled (ShowAnalysisResults).
  void ShowAnalysisResults(TAnalyse& analyse, const TDefinitionData* definition);

  void FillFilesView(TAnalyse& analyse, const TDefinitionData* definition);
  void FillDriversView(TAnalyse& analyse, const TDefinitionData* definition);
  void FillProductsView(TAnalyse& analyse, const TDefinitionData* definition);
  void FillRegistryView(TAnalyse& analyse);
  void FillSystemView(TAnalyse& analyse);

  // Column widths of the files list from and to the registry (failures are silent).
  void LoadColumnWidths();
  void SaveColumnWidths();

  // Tabs shown, in order.
  const std::vector<TSummaryTab>& VisibleTabs() const { return visibleTabs_; }
  bool TabVisible(TSummaryTab tab) const;
  void SelectTab(TSummaryTab tab);
  TSummaryTab SelectedTab() const { return selected_; }

  // The files list: rows in display order, each with its record and cell texts.
  struct FileRow {
    TFileSummary* file = nullptr;
    std::array<std::wstring, kFileColumnCount> cells;
  };
  const std::vector<FileRow>& FileRows() const { return rows_; }
  // As a click on the column header.
  void SortFiles(int column);
  const FileSortState& SortState() const { return sort_; }
  int ColumnWidth(int column);
  void SetColumnWidth(int column, int width);
  // How row `index` and its cell `column` (0 = the row itself) are drawn; empty style while
  // updating or without a definition.
  DrawStyle FileDrawStyle(int index, int column);
  // How a tree node is drawn (drivers and products).
  DrawStyle NodeDrawStyle(TSummaryTab tab, HTREEITEM node);

  // Selects row index of the files list or a tree node, as a click does (info panels follow).
  void SelectFileRow(int index);
  void SelectNode(TSummaryTab tab, HTREEITEM node);

  SystemControl& PageControl() const { return *pcSummary; }
  SystemControl& FilesList() const { return *lvFiles; }
  SystemControl& Tree(TSummaryTab tab) const;
  TNaloInfoPanel& InfoPanel(TSummaryTab tab) const;

 private:
  struct TabPage {
    const wchar_t* caption;
    Panel* panel = nullptr;
  };
  Panel* MakeTabPanel(TSummaryTab tab);
  TNaloInfoPanel* MakeInfoPanel(Panel* parent, const wchar_t* pathCaption);
  SystemControl* MakeTree(Panel* parent, bool withPanel);
  bool BeginFill(TAnalyse& analyse, TSearchFeature feature, TSummaryTab tab, SystemControl* view);
  void EndFill(SystemControl* view);
  void RebuildTabs();
  void ShowSelectedPanel();
  void ApplyRowOrder();
  bool OnFilesNotify(const NMHDR& header, LRESULT& result);
  bool OnTreeNotify(TSummaryTab tab, const NMHDR& header, LRESULT& result);
  LRESULT FilesCustomDraw(NMLVCUSTOMDRAW& draw);
  LRESULT TreeCustomDraw(TSummaryTab tab, NMTVCUSTOMDRAW& draw);
  void SetInfoPanel(TNaloInfoPanel& panel, const InfoTexts& texts);
  HFONT BoldFontFor(HDC dc);

  Form& form_;
  SystemControl* pcSummary = nullptr;
  std::array<TabPage, kSummaryTabCount> tabs_{};
  std::vector<TSummaryTab> visibleTabs_;
  TSummaryTab selected_ = tabFiles;
  SystemControl* lvFiles = nullptr;
  SystemControl* tvDrivers = nullptr;
  SystemControl* tvProducts = nullptr;
  SystemControl* tvRegistry = nullptr;
  SystemControl* tvSystem = nullptr;
  TNaloInfoPanel* ipFiles = nullptr;
  TNaloInfoPanel* ipDrivers = nullptr;
  TNaloInfoPanel* ipProducts = nullptr;
  std::vector<FileRow> rows_;
  FileSortState sort_;
  TAnalyse* analyse_ = nullptr;
  const TDefinitionData* definition_ = nullptr;
  std::array<int, kFileColumnCount> columnWidths_{};
  UniqueGdiObject boldFont_;
  HFONT boldBase_ = nullptr;
};

}  // namespace nalo
