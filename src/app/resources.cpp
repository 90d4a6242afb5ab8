/*
 * Copies an RCDATA resource of the running executable into a string, so the caller holds its own
 * bytes. A missing or unloadable resource gives an empty string, the same as an empty resource.
 */
#include "app/resources.h"

#include <windows.h>

namespace nalo {

std::string ProgramResource(const wchar_t* name) {
  const HMODULE module = ::GetModuleHandleW(nullptr);
  const HRSRC found = ::FindResourceW(module, name, RT_RCDATA);
  if (!found) return {};
  const HGLOBAL loaded = ::LoadResource(module, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return {};
  return std::string(static_cast<const char*>(data), ::SizeofResource(module, found));
}

}  // namespace nalo
