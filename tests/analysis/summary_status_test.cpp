// Judging file, driver and product results against a loaded definition.
#include "analysis/summary_status.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "definitions/definition_test_util.h"

namespace nalo {
namespace {

const char* const kSections = R"(<Platforms>
    <Platform Id="1" Name="x86">32-bit (x86)</Platform>
    <Platform Id="2" Name="x64">64-bit (x64)</Platform>
    <Platform Id="5" Name="ARM64">64-bit (ARM64)</Platform>
  </Platforms>
  <Files>
    <File Id="1" Name="nwcan32.dll" Version="5.1.0.10" OtherVersions="4.4.0.2" Platform="1">CAN library (32-bit)</File>
    <File Id="2" Name="nwcan64.dll" Version="5.1.0.10" Platform="2">CAN library (64-bit)</File>
    <File Id="3" Name="NwLinApi.dll" Version="3.2.1.4" Platform="1">LIN library (32-bit)</File>
    <File Id="4" Name="NwLinApi.dll" Version="3.3.0.1" Platform="2">LIN library (64-bit)</File>
    <File Id="5" Name="CanoviMon.exe" Version="6.0.2.311" OtherVersions="5.8.1.240" Platform="1">Monitor</File>
    <File Id="6" Name="ReadMe.txt">Read me</File>
    <File Id="7" Name="nwcanusb.sys" Version="4.2.0.118" Platform="2">CAN-USB driver</File>
    <File Id="8" Name="nwcanusb.inf" Version="4.2.0.118">CAN-USB driver setup</File>
    <File Id="9" Name="nwcanarm64.dll" Version="5.1.0.10" Platform="5">CAN library (ARM64)</File>
  </Files>
  <Drivers>
    <Driver File="7" InfFile="8" Version="4.2.0.118">Nalowerk CAN-USB Interface</Driver>
  </Drivers>
  <Products>
    <Product Program="0" Version="5.1.0.10" Files="1,2">Nalowerk CAN API</Product>
    <Product Program="5" Version="6.0.2.311" Files="5">CANovi Monitor</Product>
  </Products>
)";

// Google Test builds a fresh fixture for each test, so every test starts from a newly loaded
// definition, and a test that clears definition_.Loaded affects no other.
class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring message;
    // An ASSERT in SetUp stops the test before its body runs; the loader's message is wide, so it
    // is converted to UTF-8 for the failure output.
    ASSERT_TRUE(test::LoadText(test::DefinitionXml(kSections), definition_, message)) << WideToUtf8(message);
    // The status functions read this flag, so it is checked apart from the load call's result.
    ASSERT_TRUE(definition_.Loaded);
  }

  TDefinitionData definition_;
};

// One row of FileResults: platform is the target-platform text the file reports, os is the system
// under which the folder check runs, and expected is the status code (1 newer, 0 same or no
// verdict, -1 outdated, -2 current version unknown, -3 latest unknown, -4 platform folder
// mismatch, as StatusText words them).
struct FileCase {
  const wchar_t* name;
  const wchar_t* path;
  const wchar_t* platform;
  TVersion version;
  TOSPlatform os;
  int expected;
};

