// TJcanDrv::GetErrText: the names of the driver's error bits.
#include <algorithm>
#include <cstring>

#include "bus/jcan_drv.h"
#include "core/text.h"

namespace nalo {

namespace {

// Turns a driver error word into the names of its set bits, each followed by a space, in a fixed
// order. Bit 0x8 is named differently in the two styles, and bits 0x400, 0x800 and 0x1000 are read
// together as one field. The other two overloads run the text builder and hand the result over as
// a caller buffer or a wide string. For example, 0x11 in either style gives "BUSOFF XMTFULL ".
struct ErrorBit {
  uint32_t bit;
  const char* word;
};

constexpr size_t kMaxErrTextChars = 255;

}  // namespace

std::string TJcanDrv::GetErrText(uint32_t error, bool canovi2Style) {
  // Only an error of exactly 0 yields "OK"; set bits without a name in these tables yield an empty
  // text.
  if (error == 0) return "OK";
  std::string text;
  auto add = [&](uint32_t bit, const char* word) {
    // Every matched word gets a trailing space, so a non-empty result normally ends in a space.
    if (error & bit) text += std::string(word) + " ";
  };
  add(0x10, "BUSOFF");
  if (canovi2Style) {
    add(0x4, "BUSLIGHT");
    add(0x8, "BUSHEAVY");
  } else {
    add(0x40000, "BUSPASSIVE");
    add(0x8, "BUSWARNING");
  }
  static constexpr ErrorBit kQueueBits[] = {{0x1, "XMTFULL"},   {0x2, "OVERRUN"},  {0x20, "QRCVEMPTY"},
                                            {0x40, "QOVERRUN"}, {0x80, "QXMTFULL"}, {0x100, "REGTEST"},
                                            {0x200, "NODRIVER"}};
  for (const ErrorBit& e : kQueueBits) add(e.bit, e.word);
  // Three bits that together form one field of five values.
  switch (error & 0x1C00) {
    // The field is compared as a whole. For example, 0x1400 gives "ILLHW ", while 0x1000 or 0xC00
    // match no case and add nothing.
    case 0x400: text += "HWINUSE "; break;
    case 0x800: text += "NETINUSE "; break;
    case 0x1400: text += "ILLHW "; break;
    case 0x1C00: text += "ILLCLIENT "; break;
    case 0x1800: text += "ILLNET "; break;
    default: break;
  }
  static constexpr ErrorBit kOtherBits[] = {{0x2000, "RESOURCE"},     {0x4000, "ILLPARAMTYPE"},
                                            {0x8000, "ILLPARAMVAL"},  {0x10000, "UNKNOWN"},
                                            {0x20000, "ILLFUNCTION"}};
  for (const ErrorBit& e : kOtherBits) add(e.bit, e.word);
  // ILLMODE is appended last and without a trailing space.
  if (error & 0x80000) text += "ILLMODE";
  // The text is capped at 255 characters so it fits a 256-byte buffer with its terminating zero.
  if (text.size() > kMaxErrTextChars) text.resize(kMaxErrTextChars);
  return text;
}

uint32_t TJcanDrv::GetErrText(uint32_t error, char* lpszTextBuff, uint32_t textBytes, bool canovi2Style) {
  // A null buffer or zero size is rejected before anything is written.
  if (!lpszTextBuff || textBytes == 0) return jcan_result::kIllParamVal;
  const std::string text = GetErrText(error, canovi2Style);
  // One byte is kept for the zero. For example, textBytes 4 with "BUSOFF " stores "BUS" and a
  // zero.
  const size_t n = std::min<size_t>(text.size(), textBytes - 1);
  std::memcpy(lpszTextBuff, text.data(), n);
  lpszTextBuff[n] = 0;
  return jcan_result::kOk;
}

uint32_t TJcanDrv::GetErrText(uint32_t error, std::wstring& errorText, bool canovi2Style) {
  errorText = Utf8ToWide(GetErrText(error, canovi2Style));
  return jcan_result::kOk;
}

}  // namespace nalo
