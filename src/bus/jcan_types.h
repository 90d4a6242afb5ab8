#pragma once
// The CAN drivers' families, result codes and the packed request and reply records of their
// device I/O control interface (little-endian, no alignment padding).
#include <cstddef>
#include <cstdint>

namespace nalo {

// The driver families; the request target of each is "\\.\<device-object name>".
enum JCANDevice : uint32_t {
  jcan_unknown = 0,
  nalocan = 1,
  jcan_isa = 2,
  jcan_dng = 3,
  jcan_pci = 4,
  jcan_usb = 5,
  jcan_pccard = 6,
  jcan_virtual = 7,
  jcan_lan = 8,
  jcan_ext = 9,
};
inline constexpr int kJcanDeviceCount = 10;

// Device-object name of a family; "" for jcan_unknown and values outside the list.
const char* JcanDeviceObjectName(JCANDevice device);

// Result codes of the access layer (0 = success). Driver errors are bit sets (GetErrText).
namespace jcan_result {
inline constexpr uint32_t kOk = 0;
inline constexpr uint32_t kNoDriver = 0x200;
inline constexpr uint32_t kIllParamType = 0x4000;  // a parameter request returned no data
inline constexpr uint32_t kIllParamVal = 0x8000;   // invalid argument
inline constexpr uint32_t kUnknown = 0x10000;      // the mutex could not be acquired
inline constexpr uint32_t kRequestFailed = 0x80000000;  // OR-ed with the Windows error
inline constexpr uint32_t kNtStatusFloor = 0x40000000;  // driver statuses from here are NT statuses
}  // namespace jcan_result

// Object classes of the parameter records.
namespace jcan_class {
inline constexpr uint32_t kDriver = 1;
inline constexpr uint32_t kHardware = 2;
inline constexpr uint32_t kNet = 3;
inline constexpr uint32_t kClient = 4;
inline constexpr uint32_t kAccessLayer = 5;  // answered locally, never sent
}  // namespace jcan_class

// Request code of a function number: unknown device type, buffered transfer, any access.
constexpr uint32_t JcanRequestCode(uint32_t function) { return 0x220000u + 4u * function; }

#pragma pack(push, 1)

struct can_recordheader_t {
  uint16_t size;
  uint16_t type;
};

struct can_param_base_t {
  uint16_t size;
  uint16_t type;
  uint32_t objclass;
  uint32_t objhandle;
  void Init(uint16_t Size, uint16_t Type, uint32_t objClass, uint32_t objHandle) {
    size = Size;
    type = Type;
    objclass = objClass;
    objhandle = objHandle;
  }
};

struct can_param_uint32_t : can_param_base_t {
  uint32_t value;
};
struct can_param_uint64_t : can_param_base_t {
  uint64_t value;
};
struct can_param_string255_t : can_param_base_t {
  char value[256];  // 8-bit text, zero-terminated
};
struct can_param_version_t : can_param_base_t {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
  uint32_t build;
  uint32_t debug;
};
struct can_param_error_t : can_param_base_t {
  uint16_t param;
  uint32_t result;
};
struct can_param_filter_t : can_param_base_t {
  uint32_t extended;
  uint32_t accCode;
  uint32_t accMask;
};
struct can_param_guid_t : can_param_base_t {
  uint8_t value[16];
};

// The largest parameter record: every parameter request is sent and answered in 268 bytes.
union can_any_param_t {
  can_recordheader_t header;
  can_param_base_t base;
  can_param_uint32_t u32;
  can_param_uint64_t u64;
  can_param_string255_t string255;
  can_param_version_t version;
  can_param_error_t error;
  can_param_filter_t filter;
  can_param_guid_t guid;
  uint8_t bytes[268];
};

// One entry of GetAvailableHardware.
struct can_available_hardware_t {
  JCANDevice device;
  uint8_t hw;
  char name[33];
  uint32_t type;
  uint32_t channel;  // counted from 1
  uint32_t reserved;
};

// A CAN message: bit 1 of MsgType marks an extended (29-bit) identifier.
struct can_msg_t {
  uint32_t ID;
  uint8_t MsgType;
  uint8_t Len;
  uint8_t Data[8];
};

struct can_time_t {
  uint32_t millis;
  uint16_t micros;
  uint16_t oflow;
};

// One message of ReadMulti.
struct can_multi_msg_t {
  uint8_t net;
  can_msg_t msg;
  can_time_t time;
};

// Bit timing of one phase of a bit-rate record.
struct can_bittiming_t {
  uint32_t bitsPerSecond;
  uint32_t prescaler;
  uint32_t tseg1;
  uint32_t tseg2;
  uint32_t sjw;
  uint32_t samples;
  uint32_t reserved[2];
};

// Bit rate of a net: the nominal phase and, with a flexible data rate, the data phase.
struct can_bitrate_t {
  uint8_t flags;  // kBitrateFlexibleData
  can_bittiming_t nominal;
  can_bittiming_t data;
  uint32_t reserved[5];
};
inline constexpr uint8_t kBitrateFlexibleData = 1;

#pragma pack(pop)

static_assert(sizeof(can_param_base_t) == 12);
static_assert(sizeof(can_param_uint32_t) == 16);
static_assert(sizeof(can_param_uint64_t) == 20);
static_assert(sizeof(can_param_string255_t) == 268);
static_assert(sizeof(can_param_version_t) == 32);
static_assert(sizeof(can_param_error_t) == 18);
static_assert(sizeof(can_any_param_t) == 268);
static_assert(sizeof(can_available_hardware_t) == 50);
static_assert(sizeof(can_msg_t) == 14);
static_assert(sizeof(can_time_t) == 8);
static_assert(sizeof(can_multi_msg_t) == 23);
static_assert(sizeof(can_bitrate_t) == 85);

// Type of an error record in a parameter reply.
inline constexpr uint16_t kParamErrorRecordType = 4094;

}  // namespace nalo
