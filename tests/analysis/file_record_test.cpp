// The record of a found file, read from real files in a scratch folder: natively from the files'
// bytes, under Windows through the system.
#include "analysis/file_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text.h"
#include "crypto/portable_crypto.h"
#include "support/scratch_dir.h"
#include "support/pe_builder.h"
#include "support/test_paths.h"
#include "support/version_resource_builder.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// The delimiter FileRecordPath inserts when a folder does not already end in one.
constexpr wchar_t kDelimiter = L'\\';
#else
constexpr wchar_t kDelimiter = L'/';
#endif

// Noon of a day in local time, so the local date cannot tip over whatever the time zone.
fs::file_time_type LocalNoon(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  // A value of -1 lets mktime work out daylight saving itself instead of assuming standard time,
  // which could shift the result by an hour.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  // from_sys converts a system_clock time point to the clock used by the file system.
  return fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(t));
}

// A file of the scratch folder with the given last-write time.
void WriteDated(const test::ScratchDir& dir, const std::string& name, const std::vector<uint8_t>& bytes,
                fs::file_time_type written) {
  // The time is set after writing, because writing the file stamps it with the current time.
  fs::last_write_time(fs::path(dir.Write(Utf8ToWide(name), bytes)), written);
}
void CopyDated(const test::ScratchDir& dir, const fs::path& from, const std::string& name, fs::file_time_type written) {
  const fs::path target(dir.File(Utf8ToWide(name)));
  // The time is set after copying, whatever time copy_file leaves on the copy.
  fs::copy_file(from, target);
  fs::last_write_time(target, written);
}

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The same English version resource in a PE32 or PE32+ image, which the record reports as x86 or
// x64.
std::vector<uint8_t> VersionedImage(bool pe32Plus) {
  return test::ImageWithVersion(test::VersionInfoBytes(test::EnglishVersionPlan()), pe32Plus);
}

struct RecordCase {
  std::string file;
  std::vector<uint8_t> bytes;  // empty: the file is not written (or copied from a fixture)
  TVersion version;
  std::wstring date;
  std::wstring product, company, description, platform;
  std::wstring hash;  // empty text: the SHA-1 of bytes
};

// Compares every field of the record; the size is passed separately because a missing or copied
// file has no bytes in its case.
void ExpectRecord(const RecordCase& c, const std::wstring& folder, const TFileSummary& item, uint64_t size) {
  EXPECT_EQ(item.FileName(), Utf8ToWide(c.file));
  EXPECT_EQ(item.Path(), folder);
  EXPECT_EQ(item.Version(), c.version);
  EXPECT_EQ(item.Date(), c.date);
  EXPECT_EQ(item.Size(), size);
  EXPECT_EQ(item.ProductName(), c.product);
  EXPECT_EQ(item.Company(), c.company);
  EXPECT_EQ(item.Description(), c.description);
  EXPECT_EQ(item.TargetPlatform(), c.platform);
  EXPECT_EQ(item.HashValue(), c.hash);
}

TEST(FileRecordTest, RecordsOfRealFiles) {
  test::ScratchDir scratch("nalo-file-record");
  const fs::file_time_type written = LocalNoon(2021, 6, 15);
  const std::vector<uint8_t> pe32 = VersionedImage(false);
  const std::vector<uint8_t> pe32Plus = VersionedImage(true);
  // An image without a version resource: the version is empty and the version texts read "---",
  // but a platform is still reported.
  const std::vector<uint8_t> plain = test::NativeImage(0x014C, false);
  const std::vector<uint8_t> ini = Bytes("[Info]\r\nVersion=1.2.3.4\r\n");
  auto sha = [](const std::vector<uint8_t>& bytes) {
    // Gives the digest in the text form the record stores, so it compares directly with HashValue.
    return portable::THash::CreateSHA(bytes.data(), static_cast<uint32_t>(bytes.size()));
  };
  const std::vector<RecordCase> cases = {
      {"facts.dll", pe32, {5, 4, 0, 12}, L"2021-06-15", L"NaloZerArez Tests", L"Nalowerk Test GmbH",
       L"File facts fixture", L"x86", sha(pe32)},
      {"facts64.dll", pe32Plus, {5, 4, 0, 12}, L"2021-06-15", L"NaloZerArez Tests", L"Nalowerk Test GmbH",
       L"File facts fixture", L"x64", sha(pe32Plus)},
      {"plain.dll", plain, EmptyVersion, L"2021-06-15", L"---", L"---", L"---", L"x86", sha(plain)},
      // A data file carries its version in its content; it has no platform.
      {"firmware.bin", ini, {1, 2, 3, 4}, L"2021-06-15", L"---", L"---", L"---", L"---",
       L"1cf77ab6d6422a5773dc8ee15d4c67273752e5fb"},
      {"readme.txt", Bytes("abc"), EmptyVersion, L"2021-06-15", L"---", L"---", L"---", L"---",
       L"a9993e364706816aba3e25717850c26c9cd0d89d"},
  };
  // All files are written and dated before any record is read.
  for (const RecordCase& c : cases) WriteDated(scratch, c.file, c.bytes, written);

  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.file);
    TFileSummary item;
    ReadFileRecord(scratch.Folder(), Utf8ToWide(c.file), item);
    ExpectRecord(c, scratch.Folder(), item, c.bytes.size());
  }
}

