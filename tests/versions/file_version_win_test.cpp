/*
 * Windows-only tests read the fixed file version of real files through TFileVersion::Create. The
 * files are a fixture library expected in the executable's directory, the system kernel32.dll, and
 * files without a version resource. A file that cannot be read must leave the value invalid with
 * every part at zero. A last test checks that only the first MAX_PATH characters of a path are
 * used.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/text.h"
#include "support/test_paths.h"
#include "versions/version.h"

namespace nalo {
namespace {

// File names are appended directly to this directory, so it has to end with a separator.
std::wstring TestDir() { return Utf8ToWide(test::ExecutableDir()); }
std::wstring FixturePath() { return TestDir() + L"nalo_version_fixture.dll"; }

// Unreadable files give zeros here, unlike a default-constructed TFileVersion, whose parts are -1.
void ExpectNotRead(const TFileVersion& v, const std::wstring& name) {
  EXPECT_FALSE(v.m_isValid) << WideToUtf8(name);
  EXPECT_EQ(v.m_major, 0) << WideToUtf8(name);
  EXPECT_EQ(v.m_minor, 0) << WideToUtf8(name);
  EXPECT_EQ(v.m_revision, 0) << WideToUtf8(name);
  EXPECT_EQ(v.m_build, 0) << WideToUtf8(name);
}

TEST(FileVersionWinTest, ReadsTheFixedFileVersionOfTheFixture) {
  const TFileVersion v = TFileVersion::Create(FixturePath());
  ASSERT_TRUE(v.m_isValid) << WideToUtf8(FixturePath());
  EXPECT_EQ(v.m_major, 7);
  EXPECT_EQ(v.m_minor, 40001);
  EXPECT_EQ(v.m_revision, 3);
  EXPECT_EQ(v.m_build, 65535);
  EXPECT_EQ(v.AsString(4), L"7.40001.3.65535");
  EXPECT_TRUE(v == TFileVersion(7, 40001, 3, 65535));
}

TEST(FileVersionWinTest, ReadsASystemLibrary) {
  wchar_t system[MAX_PATH] = {};
  // GetSystemDirectoryW returns 0 on failure and MAX_PATH or more when the buffer is too small, so
  // both bounds are asserted before the text is used.
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<UINT>(MAX_PATH));
  const std::wstring kernel32 = std::wstring(system) + L"\\kernel32.dll";
  const TFileVersion v = TFileVersion::Create(kernel32);
  ASSERT_TRUE(v.m_isValid) << WideToUtf8(kernel32);
  EXPECT_GT(v.m_major, 0);
  EXPECT_TRUE(v > 1.0);
}

TEST(FileVersionWinTest, FilesWithoutAVersionAreNotRead) {
  // This test program carries a manifest but no version resource.
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);

  const std::wstring plain = TestDir() + L"file_version_win_test_plain.txt";
  FILE* file = _wfopen(plain.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fputs("no version here", file);
  std::fclose(file);

  // The inputs are the running executable, a plain text file, a missing file, empty text, and an
  // extended-length path on a drive that is expected not to exist.
  const std::wstring names[] = {self, plain, TestDir() + L"does_not_exist.dll", L"", L"\\\\?\\Z:\\nothing\\here.dll"};
  for (const auto& name : names) ExpectNotRead(TFileVersion::Create(name), name);
  ::DeleteFileW(plain.c_str());
}

TEST(FileVersionWinTest, UsesOnlyTheFirst260Characters) {
  // Windows drops trailing blanks of a path, so the fixture's name padded with blanks to
  // 260 characters still names the fixture; whatever follows must be cut off.
  const std::wstring fixture = FixturePath();
  ASSERT_LT(fixture.size(), 250u);
  // The padding brings the path to exactly MAX_PATH (260) characters. The later check on minor
  // 40001 shows that the fixture itself was read despite the appended tail.
  std::wstring padded = fixture + std::wstring(MAX_PATH - fixture.size(), L' ');
  ASSERT_TRUE(TFileVersion::Create(padded).m_isValid);
  padded += L"-this-is-not-part-of-the-name.dll";
  const TFileVersion cut = TFileVersion::Create(padded);
  EXPECT_TRUE(cut.m_isValid);
  EXPECT_EQ(cut.m_minor, 40001);
}

}  // namespace
}  // namespace nalo
