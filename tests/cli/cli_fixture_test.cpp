// Analysis files that NaloZerArezCli analyze wrote under Wine (two runs over drive N:, the
// firmware file replaced by a newer one in between) stay readable wherever the tool runs.
#include <gtest/gtest.h>

#include "cli/cli_test_util.h"

namespace nalo {
namespace {

using test::Contains;
using test::RunCliCaptured;
using test::SourcePath;

TEST(CliFixtures, FilesWrittenUnderWineVerify) {
  for (const char* name : {"tests/cli/fixtures/wine_first.xml", "tests/cli/fixtures/wine_second.xml"}) {
    SCOPED_TRACE(name);
    const test::CliRun run = RunCliCaptured({L"verify", SourcePath(name)});
    EXPECT_EQ(run.code, kCliExitOk) << WideToUtf8(run.out + run.err);
    EXPECT_TRUE(Contains(run.out, L"Checksum: OK\nAdvanced data: none\nResult: OK\n"));
  }
}

TEST(CliFixtures, ShowAndDiffJudgeTheReplacedFirmware) {
  const std::wstring definition = SourcePath("src/app/res/Data.def");
  const test::CliRun show = RunCliCaptured({L"show", SourcePath("tests/cli/fixtures/wine_first.xml"), L"--definition", definition});
  EXPECT_EQ(show.code, kCliExitOk) << WideToUtf8(show.err);
  EXPECT_TRUE(Contains(show.out, L"Settings:           Features=1  Platform=64-bit  Drives=N  System=  QuickSearch=0\n"));
  EXPECT_TRUE(Contains(show.out, L"Files: 2\n  N:\\Site\\Firmware\\canusb_fw.bin\n      Version 3.4.0.001, Date 2026-12-13, "
                                 L"Size 25 Bytes, Platform ---\n"))
      << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"      Status: The current version is outdated\n"));

  const test::CliRun diff = RunCliCaptured({L"diff", SourcePath("tests/cli/fixtures/wine_first.xml"),
                                            SourcePath("tests/cli/fixtures/wine_second.xml"), L"--definition", definition});
  EXPECT_EQ(diff.code, kCliExitOk);
  EXPECT_TRUE(Contains(diff.out, L"Files\n  ~ N:\\Site\\Firmware\\canusb_fw.bin: Version 3.4.0.001 -> 3.5.0.007; Status: "
                                 L"The current version is outdated -> The current and latest versions are identical\n\n"
                                 L"1 difference.\n"))
      << WideToUtf8(diff.out);
}

}  // namespace
}  // namespace nalo
