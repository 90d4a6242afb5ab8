#pragma once
// How the system step reports the collected facts: the categories in their order with their
// progress names, and the class, subclass and texts of each. Portable.
#include <functional>
#include <string>

#include "sysinfo/system_records.h"

namespace nalo {

struct TSystemCategory {
  const wchar_t* progressName;
  TInfoType type;
};

// The categories in the order the system step reads them.
inline constexpr TSystemCategory kSystemCategories[] = {
    {L"Operation System", itOperationInfo},
    {L"Software Frameworks", itFrameworkInfo},
    {L"Computer System", itComputerInfo},
    {L"Base Board", itBaseBoardInfo},
    {L"BIOS", itBiosInfo},
    {L"Processor", itProcessorInfo},
    {L"System Disk", itDiskInfo},
    {L"System Drive", itDriveInfo},
    {L"CD and DVD Drives", itCDRomInfo},
    {L"Video Card", itVideoCardInfo},
    {L"Monitor", itMonitorInfo},
    {L"Parallel Ports", itParallelPortInfo},
    {L"Nalowerk Devices", itNaloDeviceInfo},
    {L"Nalowerk Services", itNaloServiceInfo},
    {L"NuGet Packages", itNaloNuGetPackages},
    {L"System Environment Variable", itNaloPathInfo},
    {L"System Classification", itPerformanceInfo},
};

using TSystemInfoReport =
    std::function<void(const std::wstring& sInfoClass, const std::wstring& sInfoSubClass, const std::wstring& sInfoText)>;

// Reports the texts of one category, empty ones included (the receiver drops them).
void ReportSystemCategory(TInfoType type, const TSystemInformation& info, const TSystemInfoReport& report);

}  // namespace nalo
