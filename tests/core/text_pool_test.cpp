#include "core/text_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"

namespace nalo {
namespace {

// Many texts of every size, short ones filling blocks and long ones beside them: each view
// keeps its own text while the pool grows.
TEST(TextPool, StoredTextsStayIntactWhileThePoolGrows) {
  TTextPool pool;
  std::vector<std::wstring> texts;
  std::vector<std::wstring_view> views;
  for (int i = 0; i < 3000; ++i) {
    std::wstring text = L"name" + std::to_wstring(i);
    if (i % 97 == 0) text.append(static_cast<size_t>(i * 7 % 9000), static_cast<wchar_t>(L'a' + i % 26));
    if (i % 5 == 0) text += L"\u00fc\u20ac";  // fewer characters than UTF-8 bytes
    texts.push_back(text);
    views.push_back(i % 2 ? pool.Store(text) : pool.StoreUtf8(WideToUtf8(text)));
    texts.back() += L"-changed";  // the pool holds a copy
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(texts[i].substr(0, texts[i].size() - 8), views[i]) << i;
  }
}

TEST(TextPool, Utf8IsConvertedAsEverywhereElseAndEmptyTextsTakeNoRoom) {
  TTextPool pool;
  const std::string cases[] = {"plain.dll", "Gr\xc3\xbc\xc3\x9f" "e", "\xe2\x82\xac", "bad \xff byte", ""};
  for (const std::string& utf8 : cases) EXPECT_EQ(Utf8ToWide(utf8), pool.StoreUtf8(utf8)) << utf8;
  EXPECT_TRUE(pool.Store(L"").empty());
  EXPECT_TRUE(pool.StoreUtf8("").empty());
  pool.Clear();
  EXPECT_EQ(L"again", pool.Store(L"again"));
}

}  // namespace
}  // namespace nalo
