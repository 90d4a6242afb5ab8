#pragma once
// TJcanCommonModule: the shared image lists of the control pack (32-bit colour).
#include <windows.h>
#include <commctrl.h>

#include "platform/unique_resource.h"

namespace nalo {

namespace detail {
inline void DestroyImageList(HIMAGELIST list) { ::ImageList_Destroy(list); }
}  // namespace detail
using UniqueImageList = UniqueResource<HIMAGELIST, &detail::DestroyImageList>;

class TJcanCommonModule {
 public:
  TJcanCommonModule();
  TJcanCommonModule(const TJcanCommonModule&) = delete;
  TJcanCommonModule& operator=(const TJcanCommonModule&) = delete;

  HIMAGELIST CommonImages() const { return commonImages_.get(); }
  HIMAGELIST TreeImages() const { return treeImages_.get(); }
  HIMAGELIST PopupMenuImages() const { return popupMenuImages_.get(); }

 private:
  UniqueImageList commonImages_;
  UniqueImageList treeImages_;
  UniqueImageList popupMenuImages_;
};

// The one instance, made at start-up by CreateJcanCommonModule and freed by
// FreeJcanCommonModule (or at exit). nullptr before.
TJcanCommonModule* JcanCommonModule();
void CreateJcanCommonModule();
void FreeJcanCommonModule();

}  // namespace nalo
