#pragma once
// Shared pieces of the definition tests: documents built from sections, scratch folders,
// file writing and the shipped Data.def beside the test program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "core/text.h"
#include "definitions/definition_file.h"
#include "support/path_text.h"
#include "support/test_paths.h"

namespace nalo::test {

// A definition document around the given sections.
inline std::string DefinitionXml(const std::string& sections, const std::string& rootAttributes = "FormatVersion=\"1\"") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NaloZerArez " + rootAttributes + ">\n" + sections +
         "</NaloZerArez>\n";
}

inline const std::wstring kCorruptedStart =
    L"Local version of the file 'Data.def' is corrupted!\r\n\r\nPlease perform 'Check for Update' to use this "
    L"program without problems.\r\n\r\n";

// Bias unknown, ISO text: the results do not depend on the machine's zone or locale.
inline FileDateServices FixedDates(std::optional<int32_t> bias = std::nullopt) {
  return FileDateServices{[bias]() { return bias; }, &FormatIsoDateTime};
}

inline bool LoadText(const std::string& xml, TDefinitionData& data, std::wstring& message,
                     const FileDateServices& dates = FixedDates()) {
  return LoadDefinitionBytes(xml.data(), xml.size(), L"C:\\Data\\Data.def", data, message, dates);
}

inline std::string ReadBytes(const std::wstring& name) {
  std::ifstream in(WidePath(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::wstring& name, const std::string& bytes) {
  std::ofstream out(WidePath(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good());
}

inline std::wstring ShippedDefinitionFile() { return Utf8ToWide(ExecutableDir()) + L"Data.def"; }

// A fresh folder below the temporary folder (with a non-ASCII name), removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    const std::wstring name = L"nalo-def-\u00e4\u00f6-" + std::to_wstring(random()) + L"-" +
                              std::to_wstring(std::chrono::steady_clock::now().time_since_epoch().count());
    path_ = std::filesystem::temp_directory_path() / WidePath(name);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::wstring Path() const { return PathText(path_); }
  // Path()/name, created as a folder.
  std::wstring Folder(const std::wstring& name) const {
    std::filesystem::create_directories(path_ / WidePath(name));
    return PathText(path_ / WidePath(name));
  }
  std::wstring File(const std::wstring& relative) const { return PathText(path_ / WidePath(relative)); }

 private:
  std::filesystem::path path_;
};

}  // namespace nalo::test
