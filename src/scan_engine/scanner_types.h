#pragma once
// Kinds of search and the event vocabulary shared by every scanner. Portable.
//
// Events are raised on the scanner's own thread; handlers must not touch windows (the
// analysis driver hands its notifications over to the GUI thread).
#include <cstdint>
#include <functional>
#include <string>

#include "core/reg_root.h"

namespace nalo {

class TCustomScanner;
class TJcanUsbDevice;
class TJlinUsbDevice;

enum TScanType { stNone, stFiles, stDrivers, stProducts, stRegistry, stSystemInfo };

// fstFiles compares whole file names, fstExtentions the extension with its dot.
enum TFileScanType { fstFiles, fstExtentions };

// TProductInfo::nLanguage when no language is known.
inline constexpr uint32_t kUnknownLanguage = 0xFFFFFFFFu;

struct TProductInfo {
  std::wstring sName;
  std::wstring sPath;
  std::wstring sVersion;
  std::wstring sDate;
  uint32_t nLanguage = kUnknownLanguage;
  bool fAppDefined = false;
};

// sFullPath: the folder holding the file, with a trailing delimiter.
using TFileFound = std::function<void(const std::wstring& sFullPath, const std::wstring& sFileName)>;
// The handler sets Continue to false to stop the search.
using TProceed = std::function<void(const std::wstring& sText, bool& Continue)>;
using TProgressFinish = std::function<void(TCustomScanner* Sender)>;
using TKeyFound = std::function<void(RegRoot Root, const std::wstring& sKeyPath, const std::wstring& sKeyName)>;
// sKeyValue: value name and data as "%s = %s".
using TKeyValueFound = std::function<void(RegRoot Root, const std::wstring& sKeyName, const std::wstring& sKeyValue)>;
using TDriverFound = std::function<void(const std::wstring& sDriverName, const std::wstring& sSysFile,
                                        const std::wstring& sInfFile, const std::wstring& sOemFile, bool fSysFileFound)>;
using TProductFound = std::function<void(const TProductInfo& Info)>;
using TProductFileFound = std::function<void(const std::wstring& sProductName, const std::wstring& sFileName)>;
using TCanDeviceFound = std::function<void(TJcanUsbDevice* Device)>;
using TLinDeviceFound = std::function<void(TJlinUsbDevice* Device)>;
using TZerArezFound = std::function<void(const std::wstring& sInfoClass, const std::wstring& sInfoSubClass,
                                         const std::wstring& sInfoText)>;

// Message of the error raised by a property whose engine the scanner does not own.
inline const wchar_t kPropertyNotSupported[] = L"Property not supported by this class instance";

}  // namespace nalo
