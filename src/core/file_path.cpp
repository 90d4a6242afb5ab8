/*
 * Converts between the program's wide file names and std::filesystem paths, choosing at compile
 * time between passing the wide text as is and going through native name bytes, and builds folder
 * joining and opening of input streams on that.
 */
#include "core/file_path.h"

#include <type_traits>

#include "core/native_name.h"

namespace nalo {

std::filesystem::path FsPath(const std::wstring& fileName) {
  // Where paths are wide the name passes unchanged; elsewhere it becomes the native bytes.
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
    return std::filesystem::path(fileName);
  } else {
    return std::filesystem::path(WideToNativeName(fileName));
  }
}

std::wstring FsPathText(const std::filesystem::path& path) {
  // Both branches must compile on both systems; each is the native form where it is taken.
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
    return path.wstring();
  } else {
    return NativeNameToWide(path.string());
  }
}

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name, wchar_t delimiter) {
  std::wstring out(folder);
  // Either separator counts as present: JoinPath(L"a/", L"b") gives "a/b", and JoinPath(L"", L"b")
  // gives "b".
  if (!out.empty() && out.back() != L'\\' && out.back() != L'/') out += delimiter;
  out += name;
  return out;
}

std::ifstream OpenInputFile(const std::wstring& fileName) { return std::ifstream(FsPath(fileName), std::ios::binary); }

}  // namespace nalo
