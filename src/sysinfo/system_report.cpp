/*
 * Turns one category of collected facts into a sequence of calls on a report callback, each with a
 * class, a subclass and one text, in a fixed order per category. Empty texts are passed on as
 * well; apart from a framework's path, filtering them is left to the receiver. Single-record
 * categories use an empty subclass. List categories use each item's name as the subclass, so the
 * receiver can group lines per item. Nothing is stored, and each call reads the given information
 * afresh.
 */
#include "sysinfo/system_report.h"

#include "core/text.h"

namespace nalo {

namespace {

// Takes pointers so no text is copied; the texts are reported in the order of the list.
void Each(const TSystemInfoReport& report, const std::wstring& cls, const std::wstring& sub,
          std::initializer_list<const std::wstring*> texts) {
  for (const std::wstring* text : texts) report(cls, sub, *text);
}

}  // namespace

void ReportSystemCategory(TInfoType type, const TSystemInformation& info, const TSystemInfoReport& report) {
  // Stands for "no subclass"; it outlives every report call made in this function.
  const std::wstring none;
  switch (type) {
    case itOperationInfo: {
      const TOperatingSystem& os = info.FOpSystem;
      // sComputerName is not among the reported texts.
      Each(report, L"Operation System", none,
           {&os.sName, &os.sVersion, &os.sServicePack, &os.sSystemType, &os.sLanguage, &os.sScreenResolution,
            &os.sScreenBitsPerPixel, &os.sFreePhysicalMemory});
      break;
    }
    case itFrameworkInfo:
      // Two lines per framework, version then path; the path is left out when empty.
      for (const TSoftwareFramework& framework : info.FSwFrameworks) {
        report(L"Software Frameworks", framework.sName, framework.sVersion);
        if (!framework.sPath.empty()) report(L"Software Frameworks", framework.sName, framework.sPath);
      }
      break;
    case itComputerInfo: {
      const TComputerSystem& c = info.FCompSystem;
      // sUserName is collected but not reported here.
      Each(report, L"Computer System", none, {&c.sDescription, &c.sDomainRole, &c.sSystemType, &c.sTotalPhysicalMemory});
      break;
    }
    case itBaseBoardInfo: {
      const TBaseBoard& b = info.FBaseBoard;
      Each(report, L"Base Board", none, {&b.sManufacturer, &b.sName, &b.sSerialNumber, &b.sVersion});
      break;
    }
    case itBiosInfo: Each(report, L"BIOS", none, {&info.FBios.sManufacturer, &info.FBios.sName}); break;
    case itProcessorInfo: {
      const TProcessor& p = info.FProcessor;
      Each(report, L"Processor", none, {&p.sName, &p.sArchitecture, &p.sCurrClock, &p.sMaxClock, &p.sL2Cache, &p.sL3Cache});
      break;
    }
    case itDiskInfo: {
      const TSystemDisk& d = info.FSystemDisk;
      Each(report, L"System Disk", none,
           {&d.sManufacturer, &d.sName, &d.sSerialNumber, &d.sFirmware, &d.sPartitions, &d.sDiskSize});
      // The geometry figures go under the subclass "Advanced", apart from the main disk lines.
      Each(report, L"System Disk", L"Advanced",
           {&d.sAdvInfoTotalCylinders, &d.sAdvInfoTotalHeads, &d.sAdvInfoTotalSectors, &d.sAdvInfoTotalTracks,
            &d.sAdvInfoTracksPerCylinder});
      break;
    }
    case itDriveInfo: {
      const TSystemDrive& d = info.FSystemDrive;
      Each(report, L"System Drive", none, {&d.sDriveLetter, &d.sSerialNumber, &d.sSize, &d.sFreeSpace});
      break;
    }
    case itCDRomInfo:
      for (const std::wstring& drive : info.FCDRomDrives) report(L"CD and DVD Drives", none, drive);
      break;
    case itVideoCardInfo: {
      // With one card the class is "Video Card" and the subclass is empty; with two, the class is
      // "Video Cards" and the subclasses are "Video Card 1" and "Video Card 2".
      const bool several = info.FVideoCards.size() > 1;
      int number = 0;
      for (const TVideoCard& card : info.FVideoCards) {
        ++number;
        const std::wstring cls = several ? L"Video Cards" : L"Video Card";
        const std::wstring sub = several ? L"Video Card " + std::to_wstring(number) : std::wstring();
        Each(report, cls, sub,
             {&card.sManufacturer, &card.sName, &card.sDACType, &card.sRAM, &card.sVersion, &card.sRefreshRate});
      }
      break;
    }
    case itMonitorInfo: {
      const bool several = info.FMonitorInfos.size() > 1;
      for (const TMonitorInfo& monitor : info.FMonitorInfos) {
        // With one monitor, its name is neither subclass nor text, so only resolution and position
        // appear.
        Each(report, several ? L"Monitors" : L"Monitor", several ? monitor.sName : none,
             {&monitor.sResolution, &monitor.sPosition});
      }
      break;
    }
    case itParallelPortInfo:
      for (const TParallelPort& port : info.FParallelPorts) {
        // Per port, in this order: type, IRQ, each I/O range, DMA, resource method.
        report(L"Parallel Ports", port.sName, port.sPortType);
        report(L"Parallel Ports", port.sName, port.sIRQ);
        for (const std::wstring& range : port.sAddress) report(L"Parallel Ports", port.sName, range);
        report(L"Parallel Ports", port.sName, port.sDMA);
        report(L"Parallel Ports", port.sName, port.sResourceMethod);
      }
      break;
    case itNaloDeviceInfo:
      for (int i = 0; i < info.FNaloDevices.Count(); ++i) {
        const TNaloDevice& device = *info.FNaloDevices.Items(i);
        const std::wstring cls = L"Nalowerk Devices";
        // The caption is reported only when it differs from the name beyond ASCII case, so the
        // same text does not appear twice.
        if (!SameTextAscii(device.Caption(), device.Name())) report(cls, device.Name(), device.Caption());
        Each(report, cls, device.Name(), {&device.Manufacturer(), &device.Location(), &device.Version()});
        for (const std::wstring& line : device.Infos()) report(cls, device.Name(), line);
        // Reported whether or not the device's Error flag is set; for a device without an error
        // this is usually empty.
        report(cls, device.Name(), device.ErrorText());
      }
      break;
    case itNaloServiceInfo:
      for (const TNaloService& service : info.FNaloServices) {
        Each(report, L"Nalowerk Services", service.sCaption,
             {&service.sManufacturer, &service.sVersion, &service.sStartType, &service.sStatus});
        for (const std::wstring& action : service.sRestorationActions) {
          report(L"Nalowerk Services", service.sCaption, action);
        }
      }
      break;
    case itNaloNuGetPackages:
      for (const TNaloNuGetInfo& package : info.FNaloNuGetInfos) {
        Each(report, L"NuGet Packages", package.sName, {&package.sVersion, &package.sOwners, &package.sPath});
      }
      break;
    case itNaloPathInfo:
      for (const TNaloPathFile& file : info.FNaloPathFiles) {
        // Combines name and version into one line, e.g. "a.dll" and "1.0" give "a.dll (1.0)".
        report(L"PATH Environment Variable", none, file.sFileName + L" (" + file.sVersion + L")");
      }
      break;
    case itPerformanceInfo: {
      const TPerformance& p = info.FPerformance;
      // An unsupported assessment reports nothing, not even its state.
      if (!p.fSupported) break;
      // Valid gives six score lines; otherwise the state text alone tells why there are no scores.
      if (p.fValid) {
        Each(report, L"System Classification", none,
             {&p.sCPUScore, &p.sMemoryScore, &p.sGraphicScore, &p.sD3DScore, &p.sDiscScore, &p.sWinSPRLevel});
      } else {
        report(L"System Classification", none, p.sWinSATAssessmentState);
      }
      break;
    }
  }
}

}  // namespace nalo
