/*
 * Gathers the maker's hardware, services and PATH files into report lists. CollectMakerDevices
 * makes two WMI passes that share one DeviceCounters. The first pass takes devices whose
 * Manufacturer is the maker. The second takes devices with a Config Manager error that are not
 * already listed, recognised by vendor strings in their device ID. For each device it attaches
 * interface lines from the CAN or LIN utilities and the signed driver's details.
 * CollectMakerServices asks the platform about each known service and words its state, start type,
 * failure actions and file version. CollectMakerPathFiles looks for each requested file name in
 * each PATH folder.
 */
#include "sysinfo/maker_collectors.h"

#include <map>

#include "bus/jcan_utils.h"
#include "bus/jlin_utils.h"
#include "core/error.h"
#include "core/text.h"
#include "definitions/definition_data.h"
#include "scan_engine/file_walk.h"
#include "sysinfo/maker_devices.h"

namespace nalo {

namespace {

// The fallback text VariantToText uses when a property has no value.
const std::wstring kEmpty;
const std::vector<std::wstring> kEntityProperties = {L"DeviceID", L"ConfigManagerErrorCode", L"Name", L"Caption",
                                                      L"Manufacturer", L"Service"};
const std::vector<std::wstring> kSignedDriverProperties = {L"DriverVersion", L"Location"};

std::wstring Text(const TWmiValue& value) { return VariantToText(value, kEmpty); }

// The rows of a query; a failed query raises once its rows are handled, so the devices read
// before the failure are kept.
class Rows {
 public:
  Rows(IWmiSource& wmi, const std::wstring& wql, const std::vector<std::wstring>& properties, size_t maxRows = 0)
      : result_(wmi.Query(wql, properties, maxRows)) {}
  const std::vector<TWmiRow>& Items() const { return result_.rows; }
  // An empty error text is replaced by a generic message.
  void RaiseOnFailure() const {
    if (result_.failed) throw NaloError(result_.error.empty() ? L"WMI query failed" : result_.error);
  }

 private:
  TWmiResult result_;
};

// The first signed driver of the device; false when Windows knows none.
bool SignedDriverOf(IWmiSource& wmi, const std::wstring& deviceId, TWmiRow& driver) {
  // The device ID is escaped for the quoted WQL literal, and only one row is asked for because
  // only the first driver is used; a failed query raises here, which ends the calling pass with
  // the devices added so far still in place.
  const Rows rows(wmi, L"Select * From Win32_PnPSignedDriver WHERE DeviceID = '" + WqlEscape(deviceId) + L"'",
                  kSignedDriverProperties, 1);
  rows.RaiseOnFailure();
  if (rows.Items().empty()) return false;
  driver = rows.Items().front();
  return true;
}

// Identical devices are told apart by their order below the same key; the counters run over
// both passes.
class DeviceCounters {
 public:
  // The first call for a key returns 0 and each later call returns the next number. For example,
  // A, A, B gives 0, 1, 0.
  int Next(const std::wstring& key) {
    const auto found = counters_.find(key);
    if (found == counters_.end()) {
      counters_.emplace(key, 0);
      return 0;
    }
    return ++found->second;
  }

