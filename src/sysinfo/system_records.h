/*
 * Declares the record of each category of collected PC facts, the category enum and a bit set of
 * categories. Every fact is a ready-made display text, and list categories are vectors, so an
 * empty vector means no item was found. TSystemInformation holds one field per category; the
 * collector writes them and the report code reads them. The maker's devices sit behind unique_ptr
 * in TNaloDevices, so pointers handed out by AddDevice do not move when later devices are
 * appended.
 */
#pragma once
// The facts the system-information collector gathers, one record per category, as display
// texts. An empty text means the fact is not known; consumers skip it. Portable.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nalo {

// The categories; the ordinal is the bit number in TInfoTypes.
enum TInfoType : uint8_t {
  // The ordinal is also a bit position, so inserting an enumerator anywhere but at the end shifts
  // the bits of all later categories in any stored TInfoTypes value.
  itOperationInfo,
  itFrameworkInfo,
  itComputerInfo,
  itBaseBoardInfo,
  itBiosInfo,
  itProcessorInfo,
  itDiskInfo,
  itDriveInfo,
  itCDRomInfo,
  itVideoCardInfo,
  itMonitorInfo,
  itParallelPortInfo,
  itNaloDeviceInfo,
  itNaloServiceInfo,
  itNaloPathInfo,
  itNaloNuGetPackages,
  itPerformanceInfo,
};
// Counts the enumerators only while itPerformanceInfo stays last: 16 + 1 = 17 today.
inline constexpr int kInfoTypeCount = itPerformanceInfo + 1;

// A 32-bit mask, so at most 32 categories fit; shifting 1u by 32 or more would be undefined.
struct TInfoTypes {
  uint32_t bits = 0;
  // Has(itBiosInfo) tests bit 4; Include sets it, and including a category twice changes nothing.
  bool Has(TInfoType type) const { return (bits >> type) & 1u; }
  void Include(TInfoType type) { bits |= 1u << type; }
};
// (1u << 17) - 1 = 0x1FFFF, one bit for each of the 17 categories and none above them.
inline constexpr TInfoTypes kAllInfoTypes{(1u << kInfoTypeCount) - 1};

struct TOperatingSystem {
  std::wstring sName, sVersion, sServicePack, sSystemType, sComputerName, sScreenResolution, sScreenBitsPerPixel,
      sLanguage, sFreePhysicalMemory;
};

struct TSoftwareFramework {
  std::wstring sName, sVersion, sPath;
  bool fValid = false;
};

struct TComputerSystem {
  std::wstring sDescription, sDomainRole, sSystemType, sTotalPhysicalMemory, sUserName;
};

struct TBaseBoard {
  std::wstring sName, sManufacturer, sSerialNumber, sVersion;
};

struct TBios {
  std::wstring sName, sManufacturer;
};

struct TProcessor {
  std::wstring sName, sCurrClock, sMaxClock, sArchitecture, sL2Cache, sL3Cache;
};

struct TSystemDisk {
  std::wstring sName, sManufacturer, sFirmware, sSerialNumber, sPartitions, sDiskSize, sAdvInfoTotalCylinders,
      sAdvInfoTotalHeads, sAdvInfoTotalSectors, sAdvInfoTotalTracks, sAdvInfoTracksPerCylinder;
};

struct TSystemDrive {
  std::wstring sDriveLetter, sSerialNumber, sSize, sFreeSpace;
};

using TCDRomDrives = std::vector<std::wstring>;

struct TVideoCard {
  std::wstring sManufacturer, sDACType, sRAM, sName, sVersion, sRefreshRate;
};
using TVideoCards = std::vector<TVideoCard>;

struct TMonitorInfo {
  std::wstring sName, sResolution, sPosition;
};
using TMonitorInfos = std::vector<TMonitorInfo>;

// sIRQ and sDMA hold one text each, while sAddress takes one entry per I/O range the port was
// given.
struct TParallelPort {
  std::wstring sName, sPortType, sResourceMethod, sIRQ;
  std::vector<std::wstring> sAddress;
  std::wstring sDMA;
};
using TParallelPorts = std::vector<TParallelPort>;

