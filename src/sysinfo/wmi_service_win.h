#pragma once
// The WMI service through the "winmgmts:" moniker, late bound, and the query source the
// collectors read it through. Calls on one thread that has COM initialised.
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "sysinfo/wmi_value.h"

namespace nalo {

// Binds the moniker's display name (such as "winmgmts:\\localhost\root\cimv2") to the
// service's automation object. Raises NaloError with the failing step's COM error.
ComRef<IDispatch> ConnectWmi(const std::wstring& Moniker);

// The text of a COM error: the system's message for hr, else its number in hex.
std::wstring ComErrorText(HRESULT hr);

// A VARIANT as the collectors see it: numbers, texts, Booleans; everything else converted to
// text when the automation conversion can, else null.
TWmiValue WmiValueOf(const VARIANT& value);

// Queries through the service object's ExecQuery (language "WQL", flags 0), one instance at a
// time from the result's enumerator. Borrows the service.
class TWmiDispatchSource final : public IWmiSource {
 public:
  explicit TWmiDispatchSource(IDispatch* service) : service_(service) {}
  TWmiResult Query(const std::wstring& wql, const std::vector<std::wstring>& properties, size_t maxRows) override;
  // Runs the query and steps through every instance without reading a property (what the
  // service costs by itself). The number of instances, or -1 when the query failed.
  int QueryBare(const std::wstring& wql);

 private:
  IDispatch* service_;
};

}  // namespace nalo
