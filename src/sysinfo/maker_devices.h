#pragma once
// The maker's products as Windows lists them: manufacturer and service names, the hardware
// identifiers of the maker's interface models, Windows' device problem texts, and the texts
// of service states, start types and failure actions. Portable.
#include <cstdint>
#include <string>
#include <string_view>

namespace nalo {

// The manufacturer text the maker's drivers register.
inline constexpr wchar_t kMakerManufacturer[] = L"Nalowerk GmbH";
// The maker's services, examined in this order.
inline constexpr const wchar_t* kMakerServices[] = {L"JLIN Manager", L"NaloLinkServer"};
// Vendor patterns of the maker's PCI and USB functions, and the PC-card hardware ID.
inline constexpr wchar_t kMakerPciVendor[] = L"VEN_1B7E";
inline constexpr wchar_t kMakerUsbVendor[] = L"VID_1D5A";
inline constexpr wchar_t kMakerPcCardId[] = L"PCMCIA\\NALOWERK-CAN_PCCARD";
inline constexpr wchar_t kMakerPcCardModel[] = L"CAN-PCCard";
// The other company whose USB bridge carries one of the maker's interfaces.
inline constexpr wchar_t kSecondVendor[] = L"VID_2C7F";
inline constexpr wchar_t kSecondVendorProduct[] = L"PID_0A11";
inline constexpr wchar_t kSecondVendorModel[] = L"CAN-Bridge";
inline constexpr wchar_t kSecondVendorName[] = L"Kessler Bridgeworks Ltd.";

// The model of the first PCI row whose device pattern occurs in deviceId; "" when none.
std::wstring MakerPciModel(std::wstring_view deviceId);
// The model of the first USB row all of whose patterns occur in deviceId; "" when none.
std::wstring MakerUsbModel(std::wstring_view deviceId);

// Windows' device-manager text of a problem code: the text alone for 0, "%s (Code %d)" for
// 1 to 31, "" for any other code.
std::wstring ConfigManagerErrorText(int64_t Code);

// "The service is running." and the like for the current state; "" for an unknown state.
std::wstring ServiceStateText(uint32_t state);
// "Start Type: Automatic" and the like; "" for an unknown start type.
std::wstring ServiceStartTypeText(uint32_t startType);
inline constexpr wchar_t kDelayedStartText[] = L"Start Type: Automatic (delayed)";
// "Restoration on Error %d: %s (after %d minutes)" for failure-action types 1 to 3, "" for
// type 0 (and unknown types).
std::wstring RestorationActionText(int number, uint32_t type, uint32_t delayMilliseconds);

// The key under which identical devices are counted: the device ID up to its last backslash.
std::wstring DeviceKey(const std::wstring& deviceId);
// A text as a WQL string literal's content: backslashes and single quotes escaped.
std::wstring WqlEscape(std::wstring_view text);

}  // namespace nalo
