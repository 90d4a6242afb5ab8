/*
 * Each alias binds a handle type, its closing function and its invalid value into a move-only
 * owner. The handle lives in value_. reset closes the old handle only when it differs from the
 * invalid value. release hands the handle out and leaves the invalid value behind, so a move
 * transfers ownership and a moved-from object closes nothing. bool tests against the same per-type
 * invalid value, so 0 and -1 handles are told apart by their alias.
 */
#pragma once
// Owning wrappers for Windows handles: one template, one alias per handle kind.
// Closing keeps GetLastError intact, so a caller can still report the failure.
#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace nalo {

// InvalidBits is the invalid value as a number: a pointer constant such as
// INVALID_HANDLE_VALUE cannot be a template argument.
template <typename T, auto Close, intptr_t InvalidBits = 0>
class UniqueResource {
  // Pointer handles need a reinterpret_cast from the number and integral ones (HCRYPTPROV and the
  // like) a static_cast. For UniqueFind, for example, -1 becomes INVALID_HANDLE_VALUE, while
  // UniqueHandle takes null as empty.
  static T InvalidValue() {
    if constexpr (std::is_pointer_v<T>) {
      return reinterpret_cast<T>(InvalidBits);
    } else {
      return static_cast<T>(InvalidBits);
    }
  }


 public:
  UniqueResource() = default;
  explicit UniqueResource(T value) : value_(value) {}
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
  // A self-move does no harm: release empties value_ first, so reset then closes nothing and takes
  // the same handle back.
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueResource() { reset(); }

  T get() const { return value_; }
  // The held handle is closed before the address is handed out, so an API that writes a new handle
  // there cannot leak the old one.
  T* put() {  // for out-parameters
    reset();
    return &value_;
  }
  [[nodiscard]] T release() { return std::exchange(value_, InvalidValue()); }
  // GetLastError is saved around Close because closing can overwrite it. After a failed call
  // followed by a reset, the caller still reads the failure's own code.
  void reset(T value = InvalidValue()) {
    if (value_ != InvalidValue()) {
      const DWORD error = GetLastError();
      Close(value_);
      SetLastError(error);
    }
    value_ = value;
  }
  explicit operator bool() const { return value_ != InvalidValue(); }

 private:
  T value_ = InvalidValue();
};

namespace detail {
// Each helper drops the close function's result, so every closer has the void(T) shape the
// template calls.
inline void CloseHandleChecked(HANDLE h) { ::CloseHandle(h); }
inline void CloseKey(HKEY k) { ::RegCloseKey(k); }
inline void CloseFind(HANDLE h) { ::FindClose(h); }
inline void FreeModuleHandle(HMODULE m) { ::FreeLibrary(m); }
inline void FreeLocal(HLOCAL m) { ::LocalFree(m); }
inline void FreeGlobal(HGLOBAL m) { ::GlobalFree(m); }
inline void DestroyWindowHandle(HWND w) { ::DestroyWindow(w); }
inline void DeleteGdiObject(HGDIOBJ o) { ::DeleteObject(o); }
inline void DeleteDc(HDC dc) { ::DeleteDC(dc); }
inline void FreeSidHandle(PSID sid) { ::FreeSid(sid); }
inline void ReleaseCryptContext(HCRYPTPROV p) { ::CryptReleaseContext(p, 0); }
inline void DestroyCryptHash(HCRYPTHASH h) { ::CryptDestroyHash(h); }
inline void DestroyCryptKey(HCRYPTKEY k) { ::CryptDestroyKey(k); }
}  // namespace detail

using UniqueHandle = UniqueResource<HANDLE, &detail::CloseHandleChecked>;
using UniqueFileHandle = UniqueResource<HANDLE, &detail::CloseHandleChecked, -1>;
using UniqueHkey = UniqueResource<HKEY, &detail::CloseKey>;
using UniqueFind = UniqueResource<HANDLE, &detail::CloseFind, -1>;
using UniqueModule = UniqueResource<HMODULE, &detail::FreeModuleHandle>;
using UniqueLocal = UniqueResource<HLOCAL, &detail::FreeLocal>;
using UniqueGlobal = UniqueResource<HGLOBAL, &detail::FreeGlobal>;
using UniqueWindow = UniqueResource<HWND, &detail::DestroyWindowHandle>;
using UniqueGdiObject = UniqueResource<HGDIOBJ, &detail::DeleteGdiObject>;
using UniqueDc = UniqueResource<HDC, &detail::DeleteDc>;
using UniqueSid = UniqueResource<PSID, &detail::FreeSidHandle>;
using UniqueCryptProv = UniqueResource<HCRYPTPROV, &detail::ReleaseCryptContext>;
using UniqueCryptHash = UniqueResource<HCRYPTHASH, &detail::DestroyCryptHash>;
using UniqueCryptKey = UniqueResource<HCRYPTKEY, &detail::DestroyCryptKey>;

}  // namespace nalo
