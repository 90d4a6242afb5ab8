#include "core/list_object.h"

namespace nalo {

TObject* TListObject::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return items_[static_cast<size_t>(Index)].get();
}

bool TListObject::Add(std::unique_ptr<TObject> Item) {
  if (!Item) return false;
  items_.push_back(std::move(Item));
  return true;
}

void TListObject::Clear() {
  // Later items may refer to earlier ones: free in reverse order of insertion.
  while (!items_.empty()) items_.pop_back();
}

}  // namespace nalo
