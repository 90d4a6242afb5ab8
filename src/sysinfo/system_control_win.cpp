/*
 * Fills TMySystemControl's info_ record one category at a time. ReadInformationOf resets and fills
 * one category, and ReadInformation fills several in enumeration order. Both initialise COM, take
 * a WMI source (an injected wmiSource_, a lent service or a new connection to moniker_) and hand
 * each category to Collect. Collect dispatches to the WMI and maker collectors or to the local
 * readers below, which use the registry, display enumeration, GDI and the memory status. In the
 * operating-system category, the local texts are written first and the WMI collector then fills
 * the same record.
 */
#include "sysinfo/system_control_win.h"

#include <windows.h>

#include "core/error.h"
#include "core/text.h"
#include "frameworks/dotnet_installations_win.h"
#include "frameworks/nuget_packages_win.h"
#include "fileinfo/file_facts.h"
#include "platform/com_ptr.h"
#include "platform/environment.h"
#include "platform/gdi_scope.h"
#include "platform/locale_text.h"
#include "platform/os_info.h"
#include "platform/registry_read.h"
#include "sysinfo/display_texts.h"
#include "sysinfo/maker_collectors.h"
#include "sysinfo/maker_products_win.h"
#include "sysinfo/wmi_collectors.h"
#include "sysinfo/wmi_service_win.h"

namespace nalo {

namespace {

// IsWOW64 signals failure by throwing NaloError; here a failure counts as not running under WOW64,
// so callers can use the result in plain conditions.
bool RunsUnderWow64() {
  try {
    return IsWOW64();
  } catch (const NaloError&) {
    return false;
  }
}

// Rebuilt on every Collect call, so a batch of several categories asks the version and WOW64
// questions once per category.
TWmiFacts CurrentFacts() {
  TWmiFacts facts;
  facts.isVistaOrLater = IsWindowsVistaOrLater();
  facts.isWindows10OrLater = IsWindows10OrLater();
  if (facts.isWindows10OrLater) facts.windowsDisplayVersion = GetWindowsDisplayVersion();
  const bool wow64 = RunsUnderWow64();
  // The lambda holds the WOW64 answer by value, so later calls reuse it; a missing registry value
  // reads as 1.
  facts.filterResourceMethod = [wow64](const std::wstring& pnpDeviceId) {
    const int method = RegReadInteger(HKEY_LOCAL_MACHINE,
                                      L"SYSTEM\\CurrentControlSet\\Enum\\" + pnpDeviceId + L"\\Device Parameters",
                                      L"FilterResourceMethod", 1, wow64);
    return static_cast<uint32_t>(method);
  };
  return facts;
}

// The first character of the system folder; empty when it is unknown.
std::wstring SystemDriveLetter() {
  const std::wstring system = GetSystemDir();
  // For "C:\Windows\system32" this yields "C".
  return system.empty() ? std::wstring() : system.substr(0, 1);
}

// The monitor of that number among the desktop's monitors, in their enumeration order.
struct MonitorSearch {
  // The position to measure, counted from 0 in EnumDisplayMonitors order.
  int wanted = 0;
  int index = 0;
  std::optional<long> width, height;
};

BOOL CALLBACK FindMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& search = *reinterpret_cast<MonitorSearch*>(data);
  // With wanted 1, the first call sees index 0 and continues; the second sees 1 and measures. The
  // index rises on every call.
  if (search.index++ != search.wanted) return TRUE;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info)) {
    search.width = info.rcMonitor.right - info.rcMonitor.left;
    search.height = info.rcMonitor.bottom - info.rcMonitor.top;
  }
  // Ends the enumeration once the wanted monitor is reached, even when its size could not be read.
  return FALSE;
}

}  // namespace

TMySystemControl::TMySystemControl() = default;

TMySystemControl::~TMySystemControl() = default;

