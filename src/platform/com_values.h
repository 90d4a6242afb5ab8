/*
 * Each wrapper owns one value and cannot be copied. put() frees whatever is held, so the caller's
 * out-parameter fills an empty slot and nothing leaks.
 */
#pragma once
// Owning wrappers of the two COM value types: a BSTR freed and a VARIANT cleared when they go.
#include <objbase.h>
#include <oleauto.h>

#include <string>

namespace nalo {

class Bstr {
 public:
  Bstr() = default;
  // The length is passed explicitly, so embedded null characters are kept.
  explicit Bstr(const std::wstring& text) : value_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { ::SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }
  BSTR* put() {
    ::SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  // SysStringLen gives the stored length, so embedded nulls survive. A null BSTR reads as empty
  // text.
  std::wstring Text() const { return value_ ? std::wstring(value_, ::SysStringLen(value_)) : std::wstring(); }

 private:
  BSTR value_ = nullptr;
};

class Variant {
 public:
  // VariantInit makes the value VT_EMPTY, so the VariantClear in the destructor is valid even if
  // nothing was ever stored.
  Variant() { ::VariantInit(&value_); }
  ~Variant() { ::VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  // Clearing first frees any BSTR or interface the variant held before its type is overwritten.
  static void Bool(Variant& v, bool b) {
    ::VariantClear(&v.value_);
    v.value_.vt = VT_BOOL;
    v.value_.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  }
  static void Text(Variant& v, const std::wstring& text) {
    ::VariantClear(&v.value_);
    v.value_.vt = VT_BSTR;
    v.value_.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  // Cleared first, for an out-parameter.
  VARIANT* put() {
    ::VariantClear(&value_);
    return &value_;
  }
  VARIANT& get() { return value_; }
  const VARIANT& get() const { return value_; }

 private:
  VARIANT value_;
};

}  // namespace nalo
