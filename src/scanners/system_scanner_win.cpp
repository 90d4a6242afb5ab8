#include "scanners/system_scanner_win.h"

#include "bus/jcan_utils.h"
#include "bus/jlin_utils.h"
#include "core/error.h"
#include "platform/com_ptr.h"
#include "sysinfo/system_report.h"
#include "sysinfo/wmi_service_win.h"

namespace nalo {

TSystemScanner::TSystemScanner(void* AOwner, bool IsWOW64, bool IsWinXP)
    : TScanner(AOwner, IsWOW64, IsWinXP, stSystemInfo) {
  FSystemInfo = std::make_unique<TMySystemControl>();
}

// The thread uses the collector: end it first.
TSystemScanner::~TSystemScanner() { EndThread(); }

void TSystemScanner::Execute() {
  TScanner::Execute();
  // Every run enumerates the interfaces afresh.
  TJcanUtils::Finalize();
  TJLinUtils::Finalize();
}

bool TSystemScanner::ReportDevices() {
  TJcanUtils::Initialize();
  TJLinUtils::Initialize();
  bool goOn = true;
  DoProceed(L"Analyzing: Process is being prepared", goOn);
  if (!goOn) return false;
  if (TJcanUtils::Instance()->ValidateUsbDevices()) {
    for (const auto& device : TJcanUtils::Instance()->UsbDevices()) DoCanDeviceFound(device.get());
  }
  DoProceed(L"Analyzing: Process is being prepared", goOn);
  if (!goOn) return false;
  if (TJLinUtils::Instance()->ValidateUsbDevices()) {
    for (const auto& device : TJLinUtils::Instance()->Devices()) DoLinDeviceFound(device.get());
  }
  return true;
}

void TSystemScanner::ExecuteSearch() {
  // The collector initialises COM for each category and releases it afterwards; holding the
  // thread's apartment for the whole step keeps it from being torn down and built again
  // (with the WMI service's parts) between two categories. Released when the step ends.
  ScopedComInit apartment;
  // One connection for all categories: connecting costs about as much as a category's
  // queries. When it cannot be made here, each category tries again and fails on its own.
  ComRef<IDispatch> service;
  try {
    service = ConnectWmi(FSystemInfo->Moniker());
  } catch (const NaloError&) {
  }
  FSystemInfo->LendService(service.get());
  struct EndLoan {
    TMySystemControl& info;
    ~EndLoan() { info.LendService(nullptr); }
  } endLoan{*FSystemInfo};
  if (!ReportDevices()) {
    FContinue.store(false);
    return;
  }
  const std::vector<std::wstring>& files = SearchFiles();
  const auto report = [this](const std::wstring& cls, const std::wstring& sub, const std::wstring& text) {
    DoZerArezFound(cls, sub, text);
  };
  for (const TSystemCategory& category : kSystemCategories) {
    bool goOn = true;
    DoProceed(std::wstring(L"Analyzing: ") + category.progressName, goOn);
    if (!goOn) {
      FContinue.store(false);
      return;
    }
    try {
      FSystemInfo->ReadInformationOf(category.type, files);
    } catch (...) {
      // A category that cannot be collected (no WMI service) contributes nothing.
      continue;
    }
    ReportSystemCategory(category.type, FSystemInfo->Information(), report);
  }
}

}  // namespace nalo
