/*
 * Checks WOW64 file-system redirection by reading the machine field in the PE header of
 * kernel32.dll from the system folder. An i386 value means the 32-bit library is being shown, and
 * amd64 means redirection is off and the native one is shown. TNaloWow64Redirection is one shared
 * instance with a nesting counter. Every test that disables it must restore it as many times, or
 * the next test starts with a nonzero Count. ExpectWow64 tells which branch each test takes.
 */
#include "platform/wow64_fs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/environment.h"
#include "platform/unique_resource.h"
#include "support/wine_prefix.h"

namespace nalo {
namespace {

using test::ExpectWow64;

// PE header machine values for x86 and x64 images. PeMachine returns one of these, or -1.
constexpr int kI386 = 0x014C;
constexpr int kAmd64 = 0x8664;

// Machine field of a PE file's header, or -1 when it cannot be read.
int PeMachine(const std::wstring& path) {
  // A missing or unopenable file gives -1, which matches neither machine value, so the comparing
  // EXPECT_EQ fails.
  UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return -1;
  unsigned char dos[0x40] = {};
  DWORD got = 0;
  // A short read or a missing "MZ" start counts as unreadable, just like a failed open.
  if (!::ReadFile(file.get(), dos, sizeof(dos), &got, nullptr) || got != sizeof(dos) || dos[0] != 'M' || dos[1] != 'Z') {
    return -1;
  }
  uint32_t peOffset = 0;
  // The 64-byte DOS header holds the file offset of the PE header at 0x3C, as a little-endian
  // 32-bit value.
  std::memcpy(&peOffset, dos + 0x3C, 4);
  if (::SetFilePointer(file.get(), static_cast<LONG>(peOffset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return -1;
  }
  unsigned char pe[6] = {};
  // Six bytes are read: the four-byte signature "PE\0\0", then the two-byte machine field.
  if (!::ReadFile(file.get(), pe, sizeof(pe), &got, nullptr) || got != sizeof(pe) || std::memcmp(pe, "PE\0\0", 4) != 0) {
    return -1;
  }
  // The machine field is little-endian, so the bytes 0x64 0x86 give 0x8664.
  return pe[4] | (pe[5] << 8);
}

// The plain concatenation relies on GetSystemDir ending in a path separator.
std::wstring Kernel32Path() { return GetSystemDir() + L"kernel32.dll"; }

// The machine this thread sees in System32 while redirection is off.
int NativeMachine() { return ExpectWow64() ? kAmd64 : kI386; }

// The other tests pick their branch through ExpectWow64, so it must agree with IsWow64.
TEST(Wow64Redirection, IsWow64OfThisPrefix) { EXPECT_EQ(ExpectWow64(), IsWow64()); }

TEST(Wow64Redirection, SystemFolderShowsThe32BitLibrariesByDefault) {
  EXPECT_EQ(kI386, PeMachine(Kernel32Path()));
}

TEST(Wow64Redirection, NestedDisableAndRestore) {
  TNaloWow64Redirection& r = TNaloWow64Redirection::Instance();
  // The shared counter must start at zero, which holds only if earlier tests balanced each Disable
  // with a Restore.
  ASSERT_EQ(0, r.Count());
  if (!ExpectWow64()) {
    // Nothing to switch on 32-bit Windows: the system call fails and the counter stays.
    EXPECT_FALSE(r.Disable());
    EXPECT_EQ(0, r.Count());
    EXPECT_EQ(kI386, PeMachine(Kernel32Path()));
    EXPECT_FALSE(r.Restore());
    return;
  }
  ASSERT_TRUE(r.Disable());
  EXPECT_EQ(kAmd64, PeMachine(Kernel32Path()));
  // A second Disable only raises the counter to 2. Redirection comes back only when the counter
  // returns to zero.
  ASSERT_TRUE(r.Disable());
  EXPECT_EQ(2, r.Count());
  EXPECT_EQ(kAmd64, PeMachine(Kernel32Path()));
  EXPECT_TRUE(r.Restore());
  EXPECT_EQ(kAmd64, PeMachine(Kernel32Path()));  // still off: one Disable is left
  EXPECT_TRUE(r.Restore());
  EXPECT_EQ(kI386, PeMachine(Kernel32Path()));
  // A Restore at zero fails and leaves the counter at zero rather than going negative.
  EXPECT_FALSE(r.Restore());
  EXPECT_EQ(0, r.Count());
  EXPECT_EQ(kI386, PeMachine(Kernel32Path()));
}

TEST(Wow64Redirection, RedirectionIsPerThread) {
  if (!ExpectWow64()) GTEST_SKIP() << "not under WOW64";
  TNaloWow64Redirection& r = TNaloWow64Redirection::Instance();
  ASSERT_TRUE(r.Disable());
  int other = 0;
  // A fresh thread still sees the 32-bit library, while this thread sees the 64-bit one.
  std::thread([&other] { other = PeMachine(Kernel32Path()); }).join();
  EXPECT_EQ(kAmd64, PeMachine(Kernel32Path()));
  EXPECT_EQ(kI386, other);
  // Bringing the counter back to zero keeps later tests from starting with redirection off.
  EXPECT_TRUE(r.Restore());
}

TEST(Wow64Redirection, SetEnable) {
  TNaloWow64Redirection& r = TNaloWow64Redirection::Instance();
  if (!ExpectWow64()) {
    // Without WOW64 there is no redirection to switch, whatever the call answers.
    static_cast<void>(r.SetEnable(false));
    EXPECT_EQ(kI386, PeMachine(Kernel32Path()));
    static_cast<void>(r.SetEnable(true));
    return;
  }
  ASSERT_TRUE(r.SetEnable(false));
  EXPECT_EQ(kAmd64, PeMachine(Kernel32Path()));
  ASSERT_TRUE(r.SetEnable(true));
  EXPECT_EQ(kI386, PeMachine(Kernel32Path()));
}

TEST(Wow64FsRedirection, DisableAndRevert) {
  // The sentinel shows whether a failed disable wrote to old.
  void* old = reinterpret_cast<void*>(0x1234);
  const bool disabled = DisableWow64FsRedirection(old);
  EXPECT_EQ(ExpectWow64(), disabled);
  // Disabling succeeds only under WOW64, and then the native x64 library shows.
  EXPECT_EQ(disabled ? NativeMachine() : kI386, PeMachine(Kernel32Path()));
  if (disabled) {
    EXPECT_TRUE(RevertWow64FsRedirection(old));
  } else {
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), old);  // untouched on failure
  }
  EXPECT_EQ(kI386, PeMachine(Kernel32Path()));
}

}  // namespace
}  // namespace nalo
