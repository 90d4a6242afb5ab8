/*
 * Turns parsed analysis file content into plain text: a report of one file, and a list of the
 * differences between two files. The report prints the header values and then each section the
 * file holds, walking the summary's files, drivers, products, registry keys and system records in
 * their stored order. A status line or status value is added only when a loaded definition is
 * given. The diff maps files, drivers and products by name, ignoring ASCII case, and compares them
 * field by field. Registry and system records become flat text lines compared by count. Both the
 * report and the diff take the platform used to judge files from the Platform setting.
 */
#include "report/analysis_report.h"

#include <map>
#include <string_view>
#include <vector>

#include "analysis/summary_status.h"

namespace nalo {
namespace {

// A definition counts only when it is non-null and Loaded; otherwise every status line in the
// report and every status in the diff is left out.
bool Judged(const TDefinitionData* definition) { return definition && definition->Loaded; }

std::wstring OrDashes(const std::wstring& text) { return text.empty() ? L"---" : text; }

// Joins the settings in file order with two blanks between them, e.g. {A=1, B=2} gives "A=1  B=2";
// no settings at all give "---".
std::wstring SettingsText(const TAnalysisFileContent& content) {
  std::wstring text;
  for (const auto& [name, value] : content.settings) {
    if (!text.empty()) text += L"  ";
    text += name + L"=" + value;
  }
  return text.empty() ? L"---" : text;
}

std::wstring FileStatusText(const TDefinitionData* definition, const TFileSummary& file, TOSPlatform platform) {
  return StatusText(GetFileStatus(definition, file, platform), file);
}
std::wstring DriverStatusText(const TDefinitionData* definition, const TDriverSummary& driver) {
  return StatusText(GetDriverStatus(definition, driver), driver);
}
std::wstring ProductStatusText(const TDefinitionData* definition, const TProductSummary& product) {
  return StatusText(GetProductStatus(definition, product), product);
}

// Shared by files, drivers and product files, so all three kinds show their facts in the same
// form.
std::wstring FactsLine(const TFileFactsPart& facts) {
  return L"Version " + facts.GetVersion(false) + L", Date " + facts.GetDate(false) + L", Size " + facts.GetSize(true);
}

std::wstring ProductVersionLine(const TProductSummary& product) {
  std::wstring text = L"Version " + product.GetProductVersion(false, true);
  if (product.AppDefined()) text += L", Application version " + product.GetAppVersion(false);
  return text;
}

bool HasSection(const TAnalysisFileContent& content, std::wstring_view name) {
  for (const std::wstring& section : content.sections) {
    if (section == name) return true;
  }
  return false;
}

void AppendFiles(std::wstring& out, const TAnalysisFileContent& content, const TDefinitionData* definition) {
  const TSummary& summary = content.summary;
  // Files are judged against the platform named in the Settings; without a matching Platform
  // setting this is opUnknown.
  const TOSPlatform platform = SettingsOSPlatform(content);
  out += L"\nFiles: " + std::to_wstring(summary.GetCountOf(sumFile)) + L"\n";
  for (int i = 0; i < summary.GetCountOf(sumFile); ++i) {
    const TFileSummary& file = *summary.GetFileItem(i);
    // Path and FileName are joined with no separator added between them.
    out += L"  " + file.Path() + file.FileName() + L"\n";
    out += L"      " + FactsLine(file) + L", Platform " + file.TargetPlatform() + L"\n";
    out += L"      Product " + file.ProductName() + L", Description " + file.Description() + L", Company " +
           file.Company() + L"\n";
    // A file with no stored hash shows "---" instead of an empty value.
    out += L"      SHA-1 " + OrDashes(file.HashValue()) + L"\n";
    if (Judged(definition)) out += L"      Status: " + FileStatusText(definition, file, platform) + L"\n";
  }
}

// "Name (INF file.inf)".
std::wstring DriverTitle(const TDriverSummary& driver) {
  // The same title serves as the driver's key in the diff, so the report and the diff name a
  // driver alike.
  return driver.Name() + L" (INF " + OrDashes(driver.InfName()) + L")";
}

void AppendDrivers(std::wstring& out, const TSummary& summary, const TDefinitionData* definition) {
  out += L"\nDrivers: " + std::to_wstring(summary.GetCountOf(sumDriver)) + L"\n";
  for (int i = 0; i < summary.GetCountOf(sumDriver); ++i) {
    const TDriverSummary& driver = *summary.GetDriverItem(i);
    out += L"  " + DriverTitle(driver) + L"\n";
    out += L"      " + driver.SysName() + L"\n";
    out += L"      " + FactsLine(driver) + L"\n";
    // One line per OEM file; a driver without OEM files adds none.
    for (const std::wstring& oem : driver.OemFiles()) out += L"      OEM " + oem + L"\n";
    if (Judged(definition)) out += L"      Status: " + DriverStatusText(definition, driver) + L"\n";
  }
}

void AppendProducts(std::wstring& out, const TSummary& summary, const TDefinitionData* definition) {
  out += L"\nProducts: " + std::to_wstring(summary.GetCountOf(sumProduct)) + L"\n";
  for (int i = 0; i < summary.GetCountOf(sumProduct); ++i) {
    const TProductSummary& product = *summary.GetProductItem(i);
    out += L"  " + product.Name() + L"\n";
    out += L"      " + ProductVersionLine(product) + L"\n";
    out += L"      Installed " + OrDashes(product.Date()) + L", Language " + OrDashes(product.Language()) +
           L", Location " + OrDashes(product.Path()) + L"\n";
    const TProductFilesSummary& files = product.Files();
    // Each product file gets its own facts line under the product, before the product's status.
    for (int f = 0; f < files.Count(); ++f) {
      const TProductFileSummary& file = *files.GetFileItem(f);
      out += L"      File " + file.FileName() + L": " + FactsLine(file) + L"\n";
    }
    if (Judged(definition)) out += L"      Status: " + ProductStatusText(definition, product) + L"\n";
  }
}

// "ROOT\key: value" for every registry value (a key without values gives "ROOT\key").
std::vector<std::wstring> RegistryLines(const TSummary& summary) {
  std::vector<std::wstring> lines;
  for (int i = 0; i < summary.GetCountOf(sumRegistry); ++i) {
    const TRegistrySummary& root = *summary.GetRegistryItem(i);
    for (int k = 0; k < root.Count(); ++k) {
      const TRegistryKeySummary& key = *root.GetKeyItem(k);
      const std::wstring path = root.Name() + L"\\" + key.KeyName();
      // A key without values still yields one line, so that such a key shows up when it is added
      // or removed in the diff.
      if (key.Values().empty()) lines.push_back(path);
      for (const std::wstring& value : key.Values()) lines.push_back(path + L": " + value);
    }
  }
  return lines;
}

// "Class: value" or "Class / Subclass: value" for every information text.
std::vector<std::wstring> SystemLines(const TSummary& summary) {
  std::vector<std::wstring> lines;
  for (int i = 0; i < summary.GetCountOf(sumSystem); ++i) {
    const TSystemSummary& record = *summary.GetSystemItem(i);
    std::wstring prefix = record.Name();
    // A record without a subclass uses the bare class name as its prefix.
    if (!record.SubName().empty()) prefix += L" / " + record.SubName();
    for (const std::wstring& info : record.Infos()) lines.push_back(prefix + L": " + info);
  }
  return lines;
}

void AppendRegistry(std::wstring& out, const TSummary& summary) {
  out += L"\nRegistry\n";
  for (int i = 0; i < summary.GetCountOf(sumRegistry); ++i) {
    const TRegistrySummary& root = *summary.GetRegistryItem(i);
    out += L"  " + root.Name() + L"\n";
    for (int k = 0; k < root.Count(); ++k) {
      const TRegistryKeySummary& key = *root.GetKeyItem(k);
      out += L"    " + key.KeyName() + L"\n";
      for (const std::wstring& value : key.Values()) out += L"      " + value + L"\n";
    }
  }
}

void AppendSystem(std::wstring& out, const TSummary& summary) {
  out += L"\nSystem\n";
  std::wstring lastClass;
  bool first = true;
  for (int i = 0; i < summary.GetCountOf(sumSystem); ++i) {
    const TSystemSummary& record = *summary.GetSystemItem(i);
    // The class heading is printed only when the class differs from the previous record's,
    // ignoring ASCII case. Consecutive records share one heading, but a class that comes back
    // after another class gets its heading again.
    if (first || !SameTextAscii(record.Name(), lastClass)) out += L"  " + record.Name() + L"\n";
    first = false;
    lastClass = record.Name();
    std::wstring indent = L"    ";
    // Texts under a subclass are indented one step deeper than texts directly under the class.
    if (!record.SubName().empty()) {
      out += L"    " + record.SubName() + L"\n";
      indent = L"      ";
    }
    for (const std::wstring& info : record.Infos()) out += indent + info + L"\n";
  }
}

// ---- Differences ----------------------------------------------------------------

// Keys compare with ASCII letter case ignored, as Windows names do.
struct AsciiLess {
  // Keeps the map order and the key lookup in step with the case-insensitive comparison.
  bool operator()(const std::wstring& a, const std::wstring& b) const { return CompareTextAscii(a, b) < 0; }
};

// What the diff compares of one file, driver or product.
struct ItemView {
  std::wstring version;
  std::wstring content;  // SHA-1 for files; empty elsewhere
  std::wstring status;   // empty when not judged
};

using ItemMap = std::map<std::wstring, ItemView, AsciiLess>;

// Keyed by Path plus FileName; emplace keeps the first item when two keys differ only in ASCII
// case, and later ones are dropped.
ItemMap FileItems(const TAnalysisFileContent& content, const TDefinitionData* definition) {
  ItemMap items;
  const TOSPlatform platform = SettingsOSPlatform(content);
  for (int i = 0; i < content.summary.GetCountOf(sumFile); ++i) {
    const TFileSummary& file = *content.summary.GetFileItem(i);
    items.emplace(file.Path() + file.FileName(),
                  ItemView{file.GetVersion(false), file.HashValue(),
                           Judged(definition) ? FileStatusText(definition, file, platform) : std::wstring()});
  }
  return items;
}

// A driver is named with its delivered INF file, as the report shows it: one driver name can
// have a result per INF file it was delivered in.
ItemMap DriverItems(const TSummary& summary, const TDefinitionData* definition) {
  ItemMap items;
  for (int i = 0; i < summary.GetCountOf(sumDriver); ++i) {
    const TDriverSummary& driver = *summary.GetDriverItem(i);
    // Drivers carry no content hash, so only the version and status can differ.
    items.emplace(DriverTitle(driver), ItemView{driver.GetVersion(false), {},
                                          Judged(definition) ? DriverStatusText(definition, driver) : std::wstring()});
  }
  return items;
}

ItemMap ProductItems(const TSummary& summary, const TDefinitionData* definition) {
  ItemMap items;
  for (int i = 0; i < summary.GetCountOf(sumProduct); ++i) {
    const TProductSummary& product = *summary.GetProductItem(i);
    // Products are keyed by name alone, so two products whose names differ only in case collapse
    // into the first one.
    items.emplace(product.Name(),
                  ItemView{product.GetProductVersion(false, true), {},
                           Judged(definition) ? ProductStatusText(definition, product) : std::wstring()});
  }
  return items;
}

// Appends the differences of one kind under its heading; their number.
int AppendItemChanges(std::wstring& out, const wchar_t* heading, const ItemMap& before, const ItemMap& after) {
  std::wstring lines;
  int count = 0;
  // Every key of the old side is either missing on the new side, which is reported as removed, or
  // compared field by field.
  for (const auto& [key, old] : before) {
    auto it = after.find(key);
    if (it == after.end()) {
      lines += L"  - " + key + L" (Version " + old.version + L")\n";
      ++count;
      continue;
    }
    const ItemView& now = it->second;
    std::wstring change;
    // Joins the parts of one change with "; ", e.g. "Version 1 -> 2; Status: A -> B".
    const auto add = [&change](const std::wstring& part) { change += (change.empty() ? L"" : L"; ") + part; };
    if (old.version != now.version) add(L"Version " + old.version + L" -> " + now.version);
    // Content is compared only when the versions match, so a new version is not also reported as
    // changed content.
    if (old.version == now.version && old.content != now.content) add(L"content changed (SHA-1 differs)");
    if (old.status != now.status) add(L"Status: " + old.status + L" -> " + now.status);
    // An item whose version, content and status all match is neither listed nor counted.
    if (!change.empty()) {
      lines += L"  ~ " + key + L": " + change + L"\n";
      ++count;
    }
  }
  // A new-side key that is absent from the old side is reported as added.
  for (const auto& [key, now] : after) {
    if (before.count(key)) continue;
    lines += L"  + " + key + L" (Version " + now.version + L")\n";
    ++count;
  }
  // The heading is written only when this kind has at least one difference, so unchanged kinds
  // leave no trace in the output.
  if (count) out += std::wstring(heading) + L"\n" + lines;
  return count;
}

// Lines present more often on one side count as added or removed, in their order.
int AppendLineChanges(std::wstring& out, const wchar_t* heading, const std::vector<std::wstring>& before,
                      const std::vector<std::wstring>& after) {
  // balance holds how often a line occurs on the new side minus the old side. Example: old {A, A,
  // B} and new {A, C} give A=-1, B=-1, C=+1.
  std::map<std::wstring, int> balance;
  for (const std::wstring& line : after) ++balance[line];
  for (const std::wstring& line : before) --balance[line];
  std::wstring lines;
  int count = 0;
  // Separate copies let the removal pass and the addition pass each use up their own surplus. In
  // the example, the first A and then B are listed as removed and C as added, for a count of 3.
  std::map<std::wstring, int> removed = balance, added = balance;
  for (const std::wstring& line : before) {
    if (removed[line] < 0) {
      ++removed[line];
      lines += L"  - " + line + L"\n";
      ++count;
    }
  }
  for (const std::wstring& line : after) {
    if (added[line] > 0) {
      --added[line];
      lines += L"  + " + line + L"\n";
      ++count;
    }
  }
  if (count) out += std::wstring(heading) + L"\n" + lines;
  return count;
}

}  // namespace

// Looks at each Platform setting in turn and returns the first one whose value matches a known
// platform text; anything else gives opUnknown.
TOSPlatform SettingsOSPlatform(const TAnalysisFileContent& content) {
  for (const auto& [name, value] : content.settings) {
    if (name != L"Platform") continue;
    for (TOSPlatform platform : {op32Bit, op64Bit, op32BitARM, op64BitARM}) {
      if (value == OSPlatformText(platform)) return platform;
    }
  }
  return opUnknown;
}

// Header values that are empty print as "---".
std::wstring AnalysisReportText(const TAnalysisFileContent& content, const TDefinitionData* definition) {
  std::wstring out;
  out += L"Format version:     " + OrDashes(content.formatVersion) + L"\n";
  out += L"Program version:    " + OrDashes(content.programVersion) + L"\n";
  out += L"Definition version: " + OrDashes(content.definitionVersion) + L"\n";
  out += L"Settings:           " + SettingsText(content) + L"\n";
  if (Judged(definition)) {
    out += L"Judged against:     definition " + VersionToString(definition->FileVersion, false) + L"\n";
  } else {
    out += L"Judged against:     nothing (no definition given)\n";
  }
  const TSummary& summary = content.summary;
  // Only sections present in the file are printed, and always in this fixed order, whatever their
  // order in the file.
  if (HasSection(content, L"Files")) AppendFiles(out, content, definition);
  if (HasSection(content, L"Drivers")) AppendDrivers(out, summary, definition);
  if (HasSection(content, L"Products")) AppendProducts(out, summary, definition);
  if (HasSection(content, L"Registry")) AppendRegistry(out, summary);
  if (HasSection(content, L"System")) AppendSystem(out, summary);
  // Only states whether the enciphered device data exists; its records are not read here.
  out += content.hasAdvancedData ? L"\nDevice section: present (see verify)\n" : L"\nDevice section: none\n";
  return out;
}

std::wstring AnalysisDiffText(const TAnalysisFileContent& oldContent, const TAnalysisFileContent& newContent,
                              const TDefinitionData* definition) {
  std::wstring out;
  int count = 0;
  const TSummary& before = oldContent.summary;
  const TSummary& after = newContent.summary;
  // The same definition judges both sides, so a status difference comes from the records, not from
  // the rules.
  count += AppendItemChanges(out, L"Files", FileItems(oldContent, definition), FileItems(newContent, definition));
  count += AppendItemChanges(out, L"Drivers", DriverItems(before, definition), DriverItems(after, definition));
  count += AppendItemChanges(out, L"Products", ProductItems(before, definition), ProductItems(after, definition));
  count += AppendLineChanges(out, L"Registry", RegistryLines(before), RegistryLines(after));
  count += AppendLineChanges(out, L"System", SystemLines(before), SystemLines(after));
  // When nothing differs, only this sentence is returned, with no headings.
  if (count == 0) return L"No differences.\n";
  // The total is appended after a blank line, in the singular for exactly one, e.g. "1
  // difference." or "3 differences.".
  return out + L"\n" + std::to_wstring(count) + (count == 1 ? L" difference.\n" : L" differences.\n");
}

}  // namespace nalo
