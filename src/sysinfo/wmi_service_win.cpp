/*
 * Talks to the WMI service only through IDispatch late binding. ConnectWmi binds a moniker display
 * name to the service object. StartQuery invokes that object's ExecQuery and asks the returned set
 * for its enumerator. TWmiDispatchSource then walks the enumerator one instance at a time, looks
 * up each requested property by name, reads it with a property-get invoke and converts it with
 * WmiValueOf. COM failures become text through ComErrorText: ConnectWmi raises that text as
 * NaloError, while Query stores it in the result and keeps the rows it has already read.
 */
#include "sysinfo/wmi_service_win.h"

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>

#include "core/error.h"
#include "core/text.h"
#include "platform/com_values.h"

namespace nalo {

namespace {

// An EXCEPINFO is passed so the server can report exception details. Its three strings are freed
// whatever the outcome, because callers only ever see the HRESULT.
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
  EXCEPINFO info{};
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, &info, nullptr);
  ::SysFreeString(info.bstrSource);
  ::SysFreeString(info.bstrDescription);
  ::SysFreeString(info.bstrHelpFile);
  return hr;
}

HRESULT DispIdOf(IDispatch* object, const std::wstring& name, DISPID& id) {
  // GetIDsOfNames takes a non-const array of names, so the cast only satisfies its signature; one
  // name gives one DISPID.
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
}

// The enumerator of the result of ExecQuery(wql, "WQL", 0).
HRESULT StartQuery(IDispatch* service, const std::wstring& wql, ComRef<IEnumVARIANT>& items) {
  if (!service) return E_POINTER;
  DISPID execQuery = 0;
  HRESULT hr = DispIdOf(service, L"ExecQuery", execQuery);
  if (FAILED(hr)) return hr;
  Bstr query(wql);
  Bstr language(L"WQL");
  if (!query.get() || !language.get()) return E_OUTOFMEMORY;
  VARIANT args[3];
  // Arguments go in reverse order.
  ::VariantInit(&args[0]);
  // With the reversed order, args[0] is ExecQuery's third parameter, the flags value 0, and
  // args[2] is its first parameter, the query text.
  args[0].vt = VT_I4;
  args[0].lVal = 0;
  ::VariantInit(&args[1]);
  args[1].vt = VT_BSTR;
  // These VARIANTs borrow the BSTRs owned by query and language and are never cleared, so those
  // two objects must stay alive until Invoke returns.
  args[1].bstrVal = language.get();
  ::VariantInit(&args[2]);
  args[2].vt = VT_BSTR;
  args[2].bstrVal = query.get();
  DISPPARAMS params{args, nullptr, 3, 0};
  Variant set;
  hr = Invoke(service, execQuery, DISPATCH_METHOD, &params, set.put());
  if (FAILED(hr)) return hr;
  // ExecQuery must answer with a set object; any other type, or a null dispatch pointer, is
  // reported as E_UNEXPECTED instead of being dereferenced.
  if (set.get().vt != VT_DISPATCH || !set.get().pdispVal) return E_UNEXPECTED;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant enumerator;
  // DISPID_NEWENUM asks the set for its enumerator, with both the method and the property-get flag
  // set.
  hr = Invoke(set.get().pdispVal, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, enumerator.put());
  if (FAILED(hr)) return hr;
  IUnknown* unknown = nullptr;
  // The enumerator may come back as an IUnknown or as an IDispatch; either one is queried for
  // IEnumVARIANT, which fills items.
  if (enumerator.get().vt == VT_UNKNOWN) unknown = enumerator.get().punkVal;
  if (enumerator.get().vt == VT_DISPATCH) unknown = enumerator.get().pdispVal;
  if (!unknown) return E_UNEXPECTED;
  return unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(items.put()));
}

}  // namespace

// FormatMessageW allocates the buffer itself, so it must be released with LocalFree. Blanks and
// line breaks around the message are trimmed. When there is no message, the text is "COM error 0x"
// followed by eight hex digits.
std::wstring ComErrorText(HRESULT hr) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  if (length && buffer) text = Trim(std::wstring_view(buffer, length));
  if (buffer) ::LocalFree(buffer);
  if (text.empty()) {
    wchar_t number[32];
    std::swprintf(number, 32, L"COM error 0x%08lX", static_cast<unsigned long>(hr));
    text = number;
  }
  return text;
}

// Runs three steps, each raising NaloError with its error text: create a bind context, parse the
// display name into a moniker, and bind the moniker to an IDispatch. A bind that succeeds but
// yields no object is reported as E_NOINTERFACE.
ComRef<IDispatch> ConnectWmi(const std::wstring& Moniker) {
  ComRef<IBindCtx> context;
  HRESULT hr = ::CreateBindCtx(0, context.put());
  if (FAILED(hr)) throw NaloError(ComErrorText(hr));
  ComRef<IMoniker> moniker;
  ULONG eaten = 0;
  hr = ::MkParseDisplayName(context.get(), Moniker.c_str(), &eaten, moniker.put());
  if (FAILED(hr)) throw NaloError(ComErrorText(hr));
  ComRef<IDispatch> service;
  hr = moniker->BindToObject(context.get(), nullptr, IID_IDispatch, reinterpret_cast<void**>(service.put()));
  if (FAILED(hr) || !service) throw NaloError(ComErrorText(FAILED(hr) ? hr : E_NOINTERFACE));
  return service;
}

