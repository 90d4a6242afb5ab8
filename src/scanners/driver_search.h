#pragma once
// The search entries of the driver scanner. Portable.
#include <string>
#include <string_view>

#include "core/list_object.h"

namespace nalo {

class TDriverSearchItem : public TObject {
 public:
  std::wstring FsName;     // driver name
  std::wstring FsInfName;  // the INF file's name as delivered in the driver package
  std::wstring FsSysName;  // file name of the driver's system file
};

// The entries in definition order.
class TDriverSearchData : public TListObject {
 public:
  void Add(std::wstring name, std::wstring sysName, std::wstring infName);
  TDriverSearchItem* GetSearchItem(int index) const { return GetItemAs<TDriverSearchItem>(index); }
  // The first entry whose delivered INF name equals infName (ASCII case ignored); none when
  // there is none or infName is empty.
  TDriverSearchItem* FindByInfName(std::wstring_view infName) const;
};

}  // namespace nalo
