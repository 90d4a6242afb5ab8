#pragma once
// TTextPool: wide texts stored back to back in blocks that the pool owns. For many small texts
// that all live as long as one owner (the names of a loaded definition): one allocation per
// block instead of one per text. Portable.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace nalo {

class TTextPool {
 public:
  TTextPool() = default;
  TTextPool(const TTextPool&) = delete;
  TTextPool& operator=(const TTextPool&) = delete;

  // A copy of text in the pool; the view stays valid until Clear or the pool goes. An empty
  // text takes no room.
  std::wstring_view Store(std::wstring_view text);
  // The same for UTF-8 (as Utf8ToWide converts it); plain ASCII is widened straight into
  // the pool.
  std::wstring_view StoreUtf8(std::string_view utf8);
  // Frees every text at once.
  void Clear();

 private:
  // Room for count characters, in the current block when it has enough left.
  wchar_t* Take(size_t count);

  std::vector<std::unique_ptr<wchar_t[]>> blocks_;
  wchar_t* free_ = nullptr;
  size_t left_ = 0;
};

}  // namespace nalo