 private:
  std::map<std::wstring, int> counters_;
};

// Calls Initialize before returning the instance, so callers need no separate setup step.
TJcanUtils& CanUtils() {
  TJcanUtils::Initialize();
  return *TJcanUtils::Instance();
}

TJLinUtils& LinUtils() {
  TJLinUtils::Initialize();
  return *TJLinUtils::Instance();
}

void RegisteredDevices(IWmiSource& wmi, DeviceCounters& counters, std::vector<std::wstring>& lines,
                       TNaloDevices& devices) {
  const Rows rows(wmi,
                  L"Select * From Win32_PnPEntity WHERE Manufacturer='" + WqlEscape(kMakerManufacturer) + L"'",
                  kEntityProperties);
  for (const TWmiRow& row : rows.Items()) {
    const std::wstring id = Text(row[L"DeviceID"]);
    // A missing error code reads as 0, which counts as no error.
    const uint32_t code = VariantToUInt32(row[L"ConfigManagerErrorCode"], 0);
    TNaloDevice& device = *devices.AddDevice(id);
    device.SetError(code > 0);
    device.SetErrorText(ConfigManagerErrorText(code));
    device.SetName(Text(row[L"Name"]));
    device.SetCaption(Text(row[L"Caption"]));
    device.SetManufacturer(Text(row[L"Manufacturer"]));

    const std::wstring key = DeviceKey(id);
    // The key and its running index choose which of several identical interfaces the lines belong
    // to.
    const int index = counters.Next(key);
    // Short-circuit order: CAN USB first, then CAN PCI, then LIN USB; the first list that knows
    // the device supplies lines.
    if (CanUtils().TryGetUsbDeviceInformation(key, index, &lines) ||
        CanUtils().TryGetPciDeviceInformation(key, index, &lines) ||
        LinUtils().TryGetUsbDeviceInformation(key, index, &lines)) {
      device.AddInfo(lines);
    }

    const std::wstring service = Text(row[L"Service"]);
    TWmiRow driver;
    // Without a signed driver, the version and location stay unset.
    if (!SignedDriverOf(wmi, id, driver)) continue;
    const std::wstring version = Text(driver[L"DriverVersion"]);
    if (!version.empty()) device.SetVersion(L"Driver version: " + version);
    // The location is kept only for the JCAN_PCI service, compared case-insensitively.
    if (SameText(service, L"JCAN_PCI")) device.SetLocation(Text(driver[L"Location"]));
  }
  // Raised only after every row is handled, so devices read before a query failure stay in
  // devices.
  rows.RaiseOnFailure();
}

void ProblemDevices(IWmiSource& wmi, DeviceCounters& counters, std::vector<std::wstring>& lines,
                    TNaloDevices& devices) {
  const Rows rows(wmi, L"Select * From Win32_PnPEntity WHERE ConfigManagerErrorCode <> 0", kEntityProperties);
  for (const TWmiRow& row : rows.Items()) {
    const std::wstring id = Text(row[L"DeviceID"]);
    const uint32_t code = VariantToUInt32(row[L"ConfigManagerErrorCode"], 0);
    // Devices already added by the first pass are skipped.
    if (devices.Exists(id)) continue;
    const auto add = [&](std::wstring name, const std::wstring& manufacturer) -> TNaloDevice& {
      TNaloDevice& device = *devices.AddDevice(id);
      device.SetError(true);
      device.SetErrorText(ConfigManagerErrorText(code));
      device.SetCaption(Text(row[L"Caption"]));
      device.SetName(std::move(name));
      device.SetManufacturer(manufacturer);
      return device;
    };
    // Uses the model name derived from the ID, or WMI's Name when none is derived.
    const auto orName = [&row](std::wstring model) { return model.empty() ? Text(row[L"Name"]) : model; };
    // A card's lines come from the PCI list: the USB list never holds a PCI hardware ID.
    const auto addLines = [&](TNaloDevice& device, bool pci) {
      const std::wstring key = DeviceKey(id);
      const int index = counters.Next(key);
      const bool found = pci ? CanUtils().TryGetPciDeviceInformation(key, index, &lines)
                             : CanUtils().TryGetUsbDeviceInformation(key, index, &lines);
      if (found) device.AddInfo(lines);
    };

    // These checks are independent, so one ID that matches several vendor strings goes through add
    // once for each match.
    if (id.find(kMakerPciVendor) != std::wstring::npos) {
      TNaloDevice& device = add(orName(MakerPciModel(id)), kMakerManufacturer);
      TWmiRow driver;
      if (SignedDriverOf(wmi, id, driver)) {
        device.SetVersion(Text(driver[L"DriverVersion"]));
        device.SetLocation(Text(driver[L"Location"]));
      }
      addLines(device, true);
    }
    // A PC card gets a fixed model name and no driver or interface lines.
    if (id.find(kMakerPcCardId) != std::wstring::npos) add(kMakerPcCardModel, kMakerManufacturer);
    if (id.find(kMakerUsbVendor) != std::wstring::npos) {
      TNaloDevice& device = add(orName(MakerUsbModel(id)), kMakerManufacturer);
      addLines(device, false);
    }
    if (id.find(kSecondVendor) != std::wstring::npos) {
      // Devices of the second vendor get the fixed model name only when the product string
      // matches; otherwise they get WMI's Name.
      add(id.find(kSecondVendorProduct) != std::wstring::npos ? std::wstring(kSecondVendorModel) : Text(row[L"Name"]),
          kSecondVendorName);
    }
  }
  rows.RaiseOnFailure();
}

}  // namespace

void CollectMakerDevices(IWmiSource& wmi, TNaloDevices& devices) {
  DeviceCounters counters;
  std::vector<std::wstring> lines;
  RegisteredDevices(wmi, counters, lines, devices);
  ProblemDevices(wmi, counters, lines, devices);
}

void CollectMakerServices(IMakerProductPlatform& platform, bool isVistaOrLater, bool redirectionOff,
                          TNaloServices& services) {
  // Without the service manager, nothing is collected and nothing needs closing.
  if (!platform.OpenServiceManager()) return;
  for (const wchar_t* name : kMakerServices) {
    TServiceFacts facts;
    // Services that cannot be queried, such as ones not installed, are left out.
    if (!platform.QueryService(name, isVistaOrLater, facts)) continue;
    TNaloService service;
    service.sName = name;
    // Status and configuration are read separately, so either one can be filled without the other.
    if (facts.statusRead) service.sStatus = ServiceStateText(facts.currentState);
    if (facts.configRead) {
      service.sStartType = ServiceStartTypeText(facts.startType);
      service.sPath = facts.binaryPath;
      service.sCaption = facts.displayName;
    }
    // Delayed auto-start replaces whatever start-type text the configuration gave.
    if (facts.delayedAutoStart) service.sStartType = kDelayedStartText;
    for (size_t i = 0; i < facts.failureActions.size(); ++i) {
      const TServiceFailureAction& action = facts.failureActions[i];
      // Failure actions are numbered from 1 in the order the service reports them.
      service.sRestorationActions.push_back(
          RestorationActionText(static_cast<int>(i + 1), action.type, action.delayMilliseconds));
    }
    // The path as configured: a quoted path or one with arguments names no file.
    TFileProductFacts file;
    if (!service.sPath.empty() && platform.FileFacts(service.sPath, redirectionOff, file)) {
      if (file.hasCompany) service.sManufacturer = file.company;
      service.sVersion = L"Service version: " + file.versionText;
    }
    services.push_back(std::move(service));
  }
  platform.CloseServiceManager();
}

void CollectMakerPathFiles(IMakerProductPlatform& platform, const std::vector<std::wstring>& Files,
                           TNaloPathFiles& pathFiles) {
  std::wstring path;
  // Nothing is searched when no files were asked for or PATH cannot be read.
  if (Files.empty() || !platform.PathVariable(path)) return;
  size_t start = 0;
  // Using <= processes the item after the last ';'. For example, "C:\A;C:\B;" yields "C:\A",
  // "C:\B" and a final empty item, and an empty PATH yields one empty item.
  while (start <= path.size()) {
    size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    // Empty items stay: they stand for the root of the current drive.
    const std::wstring folder = IncludeTrailingDelimiter(Trim(std::wstring_view(path).substr(start, end - start)));
    for (const std::wstring& file : Files) {
      // Only the name part of each requested file is tried, and entries with no name part are
      // skipped.
      const std::wstring name = ExtractFileNamePart(file);
      if (name.empty()) continue;
      const std::wstring candidate = folder + name;
      TFileProductFacts facts;
      // PATH candidates are checked without turning redirection off, unlike service binaries.
      if (platform.FileFacts(candidate, false, facts)) {
        pathFiles.push_back({candidate, L"Version: " + facts.versionText});
      }
    }
    start = end + 1;
  }
}

}  // namespace nalo
