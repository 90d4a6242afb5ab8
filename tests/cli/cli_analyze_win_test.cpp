// The analyze command under Wine: the real NaloZerArezCli.exe over a tree on the test drive N:
// (a scratch folder the test prefixes map as a fixed drive), its file checked by verify, show
// and diff; cancelling in-process; the user's saved choices left alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/process_step.h"
#include "cli/cli_child_win.h"
#include "cli/cli_platform.h"
#include "cli/cli_test_util.h"
#include "platform/environment.h"
#include "platform/unique_resource.h"
#include "support/pe_builder.h"
#include "support/placed_files_win.h"
#include "support/registry_scratch_win.h"
#include "support/scan_tree_win.h"

namespace nalo {
namespace {

using test::Contains;
using test::Lines;
using test::PlacedFiles;
using test::VersionedX86Library;

// The per-user settings key. An analyze run given options on the command line must leave it
// absent.
constexpr wchar_t kSettingsKey[] = L"Software\\Nalowerk\\NALO-ZerArez\\2.0\\Analyse";

// Returns true only if the file was created and every byte was written.
bool WriteBytes(const std::wstring& file, const std::string& bytes) {
  UniqueHandle h(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  DWORD written = 0;
  return ::WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

using test::ChildRun;

class CliAnalyzeTest : public ::testing::Test {
 protected:
  // The settings tree is removed in both SetUp and TearDown, so the absence check starts clean.
  // The process id and tick count make root_ unique among leftovers on N:. If CreateDirectoryW
  // fails, that drive is missing.
  void SetUp() override {
    test::RemoveKeyTree(HKEY_CURRENT_USER, L"Software\\Nalowerk");
    root_ = L"N:\\cli-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
    ASSERT_TRUE(::CreateDirectoryW(root_.c_str(), nullptr)) << WideToUtf8(root_) << ": drive N: of the test prefix is missing, error " << ::GetLastError();
    work_ = scratch_.Path().wstring();
  }
  void TearDown() override {
    test::RemoveTree(root_);
    test::RemoveKeyTree(HKEY_CURRENT_USER, L"Software\\Nalowerk");
  }

  // Only the last folder level is created, so rel may name at most one folder below root_.
  // Rewriting an existing file replaces its contents.
  void File(const std::wstring& rel, const std::string& bytes) {
    const size_t cut = rel.rfind(L'\\');
    if (cut != std::wstring::npos) ::CreateDirectoryW((root_ + L"\\" + rel.substr(0, cut)).c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(root_ + L"\\" + rel, bytes)) << WideToUtf8(rel);
  }

  // Starts the real tool with its output in files; waits at most two minutes.
  ChildRun Run(const std::wstring& arguments) {
    // The counter numbers each child, so the output file names of successive runs do not clash.
    ++runs_;
    return test::RunCliChild(arguments, work_, L"child" + std::to_wstring(runs_));
  }

  // Quoting keeps paths with spaces as single arguments on the child's command line.
  static std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }
  std::wstring Definition() const { return test::SourcePath("src/app/res/Data.def"); }
  std::wstring AnalyzeArgs(const std::wstring& out) const {
    return L"analyze --features files --drives N --definition " + Quoted(Definition()) + L" --out " + Quoted(out);
  }

  // The "File '...' found" lines of our own tree (drive N: may hold other runs' leftovers).
  std::vector<std::wstring> FoundLines(const std::wstring& out) const {
    // rfind with position 0 is a starts-with test. The trailing backslash keeps a sibling folder
    // whose name begins with root_ from matching.
    std::vector<std::wstring> found;
    for (const std::wstring& line : Lines(out)) {
      if (line.rfind(L"File '" + root_ + L"\\", 0) == 0) found.push_back(line);
    }
    return found;
  }

  test::ScratchDir scratch_;
  int runs_ = 0;
  std::wstring work_;
  std::wstring root_;
};

const std::string kOldFirmware = "[Info]\r\nVersion=3.4.0.1\r\n";
const std::string kNewFirmware = "[Info]\r\nVersion=3.5.0.7\r\n";

TEST_F(CliAnalyzeTest, AnalyzesATreeAndItsFilesCheckShowAndDiff) {
  File(L"Firmware\\canusb_fw.bin", kOldFirmware);
  File(L"Profiles\\CANovi_Default.ppprf", "[Info]\r\nVersion=1.2.0.0\r\n");
  // Not in the definition, so it must not appear among the found lines.
  File(L"Profiles\\notes.txt", "not in the definition");
  const std::vector<uint8_t> image = test::NativeImage(0x014C, false);
  File(L"Lib\\JLinApi.dll", std::string(image.begin(), image.end()));

  const std::wstring first = work_ + L"\\first.xml";
  const ChildRun run = Run(AnalyzeArgs(first));
  ASSERT_EQ(run.code, 0u) << WideToUtf8(run.out + run.err);
  const std::vector<std::wstring> lines = Lines(run.out);
  // At least eight lines, so the fixed indexes from both ends are valid.
  ASSERT_GE(lines.size(), 8u) << WideToUtf8(run.out);
  EXPECT_EQ(lines[0], L"System analysis started...");
  EXPECT_EQ(lines[1], L"");
  EXPECT_EQ(lines[2], L"Searching for files...");
  EXPECT_EQ(lines[lines.size() - 3], L"System analysis finished successfully.");
  EXPECT_EQ(lines.back(), L"Analysis file written: " + first);
  // Post-order walk: a folder's files are announced in the order the folders are finished.
  EXPECT_EQ(FoundLines(run.out), (std::vector<std::wstring>{
                                     L"File '" + root_ + L"\\Firmware\\canusb_fw.bin' found",
                                     L"File '" + root_ + L"\\Lib\\JLinApi.dll' found",
                                     L"File '" + root_ + L"\\Profiles\\CANovi_Default.ppprf' found",
                                 }));
  EXPECT_TRUE(run.err.empty()) << WideToUtf8(run.err);

  // The options were for this run only: nothing was saved for the user.
  HKEY key = nullptr;
  // RegOpenKeyExW failing means the settings key was never created.
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  if (key) ::RegCloseKey(key);

  const ChildRun verify = Run(L"verify " + Quoted(first));
  EXPECT_EQ(verify.code, 0u) << WideToUtf8(verify.out + verify.err);
  EXPECT_TRUE(Contains(verify.out, L"Checksum: OK\nAdvanced data: none\nResult: OK\n")) << WideToUtf8(verify.out);

  const ChildRun show = Run(L"show " + Quoted(first) + L" --definition " + Quoted(Definition()));
  EXPECT_EQ(show.code, 0u) << WideToUtf8(show.err);
  EXPECT_TRUE(Contains(show.out, L"QuickSearch=0")) << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"  " + root_ + L"\\Firmware\\canusb_fw.bin\n      Version 3.4.0.001,"));
  EXPECT_TRUE(Contains(show.out, L"      Status: The current version is outdated\n"));
  EXPECT_TRUE(Contains(show.out, L"      Status: The current and latest versions are identical\n"));  // profile

