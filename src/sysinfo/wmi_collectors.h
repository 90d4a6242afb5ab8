#pragma once
// The WMI categories of the system information: each collector sends its queries through an
// IWmiSource and turns the rows into the category's display texts. Portable; the Windows
// collector hands in the WMI service, tests recorded rows.
//
// A collector never raises. When a query fails, the texts the category names for that case
// go into the fields that are still empty; what was filled stays.
#include <cstdint>
#include <functional>
#include <string>

#include "sysinfo/system_records.h"
#include "sysinfo/wmi_value.h"

namespace nalo {

// What the collectors need to know about the running Windows besides WMI.
struct TWmiFacts {
  bool isVistaOrLater = true;
  bool isWindows10OrLater = false;
  // DisplayVersion, else ReleaseId, of the running Windows 10 or later; empty when neither.
  std::wstring windowsDisplayVersion;
  // FilterResourceMethod of the device's parameters (default 1).
  std::function<uint32_t(const std::wstring& pnpDeviceId)> filterResourceMethod;
};

// Name, version, service pack and computer name from Win32_OperatingSystem.
void CollectOperatingSystem(IWmiSource& wmi, const TWmiFacts& facts, TOperatingSystem& os);
void CollectComputerSystem(IWmiSource& wmi, TComputerSystem& computer);
void CollectBaseBoard(IWmiSource& wmi, TBaseBoard& board);
void CollectBios(IWmiSource& wmi, TBios& bios);
void CollectProcessor(IWmiSource& wmi, const TWmiFacts& facts, TProcessor& processor);
// The disk that holds the system drive (systemDriveLetter empty: none is described).
void CollectSystemDisk(IWmiSource& wmi, const TWmiFacts& facts, const std::wstring& systemDriveLetter,
                       TSystemDisk& disk);
void CollectSystemDrive(IWmiSource& wmi, const std::wstring& systemDriveLetter, TSystemDrive& drive);
void CollectCDRomDrives(IWmiSource& wmi, TCDRomDrives& drives);
void CollectVideoCards(IWmiSource& wmi, const TWmiFacts& facts, TVideoCards& cards);
void CollectParallelPorts(IWmiSource& wmi, const TWmiFacts& facts, TParallelPorts& ports);
// Only on Vista or later; leaves both flags false when there is no assessment.
void CollectPerformance(IWmiSource& wmi, const TWmiFacts& facts, TPerformance& performance);

// Texts of the categories' codes; empty for codes without a text.
std::wstring DomainRoleText(const TWmiValue& role);
std::wstring ArchitectureName(const TWmiValue& architecture);
std::wstring PortTypeText(uint16_t portType);
std::wstring FilterResourceMethodText(uint32_t method);
// A score with two decimals, "." as decimal and "," as thousands separator.
std::wstring ScoreText(double score);

}  // namespace nalo
