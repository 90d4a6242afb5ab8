// libFuzzer target for the version resource reader: the input as a PE image (through a memory
// buffer and through a stream, which must agree) and as a version block of its own.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fileinfo/byte_source.h"
#include "fileinfo/version_resource.h"

namespace {

using namespace nalo;

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr const wchar_t* kKeys[] = {L"CompanyName", L"FileDescription", L"ProductName", L"LegalCopyright"};

// Every query on a block: results stay within it, texts hold no null.
void QueryBlock(std::span<const uint8_t> block, const std::wstring& extraPath) {
  VersionNumbers numbers{-7, -7, -7, -7};
  if (VersionBlockNumbers(block, numbers)) {
    Check(numbers.main >= 0 && numbers.main <= 0xFFFF && numbers.build >= 0 && numbers.build <= 0xFFFF);
  } else {
    Check(numbers.main == -7);
  }
  uint16_t language = 0, codePage = 0;
  const bool translated = VersionBlockTranslation(block, language, codePage);
  for (const wchar_t* key : kKeys) {
    std::wstring value = L"untouched";
    const bool found = VersionBlockString(block, key, value);
    Check(found == translated);
    if (found) {
      Check(value.find(L'\0') == std::wstring::npos && value.size() <= 0xFFFF);
    } else {
      Check(value == L"untouched");
    }
  }
  for (const std::wstring& path : {std::wstring(L"\\"), std::wstring(L"\\VarFileInfo\\Translation"), extraPath}) {
    VersionValue value;
    if (QueryVersionValue(block, path, value)) Check(value.offset % 4 == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  std::vector<uint8_t> block;
  const bool loaded = LoadVersionBlock(bytes, block);
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  TStreamSource source(stream);
  std::vector<uint8_t> streamed;
  Check(LoadVersionBlock(source, streamed) == loaded && streamed == block);
  if (loaded) {
    Check(block.size() >= 6 && block.size() % 2 == 0 && block.size() <= 2 * uint64_t{kMaxVersionResourceBytes} + 4);
    QueryBlock(block, L"\\StringFileInfo");
  }

  // The input itself as a block, with a path made of its last bytes.
  std::wstring path;
  for (size_t i = size > 16 ? size - 16 : 0; i < size; ++i) path += data[i] % 3 == 0 ? L'\\' : static_cast<wchar_t>(data[i]);
  QueryBlock(bytes, path);
  return 0;
}