  // A newer firmware arrives; the second run tells it apart.
  File(L"Firmware\\canusb_fw.bin", kNewFirmware);
  const std::wstring second = work_ + L"\\second.xml";
  ASSERT_EQ(Run(AnalyzeArgs(second)).code, 0u);
  const ChildRun diff = Run(L"diff " + Quoted(first) + L" " + Quoted(second) + L" --definition " + Quoted(Definition()));
  EXPECT_EQ(diff.code, 0u) << WideToUtf8(diff.err);
  // "~" marks an entry found in both files, with old -> new for each changed fact.
  EXPECT_TRUE(Contains(diff.out, L"Files\n  ~ " + root_ +
                                     L"\\Firmware\\canusb_fw.bin: Version 3.4.0.001 -> 3.5.0.007; Status: The "
                                     L"current version is outdated -> The current and latest versions are identical\n"))
      << WideToUtf8(diff.out);
}

// The shipped definition's CAN-USB driver delivered in nwcanusb.inf (placed in the INF folder
// under that name, so setupapi tells it) with its system file in the native drivers folder, and
// the driver's service key with a value in its Parameters key, which the definition's registry
// entries look for; the file's driver and registry sections read back by verify, show and diff.
TEST_F(CliAnalyzeTest, AnalyzesDriversAndRegistry) {
  PlacedFiles placed;
  const std::string inf = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=CAN\r\n";
  const std::wstring sys = GetSystemDir() + L"drivers\\nwcanusb.sys";
  const std::wstring service = L"SYSTEM\\CurrentControlSet\\Services\\nwcanusb";
  HKEY probe = nullptr;
  // The service key is probed before anything is placed. Because of short-circuit evaluation, an
  // existing driver leads straight to the skip without any file being touched.
  const bool serviceExists = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, service.c_str(), 0, KEY_READ, &probe) == ERROR_SUCCESS;
  if (probe) ::RegCloseKey(probe);
  if (serviceExists || !placed.Place(GetInfDir() + L"nwcanusb.inf", std::vector<uint8_t>(inf.begin(), inf.end())) ||
      !placed.Place(sys, VersionedX86Library(4, 1, 0, 9))) {
    GTEST_SKIP() << "the prefix has a CAN-USB driver of its own";
  }
  // Creates the service key under HKLM for this test. Its Parameters subkey holds the value that
  // the definition's registry entries look for.
  test::ScratchKey key(HKEY_LOCAL_MACHINE, service);
  ASSERT_TRUE(key.SetText(L"Parameters", L"InstallPath", L"C:\\Program Files\\Nalowerk\\CAN"));

