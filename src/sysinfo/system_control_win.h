#pragma once
// The system-information collector: one category of facts about the PC per call, as display
// texts. Called on one worker thread at a time; COM is initialised and released within each
// call on the calling thread, and the collector keeps no WMI connection between calls (a
// caller making many calls in a row may lend it one, see LendService).
#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "sysinfo/system_records.h"
#include "sysinfo/wmi_value.h"

namespace nalo {

// The moniker of the WMI namespace the categories read.
inline constexpr wchar_t kWmiMoniker[] = L"winmgmts:\\\\localhost\\root\\cimv2";

class TMySystemControl {
 public:
  TMySystemControl();
  ~TMySystemControl();
  TMySystemControl(const TMySystemControl&) = delete;
  TMySystemControl& operator=(const TMySystemControl&) = delete;

  // Collects one category; Files is used by itNaloPathInfo only. The category's fields are
  // reset first. Raises NaloError when the WMI service cannot be reached (COM is released
  // before the error leaves); the category's fields then stay reset. A failed query of the
  // maker's devices raises as well, keeping the devices found until then.
  void ReadInformationOf(TInfoType Type_, const std::vector<std::wstring>& Files);
  // Several categories through one connection, in the order of TInfoType with
  // itPerformanceInfo last. Raises as ReadInformationOf.
  void ReadInformation(TInfoTypes Types, const std::vector<std::wstring>& Files);

  const TOperatingSystem& OperationSystem() const { return info_.FOpSystem; }
  const std::vector<TSoftwareFramework>& SoftwareFrameworks() const { return info_.FSwFrameworks; }
  const TComputerSystem& ComputerSystem() const { return info_.FCompSystem; }
  const TBaseBoard& BaseBoard() const { return info_.FBaseBoard; }
  const TBios& Bios() const { return info_.FBios; }
  const TProcessor& Processor() const { return info_.FProcessor; }
  const TSystemDisk& SystemDisk() const { return info_.FSystemDisk; }
  const TSystemDrive& SystemDrive() const { return info_.FSystemDrive; }
  const TVideoCards& VideoCards() const { return info_.FVideoCards; }
  const TMonitorInfos& MonitorInfos() const { return info_.FMonitorInfos; }
  const TParallelPorts& ParallelPorts() const { return info_.FParallelPorts; }
  const TCDRomDrives& CDRomDrives() const { return info_.FCDRomDrives; }
  const TPerformance& Performance() const { return info_.FPerformance; }
  const TNaloDevices& NaloDevices() const { return info_.FNaloDevices; }
  const TNaloServices& NaloServices() const { return info_.FNaloServices; }
  const TNaloPathFiles& NaloPathFiles() const { return info_.FNaloPathFiles; }
  const std::vector<TNaloNuGetInfo>& NaloNuGetInfos() const { return info_.FNaloNuGetInfos; }
  // All fields at once.
  const TSystemInformation& Information() const { return info_; }

  // A connection the caller opened on this thread with ConnectWmi(Moniker()), used by the
  // following calls instead of connecting afresh each time (borrowed; null ends the loan).
  // The caller keeps COM initialised on the thread and the service alive while it lends.
  void LendService(IDispatch* service) { lentService_ = service; }

  // Tests: queries go to source instead of the service (borrowed, null: the service again);
  // the connection is still made. Another moniker to connect to.
  void SetWmiSource(IWmiSource* source) { wmiSource_ = source; }
  void SetMoniker(std::wstring moniker) { moniker_ = std::move(moniker); }
  const std::wstring& Moniker() const { return moniker_; }
  // Tests: where the .NET Framework setup keys, the "dotnet" folders and the documents folder
  // are looked for instead (empty: the system's).
  void SetFrameworkSetupKey(HKEY root, std::wstring path) {
    frameworkRoot_ = root;
    frameworkKey_ = std::move(path);
  }
  void SetDotNetBaseFolders(std::wstring base32, std::wstring base64) {
    dotNetBase32_ = std::move(base32);
    dotNetBase64_ = std::move(base64);
  }
  void SetDocumentsFolder(std::wstring folder) { documents_ = std::move(folder); }

 private:
  void Collect(TInfoType type, IWmiSource& wmi, const std::wstring& systemDrive, const std::vector<std::wstring>& files);
  void ReadLocalOperatingSystem();
  void ReadFrameworks();
  void ReadNuGetPackages();
  void ReadMonitors();

  TSystemInformation info_;

  // The service for one call: the lent one, else a new connection held by owned (raises as
  // ConnectWmi).
  IDispatch* Connect(ComRef<IDispatch>& owned) const;

  IWmiSource* wmiSource_ = nullptr;
  IDispatch* lentService_ = nullptr;
  std::wstring moniker_ = kWmiMoniker;
  HKEY frameworkRoot_ = HKEY_LOCAL_MACHINE;
  std::wstring frameworkKey_ = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";
  std::wstring dotNetBase32_;
  std::wstring dotNetBase64_;
  std::wstring documents_;
};

// Display and memory texts of the running system; each call asks the system afresh.
std::wstring GetColorDepthText();
std::wstring GetSystemLanguageName();
// Kind 0 total physical, 1 available physical, 2 total virtual, 3 available virtual; else 0.
uint64_t GetMemoryFigure(int Kind);
uint64_t GetMemoryFigureEx(int Kind);
std::wstring GetFreePhysicalMemoryText();

}  // namespace nalo
