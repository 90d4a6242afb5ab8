/*
 * Tests the Windows-only file facts: version resources of executables, versions of data files,
 * version-info strings, file sizes including wildcards and sizes above 4 GB, last-write dates, and
 * the user's short date format. Fixture executables sit in a file_facts_fixtures folder beside the
 * test executable. Other files are written into a per-process temp folder. Date and INI results
 * are compared with GetDateFormatW and GetPrivateProfileStringW, so the system itself is the
 * reference, and these tests follow the locale and profile behaviour of the machine they run on.
 */
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/text.h"
#include "fileinfo/file_facts.h"
#include "platform/unique_resource.h"
#include "support/test_paths.h"
#include "versions/version.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

// The folder name is appended straight after ExecutableDir, so that text must already end with a
// path separator.
std::wstring Fixture(const wchar_t* name) {
  return Utf8ToWide(test::ExecutableDir()) + L"file_facts_fixtures\\" + name;
}

// GetSystemDirectoryW returns the number of characters copied, without the terminator, so the
// string takes exactly that length.
std::wstring SystemFile(const wchar_t* name) {
  wchar_t dir[MAX_PATH] = {};
  const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  return std::wstring(dir, n) + L"\\" + name;
}

std::string Utf8(std::wstring_view text) { return WideToUtf8(text); }

