#include "core/text_pool.h"

#include <algorithm>
#include <string>

#include "core/text.h"

namespace nalo {

namespace {

constexpr size_t kBlockCount = 8192;  // characters; a text above a quarter of it gets a block of its own

}  // namespace

wchar_t* TTextPool::Take(size_t count) {
  if (count > kBlockCount / 4) {
    // Kept beside the current block, whose rest stays in use.
    blocks_.push_back(std::make_unique_for_overwrite<wchar_t[]>(count));
    return blocks_.back().get();
  }
  if (count > left_) {
    blocks_.push_back(std::make_unique_for_overwrite<wchar_t[]>(kBlockCount));
    free_ = blocks_.back().get();
    left_ = kBlockCount;
  }
  wchar_t* out = free_;
  free_ += count;
  left_ -= count;
  return out;
}

std::wstring_view TTextPool::Store(std::wstring_view text) {
  if (text.empty()) return {};
  wchar_t* out = Take(text.size());
  std::copy(text.begin(), text.end(), out);
  return {out, text.size()};
}

std::wstring_view TTextPool::StoreUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // Widened straight into the pool while checking for plain ASCII, by far the most common
  // text; anything else is converted as a whole into the same room (Utf8ToWide never gives
  // more characters than it reads bytes).
  wchar_t* out = Take(utf8.size());
  unsigned char bits = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    bits |= c;
    out[i] = static_cast<wchar_t>(c);
  }
  if (bits < 0x80) return {out, utf8.size()};
  const std::wstring wide = Utf8ToWide(utf8);
  if (wide.size() > utf8.size()) return Store(wide);
  std::copy(wide.begin(), wide.end(), out);
  return {out, wide.size()};
}

void TTextPool::Clear() {
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
}

}  // namespace nalo
