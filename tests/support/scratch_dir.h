#pragma once
// A fresh folder below the temporary folder, removed with all it holds when the test ends.
// Portable (std::filesystem): natively and under Wine alike.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/path_text.h"

namespace nalo::test {

class ScratchDir {
 public:
  // tag starts the folder's name, so leftovers tell which test made them.
  explicit ScratchDir(std::string_view tag = "nalo-test") {
    const std::string name = std::string(tag) + "-" + std::to_string(std::random_device{}()) + "-" +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The folder with a trailing delimiter, as the scanners report folders.
  std::wstring Folder() const { return PathText(path_ / ""); }
  // The full name of a file in the folder (not created).
  std::wstring File(const std::wstring& name) const { return PathText(path_ / WidePath(name)); }
  // Writes the file, replacing an earlier one; its full name.
  std::wstring Write(const std::wstring& name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / WidePath(name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return PathText(file);
  }
  std::wstring Write(const std::wstring& name, const std::vector<uint8_t>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace nalo::test
