/*
 * Writes test files into place and removes them again, with WOW64 file-system redirection turned
 * off for the call so the paths reach the native system folders. Place refuses a path that already
 * exists and records the path before writing. The destructor then calls Remove on each recorded
 * path. VersionedX86Library builds an image to place: a PE32 library that holds only a fixed
 * version resource.
 */
#include "support/placed_files_win.h"

#include "platform/unique_resource.h"
#include "support/pe_builder.h"

namespace nalo::test {

bool WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  UniqueFileHandle h(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  DWORD written = 0;
  return ::WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

PlacedFiles::~PlacedFiles() {
  for (const std::wstring& f : files_) Remove(f);
}

bool PlacedFiles::Remove(const std::wstring& path) {
  NativeFileSystem native;
  for (int attempt = 0; attempt < 40; ++attempt) {
    // A file that is already gone counts as removed. Other failures are retried every 50 ms, 40
    // times in all.
    if (::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    ::Sleep(50);
  }
  return false;
}

bool PlacedFiles::Place(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  NativeFileSystem native;
  if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  // Recorded before writing, so even a partly written file is removed by the destructor.
  files_.push_back(path);
  return WriteBytes(path, bytes);
}

// An i386 library whose version resource holds only the fixed part, file version a.b.c.d.
std::vector<uint8_t> VersionedX86Library(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  constexpr uint32_t kRsrcRva = 0x2000;
  std::vector<uint8_t> rsrc;
  // Type 16 (version) -> name 1 -> language 0x409 -> data entry; one entry per level.
  const auto level = [&rsrc](uint32_t at, uint32_t id, uint32_t target) {
    Put16(rsrc, at + 14, 1);
    Put32(rsrc, at + 16, id);
    Put32(rsrc, at + 20, target);
  };
  level(0, 16, 0x80000000u | 24);
  level(24, 1, 0x80000000u | 48);
  level(48, 0x409, 72);
  // The version info starts at 88: 6 header bytes, 32 bytes for the key and its terminator, 2
  // bytes of padding up to 128, then 52 fixed bytes, ending at 180 = 88 + 92.
  constexpr uint32_t kInfo = 88;
  constexpr uint32_t kInfoBytes = 92;  // header, key, padding, fixed part
  Put32(rsrc, 72, kRsrcRva + kInfo);
  Put32(rsrc, 76, kInfoBytes);
  Put32(rsrc, 80, 0);
  Put32(rsrc, 84, 0);
  Put16(rsrc, kInfo + 0, kInfoBytes);
  Put16(rsrc, kInfo + 2, 52);
  Put16(rsrc, kInfo + 4, 0);
  const wchar_t key[] = L"VS_VERSION_INFO";
  for (uint32_t i = 0; i <= 15; ++i) Put16(rsrc, kInfo + 6 + 2 * i, i < 15 ? static_cast<uint16_t>(key[i]) : 0);
  const uint32_t fixed = kInfo + 40;
  const uint32_t ms = (uint32_t{a} << 16) | b;
  const uint32_t ls = (uint32_t{c} << 16) | d;
  const uint32_t values[13] = {0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x40004, 2, 0, 0, 0};
  for (uint32_t i = 0; i < 13; ++i) Put32(rsrc, fixed + 4 * i, values[i]);

  PeBuilder builder;
  builder.Machine(0x014C);
  builder.AddSection({".text", 0x1000, 0x10, std::vector<uint8_t>(0x10, 0xC3)});
  builder.AddSection({".rsrc", kRsrcRva, static_cast<uint32_t>(rsrc.size()), rsrc});
  std::vector<uint8_t> image = builder.Build();
  const PeLayout& layout = builder.Layout();
  Put32(image, layout.optionalHeader + 28, 0x10000000);  // image base
  Put32(image, layout.optionalHeader + 56, 0x3000);      // size of image
  Put32(image, layout.optionalHeader + 96 + 8 * 2, kRsrcRva);
  Put32(image, layout.optionalHeader + 96 + 8 * 2 + 4, static_cast<uint32_t>(rsrc.size()));
  Put32(image, layout.sectionTable + 40 + 36, 0x40000040);  // initialised data, read
  return image;
}


}  // namespace nalo::test