TEST_F(StatusTest, FileResults) {
  const TVersion none = EmptyVersion;
  // A folder outside System32 and SysWOW64, so the platform folder check never changes these
  // cases.
  const wchar_t* const tools = L"C:\\Program Files (x86)\\Nalowerk\\CANovi\\";
  const FileCase cases[] = {
      {L"CanoviMon.exe", tools, L"x86", {6, 0, 2, 311}, op64Bit, 0},
      {L"CanoviMon.exe", tools, L"x86", {6, 0, 2, 400}, op64Bit, 1},
      {L"CanoviMon.exe", tools, L"x86", {6, 0, 1, 999}, op64Bit, -1},
      // Compared with the latest version of the same main version.
      {L"CanoviMon.exe", tools, L"x86", {5, 8, 1, 240}, op64Bit, 0},
      {L"canovimon.EXE", tools, L"x86", {5, 8, 0, 1}, op64Bit, -1},
      {L"CanoviMon.exe", tools, L"x86", {7, 0, 0, 0}, op64Bit, -3},
      {L"CanoviMon.exe", tools, L"x86", none, op64Bit, -2},
      {L"CanoviMon.exe", tools, L"x86", {6, -1, 2, 311}, op64Bit, -2},
      // An entry without versions gives no verdict on an unknown version.
      {L"ReadMe.txt", tools, L"---", none, op64Bit, 0},
      {L"ReadMe.txt", tools, L"---", {1, 0, 0, 0}, op64Bit, -3},
      {L"Unlisted.dll", tools, L"x86", {1, 0, 0, 0}, op64Bit, 0},
      // The entry of the file's own platform, else the first of the name.
      {L"NwLinApi.dll", tools, L"x64", {3, 3, 0, 1}, op64Bit, 0},
      {L"NwLinApi.dll", tools, L"x86", {3, 3, 0, 1}, op64Bit, 1},
      {L"NwLinApi.dll", tools, L"---", {3, 3, 0, 1}, op64Bit, 1},
      {L"NwLinApi.dll", tools, L"Any CPU", {3, 2, 1, 4}, op64Bit, 0},
      // A maker library in the wrong system folder.
      {L"nwcan32.dll", L"C:\\Windows\\System32\\", L"x86", {5, 1, 0, 10}, op64Bit, -4},
      {L"NWCAN32.DLL", L"C:\\WINDOWS\\system32\\", L"x86", {5, 1, 0, 10}, op64Bit, -4},
      {L"nwcan32.dll", L"C:\\Windows\\SysWOW64\\", L"x86", {5, 1, 0, 10}, op64Bit, 0},
      {L"nwcan32.dll", L"C:\\Windows\\System32\\", L"x86", {5, 1, 0, 10}, op32Bit, 0},
      {L"nwcan32.dll", L"C:\\Windows\\System32\\", L"x86", {4, 4, 0, 1}, op32Bit, -1},
      {L"nwcan64.dll", L"C:\\Windows\\SysWOW64\\", L"x64", {5, 1, 0, 10}, op64Bit, -4},
      {L"nwcan64.dll", L"C:\\Windows\\System32\\", L"x64", {5, 1, 0, 10}, op64Bit, 0},
      {L"nwcanarm64.dll", L"C:\\Windows\\System32\\", L"ARM64", {5, 1, 0, 11}, op64BitARM, 1},
      {L"nwcanarm64.dll", L"C:\\Windows\\System32\\", L"ARM64", {5, 1, 0, 11}, op64Bit, -4},
      // Unknown versions are told before the folder.
      {L"nwcan32.dll", L"C:\\Windows\\System32\\", L"x86", none, op64Bit, -2},
      {L"nwcan32.dll", L"C:\\Windows\\System32\\", L"x86", {6, 0, 0, 0}, op64Bit, -3},
  };
  // Each case builds a fresh summary so no field carries over from the previous row; the failure
  // output prints the version as the summary formats it.
  for (const FileCase& c : cases) {
    TFileSummary file;
    file.SetFileName(c.name);
    file.SetPath(c.path);
    file.SetTargetPlatform(c.platform);
    file.SetVersion(c.version);
    EXPECT_EQ(GetFileStatus(&definition_, file, c.os), c.expected)
        << WideToUtf8(c.name) << " " << WideToUtf8(c.path) << " " << WideToUtf8(file.GetVersion(false)) << " os "
        << c.os;
  }
}

TEST_F(StatusTest, FindDefinitionFileUsesThePlatformThenTheNameAlone) {
  TFileSummary file;
  file.SetFileName(L"nwlinapi.dll");
  file.SetTargetPlatform(L"x64");
  // The name lookup ignores letter case: lower-case nwlinapi.dll still finds the NwLinApi.dll
  // entries, x64 picks Id 4 and x86 picks Id 3.
  EXPECT_EQ(FindDefinitionFile(definition_, file)->ID(), 4);
  file.SetTargetPlatform(L"x86");
  EXPECT_EQ(FindDefinitionFile(definition_, file)->ID(), 3);
  // ARM64 is a platform of the definition, but no entry of that name has it.
  file.SetTargetPlatform(L"ARM64");
  EXPECT_EQ(FindDefinitionFile(definition_, file)->ID(), 3);
  file.SetFileName(L"missing.dll");
  // An unlisted name gives nullptr rather than any fallback entry.
  EXPECT_EQ(FindDefinitionFile(definition_, file), nullptr);
}

TEST_F(StatusTest, NoLoadedDefinitionGivesNoVerdict) {
  TFileSummary file;
  file.SetFileName(L"CanoviMon.exe");
  file.SetTargetPlatform(L"x86");
  file.SetVersion({1, 0, 0, 0});
  TDriverSummary driver;
  driver.SetSysName(TDriverSummary::NotFoundText(L"nwcanusb.sys"));
  TProductSummary product;
  product.SetName(L"Nalowerk CAN API");
  EXPECT_EQ(GetFileStatus(nullptr, file, op64Bit), 0);
  EXPECT_EQ(GetDriverStatus(nullptr, driver), 0);
  EXPECT_EQ(GetProductStatus(nullptr, product), 0);
  // The entries are still in place, so this shows that the flag alone, not the data, decides.
  definition_.Loaded = false;
  EXPECT_EQ(GetFileStatus(&definition_, file, op64Bit), 0);
  EXPECT_EQ(GetDriverStatus(&definition_, driver), 0);
  EXPECT_EQ(GetProductStatus(&definition_, product), 0);
}

