/*
 * Keeps the driver entries in the order they were added and finds one by the name its INF file was
 * delivered under.
 */
#include "scanners/driver_search.h"

#include <memory>
#include <utility>

#include "results/summary.h"

namespace nalo {

void TDriverSearchData::Add(std::wstring name, std::wstring sysName, std::wstring infName) {
  auto item = std::make_unique<TDriverSearchItem>();
  item->FsName = std::move(name);
  item->FsSysName = std::move(sysName);
  item->FsInfName = std::move(infName);
  (void)TListObject::Add(std::move(item));
}

TDriverSearchItem* TDriverSearchData::FindByInfName(std::wstring_view infName) const {
  // Entries with an empty FsInfName therefore never match.
  if (infName.empty()) return nullptr;
  for (int i = 0; i < Count(); ++i) {
    TDriverSearchItem* item = GetSearchItem(i);
    // Null items are skipped; when names repeat, the first entry wins.
    if (item && SameTextAscii(item->FsInfName, infName)) return item;
  }
  return nullptr;
}

}  // namespace nalo
