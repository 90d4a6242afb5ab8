#pragma once
// Owning list of objects: base of the search-data lists and of several result lists.
#include <cstddef>
#include <memory>
#include <vector>

namespace nalo {

// Root of everything a TListObject can hold; the list frees its items through this.
class TObject {
 public:
  virtual ~TObject() = default;
};

class TListObject {
 public:
  TListObject() = default;
  TListObject(const TListObject&) = delete;
  TListObject& operator=(const TListObject&) = delete;
  virtual ~TListObject() { Clear(); }

  int Count() const { return static_cast<int>(items_.size()); }
  // The object at Index, nullptr when Index lies outside 0..Count-1. The list keeps it.
  TObject* GetItem(int Index) const;
  // Appends and takes ownership; false (nothing stored) for an empty pointer.
  bool Add(std::unique_ptr<TObject> Item);
  // Frees the objects from the last to the first.
  void Clear();

  // GetItem cast to the derived type the subclass stores; nullptr when out of range or of another type.
  template <typename T>
  T* GetItemAs(int Index) const {
    return dynamic_cast<T*>(GetItem(Index));
  }

 private:
  std::vector<std::unique_ptr<TObject>> items_;
};

}  // namespace nalo