// VT_ARRAY is a flag ORed into vt, so arrays of any element type are caught here and give null.
// Types not listed in the switch are converted to a BSTR; if that conversion fails, the result is
// null.
TWmiValue WmiValueOf(const VARIANT& value) {
  if (value.vt & VT_ARRAY) return {};
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return {};
    // A null BSTR gives an empty string. The length comes from SysStringLen, so embedded null
    // characters are kept.
    case VT_BSTR: return TWmiValue::Text(value.bstrVal ? std::wstring(value.bstrVal, ::SysStringLen(value.bstrVal))
                                                       : std::wstring());
    case VT_I1: return TWmiValue::Signed(value.cVal);
    case VT_I2: return TWmiValue::Signed(value.iVal);
    case VT_I4: return TWmiValue::Signed(value.lVal);
    case VT_INT: return TWmiValue::Signed(value.intVal);
    case VT_I8: return TWmiValue::Signed(value.llVal);
    case VT_UI1: return TWmiValue::Unsigned(value.bVal);
    case VT_UI2: return TWmiValue::Unsigned(value.uiVal);
    case VT_UI4: return TWmiValue::Unsigned(value.ulVal);
    case VT_UINT: return TWmiValue::Unsigned(value.uintVal);
    case VT_UI8: return TWmiValue::Unsigned(value.ullVal);
    case VT_R4: return TWmiValue::Real(value.fltVal);
    case VT_R8: return TWmiValue::Real(value.dblVal);
    case VT_BOOL: return TWmiValue::Bool(value.boolVal != VARIANT_FALSE);
    default: {
      VARIANT text;
      ::VariantInit(&text);
      // The conversion writes into a separate VARIANT, so the const_cast only satisfies the
      // signature.
      if (FAILED(::VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)) || text.vt != VT_BSTR) return {};
      TWmiValue result = TWmiValue::Text(text.bstrVal ? std::wstring(text.bstrVal, ::SysStringLen(text.bstrVal))
                                                      : std::wstring());
      ::VariantClear(&text);
      return result;
    }
  }
}

TWmiResult TWmiDispatchSource::Query(const std::wstring& wql, const std::vector<std::wstring>& properties,
                                     size_t maxRows) {
  TWmiResult result;
  ComRef<IEnumVARIANT> items;
  HRESULT hr = StartQuery(service_, wql, items);
  // If the query cannot start, the result is failed and has no rows.
  if (FAILED(hr)) {
    result.failed = true;
    result.error = ComErrorText(hr);
    return result;
  }
  // A maxRows of 0 reads until the enumerator ends. Otherwise reading stops once that many rows
  // are held; for example, maxRows 1 reads only the first instance.
  while (maxRows == 0 || result.rows.size() < maxRows) {
    Variant item;
    ULONG fetched = 0;
    hr = items->Next(1, item.put(), &fetched);
    // S_FALSE, or nothing fetched, marks the end of the set. A failing code with nothing fetched
    // is also recorded as a failure, and the rows read so far are kept.
    if (hr == S_FALSE || fetched == 0) {
      if (FAILED(hr)) {
        result.failed = true;
        result.error = ComErrorText(hr);
      }
      break;
    }
    if (FAILED(hr)) {
      result.failed = true;
      result.error = ComErrorText(hr);
      break;
    }
    // An element that is not a dispatch object is skipped and adds no row.
    if (item.get().vt != VT_DISPATCH || !item.get().pdispVal) continue;
    IDispatch* object = item.get().pdispVal;
    TWmiRow row;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (size_t i = 0; i < properties.size(); ++i) {
      // Member numbers belong to the instance; an absent or unreadable property counts as a
      // NULL value.
      DISPID id = DISPID_UNKNOWN;
      if (FAILED(DispIdOf(object, properties[i], id))) continue;
      Variant value;
      // Read as late binding does: Wine's instances answer only this combination.
      if (FAILED(Invoke(object, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, value.put()))) continue;
      // Properties that could not be read are never Set, so the row's operator[] gives null for
      // them.
      row.Set(properties[i], WmiValueOf(value.get()));
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

// Uses the same start and enumeration as Query but reads no properties. Any result from Next other
// than S_OK ends the count, so a failure partway through returns the instances counted so far, not
// -1.
int TWmiDispatchSource::QueryBare(const std::wstring& wql) {
  ComRef<IEnumVARIANT> items;
  if (FAILED(StartQuery(service_, wql, items))) return -1;
  int count = 0;
  for (;;) {
    Variant item;
    ULONG fetched = 0;
    const HRESULT hr = items->Next(1, item.put(), &fetched);
    if (hr != S_OK || fetched == 0) break;
    ++count;
  }
  return count;
}

}  // namespace nalo
