// Platform and assembly readers on real Windows files: executables from the x86 and x64 tool
// chains, the system's own DLLs, and files that another handle holds open.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "fileinfo/assembly_info.h"
#include "fileinfo/file_platform.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"
#include "support/pe_builder.h"
#include "support/test_paths.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

std::wstring Fixture(const char* name) {
  return Utf8ToWide(test::ExecutableDir() + "fileinfo_fixtures\\" + name);
}

TFilePlatform PlatformOf(const std::wstring& file) {
  TFilePlatform platform = fpNone;
  (void)GetFilePlatform(file, platform);
  return platform;
}

bool IsWow64Process() {
  using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
  auto fn = GetProc<IsWow64ProcessFn>(Kernel32(), "IsWow64Process");
  BOOL wow64 = FALSE;
  return fn && fn(::GetCurrentProcess(), &wow64) && wow64;
}

std::wstring SystemFolder() {
  wchar_t dir[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(dir, n) : std::wstring();
}

std::wstring WindowsFolder() {
  wchar_t dir[MAX_PATH];
  const UINT n = ::GetWindowsDirectoryW(dir, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(dir, n) : std::wstring();
}

class FilePlatformWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("nalo_fileplatform_win_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::wstring Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir_ / name).wstring();
  }
  static UniqueFileHandle Hold(const std::wstring& file, DWORD shareMode) {
    return UniqueFileHandle(::CreateFileW(file.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  std::filesystem::path dir_;
};

TEST_F(FilePlatformWinTest, ExecutablesOfBothToolChains) {
  struct Case {
    const char* name;
    uint16_t machine;
    int flavour;
    TFilePlatform platform;
  };
  const Case cases[] = {
      {"fixture_x86.dll", 0x014C, kPeFlavourNone, fpX86},
      {"fixture_x86_app.exe", 0x014C, kPeFlavourNone, fpX86},
      {"fixture_x64.dll", 0x8664, kPeFlavourPlain, fpX64},
      {"fixture_x64_app.exe", 0x8664, kPeFlavourPlain, fpX64},
  };
  for (const Case& c : cases) {
    const std::wstring file = Fixture(c.name);
    ASSERT_TRUE(IsExistingFile(file)) << c.name;
    int flavour = -1;
    EXPECT_EQ(ReadPEMachine(file, flavour), c.machine) << c.name;
    EXPECT_EQ(flavour, c.flavour) << c.name;
    EXPECT_EQ(PlatformOf(file), c.platform) << c.name;
    EXPECT_EQ(FilePlatformToStr(PlatformOf(file)), c.platform == fpX86 ? L"x86" : L"x64");
    // Native code: a reader without CLR flags, not an assembly.
    auto reader = TCorFlagsReader::ReadAssemblyMetaData(file);
    ASSERT_TRUE(reader) << c.name;
    EXPECT_FALSE(reader->IsPureIL());
    EXPECT_FALSE(TAssemblyInfo::IsAssembly(file)) << c.name;
  }
}

TEST_F(FilePlatformWinTest, ArmMarkerInARealX64Dll) {
  // The same x64 DLL with its first section renamed to the ARM64X marker.
  std::ifstream in(std::filesystem::path(Fixture("fixture_x64.dll")), std::ios::binary);
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(image.size(), 0x400u);
  const uint32_t pe = test::Get32(image, 60);
  const uint32_t optionalBytes = image[pe + 20] | (image[pe + 21] << 8);
  const uint32_t firstSection = pe + 24 + optionalBytes;
  const char marker[8] = ".a64xrm";
  std::copy(marker, marker + 8, image.begin() + firstSection);
  const std::wstring file = Write("arm64ec.dll", image);
  EXPECT_EQ(PlatformOf(file), fpARM64Compatible);
  EXPECT_EQ(FilePlatformToStr(PlatformOf(file)), L"ARM64 (x64 compatible)");
}

TEST_F(FilePlatformWinTest, SystemDlls) {
  // A 32-bit process sees the 32-bit system folder (SysWOW64 under WOW64).
  const std::wstring kernel32 = SystemFolder() + L"\\kernel32.dll";
  EXPECT_EQ(PlatformOf(kernel32), fpX86);
  EXPECT_EQ(PlatformOf(SystemFolder() + L"\\user32.dll"), fpX86);
  const bool wow64 = test::ExpectWow64();
  ASSERT_EQ(IsWow64Process(), wow64);
  if (wow64) {
    // The native system folder through its alias.
    const std::wstring native = WindowsFolder() + L"\\Sysnative\\kernel32.dll";
    ASSERT_TRUE(IsExistingFile(native));
    EXPECT_EQ(PlatformOf(native), fpX64);
  }
}

TEST_F(FilePlatformWinTest, RunningProgramIsX86) {
  const std::wstring self = RunningProgramFile();
  ASSERT_TRUE(IsExistingFile(self));
  EXPECT_EQ(PlatformOf(self), fpX86);
}

TEST_F(FilePlatformWinTest, AssemblyHeldOpenByAnotherHandleIsNoAssembly) {
  const std::wstring file = Write("anycpu.dll", test::AssemblyImage(kCorFlagsILOnly));
  // Nobody else has it open: read as an assembly for any CPU.
  ASSERT_TRUE(TCorFlagsReader::ReadAssemblyMetaData(file));
  EXPECT_TRUE(TAssemblyInfo::IsAssembly(file));
  EXPECT_EQ(TAssemblyInfo::GetTarget(file), atAnyCPU);
  EXPECT_EQ(PlatformOf(file), fpAnyCPU);

  {
    // Held open for reading, sharing with everybody: the .NET reader opens without sharing and
    // fails, the PE header is still read with sharing.
    UniqueFileHandle other = Hold(file, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    ASSERT_TRUE(other);
    EXPECT_FALSE(TCorFlagsReader::ReadAssemblyMetaData(file));
    EXPECT_FALSE(TAssemblyInfo::IsAssembly(file));
    EXPECT_EQ(TAssemblyInfo::GetTarget(file), atNone);
    EXPECT_EQ(PlatformOf(file), fpX86);
    int flavour = -1;
    EXPECT_EQ(ReadPEMachine(file, flavour), 0x014C);
  }
  {
    // Held open without any sharing: nothing can be read.
    UniqueFileHandle other = Hold(file, 0);
    ASSERT_TRUE(other);
    EXPECT_FALSE(TCorFlagsReader::ReadAssemblyMetaData(file));
    TFilePlatform platform = fpX64;
    EXPECT_FALSE(GetFilePlatform(file, platform));
    EXPECT_EQ(platform, fpNone);
    int flavour = -1;
    EXPECT_THROW(ReadPEMachine(file, flavour), NaloError);
  }
  // Closed again: an assembly as before.
  EXPECT_EQ(PlatformOf(file), fpAnyCPU);
}

TEST_F(FilePlatformWinTest, ReadingWithSharingLetsOthersWrite) {
  // ReadPEMachine shares with writers: a file open for writing (sharing reads) can be read.
  const std::wstring file = Write("x64.sys", test::NativeImage(0x8664, true));
  UniqueFileHandle writer(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer);
  EXPECT_EQ(PlatformOf(file), fpX64);
}

}  // namespace
}  // namespace nalo