TEST_F(StatusTest, DriverResults) {
  struct Case {
    std::wstring sysName;
    TVersion version;
    int expected;
  };
  const std::wstring path = L"C:\\Windows\\System32\\drivers\\";
  const Case cases[] = {
      {path + L"nwcanusb.sys", {4, 2, 0, 118}, 0},
      {path + L"NWCANUSB.SYS", {4, 2, 0, 119}, 1},
      {path + L"nwcanusb.sys", {3, 8, 0, 77}, -1},
      {path + L"nwcanusb.sys", EmptyVersion, -2},
      {path + L"nwother.sys", {4, 2, 0, 118}, -3},
      {TDriverSummary::NotFoundText(L"nwcanusb.sys"), EmptyVersion, -3},
  };
  for (const Case& c : cases) {
    TDriverSummary driver;
    // Every row keeps the definition's display name, so only the sys path and the version vary.
    driver.SetName(L"Nalowerk CAN-USB Interface");
    driver.SetSysName(c.sysName);
    driver.SetVersion(c.version);
    EXPECT_EQ(GetDriverStatus(&definition_, driver), c.expected) << WideToUtf8(c.sysName);
  }
}

TEST_F(StatusTest, ProductResults) {
  struct Case {
    const wchar_t* name;
    TVersion version;
    int expected;
  };
  const Case cases[] = {
      {L"Nalowerk CAN API", {5, 1, 0, 10}, 0},  {L"NALOWERK can api", {5, 1, 0, 9}, -1},
      {L"Nalowerk CAN API", {5, 2, 0, 0}, 1},   {L"Nalowerk CAN API", EmptyVersion, -2},
      {L"CANovi Monitor", {6, 0, 2, 311}, 0},   {L"Unknown Product", {1, 0, 0, 0}, 0},
      {L"Unknown Product", EmptyVersion, 0},
  };
  for (const Case& c : cases) {
    TProductSummary product;
    product.SetName(c.name);
    product.SetProductVersion(c.version);
    product.SetProductVersionDigits(2);  // the judgement uses all components
    EXPECT_EQ(GetProductStatus(&definition_, product), c.expected) << WideToUtf8(c.name);
  }
}

TEST_F(StatusTest, UnfoundDriverShowsItsNotFoundTextAsStatus) {
  TDriverSummary driver;
  driver.SetSysName(TDriverSummary::NotFoundText(L"nwcanusb.sys"));
  const int status = GetDriverStatus(&definition_, driver);
  EXPECT_EQ(status, -3);
  // For a driver at -3, StatusText returns the SysName itself, so the text built by NotFoundText
  // becomes the shown status.
  EXPECT_EQ(StatusText(status, driver), L"Device driver file 'nwcanusb.sys' not found");
}

// StatusText depends on the summary kind: at -3 a driver shows its SysName and a product shows
// nothing, -4 has text only for files, codes outside -4 to 1 give empty text, and a system summary
// gives empty text for every code listed here.
TEST(StatusTextTest, TextsByKind) {
  TFileSummary file;
  TDriverSummary driver;
  driver.SetSysName(L"C:\\Windows\\System32\\drivers\\x.sys");
  TProductSummary product;
  TSystemSummary system;
  struct Case {
    int code;
    const wchar_t* fileText;
    const wchar_t* driverText;
    const wchar_t* productText;
  };
  const Case cases[] = {
      {-2, L"The current version is invalid or unknown", L"The current version is invalid or unknown",
       L"The current version is invalid or unknown"},
      {-3, L"The latest version is unknown", L"C:\\Windows\\System32\\drivers\\x.sys", L""},
      {-4, L"The platform does not match", L"", L""},
      {-1, L"The current version is outdated", L"The current version is outdated", L"The current version is outdated"},
      {0, L"The current and latest versions are identical", L"The current and latest versions are identical",
       L"The current and latest versions are identical"},
      {1, L"The current version is newer than the latest version",
       L"The current version is newer than the latest version",
       L"The current version is newer than the latest version"},
      {2, L"", L"", L""},
      {-5, L"", L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StatusText(c.code, file), c.fileText) << c.code;
    EXPECT_EQ(StatusText(c.code, driver), c.driverText) << c.code;
    EXPECT_EQ(StatusText(c.code, product), c.productText) << c.code;
    EXPECT_EQ(StatusText(c.code, system), L"") << c.code;
  }
}

// One row of the folder check: passes tells whether a file of this platform may lie in this folder
// on this system.
struct FolderCase {
  TOSPlatform os;
  const wchar_t* path;
  TFilePlatform platform;
  bool passes;
};

