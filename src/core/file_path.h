#pragma once
// File names for the standard library's file system and stream calls, and the joining of a
// folder and a name. Wide names go to Windows unchanged; elsewhere they become the bytes they
// came from (native_name.h), so a name of any bytes still opens. Portable; any thread.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace nalo {

// '\\' on Windows, '/' elsewhere.
inline constexpr wchar_t kPathDelimiter = static_cast<wchar_t>(std::filesystem::path::preferred_separator);

// The name as std::filesystem takes it, and back.
std::filesystem::path FsPath(const std::wstring& fileName);
std::wstring FsPathText(const std::filesystem::path& path);

// folder, then delimiter unless folder is empty or already ends with '\\' or '/', then name.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name, wchar_t delimiter = kPathDelimiter);
// folder with delimiter added unless it is empty or already ends with '\\' or '/'.
inline std::wstring WithTrailingDelimiter(std::wstring_view folder, wchar_t delimiter = kPathDelimiter) {
  return JoinPath(folder, {}, delimiter);
}

// The file opened for binary reading; test the stream for failure.
std::ifstream OpenInputFile(const std::wstring& fileName);

}  // namespace nalo
