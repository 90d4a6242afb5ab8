/*
 * Checks how JoinPath and WithTrailingDelimiter place the path delimiter. No delimiter is added
 * after an empty folder or after one that already ends in a backslash or slash, on any platform,
 * and exactly one is added otherwise.
 */
#include "core/file_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace nalo {
namespace {

TEST(FilePathTest, JoinAddsOneDelimiterOnlyWhereNeeded) {
  struct Case {
    std::wstring_view folder;
    std::wstring_view joined;
  };
  // The expected texts are built from kPathDelimiter, so the same test holds whatever delimiter
  // the platform uses.
  const std::wstring delimiter(1, kPathDelimiter);
  for (const Case& c : {Case{L"", L"a.dll"}, Case{L"C:\\dir\\", L"C:\\dir\\a.dll"}, Case{L"/tmp/", L"/tmp/a.dll"}}) {
    EXPECT_EQ(JoinPath(c.folder, L"a.dll"), c.joined);
  }
  EXPECT_EQ(JoinPath(L"dir", L"a.dll"), L"dir" + delimiter + L"a.dll");
  // A third argument replaces the platform delimiter, so this expectation is the same everywhere.
  EXPECT_EQ(JoinPath(L"dir", L"a.dll", L'\\'), L"dir\\a.dll");
  EXPECT_EQ(WithTrailingDelimiter(L"dir"), L"dir" + delimiter);
  EXPECT_EQ(WithTrailingDelimiter(L""), L"");
}

}  // namespace
}  // namespace nalo