TEST(PlatformFolderCheckTest, Table) {
  const wchar_t* const wow = L"C:\\Windows\\SysWOW64\\";
  const wchar_t* const sys = L"C:\\Windows\\System32\\";
  const wchar_t* const other = L"C:\\Program Files\\Nalowerk\\";
  // On a 64-bit x86 system, SysWOW64 takes x86 but not x64 or Any CPU, and System32 takes x64 but
  // not x86 or no platform. On ARM64, SysWOW64 takes x86 and ARM, and System32 takes the three
  // ARM64 kinds. On 32-bit systems, x64 fails in System32 on x86 and ARM fails there on ARM.
  // Unknown and out-of-range systems and any other folder pass, and another drive letter still
  // counts as the system folder.
  const FolderCase cases[] = {
      {op64Bit, wow, fpX86, true},
      {op64Bit, wow, fpX64, false},
      {op64Bit, wow, fpAnyCPU, false},
      {op64Bit, sys, fpX64, true},
      {op64Bit, sys, fpX86, false},
      {op64Bit, sys, fpNone, false},
      {op64Bit, other, fpX86, true},
      {op64Bit, other, fpX64, true},
      {op64BitARM, wow, fpX86, true},
      {op64BitARM, wow, fpARM, true},
      {op64BitARM, wow, fpX64, false},
      {op64BitARM, wow, fpARM64, false},
      {op64BitARM, sys, fpARM64, true},
      {op64BitARM, sys, fpARM64Compatible, true},
      {op64BitARM, sys, fpARM64X, true},
      {op64BitARM, sys, fpX64, false},
      {op64BitARM, sys, fpX86, false},
      {op64BitARM, other, fpX86, true},
      {op32Bit, wow, fpX64, true},
      {op32Bit, sys, fpX86, true},
      {op32Bit, sys, fpX64, false},
      {op32Bit, other, fpX64, true},
      {op32BitARM, wow, fpARM64, true},
      {op32BitARM, sys, fpX86, true},
      {op32BitARM, sys, fpARM, false},
      {opUnknown, sys, fpX64, true},
      {opUnknown, wow, fpX64, true},
      {static_cast<TOSPlatform>(9), sys, fpX86, true},
      // Folder endings: letter case ignored, the final delimiter optional, deeper folders elsewhere.
      {op64Bit, L"D:\\WINDOWS\\SYSTEM32\\", fpX86, false},
      {op64Bit, L"C:\\Windows\\System32", fpX86, false},
      {op64Bit, L"C:\\Windows\\System32\\drivers\\", fpX86, true},
      {op64Bit, L"C:\\Windows\\System\\", fpX86, true},
      {op64Bit, L"", fpX86, true},
  };
  // Every row checks nwcan32.dll, a listed library, so the folder rules apply instead of the pass
  // given to other names.
  for (const FolderCase& c : cases) {
    EXPECT_EQ(PassesPlatformFolderCheck(L"nwcan32.dll", c.path, c.platform, c.os), c.passes)
        << "os " << c.os << " " << WideToUtf8(c.path) << " platform " << static_cast<int>(c.platform);
  }
}

TEST(PlatformFolderCheckTest, OnlyTheMakersLibrariesAreChecked) {
  // The list holds 12 names. Each one, upper-cased, is recognised and fails the System32 check for
  // x86 on a 64-bit system. Near misses such as a missing letter, an extra .bak suffix or the
  // empty name are not recognised and pass in that same folder.
  EXPECT_EQ(kMakerLibraryFiles.size(), 12u);
  for (std::wstring_view name : kMakerLibraryFiles) {
    EXPECT_TRUE(IsMakerLibraryFile(UpperCase(name)));
    EXPECT_FALSE(PassesPlatformFolderCheck(name, L"C:\\Windows\\System32\\", fpX86, op64Bit)) << WideToUtf8(name);
  }
  for (const wchar_t* name : {L"kernel32.dll", L"nwcan32.dl", L"", L"nwcan32.dll.bak"}) {
    EXPECT_FALSE(IsMakerLibraryFile(name));
    EXPECT_TRUE(PassesPlatformFolderCheck(name, L"C:\\Windows\\System32\\", fpX86, op64Bit)) << WideToUtf8(name);
  }
}

// The listed libraries are the ones the shipped definition looks for.
TEST(PlatformFolderCheckTest, ListedLibrariesAreInTheShippedDefinition) {
  const std::string shipped = test::ReadBytes(test::ShippedDefinitionFile());
  ASSERT_FALSE(shipped.empty());
  for (std::wstring_view name : kMakerLibraryFiles) {
    // The shipped file is searched as raw bytes for the Name attribute, with each name converted
    // to UTF-8 so it can match the file's text; an empty read has already failed the test.
    EXPECT_NE(shipped.find("Name=\"" + WideToUtf8(name) + "\""), std::string::npos) << WideToUtf8(name);
  }
}

}  // namespace
}  // namespace nalo
