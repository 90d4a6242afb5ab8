/*
 * Turns result records into what the summary views show and how they style it. A record's status,
 * from GetFileStatus, GetDriverStatus or GetProductStatus, picks a colour by its sign, and the
 * info functions first fold most negative codes into kStatusOutdated. Latest versions come from
 * the definition entry when one is found. Shown, VersionLine and the explicit SummaryText calls
 * escape every outside text before it leaves. ProductVersionTexts writes a digit count back into
 * the product, so ProductNodeTexts changes its record too.
 */
#include "ui_logic/summary_logic.h"

#include "analysis/summary_status.h"
#include "analysis/settings.h"
#include "core/display_text.h"

namespace nalo {

namespace {

TColor StatusColor(int status) {
  if (status < 0) return kStatusColorNegative;
  if (status > 0) return kStatusColorPositive;
  return kStatusColorNeutral;
}

// A null definition counts as not loaded, so callers need no separate null test.
bool Loaded(const TDefinitionData* definition) { return definition && definition->Loaded; }

// "Version %s" with the text.
std::wstring VersionLine(const std::wstring& text, const wchar_t* kind) {
  return L"Version " + SummaryText(text) + L" " + kind;
}

// Takes the texts by value, escapes the six text fields in place and returns them; the colour is
// left alone.
InfoTexts Shown(InfoTexts texts) {
  for (std::wstring* text : {&texts.caption, &texts.subCaption, &texts.path, &texts.date, &texts.size, &texts.info}) {
    *text = SummaryText(*text);
  }
  return texts;
}

}  // namespace

std::wstring SummaryText(std::wstring_view text) { return DisplayText(text, TLineBreaks::kEscape); }

const std::array<FileColumnSpec, kFileColumnCount> kFileColumns = {{
    {L"File", 100, false},
    {L"Product Name", 100, false},
    {L"Description", 80, false},
    {L"Current Version", 75, false},
    {L"Latest Version", 75, false},
    {L"Date", 75, false},
    {L"Size", 50, true},
    {L"Platform", 60, false},
    {L"Company", 150, false},
    {L"Path", 220, false},
}};

std::array<std::wstring, kFileColumnCount> FileRowTexts(const TDefinitionData* definition, const TFileSummary& file) {
  std::array<std::wstring, kFileColumnCount> cells;
  // The entry is looked up only in a loaded definition; without one, the latest version cell reads
  // "---" and the product name keeps the record's text.
  const TFile* entry = Loaded(definition) ? FindDefinitionFile(*definition, file) : nullptr;
  cells[0] = file.FileName();
  cells[1] = file.ProductName();
  // A product name of "---" is replaced by the definition's display name, but only when the entry
  // has a non-empty one.
  if (cells[1] == L"---" && entry && !entry->DisplayName().empty()) cells[1] = entry->DisplayName();
  cells[2] = file.Description();
  cells[3] = file.GetVersion(false);
  // The latest version is chosen for the file's main version number.
  cells[4] = entry ? entry->GetVersionAsString(file.Version().nMain, false) : L"---";
  cells[5] = file.GetDate(false);
  cells[6] = file.GetSize(false);
  cells[7] = file.TargetPlatform();
  cells[8] = file.Company();
  cells[9] = file.Path();
  // Escaping runs after the replacement, so the display name taken from the definition is escaped
  // too.
  for (std::wstring& cell : cells) cell = SummaryText(cell);
  return cells;
}

DrawStyle FileItemStyle(int status) {
  // A row with any verdict is bold and keeps the default colour; only a row with status 0 turns
  // grey.
  if (status != 0) return {false, kClBlack, true};
  return {true, kStatusColorNeutral, false};
}

DrawStyle FileSubItemStyle(int status, int column, bool withHash) {
  // Column 0 and rows with status 0 leave the colour alone and repeat the row's weight, so they
  // look like the row.
  if (status == 0 || column <= 0) return {false, kClBlack, status != 0};
  if (column == 3) return {true, StatusColor(status), true};
  // With the hash column after the size, the platform column moves from 7 to 8; only a platform
  // mismatch colours it.
  const int platformColumn = withHash ? 8 : 7;
  if (column == platformColumn && status == kStatusPlatformMismatch) return {true, kStatusColorNegative, true};
  // Any other cell of a row with a verdict is set to plain black, not bold.
  return {true, kClBlack, false};
}

DrawStyle SummaryNodeStyle(int status, int level, const std::wstring& text, bool greyOff) {
  // With greyOff, the neutral style is the empty one, which leaves the system's selection colours
  // in place.
  const DrawStyle grey = greyOff ? DrawStyle{} : DrawStyle{true, kStatusColorNeutral, false};
  if (status == 0) return grey;
  if (level == 0) return {false, kClBlack, true};
  // rfind at position 0 tests whether the text starts with "Version", which matches the installed
  // and latest lines built by VersionLine. These lines are bold and take the status colour, but
  // with greyOff the colour is not set.
  if (level == 1 && text.rfind(L"Version", 0) == 0) return {!greyOff, StatusColor(status), true};
  return {};
}

InfoTexts ResetInfoTexts() {
  InfoTexts texts;
  texts.caption = L"Unknown";
  // After a reset the size reads empty rather than "---"; the other fields keep their defaults.
  texts.size.clear();
  texts.color = kInfoResetColor;
  return texts;
}

InfoTexts FileInfoTexts(const TDefinitionData* definition, const TFileSummary& file, TOSPlatform osPlatform) {
  InfoTexts texts;
  texts.caption = file.FileName();
  texts.subCaption = file.GetVersion(true);
  texts.path = file.Path();
  texts.date = file.GetDate(false);
  texts.size = file.GetSize(true);
  int status = GetFileStatus(definition, file, osPlatform);
  // Negative codes without a text of their own read as outdated.
  if (status < 0 && StatusText(status, file).empty()) status = kStatusOutdated;
  texts.info = StatusText(status, file);
  texts.color = StatusColor(status);
  return Shown(std::move(texts));
}

InfoTexts DriverInfoTexts(const TDefinitionData* definition, const TDriverSummary& driver) {
  InfoTexts texts;
  texts.caption = driver.Name();
  texts.subCaption = driver.GetVersion(true);
  texts.path = driver.SysName();
  texts.date = driver.GetDate(false);
  texts.size = driver.GetSize(true);
  int status = GetDriverStatus(definition, driver);
  // For this status the system file name moves into the info line and the path line shows "Invalid
  // or unknown".
  if (status == kStatusLatestUnknown) {
    texts.info = driver.SysName();
    texts.path = L"Invalid or unknown";
  } else {
    // StatusText therefore receives kStatusOutdated or kStatusInvalidVersion for any negative
    // code.
    if (status < 0 && status != kStatusInvalidVersion) status = kStatusOutdated;
    texts.info = StatusText(status, driver);
  }
  texts.color = StatusColor(status);
  return Shown(std::move(texts));
}

InfoTexts ProductInfoTexts(const TDefinitionData* definition, const TProductSummary& product,
                           const TProductFileSummary* file) {
  InfoTexts texts;
  if (file) {
    // The file name is appended to the product path as it stands, then split again into name and
    // folder.
    const std::wstring full = product.Path() + file->FileName();
    texts.caption = ExtractFileNamePart(full);
    texts.path = ExtractFolderPart(full);
    texts.subCaption = file->GetVersion(true);
    texts.date = file->GetDate(false);
    texts.size = file->GetSize(true);
    // A product's file carries no verdict: it gets no info text and the neutral colour.
    texts.info.clear();
    texts.color = kStatusColorNeutral;
    return Shown(std::move(texts));
  }
  texts.caption = product.Name();
  texts.subCaption = product.GetProductVersion(true, false);
  texts.path = product.Path();
  texts.date = product.GetInstallDate(false);
  int status = GetProductStatus(definition, product);
  if (status < 0 && status != kStatusInvalidVersion) status = kStatusOutdated;
  texts.info = StatusText(status, product);
  texts.color = StatusColor(status);
  return Shown(std::move(texts));
}

std::vector<std::wstring> DriverNodeTexts(const TDefinitionData* definition, const TDriverSummary& driver) {
  std::vector<std::wstring> texts;
  // With no definition given, the latest line reads "Version --- (Latest)".
  const TDriver* entry = definition ? definition->Drivers().FindDriver(driver.Name()) : nullptr;
  texts.push_back(VersionLine(driver.GetVersion(false), L"(Installed)"));
  texts.push_back(VersionLine(entry ? entry->GetVersionAsString(false) : L"---", L"(Latest)"));
  texts.push_back(SummaryText(driver.InfName()));
  texts.push_back(SummaryText(driver.SysName()));
  for (const std::wstring& oem : driver.OemFiles()) texts.push_back(SummaryText(oem));
  return texts;
}

ProductVersionLines ProductVersionTexts(const TDefinitionData* definition, TProductSummary& product) {
  ProductVersionLines lines;
  const TProduct* entry = definition ? definition->Products().FindProduct(product.Name()) : nullptr;
  lines.installed = product.GetProductVersion(false, true);
  lines.latest = entry ? entry->GetVersionAsString(false) : L"---";
  TVersion installed, latest;
  const bool installedParses = StrToVersion(lines.installed, installed, -1);
  const bool latestParses = StrToVersion(lines.latest, latest, -1);
  int digits = product.ProductVersionDigits();
  if (installedParses && latestParses && installed.nBuild == 0 && latest.nBuild == 0) {
    lines.installed = VersionPartsToString(installed, false, 3, L'.');
    lines.latest = VersionPartsToString(latest, false, 3, L'.');
    digits = 3;
  } else if (installedParses && !latestParses && installed.nBuild == 0) {
    lines.installed = VersionPartsToString(installed, false, 3, L'.');
    digits = 3;
  } else if (!installedParses && latestParses && latest.nBuild == 0) {
    lines.latest = VersionPartsToString(latest, false, 3, L'.');
    digits = 3;
  }
  product.SetProductVersionDigits(static_cast<uint8_t>(digits));
  return lines;
}

std::vector<std::wstring> ProductNodeTexts(const TDefinitionData* definition, TProductSummary& product) {
  const ProductVersionLines lines = ProductVersionTexts(definition, product);
  std::vector<std::wstring> texts;
  texts.push_back(VersionLine(lines.installed, L"(Installer)"));
  texts.push_back(VersionLine(lines.latest, L"(Latest)"));
  // The application version line appears only for products that define one, so the path is the
  // fifth or sixth child.
  if (product.AppDefined()) texts.push_back(SummaryText(product.GetAppVersion(true)));
  texts.push_back(SummaryText(product.GetInstallDate(true)));
  texts.push_back(SummaryText(product.GetInstallLanguage(true)));
  texts.push_back(SummaryText(product.Path()));
  return texts;
}

std::vector<SystemTreeGroup> GroupSystemResults(const TSummary& summary) {
  std::vector<SystemTreeGroup> groups;
  const int count = summary.GetCountOf(sumSystem);
  for (int i = 0; i < count; ++i) {
    const TSystemSummary* item = summary.GetSystemItem(i);
    if (!item) continue;
    const std::wstring name = SummaryText(item->Name());
    // Only adjacent items with the same name, compared without ASCII case, share a group. Names A,
    // a, B, A give three groups, and the first one has two parts and is named by its first item.
    if (groups.empty() || !SameTextAscii(groups.back().name, name)) groups.push_back({name, {}});
    SystemTreeGroup::Part part{SummaryText(item->SubName()), {}};
    part.infos.reserve(item->Infos().size());
    for (const std::wstring& info : item->Infos()) part.infos.push_back(SummaryText(info));
    groups.back().parts.push_back(std::move(part));
  }
  return groups;
}

// Column 6 holds the size text and compares as dotted numbers, and 3 and 4 are the version
// columns. Any column without its own case compares as plain text.
int CompareFileCells(int column, const std::wstring& a, const std::wstring& b, bool ascending, DateTextParser parse) {
  switch (column) {
    case 0: return CompareFileNames(a, b, ascending);
    case 3:
    case 4: return CompareVersionTexts(a, b, ascending);
    case 5: return CompareDateTexts(a, b, ascending, parse);
    case 6: return CompareDottedNumbers(a, b, ascending);
    default: return CompareTexts(a, b, ascending);
  }
}

}  // namespace nalo
