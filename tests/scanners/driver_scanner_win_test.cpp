// The driver scanner over the INF folder of the test prefix: INF files under their delivered
// names (setupapi tells those itself), oemNN.inf copies whose delivered names the test declares
// (Wine answers the current name for them), system files with version resources below the
// native System32, a decoy only in SysWOW64, and INF files that are empty, binary or large.
#include "scanners/driver_scanner_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
#include "definitions/definition_data.h"
#include "platform/environment.h"
#include "platform/setup_inf.h"
#include "platform/wow64_fs.h"
#include "support/placed_files_win.h"
#include "support/scratch_dir.h"

namespace nalo {
namespace {

using test::PlacedFiles;
using test::VersionedX86Library;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> InfText(const std::string& provider) {
  return Bytes("[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=CAN\r\n"
               "ClassGuid={4D36E978-E325-11CE-BFC1-08002BE10318}\r\nProvider=" + provider +
               "\r\nDriverVer=01/01/2024,4.2.0.118\r\n\r\n[Strings]\r\nMfg=\"Nalowerk\"\r\n");
}

struct Find {
  std::wstring driver, sys, inf, oem;
  bool found = false;
  bool operator<(const Find& o) const { return oem < o.oem; }
};

class DriverScannerWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tag_ = std::to_wstring(::GetCurrentProcessId() % 100000);
    inf_ = GetInfDir();
    system_ = GetSystemDir();
    ASSERT_FALSE(inf_.empty());
    ASSERT_FALSE(system_.empty());
  }

  std::wstring Name(const std::wstring& stem, const std::wstring& ext) const { return stem + tag_ + ext; }

  // Runs a scanner to its end; delivered names of declared copies come from declared_, every
  // other INF file is asked of setupapi.
  std::vector<Find> RunScanner(TDriverScanner& scanner, int stopAfter = -1) {
    std::vector<Find> finds;
    scanner.SetOriginalInfNameReader([this](const std::wstring& path, std::wstring& name) {
      auto it = declared_.find(LowerCase(path));
      if (it != declared_.end()) {
        name = it->second;
        return true;
      }
      return GetOriginalInfName(path, name);
    });
    scanner.OnProceed = [&](const std::wstring& text, bool& goOn) {
      proceeds_.push_back(text);
      if (stopAfter >= 0 && static_cast<int>(proceeds_.size()) > stopAfter) goOn = false;
    };
    scanner.OnDriverFound = [&](const std::wstring& d, const std::wstring& s, const std::wstring& i,
                                const std::wstring& o, bool f) { finds.push_back(Find{d, s, i, LowerCase(o), f}); };
    UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    scanner.OnProgressFinish = [&](TCustomScanner*) {
      ++finishes_;
      ::SetEvent(done.get());
    };
    EXPECT_TRUE(scanner.Start());
    EXPECT_EQ(::WaitForSingleObject(done.get(), 120000), WAIT_OBJECT_0);
    static_cast<void>(scanner.Stop());  // collects the ended thread
    std::sort(finds.begin(), finds.end());
    return finds;
  }

  std::wstring tag_, inf_, system_;
  std::map<std::wstring, std::wstring> declared_;  // lower-case INF path -> delivered name
  std::vector<std::wstring> proceeds_;
  int finishes_ = 0;
  PlacedFiles placed_;
};

