// Analysis files that NaloZerArezCli analyze wrote under Wine (two runs over drive N:, the
// firmware file replaced by a newer one in between) stay readable wherever the tool runs.
#include <gtest/gtest.h>

#include "cli/cli_system_records.h"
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


// Two runs of "analyze --features drivers,registry" under Wine (64-bit prefix): the CAN-USB
// driver installed from nwcanusb.inf, keys and values of the shipped definition in both views
// of HKEY_LOCAL_MACHINE and in HKEY_CURRENT_USER; before the second run the driver's system file
// was removed, a value changed, another removed and a key added.
TEST(CliFixtures, DriverAndRegistrySectionsReadBack) {
  const std::wstring definition = SourcePath("src/app/res/Data.def");
  const std::wstring first = SourcePath("tests/cli/fixtures/wine_drivers_registry_first.xml");
  const std::wstring second = SourcePath("tests/cli/fixtures/wine_drivers_registry_second.xml");
  for (const std::wstring& file : {first, second}) {
    const test::CliRun run = RunCliCaptured({L"verify", file});
    EXPECT_EQ(run.code, kCliExitOk) << WideToUtf8(run.out + run.err);
  }
  const test::CliRun show = RunCliCaptured({L"show", first, L"--definition", definition});
  EXPECT_EQ(show.code, kCliExitOk) << WideToUtf8(show.err);
  EXPECT_TRUE(Contains(show.out, L"Drivers: 1\n  Nalowerk CAN-USB Interface (INF nwcanusb.inf)\n"
                                 L"      C:\\windows\\system32\\drivers\\nwcanusb.sys\n"
                                 L"      Version 2.0.0.001, Date 2026-12-13, Size 4.106.809 Bytes\n"
                                 L"      OEM C:\\windows\\inf\\nwcanusb.inf\n"
                                 L"      Status: The current version is outdated\n"))
      << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"Registry\n  HKEY_LOCAL_MACHINE\n    Software\\WOW6432Node\\Nalowerk\\Canovi2\\Dev1\n"
                                 L"    SOFTWARE\\Nalowerk\\Canovi2\\\n      nwcan = 4.2.0.118\n"
                                 L"  HKEY_CURRENT_USER\n    Software\\Nalowerk\\LINovi Configurator\n"
                                 L"      InstallPath = C:\\Program Files\\Nalowerk\\LINovi\n      ComPort = 3\n"
                                 L"    Software\\Nalowerk\n"))
      << WideToUtf8(show.out);

  const test::CliRun diff = RunCliCaptured({L"diff", first, second, L"--definition", definition});
  EXPECT_EQ(diff.code, kCliExitOk);
  EXPECT_TRUE(Contains(diff.out,
                       L"Drivers\n  ~ Nalowerk CAN-USB Interface (INF nwcanusb.inf): Version 2.0.0.001 -> ---; Status: "
                       L"The current version is outdated -> Device driver file 'nwcanusb.sys' not found\n"
                       L"Registry\n"
                       L"  - HKEY_CURRENT_USER\\Software\\Nalowerk\\LINovi Configurator: InstallPath = "
                       L"C:\\Program Files\\Nalowerk\\LINovi\n"
                       L"  - HKEY_CURRENT_USER\\Software\\Nalowerk\\LINovi Configurator: ComPort = 3\n"
                       L"  + HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Nalowerk\\Canovi2\\Dev2\n"
                       L"  + HKEY_CURRENT_USER\\Software\\Nalowerk\\LINovi Configurator: InstallPath = D:\\LINovi\n"
                       L"\n5 differences.\n"))
      << WideToUtf8(diff.out);
}

// "analyze --features system" under Wine (cli_system_win_test) with three CAN-USB interfaces
// on the CAN simulator driver, two LIN-USB interfaces of the LIN library stand-in, the maker's
// service and one of the definition's libraries in a PATH directory.
TEST(CliFixtures, SystemAnalysisWithTheMakersInterfacesReadsBack) {
  const std::wstring file = SourcePath("tests/cli/fixtures/wine_system_devices.xml");
  const test::CliRun verify = RunCliCaptured({L"verify", file});
  EXPECT_EQ(verify.code, kCliExitOk) << WideToUtf8(verify.out + verify.err);
  EXPECT_TRUE(Contains(verify.out, std::wstring(L"Checksum: OK\n") + test::kSystemDeviceRecords + L"Result: OK\n"))
      << WideToUtf8(verify.out);
  const test::CliRun show = RunCliCaptured({L"show", file});
  EXPECT_EQ(show.code, kCliExitOk) << WideToUtf8(show.err);
  EXPECT_TRUE(Contains(show.out, L"  Nalowerk_Services\n    JLIN_Manager_Service\n      Nalowerk Test GmbH\n"
                                 L"      Service version: 5.4.0.012\n      Start Type: Demand\n"
                                 L"      The service is not running.\n  PATH_Environment_Variable\n    C:\\users\\"))
      << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"\\JLinApi.dll (Version: 5.4.0.012)\n"));
}

}  // namespace
}  // namespace nalo
