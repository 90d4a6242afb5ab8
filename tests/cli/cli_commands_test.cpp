// The console tool's commands in-process, on files written by the real writer.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_test_util.h"
#include "report/report_test_util.h"
#include "support/path_text.h"

namespace nalo {
namespace {

using test::CliRun;
using test::Contains;
using test::Lines;
using test::RunCliCaptured;

// Reads the whole file in binary mode, so the bytes come back unchanged. A file that cannot be
// opened yields an empty string.
std::string ReadAll(const std::wstring& file) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates and rewrites the file in binary mode, so tests can inject exact bytes, including NULs.
void WriteAll(const std::wstring& file, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(file), std::ios::binary | std::ios::trunc);
  out << bytes;
}

// An error is one line on standard error naming the file; nothing on standard output.
void ExpectOneLineError(const CliRun& run, const std::wstring& file) {
  EXPECT_EQ(run.code, kCliExitFailed);
  EXPECT_EQ(Lines(run.err).size(), 1u) << WideToUtf8(run.err);
  // rfind with position 0 only matches at the start, so this checks that the message begins with
  // "error: ".
  EXPECT_EQ(run.err.rfind(L"error: ", 0), 0u) << WideToUtf8(run.err);
  EXPECT_TRUE(Contains(run.err, file)) << WideToUtf8(run.err);
}

class CliCommandsTest : public ::testing::Test {
 protected:
  // A file with records of every kind and two device records.
  std::wstring WriteSample(const std::wstring& name, int deviceCount = 2) {
    TSummary summary;
    // The third argument is the number of device records, which callers override; for example, 0
    // produces a file with no device section.
    test::FillSampleSummary(summary, 2, deviceCount);
    const std::wstring file = dir_.File(name);
    // Uses EXPECT rather than ASSERT, so the path is still returned and the calling test goes on
    // even if writing failed.
    EXPECT_TRUE(writer_.Write(file, summary, kAllSearchFeatures));
    return file;
  }

