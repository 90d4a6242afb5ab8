#pragma once
// The system-information collector: one category of facts about the PC per call, as display
// texts. Called on one worker thread at a time; COM is initialised and released within each
// call on the calling thread, and no WMI connection is kept between calls.
#include <memory>
#include <string>
#include <vector>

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

  const TOperatingSystem& OperationSystem() const { return FOpSystem; }
  const std::vector<TSoftwareFramework>& SoftwareFrameworks() const { return FSwFrameworks; }
  const TComputerSystem& ComputerSystem() const { return FCompSystem; }
  const TBaseBoard& BaseBoard() const { return FBaseBoard; }
  const TBios& Bios() const { return FBios; }
  const TProcessor& Processor() const { return FProcessor; }
  const TSystemDisk& SystemDisk() const { return FSystemDisk; }
  const TSystemDrive& SystemDrive() const { return FSystemDrive; }
  const TVideoCards& VideoCards() const { return FVideoCards; }
  const TMonitorInfos& MonitorInfos() const { return FMonitorInfos; }
  const TParallelPorts& ParallelPorts() const { return FParallelPorts; }
  const TCDRomDrives& CDRomDrives() const { return FCDRomDrives; }
  const TPerformance& Performance() const { return FPerformance; }
  const TNaloDevices& NaloDevices() const { return *FNaloDevices; }
  const TNaloServices& NaloServices() const { return FNaloServices; }
  const TNaloPathFiles& NaloPathFiles() const { return FNaloPathFiles; }
  const std::vector<TNaloNuGetInfo>& NaloNuGetInfos() const { return FNaloNuGetInfos; }

  // Tests: queries go to source instead of the service (borrowed, null: the service again);
  // the connection is still made. Another moniker to connect to.
  void SetWmiSource(IWmiSource* source) { wmiSource_ = source; }
  void SetMoniker(std::wstring moniker) { moniker_ = std::move(moniker); }

 private:
  void Reset(TInfoType type);
  void Collect(TInfoType type, IWmiSource& wmi, const std::wstring& systemDrive, const std::vector<std::wstring>& files);
  void ReadLocalOperatingSystem();
  void ReadFrameworks();
  void ReadNuGetPackages();
  void ReadMonitors();

  TOperatingSystem FOpSystem;
  std::vector<TSoftwareFramework> FSwFrameworks;
  TComputerSystem FCompSystem;
  TBaseBoard FBaseBoard;
  TBios FBios;
  TProcessor FProcessor;
  TSystemDisk FSystemDisk;
  TSystemDrive FSystemDrive;
  TVideoCards FVideoCards;
  TMonitorInfos FMonitorInfos;
  TParallelPorts FParallelPorts;
  TCDRomDrives FCDRomDrives;
  TPerformance FPerformance;
  std::unique_ptr<TNaloDevices> FNaloDevices;
  TNaloServices FNaloServices;
  TNaloPathFiles FNaloPathFiles;
  std::vector<TNaloNuGetInfo> FNaloNuGetInfos;

  IWmiSource* wmiSource_ = nullptr;
  std::wstring moniker_ = kWmiMoniker;
};

// Display and memory texts of the running system; each call asks the system afresh.
std::wstring GetColorDepthText();
std::wstring GetSystemLanguageName();
// Kind 0 total physical, 1 available physical, 2 total virtual, 3 available virtual; else 0.
uint64_t GetMemoryFigure(int Kind);
uint64_t GetMemoryFigureEx(int Kind);
std::wstring GetFreePhysicalMemoryText();

}  // namespace nalo
