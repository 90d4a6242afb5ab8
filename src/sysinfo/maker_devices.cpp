// The maker's hardware identifiers and the device, service and failure-action texts.
#include "sysinfo/maker_devices.h"

namespace nalo {

namespace {

// One PCI model: the pattern searched for in a device ID and the model name returned for it.
struct PciRow {
  const wchar_t* device;
  const wchar_t* model;
};

// Device IDs equal the driver numbers of the PCI family's models.
constexpr PciRow kPciRows[] = {
    {L"DEV_0021", L"CAN-PCI"},        {L"DEV_0022", L"CAN-PCI/2"},     {L"DEV_0023", L"CAN-PCI/4"},
    {L"DEV_0024", L"CAN-PCI/2 LS"},   {L"DEV_0031", L"CAN-PCIe"},      {L"DEV_0032", L"CAN-PCIe/2"},
    {L"DEV_0033", L"CAN-PCIe/4"},     {L"DEV_0035", L"CAN FD-PCIe"},   {L"DEV_0036", L"CAN FD-PCIe/2"},
    {L"DEV_0037", L"CAN FD-PCIe/4"},  {L"DEV_0025", L"CAN-PC/104+"},   {L"DEV_0026", L"CAN-cPCI/2"},
    {L"DEV_0038", L"CAN-miniPCIe/2"},
};

// One USB model: a product pattern, an optional interface pattern that must also occur, and the
// model name.
struct UsbRow {
  const wchar_t* product;
  const wchar_t* interface;  // nullptr: any
  const wchar_t* model;
};

// Searched from the top and the first match wins, so a product with interfaces gets one row per
// interface; an ID with PID_0201 but neither MI_00 nor MI_01 matches no row.
constexpr UsbRow kUsbRows[] = {
    {L"PID_0101", nullptr, L"CAN-USB"},
    {L"PID_0102", nullptr, L"CAN-USB/2"},
    {L"PID_0103", nullptr, L"CAN-USB LS"},
    {L"PID_0105", nullptr, L"CAN FD-USB/2"},
    {L"PID_0106", nullptr, L"CAN FD-USB"},
    {L"PID_0108", nullptr, L"CAN FD-USB mini"},
    {L"PID_0203", nullptr, L"LIN-USB"},
    {L"PID_0201", L"MI_00", L"LIN-USB/2"},
    {L"PID_0201", L"MI_01", L"LIN-USB/2 (configuration)"},
    {L"PID_0202", L"MI_00", L"CAN/LIN-USB (CAN)"},
    {L"PID_0202", L"MI_01", L"CAN/LIN-USB (LIN)"},
};

// Indexed directly by problem code 0 to 31, so the order must follow the codes; entries 25 and 26
// share one text, and each keeps its own slot so later codes stay aligned.
constexpr const wchar_t* kProblemTexts[32] = {
    L"Device is working properly.",
    L"Device is not configured correctly.",
    L"Windows cannot load the driver for this device.",
    L"Driver for this device might be corrupted, or the system may be low on memory or other resources.",
    L"Device is not working properly. One of its drivers or the registry might be corrupted.",
    L"Driver for the device requires a resource that Windows cannot manage.",
    L"Boot configuration for the device conflicts with other devices.",
    L"Cannot filter.",
    L"Driver loader for the device is missing.",
    L"Device is not working properly. The controlling firmware is incorrectly reporting the resources for the "
    L"device.",
    L"Device cannot start.",
    L"Device failed.",
    L"Device cannot find enough free resources to use.",
    L"Windows cannot verify the device's resources.",
    L"Device cannot work properly until the computer is restarted.",
    L"Device is not working properly due to a possible re-enumeration problem.",
    L"Windows cannot identify all of the resources that the device uses.",
    L"Device is requesting an unknown resource type.",
    L"Device drivers must be reinstalled.",
    L"Failure using the VxD loader.",
    L"Registry might be corrupted.",
    L"System failure. If changing the device driver is ineffective, see the hardware documentation. Windows is "
    L"removing the device.",
    L"Device is disabled.",
    L"System failure. If changing the device driver is ineffective, see the hardware documentation.",
    L"Device is not present, not working properly, or does not have all of its drivers installed.",
    L"Windows is still setting up the device.",
    L"Windows is still setting up the device.",
    L"Device does not have valid log configuration.",
    L"Device drivers are not installed.",
    L"Device is disabled. The device firmware did not provide the required resources.",
    L"Device is using an IRQ resource that another device is using.",
    L"Device is not working properly. Windows cannot load the required device drivers.",
};

// Plain case-sensitive substring search; the pattern may occur anywhere in the ID, not only in its
// own segment.
bool Contains(std::wstring_view text, const wchar_t* pattern) { return text.find(pattern) != std::wstring_view::npos; }

}  // namespace

// Only the device pattern is checked here, not the vendor; the patterns share one length and
// differ, so no pattern contains another.
std::wstring MakerPciModel(std::wstring_view deviceId) {
  for (const PciRow& row : kPciRows) {
    if (Contains(deviceId, row.device)) return row.model;
  }
  return {};
}

// An ID holding PID_0202 and MI_01 fails the PID_0202/MI_00 row and returns "CAN/LIN-USB (LIN)";
// as with PCI, the vendor part is not checked here.
std::wstring MakerUsbModel(std::wstring_view deviceId) {
  for (const UsbRow& row : kUsbRows) {
    if (Contains(deviceId, row.product) && (!row.interface || Contains(deviceId, row.interface))) return row.model;
  }
  return {};
}

// Code 10 gives "Device cannot start. (Code 10)" and code 0 the first text with no suffix;
// negative codes and codes above 31 return "" before the table is indexed, so the index stays in
// range.
std::wstring ConfigManagerErrorText(int64_t Code) {
  if (Code == 0) return kProblemTexts[0];
  if (Code < 1 || Code > 31) return {};
  return std::wstring(kProblemTexts[Code]) + L" (Code " + std::to_wstring(Code) + L")";
}

// The numbers follow the Win32 current-state values, SERVICE_STOPPED (1) to SERVICE_PAUSED (7).
std::wstring ServiceStateText(uint32_t state) {
  switch (state) {
    case 1: return L"The service is not running.";
    case 2: return L"The service is starting.";
    case 3: return L"The service is stopping.";
    case 4: return L"The service is running.";
    case 5: return L"The service continue is pending.";
    case 6: return L"The service pause is pending.";
    case 7: return L"The service is paused.";
    default: return {};
  }
}

// The numbers follow the Win32 start types, SERVICE_BOOT_START (0) to SERVICE_DISABLED (4); the
// delayed text is not produced here.
std::wstring ServiceStartTypeText(uint32_t startType) {
  switch (startType) {
    case 0: return L"Start Type: Boot Start";
    case 1: return L"Start Type: System Start";
    case 2: return L"Start Type: Automatic";
    case 3: return L"Start Type: Demand";
    case 4: return L"Start Type: Disabled";
    default: return {};
  }
}

// The delay is cut to whole minutes: number 2, type 1 and 90000 ms give "Restoration on Error 2:
// Restart the service (after 1 minutes)", and any delay under 60000 ms shows 0 minutes.
std::wstring RestorationActionText(int number, uint32_t type, uint32_t delayMilliseconds) {
  const wchar_t* action = nullptr;
  switch (type) {
    case 1: action = L"Restart the service"; break;
    case 2: action = L"Restart the computer"; break;
    case 3: action = L"Run a command"; break;
    default: return {};
  }
  return L"Restoration on Error " + std::to_wstring(number) + L": " + action + L" (after " +
         std::to_wstring(delayMilliseconds / 60000) + L" minutes)";
}

// For "USB\VID_a&PID_b\serial" the key is "USB\VID_a&PID_b", so instances that differ only after
// the last backslash count as one device; an ID with no backslash gives "".
std::wstring DeviceKey(const std::wstring& deviceId) {
  const size_t slash = deviceId.rfind(L'\\');
  return slash == std::wstring::npos ? std::wstring() : deviceId.substr(0, slash);
}

// Each backslash or single quote gets a backslash in front, so C:\a'b becomes C:\\a\'b; the 8
// reserved extra characters only spare reallocations for a few escapes.
std::wstring WqlEscape(std::wstring_view text) {
  std::wstring escaped;
  escaped.reserve(text.size() + 8);
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'\'') escaped += L'\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace nalo