TEST_F(DriverScannerWinTest, DeliveredNamesCopiesSystemFilesAndDecoys) {
  const std::wstring infA = Name(L"nwtesta", L".inf"), sysA = Name(L"nwtesta", L".sys");
  const std::wstring infB = Name(L"nwtestb", L".inf"), sysB = Name(L"nwtestb", L".sys");
  const std::wstring infC = Name(L"nwtestc", L".inf"), sysC = Name(L"nwtestc", L".sys");
  const std::wstring infD = Name(L"nwtestd", L".inf"), sysD = Name(L"nwtestd", L".sys");
  const std::wstring oemB1 = Name(L"oem9", L"1.inf"), oemB2 = Name(L"oem9", L"2.inf");
  const std::wstring oemC = Name(L"oem9", L"3.inf"), oemD = Name(L"oem9", L"4.inf");
  // A: placed under its delivered name, asked of setupapi; its system file in drivers\.
  ASSERT_TRUE(placed_.Place(inf_ + infA, InfText("%Mfg%")));
  ASSERT_TRUE(placed_.Place(system_ + L"drivers\\" + sysA, VersionedX86Library(4, 2, 0, 118)));
  // B: two copies delivered as the same INF; system file directly in System32.
  ASSERT_TRUE(placed_.Place(inf_ + oemB1, InfText("B1")));
  ASSERT_TRUE(placed_.Place(inf_ + oemB2, InfText("B2")));
  ASSERT_TRUE(placed_.Place(system_ + sysB, VersionedX86Library(1, 0, 0, 1)));
  // C: one copy whose delivered name two definition drivers share.
  ASSERT_TRUE(placed_.Place(inf_ + oemC, InfText("C")));
  // D: its system file only where a 32-bit process would see it through redirection.
  ASSERT_TRUE(placed_.Place(inf_ + oemD, InfText("D")));
  if (IsWow64()) {
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(::GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    ASSERT_TRUE(placed_.Place(std::wstring(windows) + L"\\SysWOW64\\" + sysD, VersionedX86Library(9, 9, 9, 9)));
  }
  declared_[LowerCase(inf_ + oemB1)] = infB;
  declared_[LowerCase(inf_ + oemB2)] = UpperCase(infB);
  declared_[LowerCase(inf_ + oemC)] = infC;
  declared_[LowerCase(inf_ + oemD)] = infD;

  TDriverScanner scanner(nullptr, IsWow64(), true);
  scanner.Add(L"Driver A", sysA, infA);
  scanner.Add(L"Driver B", sysB, infB);
  scanner.Add(L"Driver C1", sysC, infC);
  scanner.Add(L"Driver C2", L"other.sys", infC);
  scanner.Add(L"Driver D", sysD, infD);
  scanner.Add(L"Not installed", L"none.sys", Name(L"nwnone", L".inf"));
  const std::vector<Find> finds = RunScanner(scanner);

  ASSERT_EQ(finds.size(), 5u);
  const auto at = [&](const std::wstring& oem) -> const Find& {
    for (const Find& f : finds) {
      if (f.oem == LowerCase(inf_ + oem)) return f;
    }
    ADD_FAILURE() << "no find for " << WideToUtf8(oem);
    return finds.front();
  };
  EXPECT_EQ(at(infA).driver, L"Driver A");
  EXPECT_TRUE(SameText(at(infA).sys, system_ + L"drivers\\" + sysA)) << WideToUtf8(at(infA).sys);
  EXPECT_TRUE(SameText(at(infA).inf, infA)) << "setupapi's answer for a file under its delivered name";
  EXPECT_TRUE(at(infA).found);
  EXPECT_EQ(at(oemB1).driver, L"Driver B");
  EXPECT_EQ(at(oemB2).driver, L"Driver B");
  EXPECT_EQ(at(oemB2).inf, UpperCase(infB)) << "the delivered name as setup tells it";
  EXPECT_TRUE(SameText(at(oemB1).sys, system_ + sysB));
  EXPECT_EQ(at(oemC).driver, L"Driver C1") << "only the first driver of that INF";
  EXPECT_FALSE(at(oemC).found);
  EXPECT_EQ(at(oemC).sys, sysC) << "the bare name when the file is missing";
  EXPECT_EQ(at(oemD).driver, L"Driver D");
  EXPECT_FALSE(at(oemD).found) << "SysWOW64 is not searched";
  EXPECT_EQ(at(oemD).sys, sysD);
  EXPECT_EQ(finishes_, 1);
  // Every INF file of the folder was announced by its full path, ours among them.
  for (const std::wstring& name : {infA, oemB1, oemB2, oemC, oemD}) {
    EXPECT_NE(std::find_if(proceeds_.begin(), proceeds_.end(),
                           [&](const std::wstring& p) { return SameText(p, inf_ + name); }),
              proceeds_.end())
        << WideToUtf8(name);
  }
}

// In a folder of their own: other tests' driver steps read the prefix's INF folder at the same
// time, and a file setupapi holds open there could not be removed.
TEST_F(DriverScannerWinTest, EmptyBinaryAndLargeInfFilesAreSkipped) {
  test::ScratchDir folder("nalo-inf");
  const std::wstring empty = Name(L"nwempty", L".inf"), binary = Name(L"nwbinary", L".inf");
  const std::wstring large = Name(L"nwlarge", L".inf");
  folder.Write(empty, std::string_view());
  std::string noise(70000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) >> 3);
  folder.Write(binary, noise);
  // 24 MB of lines without a [Version] section, then one.
  std::string big;
  big.reserve(24u << 20);
  while (big.size() < (24u << 20)) big += "; filler line of a very large INF file that setup has to read through\r\n";
  big += "[Version]\r\nSignature=\"$Windows NT$\"\r\n";
  folder.Write(large, big);

  TDriverScanner scanner(nullptr, IsWow64(), true);
  scanner.SetInfFolder(folder.Folder());
  // Definition drivers that would match whatever current name setup answers.
  scanner.Add(L"Empty", L"none1.sys", empty);
  scanner.Add(L"Binary", L"none2.sys", binary);
  scanner.Add(L"Large", L"none3.sys", large);
  const std::vector<Find> finds = RunScanner(scanner);
  // Whatever setup makes of them, nothing crashes or hangs, and anything reported is sound.
  EXPECT_EQ(proceeds_.size(), 3u);
  for (const Find& f : finds) {
    EXPECT_FALSE(f.found);
    EXPECT_TRUE(SameText(f.inf, ExtractFileNamePart(f.oem)));
  }
  EXPECT_EQ(finishes_, 1);
}

TEST_F(DriverScannerWinTest, AStopEndsBeforeTheNextInfFile) {
  TDriverScanner scanner(nullptr, IsWow64(), true);
  scanner.Add(L"Any", L"none.sys", L"any.inf");
  RunScanner(scanner, 0);
  EXPECT_EQ(proceeds_.size(), 1u) << "the first INF file was refused, no other followed";
  EXPECT_EQ(finishes_, 1);
}

TEST_F(DriverScannerWinTest, MissingInfFolderFinishesAtOnce) {
  TDriverScanner scanner(nullptr, IsWow64(), true);
  scanner.Add(L"Any", L"none.sys", L"any.inf");
  scanner.SetInfFolder(L"C:\\no-such-folder-" + tag_ + L"\\");
  EXPECT_TRUE(RunScanner(scanner).empty());
  EXPECT_TRUE(proceeds_.empty());
  EXPECT_EQ(finishes_, 1);
}

}  // namespace
}  // namespace nalo
