// TFileVersion::Create: the fixed part of a file's version resource.
#include <windows.h>

#include <vector>

#include "versions/version.h"

namespace nalo {

TFileVersion TFileVersion::Create(const std::wstring& fileName) {
  TFileVersion result(0, 0, 0, 0);
  result.m_isValid = false;
  const std::wstring name = fileName.substr(0, MAX_PATH);
  DWORD ignored = 0;
  const DWORD sizeBytes = ::GetFileVersionInfoSizeW(name.c_str(), &ignored);
  if (sizeBytes == 0) return result;
  std::vector<BYTE> block(sizeBytes);
  if (!::GetFileVersionInfoW(name.c_str(), 0, sizeBytes, block.data())) return result;
  void* fixed = nullptr;
  UINT fixedBytes = 0;
  if (!::VerQueryValueW(block.data(), L"\\", &fixed, &fixedBytes) || fixed == nullptr ||
      fixedBytes < sizeof(VS_FIXEDFILEINFO)) {
    return result;
  }
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  // Words are unsigned: a part above 32767 must not turn negative (and thereby invalid).
  result.m_major = HIWORD(info->dwFileVersionMS);
  result.m_minor = LOWORD(info->dwFileVersionMS);
  result.m_revision = HIWORD(info->dwFileVersionLS);
  result.m_build = LOWORD(info->dwFileVersionLS);
  result.m_isValid = true;
  return result;
}

}  // namespace nalo