  const std::wstring first = work_ + L"\\first.xml";
  const std::wstring args = L"analyze --features drivers,registry --definition " + Quoted(Definition()) + L" --out ";
  const ChildRun run = Run(args + Quoted(first));
  ASSERT_EQ(run.code, 0u) << WideToUtf8(run.out + run.err);
  const std::wstring hklm = L"HKEY_LOCAL_MACHINE\\" + service;
  // The lines of both steps in the order the wizard prints them.
  std::vector<std::wstring> shown;
  // Only step headers, lines naming the driver or service, and the final line are kept. Other
  // drivers or keys in the prefix would otherwise break the exact comparison.
  for (const std::wstring& line : Lines(run.out)) {
    if (line.find(L"Searching") == 0 || line.find(L"Nalowerk CAN-USB") != std::wstring::npos ||
        line.find(L"nwcanusb") != std::wstring::npos || line.find(L"System analysis finished") == 0) {
      shown.push_back(line);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::wstring>{
                       L"Searching for device drivers...",
                       L"Device driver 'Nalowerk CAN-USB Interface' found",
                       L"Searching in registry...",
                       L"Registry key '" + hklm + L"' found",
                       L"Registry value 'InstallPath' found in key '" + hklm + L"\\Parameters\\'",
                       L"System analysis finished successfully.",
                   }))
      << WideToUtf8(run.out);

