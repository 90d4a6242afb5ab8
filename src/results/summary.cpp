/*
 * Implements the result records and their container, with text helpers for versions and dates, a
 * product file list that sorts once, and a registry record that finds keys by path with ASCII case
 * ignored. TSummary owns every record in one list and also keeps, for each kind, plain pointers in
 * insertion order, so that GetFileItem and the like read by index without a scan. Records are only
 * ever appended. Clear is the only way they are removed.
 */
#include "results/summary.h"

#include <algorithm>

#include "core/text.h"


namespace nalo {

std::wstring SummaryVersionText(const TVersion& version, bool includeVersionStr) {
  return VersionToString(version, includeVersionStr);
}

std::wstring SummaryDateText(const std::wstring& date, bool includeDateStr) {
  // An empty stored date shows as "---", so an empty date with includeDateStr gives "Date: ---".
  const std::wstring text = date.empty() ? std::wstring(L"---") : date;
  return includeDateStr ? L"Date: " + text : text;
}

// ---- TDriverSummary

std::wstring TDriverSummary::NotFoundText(std::wstring_view fileName) {
  return L"Device driver file '" + std::wstring(fileName) + L"' not found";
}

// ---- TProductFilesSummary

TProductFileSummary* TProductFilesSummary::Add(std::wstring fileName) {
  FList.push_back(std::make_unique<TProductFileSummary>(std::move(fileName)));
  return FList.back().get();
}

void TProductFilesSummary::Sort() {
  // FfSorted makes the sort run at most once; with fewer than two files nothing is reordered and
  // FfSorted stays false.
  if (FfSorted || Count() < 2) return;
  // A file only ever moves ahead of names that compare strictly higher, so the order that
  // results is the stable one.
  std::stable_sort(FList.begin(), FList.end(), [](const auto& a, const auto& b) {
    return CompareTextAscii(a->FileName(), b->FileName()) < 0;
  });
  FfSorted = true;
}

// ---- TProductSummary

std::wstring TProductSummary::GetProductVersion(bool includeVersionStr, bool allDigits) const {
  if (allDigits) return VersionToString(FvProductVersion, includeVersionStr);
  return VersionPartsToString(FvProductVersion, includeVersionStr, FbProductVersionDigits, L'.');
}

std::wstring TProductSummary::GetAppVersion(bool includeVersionStr) const {
  const std::wstring text = VersionToString(FvMainAppVersion, includeVersionStr);
  return includeVersionStr ? L"Application " + text : text;
}

bool TProductSummary::AppDefined() const { return FfMainAppDefined && IsValidVersion(FvMainAppVersion); }

std::wstring TProductSummary::GetInstallLanguage(bool includeLabel) const {
  return includeLabel ? L"Installed Language: " + FsLanguage : FsLanguage;
}

// ---- TRegistrySummary

namespace {

std::wstring KeyIndexText(std::wstring_view keyName) {
  std::wstring text(keyName);
  for (wchar_t& c : text) {
    // Only ASCII a to z are upper-cased, matching the ASCII-only case rule of the other lookups;
    // "Software\x" becomes "SOFTWARE\X", and other characters are compared as they are.
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

}  // namespace

TRegistryKeySummary* TRegistrySummary::FindKey(std::wstring_view keyName) const {
  // A count that differs from the last indexed one means records came in through the base list
  // rather than Add, so the whole index is rebuilt; emplace keeps the first of two equal paths, so
  // the earliest record wins.
  if (FnIndexedCount != Count()) {
    FKeyIndex.clear();
    for (int i = 0; i < Count(); ++i) {
      if (TRegistryKeySummary* key = GetKeyItem(i)) FKeyIndex.emplace(KeyIndexText(key->KeyName()), key);
    }
    FnIndexedCount = Count();
  }
  const auto it = FKeyIndex.find(KeyIndexText(keyName));
  return it == FKeyIndex.end() ? nullptr : it->second;
}

bool TRegistrySummary::Exists(std::wstring_view keyName) const { return FindKey(keyName) != nullptr; }

TRegistryKeySummary* TRegistrySummary::Add(std::wstring_view keyName) {
  // A path differing only in ASCII case returns the record already held, so Add never makes a
  // second record for it.
  if (TRegistryKeySummary* existing = FindKey(keyName)) return existing;
  auto item = std::make_unique<TRegistryKeySummary>(std::wstring(keyName));
  TRegistryKeySummary* raw = item.get();
  // When the base list refuses the record, the index is left untouched.
  if (!TListObject::Add(std::move(item))) return nullptr;
  FKeyIndex.emplace(KeyIndexText(raw->KeyName()), raw);
  // Keeping the count in step with the index stops the next FindKey from rebuilding it.
  ++FnIndexedCount;
  return raw;
}

TRegistryKeySummary* TRegistrySummary::FindByPrefix(std::wstring_view keyPath) const {
  for (int i = 0; i < Count(); ++i) {
    TRegistryKeySummary* key = GetKeyItem(i);
    // substr clamps to keyPath's length, so a key name longer than keyPath never matches, while an
    // empty key name matches every path.
    if (key && keyPath.substr(0, key->KeyName().size()) == key->KeyName()) return key;
  }
  return nullptr;
}

TRegistryKeySummary* TRegistrySummary::FindByPathPrefix(std::wstring_view keyPath) const {
  for (int i = 0; i < Count(); ++i) {
    TRegistryKeySummary* key = GetKeyItem(i);
    if (!key) continue;
    const std::wstring& name = key->KeyName();
    if (name.empty() || keyPath.substr(0, name.size()) != name) continue;
    // "A\B" matches "A\B\C\" because a delimiter follows at position 3, but not "A\BC\". "A\B"
    // also does not match "A\B" itself, since nothing follows the prefix and the name does not end
    // with a delimiter.
    if (name.back() == L'\\' || (keyPath.size() > name.size() && keyPath[name.size()] == L'\\')) return key;
  }
  return nullptr;
}

// ---- TSummary

TSummaryData* TSummary::GetItem(int index) const {
  return index >= 0 && index < Count() ? FList[static_cast<size_t>(index)].get() : nullptr;
}

TSummaryData* TSummary::Add(TSummaryType type) {
  std::unique_ptr<TSummaryData> item;
  // No default case: a value outside the enumeration leaves item empty, and Add then returns null.
  switch (type) {
    case sumAdancedData: item = std::make_unique<TAdvancedDataSummary>(); break;
    case sumFile: item = std::make_unique<TFileSummary>(); break;
    case sumDriver: item = std::make_unique<TDriverSummary>(); break;
    case sumProduct: item = std::make_unique<TProductSummary>(); break;
    case sumRegistry: item = std::make_unique<TRegistrySummary>(); break;
    case sumSystem: item = std::make_unique<TSystemSummary>(); break;
  }
  if (!item) return nullptr;
  FList.push_back(std::move(item));
  // Indexing FByType by type is in range here, because only the enumeration's values produce a
  // record.
  FByType[type].push_back(FList.back().get());
  return FList.back().get();
}

TSummaryData* TSummary::Find(TSummaryType type, std::wstring_view name) const {
  for (const auto& item : FList) {
    if (item->Type() == type && SameTextAscii(item->Name(), name)) return item.get();
  }
  return nullptr;
}

TSummaryData* TSummary::Find(TSummaryType type, std::wstring_view name, std::wstring_view subName) const {
  for (const auto& item : FList) {
    if (item->Type() == type && SameTextAscii(item->Name(), name) && SameTextAscii(item->SubName(), subName)) {
      return item.get();
    }
  }
  return nullptr;
}

int TSummary::GetCountOf(TSummaryType type) const {
  // A type value past the array reads as a count of 0 instead of indexing out of range.
  return type < FByType.size() ? static_cast<int>(FByType[type].size()) : 0;
}

TSummaryData* TSummary::ItemOf(TSummaryType type, int index) const {
  if (type >= FByType.size() || index < 0 || static_cast<size_t>(index) >= FByType[type].size()) return nullptr;
  return FByType[type][static_cast<size_t>(index)];
}

TFileSummary* TSummary::GetFileItem(int index) const { return static_cast<TFileSummary*>(ItemOf(sumFile, index)); }
TDriverSummary* TSummary::GetDriverItem(int index) const {
  return static_cast<TDriverSummary*>(ItemOf(sumDriver, index));
}
TProductSummary* TSummary::GetProductItem(int index) const {
  return static_cast<TProductSummary*>(ItemOf(sumProduct, index));
}
TRegistrySummary* TSummary::GetRegistryItem(int index) const {
  return static_cast<TRegistrySummary*>(ItemOf(sumRegistry, index));
}
TSystemSummary* TSummary::GetSystemItem(int index) const {
  return static_cast<TSystemSummary*>(ItemOf(sumSystem, index));
}
TAdvancedDataSummary* TSummary::AdvancedItem() const {
  // Of several advanced records, the first one added is returned.
  return static_cast<TAdvancedDataSummary*>(ItemOf(sumAdancedData, 0));
}

void TSummary::Clear() {
  // The per-kind lists are emptied first, so that they never hold pointers to freed records.
  // Popping from the back then frees the last record first.
  for (auto& list : FByType) list.clear();
  while (!FList.empty()) FList.pop_back();
}

}  // namespace nalo
