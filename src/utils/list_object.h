#pragma once
// An owning list of objects. Portable: no Windows header.
#include <memory>
#include <utility>
#include <vector>

namespace nalo {

template <class T>
class TListObject {
 public:
  TListObject() = default;
  virtual ~TListObject() { Clear(); }
  TListObject(const TListObject&) = delete;
  TListObject& operator=(const TListObject&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // None for an index outside 0..Count-1.
  T* GetItem(int index) const {
    return index >= 0 && index < Count() ? FList[static_cast<size_t>(index)].get() : nullptr;
  }
  // Takes the item over; false (item freed) for none.
  bool Add(std::unique_ptr<T> item) {
    if (!item) return false;
    FList.push_back(std::move(item));
    return true;
  }
  // Frees the objects from the last to the first.
  void Clear() {
    while (!FList.empty()) FList.pop_back();
  }

 protected:
  std::vector<std::unique_ptr<T>> FList;
};

}  // namespace nalo
