#pragma once
// TBlockList: an owning list whose items never move. Items are built in place, the first
// kInlineCount inside the list object itself and the rest in heap blocks of kBlockCount items
// each, so that adding never invalidates a pointer or reference to an item and a large list
// costs one allocation per block instead of one per item. Portable.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace nalo {

template <typename T, size_t kBlockCount, size_t kInlineCount = 0>
class TBlockList {
  static_assert(kBlockCount > 0, "a block holds at least one item");

 public:
  TBlockList() = default;
  // Items point into the list (and it may hold them inline): it is neither copied nor moved.
  TBlockList(const TBlockList&) = delete;
  TBlockList& operator=(const TBlockList&) = delete;
  ~TBlockList() { Clear(); }

  size_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }

  // The item at index, which must lie below Count.
  T& operator[](size_t index) { return *Slot(index); }
  const T& operator[](size_t index) const { return *const_cast<TBlockList*>(this)->Slot(index); }
  T& Back() { return (*this)[count_ - 1]; }

  // Visits the items in order: for (T& item : list).
  template <typename List, typename Item>
  class Iterator {
   public:
    Iterator(List* list, size_t index) : list_(list), index_(index) {}
    Item& operator*() const { return (*list_)[index_]; }
    Item* operator->() const { return &(*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    List* list_;
    size_t index_;
  };
  Iterator<TBlockList, T> begin() { return {this, 0}; }
  Iterator<TBlockList, T> end() { return {this, count_}; }
  Iterator<const TBlockList, const T> begin() const { return {this, 0}; }
  Iterator<const TBlockList, const T> end() const { return {this, count_}; }

  // Builds a new item at the end and returns it. When the constructor throws, the list stays
  // as it was.
  template <typename... Args>
  T& Emplace(Args&&... args) {
    if (count_ >= kInlineCount && (count_ - kInlineCount) / kBlockCount >= blocks_.size()) {
      blocks_.push_back(std::make_unique_for_overwrite<Block>());  // raw storage: nothing to clear
    }
    T* item = ::new (static_cast<void*>(Raw(count_))) T(std::forward<Args>(args)...);
    ++count_;
    return *item;
  }

  // Room in the block table for count items in all, so that adding them does not grow it.
  void Reserve(size_t count) {
    if (count > kInlineCount) blocks_.reserve((count - kInlineCount + kBlockCount - 1) / kBlockCount);
  }

  // Destroys the items from the last to the first and frees the blocks.
  void Clear() {
    while (count_ > 0) {
      --count_;
      Slot(count_)->~T();
    }
    blocks_.clear();
  }

 private:
  struct Block {
    alignas(T) std::byte bytes[sizeof(T) * kBlockCount];
  };
  struct NoInline {};
  struct Inline {
    alignas(T) std::byte bytes[sizeof(T) * (kInlineCount == 0 ? 1 : kInlineCount)];
  };

  std::byte* Raw(size_t index) {
    if (index < kInlineCount) {
      if constexpr (kInlineCount > 0) return inline_.bytes + index * sizeof(T);
    }
    const size_t rest = index - kInlineCount;
    return blocks_[rest / kBlockCount]->bytes + (rest % kBlockCount) * sizeof(T);
  }
  T* Slot(size_t index) { return std::launder(reinterpret_cast<T*>(Raw(index))); }

  [[no_unique_address]] std::conditional_t<kInlineCount == 0, NoInline, Inline> inline_;
  size_t count_ = 0;
  std::vector<std::unique_ptr<Block>> blocks_;
};

}  // namespace nalo