IDispatch* TMySystemControl::Connect(ComRef<IDispatch>& owned) const {
  // A lent service is returned as it is and owned stays empty; otherwise owned holds the new
  // connection, so the raw pointer lives only as long as the caller's ComRef.
  if (lentService_) return lentService_;
  owned = ConnectWmi(moniker_);
  return owned.get();
}

void TMySystemControl::ReadInformationOf(TInfoType Type_, const std::vector<std::wstring>& Files) {
  info_.Reset(Type_);
  // COM is initialised before connection is declared, so the connection is released before COM is
  // uninitialised at the end of the scope.
  ScopedComInit com;
  ComRef<IDispatch> connection;
  TWmiDispatchSource serviceSource(Connect(connection));
  IWmiSource& wmi = wmiSource_ ? *wmiSource_ : serviceSource;
  const std::wstring systemDrive = Type_ == itDiskInfo || Type_ == itDriveInfo ? SystemDriveLetter() : std::wstring();
  // Runs after the reset and before Collect, so the WMI collector adds to the local texts and does
  // not wipe them.
  if (Type_ == itOperationInfo) ReadLocalOperatingSystem();
  Collect(Type_, wmi, systemDrive, Files);
}

void TMySystemControl::ReadInformation(TInfoTypes Types, const std::vector<std::wstring>& Files) {
  // Reset and read first; the reset loop below skips this category, because resetting it there
  // would clear what was just read.
  if (Types.Has(itOperationInfo)) {
    info_.Reset(itOperationInfo);
    ReadLocalOperatingSystem();
  }
  const std::wstring systemDrive = SystemDriveLetter();
  for (int i = 0; i < kInfoTypeCount; ++i) {
    const auto type = static_cast<TInfoType>(i);
    if (Types.Has(type) && type != itOperationInfo) info_.Reset(type);
  }
  ScopedComInit com;
  ComRef<IDispatch> connection;
  TWmiDispatchSource serviceSource(Connect(connection));
  IWmiSource& wmi = wmiSource_ ? *wmiSource_ : serviceSource;
  // itPerformanceInfo is the last of the enumeration, so the order holds.
  for (int i = 0; i < kInfoTypeCount; ++i) {
    const auto type = static_cast<TInfoType>(i);
    if (Types.Has(type)) Collect(type, wmi, systemDrive, Files);
  }
}

void TMySystemControl::Collect(TInfoType type, IWmiSource& wmi, const std::wstring& systemDrive,
                               const std::vector<std::wstring>& files) {
  const TWmiFacts facts = CurrentFacts();
  switch (type) {
    case itOperationInfo: CollectOperatingSystem(wmi, facts, info_.FOpSystem); break;
    case itFrameworkInfo: ReadFrameworks(); break;
    case itComputerInfo: CollectComputerSystem(wmi, info_.FCompSystem); break;
    case itBaseBoardInfo: CollectBaseBoard(wmi, info_.FBaseBoard); break;
    case itBiosInfo: CollectBios(wmi, info_.FBios); break;
    case itProcessorInfo: CollectProcessor(wmi, facts, info_.FProcessor); break;
    case itDiskInfo: CollectSystemDisk(wmi, facts, systemDrive, info_.FSystemDisk); break;
    case itDriveInfo: CollectSystemDrive(wmi, systemDrive, info_.FSystemDrive); break;
    case itCDRomInfo: CollectCDRomDrives(wmi, info_.FCDRomDrives); break;
    case itVideoCardInfo: CollectVideoCards(wmi, facts, info_.FVideoCards); break;
    case itMonitorInfo: ReadMonitors(); break;
    case itParallelPortInfo: CollectParallelPorts(wmi, facts, info_.FParallelPorts); break;
    case itNaloDeviceInfo: CollectMakerDevices(wmi, info_.FNaloDevices); break;
    case itNaloServiceInfo:
      // Service binaries are looked at with redirection off only on XP or later under WOW64.
      CollectMakerServices(WindowsMakerProducts(), facts.isVistaOrLater, IsWindowsXPOrLater() && RunsUnderWow64(),
                           info_.FNaloServices);
      break;
    case itNaloPathInfo: CollectMakerPathFiles(WindowsMakerProducts(), files, info_.FNaloPathFiles); break;
    case itNaloNuGetPackages: ReadNuGetPackages(); break;
    case itPerformanceInfo: CollectPerformance(wmi, facts, info_.FPerformance); break;
  }
}

