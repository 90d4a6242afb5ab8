#pragma once
// Registry keys made by tests (in HKEY_CURRENT_USER, or in either view of HKEY_LOCAL_MACHINE)
// and removed again with everything below them.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/unique_resource.h"

namespace nalo::test {

// A REG_SZ value with its terminating zero; false when it cannot be written.
inline bool SetRegText(HKEY key, const std::wstring& name, const std::wstring& text) {
  return ::RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Removes the key at path below root (in the given view of HKEY_LOCAL_MACHINE, or 0) with all
// it holds. Nothing happens when it does not exist.
inline void RemoveKeyTree(HKEY root, const std::wstring& path, REGSAM view = 0) {
  {
    UniqueHkey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | view, key.put()) == ERROR_SUCCESS) {
      ::RegDeleteTreeW(key.get(), nullptr);
    }
  }
  ::RegDeleteKeyExW(root, path.c_str(), view, 0);
}

// Removes the key at path below root only when it holds neither keys nor values, so a parent
// that other tests (or the program) still use stays.
inline void RemoveKeyIfEmpty(HKEY root, const std::wstring& path, REGSAM view = 0) {
  DWORD subKeys = 1;
  DWORD values = 1;
  {
    UniqueHkey key;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) return;
    if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      return;
    }
  }
  if (subKeys == 0 && values == 0) ::RegDeleteKeyExW(root, path.c_str(), view, 0);
}

// A key created for the test, removed with everything below it when the object goes.
class ScratchKey {
 public:
  ScratchKey(HKEY root, std::wstring path, REGSAM view = 0) : root_(root), path_(std::move(path)), view_(view) {
    HKEY key = nullptr;
    ok_ = ::RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &key, nullptr) ==
          ERROR_SUCCESS;
    key_.reset(key);
  }
  ~ScratchKey() {
    opened_.clear();
    key_.reset();
    RemoveKeyTree(root_, path_, view_);
  }
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  bool ok() const { return ok_; }
  const std::wstring& Path() const { return path_; }
  // Creates rel (and its parents) below the key.
  HKEY Key(const std::wstring& rel) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(key_.get(), rel.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
      return nullptr;
    }
    opened_.emplace_back(key);
    return key;
  }
  bool Set(const std::wstring& rel, const std::wstring& name, DWORD type, const void* data, size_t bytes) {
    HKEY key = rel.empty() ? key_.get() : Key(rel);
    return key && ::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                                   static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
  }
  bool SetText(const std::wstring& rel, const std::wstring& name, const std::wstring& text) {
    HKEY key = rel.empty() ? key_.get() : Key(rel);
    return key && SetRegText(key, name, text);
  }

 private:
  HKEY root_;
  std::wstring path_;
  REGSAM view_;
  bool ok_ = false;
  UniqueHkey key_;
  std::vector<UniqueHkey> opened_;
};

}  // namespace nalo::test
