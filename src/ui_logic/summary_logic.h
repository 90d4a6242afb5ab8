#pragma once
// What the summary views show for each result record and how they draw it: the cells of
// the files list, the nodes of the driver and product trees, the status colours, the info
// panel texts and the sort order of the files list. Portable; the views only apply these.
// Every text handed out here has passed SummaryText: records hold outside texts (file names,
// companies, registry values, driver and product names from the system or an analysis file).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/definition_data.h"
#include "platform_logic/windows_generation.h"
#include "results/summary.h"
#include "ui_logic/geometry.h"
#include "ui_logic/palette.h"
#include "utils/column_compare.h"

namespace nalo {

// Status colours.
inline constexpr TColor kStatusColorNegative = kClNaloRed;    // outdated or invalid
inline constexpr TColor kStatusColorPositive = kClOkGreen;    // newer than the latest
inline constexpr TColor kStatusColorNeutral = kClNaloSlate;   // identical or no verdict
inline constexpr TColor kInfoResetColor = kClNaloNavy;        // info text after a reset

// An outside text as a row, node or panel shows it: one line, every control character as its
// visible escape (DisplayText, the rule the console tool follows too).
std::wstring SummaryText(std::wstring_view text);

// Columns of the files list (without the hash column).
inline constexpr int kFileColumnCount = 10;
struct FileColumnSpec {
  const wchar_t* caption;
  int width;  // design width
  bool rightAligned;
};
extern const std::array<FileColumnSpec, kFileColumnCount> kFileColumns;
inline constexpr int kFileColumnMinWidth = 10;

// The cell texts of one file result, in column order.
std::array<std::wstring, kFileColumnCount> FileRowTexts(const TDefinitionData* definition, const TFileSummary& file);

// How an entry is drawn: its font colour (when setColor) and weight.
struct DrawStyle {
  bool setColor = false;
  TColor color = kClBlack;
  bool bold = false;
  friend bool operator==(const DrawStyle&, const DrawStyle&) = default;
};
// A row of the files list before its cells: bold unless identical, then grey.
DrawStyle FileItemStyle(int status);
// A cell of columns 1 to 9 (withHash: the hash column stands after the size); column 0 and
// identical rows keep the row's style (setColor false, bold as the row).
DrawStyle FileSubItemStyle(int status, int column, bool withHash);
// A node of the driver or product tree at level (0 top) with its text; greyOff: the system's
// selection colours must stay (visual styles off and the node selected).
DrawStyle SummaryNodeStyle(int status, int level, const std::wstring& text, bool greyOff);

// The texts of an info panel.
struct InfoTexts {
  std::wstring caption = L"---";
  std::wstring subCaption = L"Version ---";
  std::wstring path = L"---";
  std::wstring date = L"---";
  std::wstring size = L"---";
  std::wstring info = L"---";
  TColor color = kStatusColorNeutral;
};
// The panel after a fill.
InfoTexts ResetInfoTexts();
InfoTexts FileInfoTexts(const TDefinitionData* definition, const TFileSummary& file, TOSPlatform osPlatform);
// Level 0 or 1 of the driver tree.
InfoTexts DriverInfoTexts(const TDefinitionData* definition, const TDriverSummary& driver);
// Level 0 or 1 of the product tree (file none), or level 2 and 3 (its file).
InfoTexts ProductInfoTexts(const TDefinitionData* definition, const TProductSummary& product,
                           const TProductFileSummary* file);

// The nodes of one driver: "Version %s (Installed)", "Version %s (Latest)", INF name, system
// file and the OEM files.
std::vector<std::wstring> DriverNodeTexts(const TDefinitionData* definition, const TDriverSummary& driver);
// The installed and latest version lines of a product (three components when the build is
// 0); writes the number of components shown into the product.
struct ProductVersionLines {
  std::wstring installed;
  std::wstring latest;
};
ProductVersionLines ProductVersionTexts(const TDefinitionData* definition, TProductSummary& product);
// The children of a product's top node up to its path node (the last), in order.
std::vector<std::wstring> ProductNodeTexts(const TDefinitionData* definition, TProductSummary& product);

// The system results grouped as the system tree shows them.
struct SystemTreeGroup {
  std::wstring name;
  struct Part {
    std::wstring subName;  // empty: the infos hang directly under the group
    std::vector<std::wstring> infos;
  };
  std::vector<Part> parts;
};
std::vector<SystemTreeGroup> GroupSystemResults(const TSummary& summary);

// The sort state of the files list: a click on the column toggles or starts ascending.
struct FileSortState {
  int lastColumn = -1;
  bool lastAscending = false;  // as stored; the comparer sorts ascending when it is false
  void Click(int column) {
    lastAscending = column == lastColumn ? !lastAscending : false;
    lastColumn = column;
  }
};
// The comparer of column c for two rows' cell texts.
int CompareFileCells(int column, const std::wstring& a, const std::wstring& b, bool ascending, DateTextParser parse);

}  // namespace nalo
