/*
 * Checks that FormatAnalysisFileName puts "Analysis YYYY-MM-DD HH-MM-SSZ.xml" into the folder. It
 * adds a backslash when the folder lacks one, keeps UNC prefixes, and returns an empty name for an
 * empty folder.
 */
#include "platform_logic/analysis_file_name.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(FormatAnalysisFileName, FolderAndLocalTime) {
  struct Case {
    std::wstring folder;
    LocalDateTime time;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"C:\\Users\\Ann\\Documents\\", {2024, 3, 1, 14, 5, 9},
       L"C:\\Users\\Ann\\Documents\\Analysis 2024-03-01 14-05-09Z.xml"},
      {L"D:\\", {1999, 12, 31, 23, 59, 59}, L"D:\\Analysis 1999-12-31 23-59-59Z.xml"},
      {L"E:\\Out", {2026, 1, 2, 0, 0, 0}, L"E:\\Out\\Analysis 2026-01-02 00-00-00Z.xml"},  // separator added
      {L"\\\\server\\share\\", {2030, 10, 10, 9, 8, 7}, L"\\\\server\\share\\Analysis 2030-10-10 09-08-07Z.xml"},
      {L"", {2024, 3, 1, 14, 5, 9}, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FormatAnalysisFileName(c.folder, c.time)) << c.folder;
}

TEST(FormatAnalysisFileName, OddFieldsStillGiveAName) {
  // Fields are printed as signed numbers with no range check. The minimum int prints in full, and
  // the month -1 gives "-1", where the minus sign takes the place of the padding zero.
  const std::wstring name = FormatAnalysisFileName(L"C:\\", {-2147483647 - 1, -1, 2147483647, 99, 100, -5});
  EXPECT_EQ(L"C:\\Analysis -2147483648--1-2147483647 99-100--5Z.xml", name);
}

}  // namespace
}  // namespace nalo