  const ChildRun verify = Run(L"verify " + Quoted(first));
  EXPECT_EQ(verify.code, 0u) << WideToUtf8(verify.out + verify.err);
  const ChildRun show = Run(L"show " + Quoted(first) + L" --definition " + Quoted(Definition()));
  EXPECT_EQ(show.code, 0u) << WideToUtf8(show.err);
  EXPECT_TRUE(Contains(show.out, L"Drivers: 1\n  Nalowerk CAN-USB Interface (INF nwcanusb.inf)\n      "))
      << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"drivers\\nwcanusb.sys\n      Version 4.1.0.009, Date "));
  EXPECT_TRUE(Contains(show.out, L"      Status: The current version is outdated\n"));
  // The value below the found key is kept with it, after the rest of its path.
  EXPECT_TRUE(Contains(show.out, L"\nRegistry\n  HKEY_LOCAL_MACHINE\n    " + service +
                                     L"\n      \\Parameters\\InstallPath = C:\\Program Files\\Nalowerk\\CAN\n"))
      << WideToUtf8(show.out);

  // The value changes and the driver is gone: the second run tells both apart.
  ASSERT_TRUE(key.SetText(L"Parameters", L"InstallPath", L"D:\\CAN"));
  // Removing the INF makes the driver vanish from the second run, although the system file stays.
  ASSERT_TRUE(PlacedFiles::Remove(GetInfDir() + L"nwcanusb.inf"));
  const std::wstring second = work_ + L"\\second.xml";
  ASSERT_EQ(Run(args + Quoted(second)).code, 0u);
  const ChildRun diff = Run(L"diff " + Quoted(first) + L" " + Quoted(second) + L" --definition " + Quoted(Definition()));
  EXPECT_EQ(diff.code, 0u) << WideToUtf8(diff.err);
  // "-" marks an entry only in the first file.
  EXPECT_TRUE(Contains(diff.out, L"Drivers\n  - Nalowerk CAN-USB Interface (INF nwcanusb.inf) (Version 4.1.0.009)\n"))
      << WideToUtf8(diff.out);
  // A changed registry value appears as the old value removed plus the new one added, not as a "~"
  // change.
  EXPECT_TRUE(Contains(diff.out, L"Registry\n  - " + hklm + L": \\Parameters\\InstallPath = C:\\Program Files\\Nalowerk\\CAN\n"
                                 L"  + " + hklm + L": \\Parameters\\InstallPath = D:\\CAN\n"))
      << WideToUtf8(diff.out);
}

TEST_F(CliAnalyzeTest, AnalyzesTheSystemAndShowsItsTree) {
  const std::wstring out = work_ + L"\\system.xml";
  // Only the system feature runs, so no drive or file search is involved.
  const ChildRun run = Run(L"analyze --features system --definition " + Quoted(Definition()) + L" --out " + Quoted(out));
  ASSERT_EQ(run.code, 0u) << WideToUtf8(run.out + run.err);
  EXPECT_TRUE(Contains(run.out, L"\nAnalyzing current system...\n")) << WideToUtf8(run.out);
  EXPECT_TRUE(Contains(run.out, L"System analysis finished successfully.")) << WideToUtf8(run.out);

  // Classes and subclasses as the summary tree shows them, under the file's element names
  // ("_" for blanks).
  const ChildRun show = Run(L"show " + Quoted(out));
  EXPECT_EQ(show.code, 0u) << WideToUtf8(show.err);
  EXPECT_TRUE(Contains(show.out, L"\nSystem\n  Operation_System\n    ")) << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"\n  Processor\n    ")) << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"\n  System_Drive\n    Assigned drive letter: C\n")) << WideToUtf8(show.out);
  EXPECT_TRUE(Contains(show.out, L"\n  Monitor\n    ")) << WideToUtf8(show.out);
  // The file is read raw to check the element names behind the tree shown above.
  const std::string file = test::ReadChildOutput(out);
  EXPECT_NE(file.find("<Operation_System>"), std::string::npos);
  EXPECT_NE(file.find("<System_Drive>"), std::string::npos);
  const ChildRun verify = Run(L"verify " + Quoted(out));
  EXPECT_EQ(verify.code, 0u) << WideToUtf8(verify.out + verify.err);
}