void TMySystemControl::ReadLocalOperatingSystem() {
  info_.FOpSystem.sSystemType = RunsUnderWow64() ? L"64-bit operating system" : L"32-bit operating system";
  uint16_t machine = 0;
  if (IsWindows10OrLater() && TryGetNativeMachine(machine) &&
      (machine == IMAGE_FILE_MACHINE_ARM || machine == 0xAA64 /* ARM64 */ || machine == IMAGE_FILE_MACHINE_ARMNT)) {
    info_.FOpSystem.sSystemType += L" (ARM)";
  }
  info_.FOpSystem.sScreenResolution = L"Resolution " + std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) + L" x " +
                                std::to_wstring(::GetSystemMetrics(SM_CYSCREEN)) + L" (width x height)";
  info_.FOpSystem.sScreenBitsPerPixel = GetColorDepthText();
  info_.FOpSystem.sLanguage = GetSystemLanguageName();
  info_.FOpSystem.sFreePhysicalMemory = GetFreePhysicalMemoryText();
}

void TMySystemControl::ReadFrameworks() {
  const bool wow64 = RunsUnderWow64();
  std::vector<std::wstring> names;
  if (RegGetSubKeyNames(frameworkRoot_, frameworkKey_, L"v", &names, false, wow64)) {
    for (const std::wstring& name : names) {
      // A subkey named v4 (ASCII case ignored) keeps its data in its Full subkey; other versions
      // are read from their own key.
      const std::wstring key = frameworkKey_ + L"\\" + name + (SameTextAscii(name, L"v4") ? L"\\Full" : L"");
      const int install = RegReadInteger(frameworkRoot_, key, L"Install", -1, wow64);
      std::wstring version = RegReadText(frameworkRoot_, key, L"Version", L"", wow64);
      // A subkey without Install or Version yields no row; Install 0 still yields a row, marked
      // not valid.
      if (install == -1 || version.empty()) continue;
      const std::wstring servicePack = RegReadText(frameworkRoot_, key, L"SP", L"", wow64);
      // Version "3.5.30729.4926" with SP "1" becomes "3.5.30729.4926 SP 1".
      if (!servicePack.empty()) version += L" SP " + servicePack;
      const int release = RegReadInteger(frameworkRoot_, key, L"Release", -1, wow64);
      TSoftwareFramework framework;
      framework.sName = DotNetFrameworkName(release, name);
      framework.sVersion = L"Version: " + version;
      framework.sPath = RegReadText(frameworkRoot_, key, L"InstallPath", L"", wow64);
      framework.fValid = install != 0;
      info_.FSwFrameworks.push_back(std::move(framework));
    }
  }
  TDotNetInstallations installations(wow64, IsWindowsXPOrLater());
  installations.SetBaseFolders(dotNetBase32_, dotNetBase64_);
  if (!installations.ScanSystem()) return;
  for (const auto& installation : installations.Items()) {
    bool first = true;
    // One row per path of an installation; only the first row carries the version text, and none
    // of these rows is marked valid.
    for (const std::wstring& path : installation->Paths()) {
      info_.FSwFrameworks.push_back(
          {installation->DisplayName(), first ? installation->VersionText() : std::wstring(), path, false});
      first = false;
    }
  }
}