// The folder name joins the process id and the tick count, so parallel test processes get separate
// folders. The folder is removed with its contents on destruction.
class TempFolder {
 public:
  TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns a path that ends in a backslash, so the name is appended directly.
    path_ = std::wstring(temp) + L"nalo_file_facts_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
            std::to_wstring(::GetTickCount());
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Only builds the path. Nothing is created until Write is called.
  std::wstring PathOf(const std::wstring& name) const { return path_ + L"\\" + name; }
  std::wstring Write(const std::wstring& name, std::string_view bytes) const {
    const std::wstring file = PathOf(name);
    // Binary mode keeps CR LF exactly as written in the test texts.
    std::ofstream out(file.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::wstring path_;
};

// The fixed version prints as main.sub.revision.build, with the build padded to three digits (12
// becomes "012", 4 becomes "004"). A DLL without a resource, a text file and a missing file give
// "---". The true flag only adds "Version " before the text.
TEST(FileFactsWinTest, FileVersionTexts) {
  TempFolder dir;
  const std::wstring textFile = dir.Write(L"readme.txt", "Version=1.2.3.4\r\n");
  struct Case { std::wstring file; const wchar_t* text; };
  const Case cases[] = {
      {Fixture(L"facts_ver_en.dll"), L"5.4.0.012"},
      {Fixture(L"facts_ver_app.exe"), L"5.4.0.012"},
      {Fixture(L"facts_ver_de.dll"), L"1.2.3.004"},
      {Fixture(L"facts_ver_notrans.dll"), L"65535.1.2.003"},
      {Fixture(L"facts_nover.dll"), L"---"},
      {textFile, L"---"},
      {dir.PathOf(L"missing.dll"), L"---"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileVersionText(c.file, false), c.text) << Utf8(c.file);
    EXPECT_EQ(FileVersionText(c.file, true), std::wstring(L"Version ") + c.text) << Utf8(c.file);
  }
}

// GetFileVersion tries the version resource first and then reads a version data file.
// ReadFileVersionNumbers looks only at the resource.
TEST(FileFactsWinTest, VersionNumbersFromResourceAndDataFiles) {
  TempFolder dir;
  int32_t a = -7, b = -7, r = -7, d = -7;
  ASSERT_TRUE(ReadFileVersionNumbers(Fixture(L"facts_ver_en.dll"), a, b, r, d));
  EXPECT_EQ((std::vector<int32_t>{a, b, r, d}), (std::vector<int32_t>{5, 4, 0, 12}));

  // A data file that also has a version resource: the resource comes first.
  ASSERT_TRUE(::CopyFileW(Fixture(L"facts_ver_en.dll").c_str(), dir.PathOf(L"firmware.bin").c_str(), FALSE));
  const std::string profile = "<?xml version=\"1.0\"?><Profile Version=\"2.3\"/>";
  const std::wstring ppprf = dir.Write(L"settings.ppprf", profile);
  const std::wstring txt = dir.Write(L"settings.txt", profile);
  // The upper-case extension still makes this a version data file.
  const std::wstring ini = dir.Write(L"data.BIN", "[Info]\r\nVersion=1.2.3.4\r\n");

  struct Case { std::wstring file; std::optional<TVersion> expected; };
  const Case cases[] = {
      {dir.PathOf(L"firmware.bin"), TVersion{5, 4, 0, 12}},
      {ppprf, TVersion{2, 3, 0, 0}},
      {txt, std::nullopt},
      {ini, TVersion{1, 2, 3, 4}},
      {Fixture(L"facts_nover.dll"), std::nullopt},
  };
  for (const Case& c : cases) {
    // Seeded with EmptyVersion, so a failing call must still print as the empty version.
    TVersion v = EmptyVersion;
    const bool ok = GetFileVersion(c.file, v);
    EXPECT_EQ(ok, c.expected.has_value()) << Utf8(c.file);
    EXPECT_EQ(VersionToString(v), VersionToString(c.expected.value_or(EmptyVersion))) << Utf8(c.file);
    // Only the version resource counts for ReadFileVersionNumbers.
    a = -7;
    const bool fromResource = ReadFileVersionNumbers(c.file, a, b, r, d);
    EXPECT_EQ(fromResource, c.file == dir.PathOf(L"firmware.bin")) << Utf8(c.file);
    if (!fromResource) {
      EXPECT_EQ(a, -7) << "output written on failure";
    }
  }
  // Data file versions also reach FileVersionText, with the build padded to "000".
  EXPECT_EQ(FileVersionText(ppprf, true), L"Version 2.3.0.000");
  EXPECT_EQ(FileVersionText(txt, true), L"Version ---");
}

TEST(FileFactsWinTest, VersionStringsUseTheFirstTranslation) {
  const std::wstring en = Fixture(L"facts_ver_en.dll");
  const std::wstring de = Fixture(L"facts_ver_de.dll");
  const std::wstring notrans = Fixture(L"facts_ver_notrans.dll");
  const std::wstring nover = Fixture(L"facts_nover.dll");
  using Getter = bool (*)(const std::wstring&, std::wstring&);
  struct Case { std::wstring file; Getter getter; const char* what; std::optional<std::wstring> value; };
  const Case cases[] = {
      {en, &GetCompanyName, "company", L"Nalowerk Test GmbH"},
      {en, &GetFileDescription, "description", L"File facts fixture"},
      {en, &GetProductName, "product", L"NaloZerArez Tests"},
      {en, &GetLegalCopyright, "copyright", L"(c) 2026 Nalowerk"},
      {de, &GetCompanyName, "company", L"Nalowerk M\u00FCnchen"},
      {de, &GetFileDescription, "description", L"Testbibliothek"},
      {de, &GetLegalCopyright, "copyright", L""},  // missing in the first translation's table
      {notrans, &GetCompanyName, "company", std::nullopt},
      {nover, &GetCompanyName, "company", std::nullopt},
      {Fixture(L"missing.dll"), &GetProductName, "product", std::nullopt},
  };
  for (const Case& c : cases) {
    std::wstring value = L"untouched";
    const bool ok = c.getter(c.file, value);
    EXPECT_EQ(ok, c.value.has_value()) << Utf8(c.file) << " " << c.what;
    EXPECT_EQ(value, c.value.value_or(L"untouched")) << Utf8(c.file) << " " << c.what;
  }
  std::wstring value;
  // GetVersionInfoString takes any key name, and the named getters return the same kind of values.
  ASSERT_TRUE(GetVersionInfoString(en, L"FileVersion", value));
  EXPECT_EQ(value, L"5.4.0.12");
  ASSERT_TRUE(GetVersionInfoString(en, L"NoSuchKey", value));
  EXPECT_EQ(value, L"");
}

// Wine's own kernel32 as a second, independent source of version resources.
TEST(FileFactsWinTest, SystemLibrary) {
  // Only shapes are checked, because the library differs between systems. The one firm rule is
  // that ReadFileVersionNumbers and TFileVersion::Create agree on all four numbers.
  const std::wstring kernel32 = SystemFile(L"kernel32.dll");
  std::wstring company, description;
  ASSERT_TRUE(GetCompanyName(kernel32, company));
  EXPECT_FALSE(company.empty());
  ASSERT_TRUE(GetFileDescription(kernel32, description));
  EXPECT_FALSE(description.empty());
  int32_t a = 0, b = 0, r = 0, d = 0;
  ASSERT_TRUE(ReadFileVersionNumbers(kernel32, a, b, r, d));
  EXPECT_GE(a, 5);
  // A second reader of the same resource, whose members must match the four numbers part by part.
  const TFileVersion other = TFileVersion::Create(kernel32);
  EXPECT_EQ((std::vector<int32_t>{a, b, r, d}),
            (std::vector<int32_t>{other.m_major, other.m_minor, other.m_revision, other.m_build}));
  EXPECT_NE(FileVersionText(kernel32, false), L"---");
  uint64_t size = 0;
  ASSERT_TRUE(GetFileSize64(kernel32, size));
  EXPECT_GT(size, 10000u);
}

// Size starts at 77, so each failure can be seen not to write it. A wildcard path gives the size
// of the first match. An empty file has size 0, which SizeToText shows as "---". A missing file, a
// path on drive A: and an empty path all fail.
TEST(FileFactsWinTest, FileSizes) {
  TempFolder dir;
  const std::wstring small = dir.Write(L"small.dat", std::string(1234, 'x'));
  uint64_t size = 77;
  ASSERT_TRUE(GetFileSize64(small, size));
  EXPECT_EQ(size, 1234u);
  ASSERT_TRUE(GetFileSize64(dir.PathOf(L"*.dat"), size));  // first entry for a wildcard
  EXPECT_EQ(size, 1234u);
  const std::wstring empty = dir.Write(L"empty.dat", "");
  ASSERT_TRUE(GetFileSize64(empty, size));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(SizeToText(true, true, size), L"---");

  size = 77;
  EXPECT_FALSE(GetFileSize64(dir.PathOf(L"missing.dat"), size));
  EXPECT_FALSE(GetFileSize64(L"A:\\nothing.dat", size));
  EXPECT_FALSE(GetFileSize64(L"", size));
  EXPECT_EQ(size, 77u);

  // The caller's error mode is back after the search.
  const UINT before = ::GetThreadErrorMode();
  ::SetThreadErrorMode(SEM_NOGPFAULTERRORBOX, nullptr);
  // A success and a failure must both leave the caller's error mode exactly as it was set.
  EXPECT_TRUE(GetFileSize64(small, size));
  EXPECT_FALSE(GetFileSize64(dir.PathOf(L"missing.dat"), size));
  EXPECT_EQ(::GetThreadErrorMode(), static_cast<UINT>(SEM_NOGPFAULTERRORBOX));
  ::SetThreadErrorMode(before, nullptr);
}

// A sparse file above 4 GB: the high double word counts, and a data file that large is not read.
TEST(FileFactsWinTest, FileAboveFourGigabytes) {
  TempFolder dir;
  const std::wstring big = dir.Write(L"big.bin", "[Info]\r\nVersion=1.2.3.4\r\n");
  // 5 GiB plus 17 bytes, which is 5368709137 and above 2^32, so the high 32 bits of the size
  // matter. Divided by 2^30 it is about 5.0000000158, which shows as "5.00 GB".
  const int64_t bigBytes = (int64_t{5} << 30) + 17;
  {
    // The handle lives in an inner scope, so the file is closed before its size is read. The
    // result of the sparse request is not checked.
    UniqueFileHandle file(::CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD ignored = 0;
    ::DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = bigBytes;
    ASSERT_TRUE(::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file.get()));
  }
  uint64_t size = 0;
  ASSERT_TRUE(GetFileSize64(big, size));
  EXPECT_EQ(size, static_cast<uint64_t>(bigBytes));
  EXPECT_EQ(SizeToText(true, true, size), L"5.00 GB");
  EXPECT_EQ(FileVersionText(big, false), L"---");
}

// Turns the local wall-clock time into UTC through the current time zone and sets only the
// last-write time. FILE_WRITE_ATTRIBUTES is enough for SetFileTime. An ASSERT failure here returns
// from this helper only, but it is still recorded on the test.
void SetLastWriteLocal(const std::wstring& file, WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  SYSTEMTIME local{};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  SYSTEMTIME utc{};
  ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  FILETIME ft{};
  ASSERT_TRUE(::SystemTimeToFileTime(&utc, &ft));
  UniqueFileHandle h(::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(h);
  ASSERT_TRUE(::SetFileTime(h.get(), nullptr, nullptr, &ft));
}

// GetFileDateText gives the local date of the last write, in ISO form or German form. The 23:30
// and 00:05 rows check that the local day is used, not the UTC day. In FileDateText the first flag
// picks ISO and the second adds "Date: ". A missing file gives "---" and leaves the output text
// unchanged.
TEST(FileFactsWinTest, FileDates) {
  TempFolder dir;
  struct Case { WORD year, month, day, hour, minute; const wchar_t* iso; const wchar_t* german; };
  const Case cases[] = {
      {2021, 3, 4, 12, 0, L"2021-03-04", L"04.03.2021"},
      {2020, 7, 15, 23, 30, L"2020-07-15", L"15.07.2020"},  // late in a summer day
      {1999, 12, 31, 0, 5, L"1999-12-31", L"31.12.1999"},
  };
  const std::wstring file = dir.Write(L"dated.txt", "x");
  for (const Case& c : cases) {
    SetLastWriteLocal(file, c.year, c.month, c.day, c.hour, c.minute);
    std::wstring text;
    ASSERT_TRUE(GetFileDateText(file, true, text));
    EXPECT_EQ(text, c.iso);
    ASSERT_TRUE(GetFileDateText(file, false, text));
    EXPECT_EQ(text, c.german);
    EXPECT_EQ(FileDateText(file, true, true), std::wstring(L"Date: ") + c.iso);
    EXPECT_EQ(FileDateText(file, false, false), c.german);
  }
  std::wstring text = L"untouched";
  EXPECT_FALSE(GetFileDateText(dir.PathOf(L"missing.txt"), true, text));
  EXPECT_EQ(text, L"untouched");
  EXPECT_EQ(FileDateText(dir.PathOf(L"missing.txt"), true, false), L"---");
  EXPECT_EQ(FileDateText(dir.PathOf(L"missing.txt"), false, true), L"Date: ---");
}

// The user's short date both ways, against the system's own formatting.
TEST(FileFactsWinTest, UserLocaleDates) {
  // GetDateFormatW with the user's default locale is the reference. IsoDateToLocalText must
  // produce exactly that text, and NormalizeDateText must read it back to the ISO date.
  EXPECT_FALSE(UserShortDateFormat().pattern.empty());
  const DateParts dates[] = {{2024, 2, 29}, {2023, 1, 5}, {1999, 12, 31}};
  for (const DateParts& date : dates) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(date.year);
    st.wMonth = static_cast<WORD>(date.month);
    st.wDay = static_cast<WORD>(date.day);
    wchar_t buffer[100] = {};
    ASSERT_GT(::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 100), 0);
    const std::wstring iso = IsoDateText(date);
    EXPECT_EQ(IsoDateToLocalText(iso), buffer);
    std::wstring normalized;
    EXPECT_TRUE(NormalizeDateText(buffer, normalized)) << Utf8(buffer);
    EXPECT_EQ(normalized, iso) << Utf8(buffer);
  }
  // An impossible ISO date is passed through as it is, not formatted.
  EXPECT_EQ(IsoDateToLocalText(L"2024-02-30"), L"2024-02-30");
}

// The portable INI reader agrees with the system's profile functions.
TEST(FileFactsWinTest, IniReaderMatchesProfileApi) {
  // Each text is written to its own .ini file and read by the system with "\x01" as the default.
  // Getting the default back means no value, which must match ReadIniText returning false.
  TempFolder dir;
  const char* texts[] = {
      "[Info]\r\nVersion=1.2.3.4\r\n",
      "[INFO]\r\nversion = 2.0 \r\n",
      " [ Info ] \r\n  Version\t=\t3.1\r\n",
      "[Info]\nVersion=\"4.5\"\n",
      "[Info]\r\nVersion='4.6'\r\n",
      "[Info]\r\nVersion=\"4.7\r\n",
      "[Info]\r\n;Version=9\r\nVersion=5\r\n",
      "[Other]\r\nVersion=9\r\n[Info]\r\nName=x\r\nVersion=6\r\n",
      "[Info]\r\nName=x\r\n",
      "[Infos]\r\nVersion=7\r\n",
      "Version=8\r\n",
      "[Info]\r\nVersion\r\n",
      "[Info]\r\nVersion=\r\n",
      "[Info]\r\nA=1=2\r\nVersion=a=b\r\n",
      "\xEF\xBB\xBF[Info]\r\nVersion=8.0.1\r\n",
      "[Info]\r\nName=x\r\n[Info]\r\nVersion=3\r\n",
      "[Info]\r\nVersion=1\r\nVersion=2\r\n",
      "[Info]\r\n[Info\r\nVersion=1\r\n",
      "[Info]\rVersion=6.1\r",
  };
  int index = 0;
  for (const char* text : texts) {
    const std::wstring file = dir.Write(L"profile" + std::to_wstring(index++) + L".ini", text);
    wchar_t buffer[256] = {};
    ::GetPrivateProfileStringW(L"Info", L"Version", L"\x01", buffer, 256, file.c_str());
    // Getting the default character back counts as "not found". Any other text, even empty, is the
    // expected value.
    const std::optional<std::wstring> expected =
        std::wstring(buffer) == L"\x01" ? std::nullopt : std::optional<std::wstring>(buffer);
    std::wstring value;
    const bool ok = ReadIniText(text, L"Info", L"Version", value);
    // Both sides are compared as optionals, so found-or-not and the value are checked at once.
    EXPECT_EQ(ok ? std::optional<std::wstring>(value) : std::nullopt, expected) << text;
  }
}

}  // namespace
}  // namespace nalo
