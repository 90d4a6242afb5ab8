#include "core/file_bytes.h"

#include <fstream>

#include "core/text.h"

namespace nalo {

bool ReadFileBytes(const std::wstring& fileName, std::string& bytes, uint64_t maxBytes) {
  if (fileName.empty()) return false;
#ifdef _WIN32
  std::ifstream in(fileName.c_str(), std::ios::binary);  // mingw's libstdc++ takes wide names
#else
  std::ifstream in(WideToUtf8(fileName), std::ios::binary);
#endif
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (!in || end < 0 || static_cast<uint64_t>(end) > maxBytes) return false;
  in.seekg(0, std::ios::beg);
  std::string data(static_cast<size_t>(end), '\0');
  if (end > 0 && !in.read(data.data(), end)) return false;
  bytes = std::move(data);
  return true;
}

}  // namespace nalo