// Usage errors exit with 2 and print nothing on standard output. The message is matched only as
// part of the error text.
TEST_F(CliAnalyzeTest, RefusesWhatItCannotDo) {
  const struct {
    const wchar_t* arguments;
    const wchar_t* message;
  } cases[] = {
      {L"analyze --quick --drives C", L"--quick and --drives exclude each other"},
      {L"analyze --features files,colours", L"unknown feature 'colours'"},
      {L"analyze --drives Q", L"'Q' is not a fixed drive of this PC"},
      {L"analyze extra", L"unexpected argument 'extra'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.arguments));
    const ChildRun run = Run(c.arguments);
    EXPECT_EQ(run.code, 2u);
    EXPECT_TRUE(Contains(run.err, c.message)) << WideToUtf8(run.err);
    EXPECT_TRUE(run.out.empty());
  }
  // A definition that cannot be read is a failed run (code 1), not a usage error. It gives exactly
  // one error line, naming the path.
  const ChildRun missing = Run(L"analyze --features files --quick --definition " + Quoted(work_ + L"\\none.def"));
  EXPECT_EQ(missing.code, 1u);
  EXPECT_EQ(Lines(missing.err).size(), 1u) << WideToUtf8(missing.err);
  EXPECT_TRUE(Contains(missing.err, work_ + L"\\none.def"));
}

// A console that presses Ctrl+C once the file search has begun.
class CancellingConsole final : public TCliConsole {
 public:
  // Text is appended before the cancel request. Because RunCli runs in-process, RequestCliCancel
  // reaches the same run at the moment the file search starts.
  void Out(std::wstring_view text) override {
    out += text;
    if (text.find(L"Searching for files...") != std::wstring_view::npos) RequestCliCancel();
  }
  void Err(std::wstring_view text) override { err += text; }
  void Status(std::wstring_view) override {}
  std::wstring out;
  std::wstring err;
};

TEST_F(CliAnalyzeTest, CtrlCCancelsAndWritesOnlyWhenAskedTo) {
  // Forty folders of one file each, so a run cancelled as the search starts is expected to report
  // fewer than all of them.
  for (int i = 0; i < 40; ++i) File(L"d" + std::to_wstring(i) + L"\\canusb_fw.bin", kOldFirmware);
  // The definition's own folder is where an unnamed analysis file would go.
  const std::wstring definition = work_ + L"\\Data.def";
  // With the definition copied into work_, an analysis file written without --out would land in
  // work_, where the *.xml search below looks.
  ASSERT_TRUE(::CopyFileW(Definition().c_str(), definition.c_str(), FALSE));
  const std::vector<std::wstring> base = {L"analyze", L"--features", L"files", L"--drives", L"N", L"--definition",
                                          definition};

  // false runs first. Its check that no *.xml exists would otherwise see cancelled.xml from the
  // with-out run, since both use the same folder.
  for (bool withOut : {false, true}) {
    SCOPED_TRACE(withOut ? "with --out" : "without --out");
    std::vector<std::wstring> args = base;
    const std::wstring target = work_ + L"\\cancelled.xml";
    if (withOut) {
      args.push_back(L"--out");
      args.push_back(target);
    }
    CancellingConsole console;
    EXPECT_EQ(RunCli(args, console), kCliExitFailed);
    const std::vector<std::wstring> lines = Lines(console.out);
    const auto at = [&lines](const std::wstring& line) { return std::find(lines.begin(), lines.end(), line); };
    ASSERT_NE(at(L"System analysis cancelled by the user."), lines.end()) << WideToUtf8(console.out);
    // The "not completed" line must come exactly two lines after the cancel line.
    EXPECT_EQ(at(L"System analysis cancelled by the user.") + 2, at(L"System analysis was not completed successfully."));
    EXPECT_LT(FoundLines(console.out).size(), 40u);
    EXPECT_TRUE(Contains(console.err, L"Cancelling..."));

    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((work_ + L"\\*.xml").c_str(), &data);
    if (!withOut) {
      EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "a cancelled run wrote a file nobody asked for";
      EXPECT_FALSE(Contains(console.out, L"Analysis file written"));
    } else {
      ASSERT_NE(find, INVALID_HANDLE_VALUE);
      EXPECT_TRUE(Contains(console.out, L"Analysis file written: " + target));
      const std::string bytes = test::ReadChildOutput(target);
      // The partial file records the files step as its step, and verify still accepts it.
      EXPECT_NE(bytes.find("Step=\"" + WideToUtf8(TProcessStepID::GetID(psFiles)) + "\""), std::string::npos) << bytes;
      test::CaptureConsole verify;
      EXPECT_EQ(RunCli({L"verify", target}, verify), kCliExitOk) << WideToUtf8(verify.out);
    }
    // Only a valid search handle is closed.
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
  }
}

}  // namespace
}  // namespace nalo