  // Both the scratch folder and the writer belong to the fixture, so each test gets a fresh
  // folder.
  test::ScratchDir dir_;
  test::SampleWriter writer_;
};

TEST_F(CliCommandsTest, UsageErrorsGiveExitCodeTwo) {
  // Each case is either a missing or unknown command, a wrong number of operands, an option
  // without its value, or an option given a value it does not take. Each must fail with the usage
  // exit code, print to standard error only, and leave standard output empty.
  const std::vector<std::vector<std::wstring>> cases = {
      {},
      {L"frobnicate"},
      {L"verify"},
      {L"verify", L"a.xml", L"b.xml"},
      {L"verify", L"--definition", L"x", L"a.xml"},
      {L"show"},
      {L"show", L"a.xml", L"--definition"},
      {L"diff", L"a.xml"},
      {L"diff", L"a.xml", L"b.xml", L"c.xml"},
      {L"facts"},
      {L"facts", L"--xml=1", L"x"},
  };
  for (const auto& args : cases) {
    std::wstring joined;
    for (const std::wstring& a : args) joined += a + L" ";
    // Puts the joined arguments into the failure message, so a failure shows which case it came
    // from.
    SCOPED_TRACE(WideToUtf8(joined));
    const CliRun run = RunCliCaptured(args);
    EXPECT_EQ(run.code, kCliExitUsage);
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(run.err.empty());
  }
}

TEST_F(CliCommandsTest, EveryCommandHasHelp) {
  for (const wchar_t* command : {L"analyze", L"facts", L"verify", L"show", L"diff"}) {
    SCOPED_TRACE(WideToUtf8(command));
    const CliRun run = RunCliCaptured({command, L"--help"});
#ifndef _WIN32
    if (std::wstring(command) == L"analyze") {
      EXPECT_EQ(run.code, kCliExitFailed);  // Windows only
      continue;
    }
#endif
    EXPECT_EQ(run.code, kCliExitOk);
    // The help text must start with the usage line for that exact command.
    EXPECT_EQ(run.out.rfind(L"Usage: NaloZerArezCli " + std::wstring(command), 0), 0u) << WideToUtf8(run.out);
  }
  EXPECT_EQ(RunCliCaptured({L"--help"}).code, kCliExitOk);
}

TEST_F(CliCommandsTest, VerifyAcceptsAnIntactFileAndListsItsDevices) {
  const std::wstring file = WriteSample(L"intact.xml");
  const CliRun run = RunCliCaptured({L"verify", file});
  EXPECT_EQ(run.code, kCliExitOk) << WideToUtf8(run.out + run.err);
  const std::vector<std::wstring> lines = Lines(run.out);
  // The checks below read fixed lines by index, so at least five lines are required first.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], L"Checksum: OK");
  EXPECT_EQ(lines[2], L"Advanced data: 2 device records");
  EXPECT_EQ(lines[3], L"Device 1: OK");
  EXPECT_EQ(lines[4], L"  Driver No=1");
  // The device name contains a non-ASCII letter, which tests that the output keeps Unicode
  // characters through to the text.
  EXPECT_TRUE(Contains(run.out, L"  Name=JCAN USB \u00c4rgerfrei\n"));
  EXPECT_TRUE(Contains(run.out, L"Device 2: OK\n  Driver No=2\n"));
  EXPECT_EQ(lines.back(), L"Result: OK");
}

TEST_F(CliCommandsTest, VerifyFailsOnAnyChangedByteOutsideTheChecksum) {
  // Uses no device records, so every change below can only be caught by the checksum.
  const std::wstring file = WriteSample(L"edited.xml", 0);
  const std::string bytes = ReadAll(file);
  // Adding 10 skips the length of `Checksum="`, so valueAt is the first character of the checksum
  // value.
  const size_t valueAt = bytes.find("Checksum=\"") + 10;
  // A few telling places: the declaration, a version digit, a path, the last value.
  for (size_t at : {size_t{2}, bytes.find("2.1.0.007"), bytes.find("nalo1.dll"), bytes.rfind("Cores")}) {
    ASSERT_NE(at, std::string::npos);
    // Keeps every edit out of the checksum attribute: the 10 characters of its name and the 40
    // characters from the value's start. This ensures a mismatch comes from the content and not
    // from a damaged checksum.
    ASSERT_TRUE(at < valueAt - 10 || at >= valueAt + 40);
    std::string changed = bytes;
    // Writes 'x', or 'y' if the byte is already 'x', so the chosen byte always changes.
    changed[at] = changed[at] == 'x' ? 'y' : 'x';
    WriteAll(file, changed);
    const CliRun run = RunCliCaptured({L"verify", file});
    EXPECT_EQ(run.code, kCliExitFailed) << at;
    EXPECT_TRUE(Contains(run.out, L"Checksum: MISMATCH")) << at;
    EXPECT_TRUE(Contains(run.out, L"Result: FAILED")) << at;
  }
}

TEST_F(CliCommandsTest, VerifyFailsOnATamperedDeviceRecord) {
  // An edited device section: the checksum catches it, and its records no longer check.
  const std::wstring file = WriteSample(L"devices.xml");
  std::string bytes = ReadAll(file);
  // The device records sit in a CDATA section, and its content starts 9 characters after this
  // position.
  const size_t cdata = bytes.find("<![CDATA[");
  ASSERT_NE(cdata, std::string::npos);
  // Swap two Base64 characters in the first line of the section.
  std::swap(bytes[cdata + 12], bytes[cdata + 20]);
  WriteAll(file, bytes);
  const CliRun run = RunCliCaptured({L"verify", file});
  EXPECT_EQ(run.code, kCliExitFailed);
  EXPECT_TRUE(Contains(run.out, L"Checksum: MISMATCH"));
  // Either the damaged record fails its own hash check or the section no longer decodes, so both
  // outcomes are accepted.
  EXPECT_TRUE(Contains(run.out, L": HASH MISMATCH") || Contains(run.out, L"Advanced data: BROKEN")) << WideToUtf8(run.out);
  EXPECT_TRUE(Contains(run.out, L"Result: FAILED"));
}

TEST_F(CliCommandsTest, BrokenFilesGiveOneLineErrors) {
  const std::string good = ReadAll(WriteSample(L"good.xml"));
  const size_t cdata = good.find("<![CDATA[");
  ASSERT_NE(cdata, std::string::npos);
  std::string notBase64 = good;
  // Overwrites the first four characters of the CDATA content with characters that are not Base64.
  // The XML stays well formed, so the file still loads and only the device check fails.
  notBase64.replace(cdata + 9, 4, "*!*!");
  // The binary case is built with an explicit length of 5 because its leading NUL would otherwise
  // end the literal and give an empty string.
  const std::pair<const wchar_t*, std::string> cases[] = {
      {L"empty.xml", ""},
      {L"truncated.xml", good.substr(0, good.size() / 2)},
      {L"not-xml.xml", "this is no XML at all"},
      {L"other-root.xml", "<?xml version=\"1.0\"?><Other Checksum=\"0\"/>"},
      {L"binary.xml", std::string("\x00\xff\xfe<\x01", 5)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(WideToUtf8(name));
    const std::wstring file = dir_.File(name);
    WriteAll(file, bytes);
    for (const wchar_t* command : {L"verify", L"show"}) {
      SCOPED_TRACE(WideToUtf8(command));
      ExpectOneLineError(RunCliCaptured({command, file}), file);
    }
    // diff is given the same broken file twice and must still report exactly one line.
    ExpectOneLineError(RunCliCaptured({L"diff", file, file}), file);
  }
  const std::wstring missing = dir_.File(L"missing.xml");
  ExpectOneLineError(RunCliCaptured({L"verify", missing}), missing);
  ExpectOneLineError(RunCliCaptured({L"show", missing}), missing);

  // A device section that is not Base64 reads as XML but fails the check.
  const std::wstring file = dir_.File(L"cdata.xml");
  WriteAll(file, notBase64);
  const CliRun run = RunCliCaptured({L"verify", file});
  EXPECT_EQ(run.code, kCliExitFailed);
  EXPECT_TRUE(Contains(run.out, L"Advanced data: BROKEN (")) << WideToUtf8(run.out);
}

TEST_F(CliCommandsTest, ShowJudgesAgainstTheGivenDefinition) {
  TSummary summary;
  auto* file = static_cast<TFileSummary*>(summary.Add(sumFile));
  file->SetPath(L"C:\\Nalo\\");
  file->SetFileName(L"canusb_fw.bin");  // latest 3.5.0.7 in the shipped definition
  file->SetVersion(TVersion{3, 4, 0, 1});
  const std::wstring analysis = dir_.File(L"judged.xml");
  // Only writes the files section, so show must not print sections that are absent from the file.
  ASSERT_TRUE(writer_.Write(analysis, summary, test::Only({sfFiles})));

  const CliRun plain = RunCliCaptured({L"show", analysis});
  EXPECT_EQ(plain.code, kCliExitOk);
  EXPECT_TRUE(Contains(plain.out, L"Files: 1\n  C:\\Nalo\\canusb_fw.bin\n      Version 3.4.0.001,"));
  // Without --definition nothing is judged, so no Status line may appear.
  EXPECT_TRUE(Contains(plain.out, L"Judged against:     nothing"));
  EXPECT_FALSE(Contains(plain.out, L"Status:"));

  const CliRun judged =
      RunCliCaptured({L"show", analysis, L"--definition", test::SourcePath("src/app/res/Data.def")});
  EXPECT_EQ(judged.code, kCliExitOk) << WideToUtf8(judged.err);
  EXPECT_TRUE(Contains(judged.out, L"      Status: The current version is outdated\n")) << WideToUtf8(judged.out);
  EXPECT_FALSE(Contains(judged.out, L"Drivers:"));  // only the sections the file holds

  const std::wstring badDefinition = dir_.File(L"bad.def");
  WriteAll(badDefinition, "<nonsense/>");
  // A definition that loads as XML but has the wrong root must fail with one error line that names
  // the definition file.
  ExpectOneLineError(RunCliCaptured({L"show", analysis, L"--definition", badDefinition}), badDefinition);
}

TEST_F(CliCommandsTest, ShowPrintsEverySection) {
  const CliRun run = RunCliCaptured({L"show", WriteSample(L"all.xml")});
  EXPECT_EQ(run.code, kCliExitOk);
  for (const wchar_t* part :
       {L"Program version:    2.1.0.007\n", L"Definition version: 3.4.12.250\n", L"Files: 2\n",
        L"  C:\\Program Files\\Nalo\\bin\\nalo1.dll\n", L"Drivers: 1\n  NALO CAN (INF nalocan.inf)\n",
        L"      OEM C:\\Windows\\INF\\oem7.inf\n", L"Products: 2\n  Nalo Tools\n",
        L"      Version 5.0.1.022, Application version 5.0.1.030\n", L"      File Alpha.exe: Version 5.0.1.030,",
        L"Registry\n  HKEY_LOCAL_MACHINE\n    SOFTWARE\\Nalowerk\\Tools\n      Path = C:\\Nalo\n",
        L"  Processor\n    CPU0\n      Cores: 4\n    CPU1\n      Cores: 8\n", L"Device section: present"}) {
    EXPECT_TRUE(Contains(run.out, part)) << WideToUtf8(part) << "\n---\n" << WideToUtf8(run.out);
  }
}

TEST_F(CliCommandsTest, DiffNamesAddedRemovedAndChangedResults) {
  TSummary before, after;
  // Both sides start from the same sample, so only the edits below should show up as differences.
  test::FillSampleSummary(before, 3, 0);
  test::FillSampleSummary(after, 3, 0);
  // nalo0.dll newer, nalo1.dll same version but other content, nalo2.dll gone, extra.dll new.
  after.GetFileItem(0)->SetVersion(TVersion{1, 3, 0, 0});
  after.GetFileItem(1)->SetHashValue(L"ffffffffffffffffffffffffffffffffffffffff");
  // Renaming the third file makes the diff report it as nalo2.dll removed and extra.dll added.
  // Both lines keep that file's version, 1.2.3.002.
  after.GetFileItem(2)->SetFileName(L"extra.dll");
  after.GetProductItem(0)->SetProductVersion(TVersion{5, 1, 0, 0});
  // Replacing one registry value shows up as one removal and one addition, not as a change.
  after.GetRegistryItem(0)->GetKeyItem(0)->Values()[1] = L"Build = 18";
  after.GetSystemItem(0)->Infos().push_back(L"Build 19045.1");
  const std::wstring oldFile = dir_.File(L"old.xml");
  const std::wstring newFile = dir_.File(L"new.xml");
  ASSERT_TRUE(writer_.Write(oldFile, before, kAllSearchFeatures));
  ASSERT_TRUE(writer_.Write(newFile, after, kAllSearchFeatures));

  const CliRun run = RunCliCaptured({L"diff", oldFile, newFile});
  EXPECT_EQ(run.code, kCliExitOk);
  // The total of 8 differences counts three file lines plus the removal and the addition of files,
  // one product line, two registry lines and one system line.
  const std::wstring expected =
      L"--- " + oldFile + L"\n+++ " + newFile + L"\n" +
      L"Files\n"
      L"  ~ C:\\Program Files\\Nalo\\bin\\nalo0.dll: Version 1.2.3.000 -> 1.3.0.000\n"
      L"  ~ C:\\Program Files\\Nalo\\bin\\nalo1.dll: content changed (SHA-1 differs)\n"
      L"  - C:\\Program Files\\Nalo\\bin\\nalo2.dll (Version 1.2.3.002)\n"
      L"  + C:\\Program Files\\Nalo\\bin\\extra.dll (Version 1.2.3.002)\n"
      L"Products\n"
      L"  ~ Nalo Tools: Version 5.0.1.022 -> 5.1.0.000\n"
      L"Registry\n"
      L"  - HKEY_LOCAL_MACHINE\\SOFTWARE\\Nalowerk\\Tools: Build = 17\n"
      L"  + HKEY_LOCAL_MACHINE\\SOFTWARE\\Nalowerk\\Tools: Build = 18\n"
      L"System\n"
      L"  + Operating_System: Build 19045.1\n"
      L"\n8 differences.\n";
  EXPECT_EQ(run.out, expected);

  const CliRun same = RunCliCaptured({L"diff", oldFile, oldFile});
  // Comparing a file with itself must say so explicitly and not print an empty diff.
  EXPECT_TRUE(Contains(same.out, L"No differences.\n"));
}

// One driver name can have a result per INF file it was delivered in: each is compared with
// its own counterpart.
TEST_F(CliCommandsTest, DiffTellsResultsOfOneDriverNameApart) {
  TSummary before, after;
  // Both summaries hold two records with the same driver name that differ only in their INF file.
  for (TSummary* summary : {&before, &after}) {
    for (const wchar_t* inf : {L"nalocan.inf", L"nalocan2.inf"}) {
      auto* driver = static_cast<TDriverSummary*>(summary->Add(sumDriver));
      driver->SetName(L"NALO CAN");
      driver->SetInfName(inf);
      driver->SetSysName(L"C:\\Windows\\System32\\drivers\\nalocan.sys");
      driver->SetVersion(TVersion{4, 2, 0, 118});
    }
  }
  // Only the second record changes. The single reported difference, naming nalocan2.inf, shows
  // that records are matched by name and INF together, not by name alone.
  after.GetDriverItem(1)->SetVersion(TVersion{4, 3, 0, 1});
  const std::wstring oldFile = dir_.File(L"drivers-old.xml");
  const std::wstring newFile = dir_.File(L"drivers-new.xml");
  ASSERT_TRUE(writer_.Write(oldFile, before, test::Only({sfDrivers})));
  ASSERT_TRUE(writer_.Write(newFile, after, test::Only({sfDrivers})));
  const CliRun run = RunCliCaptured({L"diff", oldFile, newFile});
  EXPECT_EQ(run.code, kCliExitOk);
  EXPECT_TRUE(Contains(run.out, L"Drivers\n  ~ NALO CAN (INF nalocan2.inf): Version 4.2.0.118 -> 4.3.0.001\n\n"
                                L"1 difference.\n"))
      << WideToUtf8(run.out);
}

TEST_F(CliCommandsTest, FactsOfADataFile) {
  const std::wstring file = dir_.File(L"canusb_fw.bin");
  const std::string content = "[Info]\r\nVersion=3.4.0.1\r\n";
  WriteAll(file, content);
  // The hash is computed over the exact bytes written, CRs included.
  const std::wstring hash = Utf8ToWide(test::Sha1Hex(content));
  const std::wstring missing = dir_.File(L"gone.dll");

  // The missing file comes first, but the existing file is still reported. Only the exit code
  // reflects the failure.
  const CliRun run = RunCliCaptured({L"facts", missing, file});
  EXPECT_EQ(run.code, kCliExitFailed);  // one of them is missing
  // Wraps only the captured standard error, so the one-line error check ignores the facts that
  // were printed on standard output.
  ExpectOneLineError(CliRun{kCliExitFailed, {}, run.err}, missing);
  const std::vector<std::wstring> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 9u) << WideToUtf8(run.out);
  EXPECT_EQ(lines[0], file);
  EXPECT_EQ(lines[1], L"  Version:      3.4.0.001");
  // A missing product name is shown as "---".
  EXPECT_EQ(lines[2], L"  Product name: ---");
  EXPECT_EQ(lines[6], L"  Size:         " + std::to_wstring(content.size()) + L" Bytes");
  EXPECT_EQ(lines[8], L"  SHA-1:        " + hash);

  const CliRun xml = RunCliCaptured({L"facts", L"--xml", file});
  EXPECT_EQ(xml.code, kCliExitOk);
  pugi::xml_document doc;
  const std::string xmlBytes = WideToUtf8(xml.out);
  // Parsing with pugixml shows that the --xml output is a well-formed document and not just text
  // that looks like XML.
  ASSERT_TRUE(doc.load_buffer(xmlBytes.data(), xmlBytes.size())) << xmlBytes;
  const pugi::xml_node element = doc.child("Files").child("File");
  EXPECT_STREQ(element.attribute("Version").value(), "3.4.0.001");
  EXPECT_TRUE(element.attribute("Date"));
  EXPECT_EQ(element.attribute("Size").value(), std::to_string(content.size()));
  EXPECT_EQ(Utf8ToWide(element.attribute("Hash").value()), hash);
  // The File element's text content is the path that was given on the command line.
  EXPECT_EQ(Utf8ToWide(element.text().get()), file);
}

}  // namespace
}  // namespace nalo
