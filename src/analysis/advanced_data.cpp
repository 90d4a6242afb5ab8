// The advanced-data record: device lines, their record bytes and the enciphered section text.
#include "bus/jcan_devices.h"
#include "bus/jlin_utils.h"
#include "core/text.h"
#include "crypto/base64.h"
#include "crypto/digest.h"
#include "crypto/portable_crypto.h"
#include "results/summary.h"

namespace nalo {

namespace {

// Base64 text is wrapped at 76 characters per line.
constexpr size_t kBase64LineChars = 76;

// Two bytes, high byte first. For example, 300 gives 0x01 0x2C.
void AppendLength(std::vector<uint8_t>& buffer, size_t length) {
  buffer.push_back(static_cast<uint8_t>((length >> 8) & 0xFF));
  buffer.push_back(static_cast<uint8_t>(length & 0xFF));
}

}  // namespace

// The new lines go after any lines already held, in their given order.
void TDeviceItemSummary::AddValues(std::vector<std::wstring> lines) {
  FValues.insert(FValues.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

// FDevices takes ownership. The returned pointer refers to the device it now holds.
TDeviceItemSummary* TAdvancedDataSummary::AddDevice(std::vector<std::wstring> lines) {
  auto item = std::make_unique<TDeviceItemSummary>(std::move(lines));
  TDeviceItemSummary* raw = item.get();
  FDevices.Add(std::move(item));
  return raw;
}

// Lines take the form "name=value". The hardware type appears only when it has text, and the
// channel only for devices with more than one channel.
TDeviceItemSummary* TAdvancedDataSummary::Add(const TJcanUsbDevice& Device) {
  std::vector<std::wstring> lines;
  auto line = [&lines](const wchar_t* name, const std::wstring& value) { lines.push_back(name + (L"=" + value)); };
  line(L"Driver No", Device.DriverNoText());
  line(L"Name", Device.TypeText());
  if (!Device.HardwareTypeText().empty()) line(L"Hardware Type", Device.HardwareTypeText());
  if (Device.ChannelCount() > 1) line(L"Channel", Device.ChannelNoText());
  line(L"Device ID", Device.DeviceIdText());
  line(L"Version", Device.VersionText());
  line(L"Part No", Device.PartNumber());
  line(L"Serial No", Device.SerialNoText());
  line(L"Hardware ID", Device.HardwareID());
  line(L"User Location Info", Device.UserLocationInfo());
  return AddDevice(std::move(lines));
}

TDeviceItemSummary* TAdvancedDataSummary::Add(const TJlinUsbDevice& Device) {
  std::vector<std::wstring> lines;
  lines.push_back(L"Name=" + Device.Name());
  lines.push_back(L"Version=" + Device.Firmware());
  lines.push_back(L"Device=" + std::to_wstring(Device.DeviceNumber()));
  // The channel line appears only when multi-channel is supported.
  if (Device.MultiChannelSupported()) lines.push_back(L"Channel=" + std::to_wstring(Device.ChannelNumber()));
  lines.push_back(L"Hardware ID=" + Device.HardwareID());
  return AddDevice(std::move(lines));
}

// Each non-null device becomes one record: marker byte, two-byte text length, the lines as UTF-8
// each ending in CRLF, two-byte hash length, then the hash text. With no devices the buffer is
// empty.
std::vector<uint8_t> TAdvancedDataSummary::GetDataBuffer() const {
  std::vector<uint8_t> buffer;
  for (int i = 0; i < FDevices.Count(); ++i) {
    const TDeviceItemSummary* device = FDevices.GetDeviceItem(i);
    if (!device) continue;
    std::string text;
    for (const std::wstring& line : device->Values()) {
      std::string bytes = WideToUtf8(line);
      bytes += "\r\n";
      // Device texts are a dozen short lines; a longer one loses its tail rather than
      // breaking the length field.
      if (text.size() + bytes.size() > kMaxDeviceTextBytes) break;
      text += bytes;
    }
    // The hash covers exactly the bytes kept after any cut.
    const std::vector<uint8_t> digest = Sha1(text.data(), text.size());
    const std::string hash = WideToUtf8(HashToText(digest.data(), digest.size()));
    buffer.push_back(kRecordMarker);
    AppendLength(buffer, text.size());
    buffer.insert(buffer.end(), text.begin(), text.end());
    AppendLength(buffer, hash.size());
    buffer.insert(buffer.end(), hash.begin(), hash.end());
  }
  return buffer;
}

std::wstring TAdvancedDataSummary::GetDataAsString(const TFileVersion& formatVersion,
                                                   std::string_view passPhrase) const {
  // With no devices, or a format below 1.2, the text is empty.
  if (FDevices.Count() == 0 || !(formatVersion >= 1.2)) return {};
  std::vector<uint8_t> data = GetDataBuffer();
  // Enciphered in place, with the same vector as source and target.
  portable::TRSA::CryptStream(&data, &data, true, passPhrase);
  // An empty cipher result gives an empty text rather than empty Base64.
  if (data.empty()) return {};
  return Utf8ToWide(Base64Encode(data.data(), data.size(), kBase64LineChars));
}

}  // namespace nalo