void TMySystemControl::ReadNuGetPackages() {
  TNuGetPackages packages(RunsUnderWow64(), IsWindowsXPOrLater());
  packages.SetDocumentsFolder(documents_);
  if (!packages.ScanSystem()) return;
  for (const TNuGetPackage& package : packages.Items()) {
    info_.FNaloNuGetInfos.push_back({package.m_name, package.m_path, package.m_owners, package.NuGetVersionText()});
  }
}

void TMySystemControl::ReadMonitors() {
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  int number = 0;
  // The loop ends at the first index with no device; cb must be set before every call, and the
  // reset at the end of the body restores it.
  for (DWORD index = 0; ::EnumDisplayDevicesW(nullptr, index, &device, EDD_GET_DEVICE_INTERFACE_NAME); ++index) {
    if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) {
      // Counts only devices attached to the desktop, from 1, so it can differ from index.
      ++number;
      DEVMODEW mode{};
      mode.dmSize = sizeof mode;
      // Stays empty when the current settings cannot be read; inside it, only the fields flagged
      // in dmFields are set.
      std::optional<TDisplaySettings> settings;
      if (::EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode)) {
        TDisplaySettings s;
        if (mode.dmFields & DM_PELSWIDTH) s.width = static_cast<long>(mode.dmPelsWidth);
        if (mode.dmFields & DM_PELSHEIGHT) s.height = static_cast<long>(mode.dmPelsHeight);
        if (mode.dmFields & DM_DISPLAYFREQUENCY) s.frequency = static_cast<long>(mode.dmDisplayFrequency);
        if (mode.dmFields & DM_BITSPERPEL) s.bitsPerPixel = static_cast<long>(mode.dmBitsPerPel);
        if (mode.dmFields & DM_POSITION) {
          s.x = mode.dmPosition.x;
          s.y = mode.dmPosition.y;
        }
        if (mode.dmFields & DM_DISPLAYORIENTATION) s.orientation = static_cast<long>(mode.dmDisplayOrientation);
        settings = s;
      }
      MonitorSearch search;
      // The monitor is looked up at the display device's index, not at number.
      search.wanted = static_cast<int>(index);
      ::EnumDisplayMonitors(nullptr, nullptr, FindMonitor, reinterpret_cast<LPARAM>(&search));
      info_.FMonitorInfos.push_back(MonitorInfoOf(number, (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0, settings,
                                            search.width, search.height));
    }
    device = DISPLAY_DEVICEW{};
    device.cb = sizeof device;
  }
}

std::wstring GetColorDepthText() {
  // A screen DC for the whole desktop; when it cannot be obtained, 0 is passed on as the depth.
  const WindowDc screen(nullptr);
  return ColorDepthText(screen ? ::GetDeviceCaps(screen.get(), BITSPIXEL) : 0);
}

std::wstring GetSystemLanguageName() { return LanguageName(::GetSystemDefaultLangID(), L""); }

// Kinds 0 and 1 give total and available physical memory, 2 and 3 total and available virtual
// address space, and any other kind gives 0.
uint64_t GetMemoryFigure(int Kind) {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  ::GlobalMemoryStatus(&status);
  switch (Kind) {
    case 0: return status.dwTotalPhys;
    case 1: return status.dwAvailPhys;
    case 2: return status.dwTotalVirtual;
    case 3: return status.dwAvailVirtual;
    default: return 0;
  }
}

uint64_t GetMemoryFigureEx(int Kind) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // A failed call gives 0 for every kind.
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  switch (Kind) {
    case 0: return status.ullTotalPhys;
    case 1: return status.ullAvailPhys;
    case 2: return status.ullTotalVirtual;
    case 3: return status.ullAvailVirtual;
    default: return 0;
  }
}

std::wstring GetFreePhysicalMemoryText() {
  const uint64_t free = RunsUnderWow64() ? GetMemoryFigureEx(1) : GetMemoryFigure(1);
  return SizeToShortText(free) + L" free main memory (RAM)";
}

}  // namespace nalo