TEST(FileRecordTest, MissingFileKeepsTheDefaults) {
  test::ScratchDir scratch("nalo-file-record");
  TFileSummary item;
  // A missing file still gets its folder and name, but the version is empty, every text including
  // the date reads "---", the size is 0 and the hash is empty.
  ReadFileRecord(scratch.Folder(), L"missing.dll", item);
  const RecordCase missing{"missing.dll", {}, EmptyVersion, L"---", L"---", L"---", L"---", L"---", L""};
  ExpectRecord(missing, scratch.Folder(), item, 0);
}

TEST(FileRecordTest, FolderWithOrWithoutDelimiter) {
  // A delimiter is added only when the folder does not end in one; both '\\' and '/' count as an
  // ending on any platform, and an empty folder yields the bare name.
  struct Case {
    std::wstring folder;
    std::wstring full;
  };
  const std::wstring d(1, kDelimiter);
  const Case cases[] = {
      {L"C:\\Windows\\", L"C:\\Windows\\a.dll"},
      {L"/usr/lib/", L"/usr/lib/a.dll"},
      {L"/usr/lib", L"/usr/lib" + d + L"a.dll"},
      {L"C:\\Windows", L"C:\\Windows" + d + L"a.dll"},
      {L"", L"a.dll"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileRecordPath(c.folder, L"a.dll"), c.full) << WideToUtf8(c.folder);

  // The record reads the same file either way and keeps the folder as given.
  test::ScratchDir scratch("nalo-file-record");
  const std::vector<uint8_t> image = VersionedImage(false);
  WriteDated(scratch, "facts.dll", image, LocalNoon(2020, 1, 31));
  std::wstring bare = scratch.Folder();
  // Drops the last character, the trailing delimiter, so the same folder is passed once with it
  // and once without.
  bare.pop_back();
  for (const std::wstring& folder : {scratch.Folder(), bare}) {
    TFileSummary item;
    ReadFileRecord(folder, L"facts.dll", item);
    // The folder is kept exactly as given, not normalised to the form with a delimiter.
    EXPECT_EQ(item.Path(), folder);
    EXPECT_EQ(item.Size(), image.size());
    EXPECT_EQ(item.Date(), L"2020-01-31");
    EXPECT_EQ(item.Company(), L"Nalowerk Test GmbH");
  }
}

// The module the Windows tool chain built from the fixture's resource script (see
// tests/fileinfo/tests.cmake); skipped where it was not built.
TEST(FileRecordTest, CompiledFixture) {
  const fs::path fixture = fs::path(test::ExecutableDir()) / "file_facts_fixtures" / "facts_ver_de.dll";
  // The compiled fixture lies next to the test executable; when it is absent the test is skipped
  // rather than failed.
  if (!fs::exists(fixture)) GTEST_SKIP() << "fixtures not built (no i686-w64-mingw32 tool chain)";
  test::ScratchDir scratch("nalo-file-record");
  CopyDated(scratch, fixture, "facts_ver_de.dll", LocalNoon(2019, 12, 24));
  std::ifstream in(fixture, std::ios::binary);
  // The fixture's own bytes give the expected size and hash, since the copy holds the same bytes.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A German version resource; the company name checks that non-ASCII text from the resource
  // arrives intact.
  const RecordCase c{"facts_ver_de.dll",
                     {},
                     {1, 2, 3, 4},
                     L"2019-12-24",
                     L"NaloZerArez Tests",
                     L"Nalowerk M\u00fcnchen",
                     L"Testbibliothek",
                     L"x86",
                     portable::THash::CreateSHA(bytes.data(), static_cast<uint32_t>(bytes.size()))};
  TFileSummary item;
  ReadFileRecord(scratch.Folder(), L"facts_ver_de.dll", item);
  ExpectRecord(c, scratch.Folder(), item, bytes.size());
}

}  // namespace
}  // namespace nalo