// When fSupported is false nothing of this category is reported; fValid then chooses between the
// score texts and the single assessment-state text.
struct TPerformance {
  bool fSupported = false;
  bool fValid = false;
  std::wstring sCPUScore, sMemoryScore, sD3DScore, sDiscScore, sGraphicScore, sWinSPRLevel, sWinSATAssessmentState;
};

struct TNaloNuGetInfo {
  std::wstring sName, sPath, sOwners, sVersion;
};

struct TNaloService {
  std::wstring sName, sCaption, sManufacturer, sStatus, sStartType, sPath, sVersion;
  std::vector<std::wstring> sRestorationActions;
};
using TNaloServices = std::vector<TNaloService>;

struct TNaloPathFile {
  std::wstring sFileName, sVersion;
};
using TNaloPathFiles = std::vector<TNaloPathFile>;

// One device of the maker's as Windows knows it, with free-form information lines.
class TNaloDevice {
 public:
  // explicit keeps a bare string from turning into a device by implicit conversion.
  explicit TNaloDevice(std::wstring ADeviceID) : m_deviceID(std::move(ADeviceID)) {}

  const std::wstring& DeviceID() const { return m_deviceID; }
  const std::wstring& Name() const { return m_name; }
  const std::wstring& Caption() const { return m_caption; }
  const std::wstring& Manufacturer() const { return m_manufacturer; }
  const std::wstring& Location() const { return m_location; }
  const std::wstring& Version() const { return m_version; }
  const std::vector<std::wstring>& Infos() const { return m_infos; }
  int InfoCount() const { return static_cast<int>(m_infos.size()); }
  const std::wstring& ErrorText() const { return m_errorText; }
  bool Error() const { return m_error; }

  void SetName(std::wstring value) { m_name = std::move(value); }
  void SetCaption(std::wstring value) { m_caption = std::move(value); }
  void SetManufacturer(std::wstring value) { m_manufacturer = std::move(value); }
  void SetLocation(std::wstring value) { m_location = std::move(value); }
  void SetVersion(std::wstring value) { m_version = std::move(value); }
  // The error text and the flag are set independently; the report prints ErrorText whatever Error
  // says.
  void SetErrorText(std::wstring value) { m_errorText = std::move(value); }
  void SetError(bool value) { m_error = value; }

  void AddInfo(std::wstring Text) { m_infos.push_back(std::move(Text)); }
  // Appends the lines in their order after any already held.
  void AddInfo(const std::vector<std::wstring>& Texts) { m_infos.insert(m_infos.end(), Texts.begin(), Texts.end()); }
  void ClearInfo() { m_infos.clear(); }

 private:
  std::wstring m_deviceID;
  std::wstring m_name;
  std::wstring m_caption;
  std::wstring m_manufacturer;
  std::wstring m_location;
  std::wstring m_version;
  std::vector<std::wstring> m_infos;
  std::wstring m_errorText;
  bool m_error = false;
};

// Owns its devices.
class TNaloDevices {
 public:
  // A new device with that ID, appended; never none.
  TNaloDevice* AddDevice(std::wstring NewDeviceID);
  // A device with that ID is held (ASCII case ignored).
  bool Exists(std::wstring_view DeviceID) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // No bounds check: index must lie in 0 to Count() - 1.
  TNaloDevice* Items(int index) const { return items_[static_cast<size_t>(index)].get(); }
  void Clear() { items_.clear(); }

 private:
  // One heap block per device, so device addresses survive the vector's reallocation.
  std::vector<std::unique_ptr<TNaloDevice>> items_;
};

// Everything the collector holds, one field per category.
struct TSystemInformation {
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
  // Because the devices are held by unique_ptr, TNaloDevices cannot be copied, and neither can
  // TSystemInformation; it can only be moved.
  TNaloDevices FNaloDevices;
  TNaloServices FNaloServices;
  TNaloPathFiles FNaloPathFiles;
  std::vector<TNaloNuGetInfo> FNaloNuGetInfos;

  // Empties the fields of one category (for itPerformanceInfo both flags false).
  void Reset(TInfoType type);
};

}  // namespace nalo
