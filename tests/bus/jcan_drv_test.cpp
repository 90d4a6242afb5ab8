// The CAN access layer against the simulator in-process: request records as sent, replies
// as parsed (also lying ones), result codes, error texts, the mutex frame and the debug log.
#include "bus/jcan_drv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/can_sim.h"

namespace nalo {
namespace {

using test::SimJcanSystem;

// Request code for a driver function number, compared with sim_.sent[].code: for example, function
// 0x13E gives 0x220000 + 0x4F8 = 0x2204F8.
constexpr uint32_t Code(uint32_t function) { return 0x220000 + 4 * function; }

// Reads a little-endian 32-bit value at byte offset at. at() throws on an offset past the end
// instead of reading beyond the record. The top byte is cast before the 24-bit shift so that a
// byte of 0x80 or more is not shifted through a signed int. Example: {2,0,0,0} at offset 4 gives
// 2.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (static_cast<uint32_t>(b.at(at + 3)) << 24);
}

// Each test starts with the simulator's USB family holding hardware handle 3, created with 0x41
// and 1234, which later tests read back as parameters 2 and 51. TJcanDrv is routed to sim_ instead
// of the system.
class JcanDrvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_.config.Family(jcan_usb);
    cansim_hw& hw = sim_.config.Hardware(jcan_usb, 3, 0x41, 1234);
    std::strcpy(hw.hardware_id, "USB\\VID_1D5A&PID_0102");
    std::strcpy(hw.location, "Test bench 2");
    TJcanDrv::UseSystem(&sim_);
  }
  // Detaching first stops TJcanDrv from calling into a simulator that is about to be destroyed.
  // The lockDepth check then runs after every test, so every path out of every operation must
  // leave the mutex released.
  void TearDown() override {
    TJcanDrv::UseSystem(nullptr);
    EXPECT_EQ(sim_.lockDepth, 0) << "the mutex is released on every way out";
  }
  // Reference to the USB family's raw record, where the fault fields are set; they stay set until
  // a test overwrites them.
  cansim_family& Usb() { return sim_.config.Raw().families[jcan_usb]; }
  SimJcanSystem sim_;
};

// The handshake goes first with a reply capacity of 268 bytes, and the version query second; only
// their bytes are compared, not interpreted.
TEST_F(JcanDrvTest, OpeningSendsTheHandshakeThenAsksTheDriverVersion) {
  ASSERT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0u);
  ASSERT_GE(sim_.sent.size(), 2u);
  EXPECT_EQ(sim_.sent[0].code, Code(0x13E));
  EXPECT_EQ(sim_.sent[0].in, (std::vector<uint8_t>{0x21, 0x43, 0x65, 0x87, 97, 0, 0, 0}));
  EXPECT_EQ(sim_.sent[0].outBytes, 268u);
  EXPECT_EQ(sim_.sent[1].code, Code(0x165));
  EXPECT_EQ(sim_.sent[1].in, (std::vector<uint8_t>{32, 0, 200, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Opened once: the next operation goes straight to its request.
  uint32_t value = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0u);
  EXPECT_EQ(sim_.sent.size(), 3u);
  // One handle after three requests shows that the handle from OpenDevice is reused and not opened
  // again.
  EXPECT_EQ(sim_.openHandles, 1);
}

// The table shows that the flag alone decides the parameter records (3.9.99 with it has them,
// 4.2.0 without has none). Bus-passive support needs the flag and a version of at least 4.0.4, so
// 4.0.3 lacks it.
TEST_F(JcanDrvTest, DriverVersionDecidesTheParameterRecordsAndBusPassiveSupport) {
  struct Case {
    uint32_t major, minor, revision;
    bool canovi4;
    bool records, busPassive;
  } cases[] = {
      {4, 0, 3, true, true, false}, {4, 0, 4, true, true, true},   {4, 1, 0, true, true, true},
      {5, 0, 0, true, true, true},  {3, 9, 99, true, true, false}, {4, 2, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SimJcanSystem sim;
    sim.config.Family(jcan_usb, c.major, c.minor, c.revision, c.canovi4);
    TJcanDrv::UseSystem(&sim);
    ASSERT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0u);
    EXPECT_EQ(TJcanDrv::DeviceSupportsCanovi4(jcan_usb), c.records) << c.major << "." << c.minor << "." << c.revision;
    EXPECT_EQ(TJcanDrv::DeviceSupportsBusPassiveError(jcan_usb), c.busPassive)
        << c.major << "." << c.minor << "." << c.revision;
    // Only the USB family was given a version here, and PCI answers false.
    EXPECT_FALSE(TJcanDrv::DeviceSupportsCanovi4(jcan_pci));
    // Points the layer back at the fixture's simulator before the loop's sim is destroyed at the
    // end of the iteration.
    TJcanDrv::UseSystem(&sim_);
  }
}

// Each case builds a fresh simulator and breaks the handshake in one way, from a family marked
// absent to an enum value of 42. Both OpenDevice and a later GetHwParam must answer 0x200, and no
// handle or lock may remain.
TEST_F(JcanDrvTest, AFamilyThatDoesNotPassTheHandshakeAnswersNoDriver) {
  struct Case {
    const char* what;
    std::function<void(SimJcanSystem&)> arrange;
    JCANDevice device;
  } cases[] = {
      {"not installed", [](SimJcanSystem& s) { s.config.Raw().families[jcan_usb].present = 0; }, jcan_usb},
      {"unknown family", [](SimJcanSystem&) {}, jcan_unknown},
      {"outside the list", [](SimJcanSystem&) {}, static_cast<JCANDevice>(42)},
      {"status in the reply", [](SimJcanSystem& s) { s.config.Raw().families[jcan_usb].handshake_status = 0x20000; },
       jcan_usb},
      {"reply of 0 bytes",
       [](SimJcanSystem& s) {
         s.config.Raw().families[jcan_usb].fault = CANSIM_FAULT_ZERO_BYTES;
         s.config.Raw().families[jcan_usb].fault_param = 97;
       },
       jcan_usb},
      {"request fails",
       [](SimJcanSystem& s) {
         // The status is given as the failure of the request itself, not as a value inside its
         // reply.
         s.config.Raw().families[jcan_usb].fault = CANSIM_FAULT_IRP_STATUS;
         s.config.Raw().families[jcan_usb].fault_value = 0xC0000010;
         s.config.Raw().families[jcan_usb].fault_param = 97;
       },
       jcan_usb},
  };
  for (const Case& c : cases) {
    SimJcanSystem sim;
    sim.config.Family(jcan_usb);
    sim.config.Hardware(jcan_usb, 3, 0x41, 1234);
    c.arrange(sim);
    TJcanDrv::UseSystem(&sim);
    uint32_t value = 0;
    EXPECT_EQ(TJcanDrv::OpenDevice(c.device), 0x200u) << c.what;
    EXPECT_EQ(TJcanDrv::GetHwParam(c.device, 3, 51, &value, 4), 0x200u) << c.what;
    EXPECT_EQ(sim.openHandles, 0) << c.what << ": a handle that failed the handshake is closed";
    EXPECT_EQ(sim.lockDepth, 0) << c.what;
    TJcanDrv::UseSystem(&sim_);
  }
}

// GetHwParam sends function 0x137 with a four-byte record holding the hardware handle 3 and
// parameter 51 as little-endian 16-bit values, and reserves 268 bytes for the reply.
TEST_F(JcanDrvTest, HardwareParameterRecordAndValues) {
  uint32_t serial = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &serial, 4), 0u);
  EXPECT_EQ(serial, 1234u);
  EXPECT_EQ(sim_.sent.back().code, Code(0x137));
  EXPECT_EQ(sim_.sent.back().in, (std::vector<uint8_t>{3, 0, 51, 0}));
  EXPECT_EQ(sim_.sent.back().outBytes, 268u);

  // A text parameter with buffLen 33 yields at most 32 characters and the zero.
  std::strcpy(sim_.config.Raw().hw[0].location, "0123456789012345678901234567890123456789");
  // The buffer is filled with 'Z' so that any byte written past the requested length shows up.
  char text[40];
  std::memset(text, 'Z', sizeof text);
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 57, text, 33), 0u);
  EXPECT_EQ(std::string(text), "01234567890123456789012345678901");
  EXPECT_EQ(text[33], 'Z') << "nothing written past buffLen";

  // buffLen 0 for a number still copies four bytes.
  uint32_t driverNo = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 2, &driverNo, 0), 0u);
  EXPECT_EQ(driverNo, 0x41u);

  // No buffer: refused before anything else, without the mutex.
  const int locks = sim_.lockCount;
  // Counts are taken before the call, so any lock taken or request sent by it would show as a
  // difference.
  const size_t requests = sim_.sent.size();
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, nullptr, 4), 0x8000u);
  EXPECT_EQ(sim_.lockCount, locks);
  EXPECT_EQ(sim_.sent.size(), requests);

  // Unknown hardware: the driver's error bits come back as the result.
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 9, 51, &serial, 4), 0x1400u);
}

// Each row sets one fault for parameter 51. A status inside the reply comes back with low bits
// ORed in (0xC0000001 | 31, 0x80000005 | 317). An empty reply gives 0x4000, and a failed request
// gives 0x80000001. An overlong reply still succeeds with the true value.
TEST_F(JcanDrvTest, LyingRepliesGiveClearResults) {
  struct Case {
    const char* what;
    uint32_t fault, value, param;
    uint32_t expected;
  } cases[] = {
      {"NT status in the reply", CANSIM_FAULT_STATUS, 0xC0000001, 51, 0xC0000001 | 31},
      {"NT warning status", CANSIM_FAULT_STATUS, 0x80000005, 51, 0x80000005 | 317},
      {"reply of 0 bytes", CANSIM_FAULT_ZERO_BYTES, 0, 51, 0x4000},
      {"request failed with an NT status", CANSIM_FAULT_IRP_STATUS, 0xC0000010, 51, 0x80000001},
      {"reply longer than the buffer", CANSIM_FAULT_OVERLONG, 0, 51, 0},
  };
  for (const Case& c : cases) {
    // The fault fields persist on Usb() between rows, so each row sets all three.
    Usb().fault = c.fault;
    Usb().fault_value = c.value;
    Usb().fault_param = c.param;
    uint32_t value = 0;
    EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, c.param, &value, 4), c.expected) << c.what;
    // Only the row that expects success checks that the overlong reply still yields 1234.
    if (c.expected == 0) {
      EXPECT_EQ(value, 1234u) << c.what;
    }
  }
  // Every bit of the driver's error set passes through unchanged.
  for (uint32_t bit = 1; bit < 0x40000000; bit <<= 1) {
    // bit takes the thirty values 1, 2, 4 up to 0x20000000. Each status comes back alone, without
    // the extra low bits that the 0xC0000001 and 0x80000005 rows gained.
    Usb().fault = CANSIM_FAULT_STATUS;
    Usb().fault_value = bit;
    Usb().fault_param = 51;
    uint32_t value = 0;
    EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), bit);
  }
}

TEST_F(JcanDrvTest, TextsWithoutTerminatingZeroStayInsideTheReplyAndTheBuffer) {
  Usb().fault = CANSIM_FAULT_UNTERMINATED;
  Usb().fault_param = 57;
  // The 1000-byte buffer is larger than any reply field, so only the layer's own bound can place
  // the terminator; a strlen of 260 shows it went right after the field.
  std::vector<char> big(1000, 'Z');
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 57, big.data(), static_cast<uint32_t>(big.size())), 0u);
  EXPECT_EQ(std::strlen(big.data()), 260u) << "the reply's text field is 260 bytes";

  // The same fault for parameter 141 read into a std::string through GetParam cuts the text to 256
  // characters.
  Usb().fault_param = 141;
  std::string hardwareId;
  ASSERT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 3, 141, hardwareId), 0u);
  EXPECT_EQ(hardwareId.size(), 256u);

  // Overlong replies and unterminated texts in the fixed-size text replies.
  sim_.answer = [](uint32_t, const std::vector<uint8_t>&, uint8_t* out, uint32_t outBytes, uint32_t* returned,
                   uint32_t*) {
    // From here every request gets a reply whose first four bytes are zero and the rest 'A', while
    // it claims four times the capacity it was given.
    std::memset(out, 'A', outBytes);
    std::memset(out, 0, 4);
    *returned = outBytes * 4;
    return true;
  };
  std::string version;
  // Each text stays bounded despite the false length. The std::string form of VersionInfo takes
  // 260 characters, the 8-byte buffer takes 7 and the terminator, and GetDiagnostic takes 2052.
  ASSERT_EQ(TJcanDrv::VersionInfo(jcan_usb, version), 0u);
  EXPECT_EQ(version, std::string(260, 'A'));
  char small[8];
  ASSERT_EQ(TJcanDrv::VersionInfo(jcan_usb, small, sizeof small), 0u);
  EXPECT_STREQ(small, "AAAAAAA");
  std::string diagnostic;
  ASSERT_EQ(TJcanDrv::GetDiagnostic(jcan_usb, diagnostic), 0u);
  EXPECT_EQ(diagnostic.size(), 2052u);
}

TEST_F(JcanDrvTest, ParameterRecordsErrorRecordsAndEmptyReplies) {
  uint32_t deviceId = 0;
  // A uint32_t target makes GetParam send a 16-byte record, with 2 in the word at offset 4 and the
  // handle 3 at offset 8; parameter 50 reads 0x103.
  ASSERT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 3, 50, deviceId), 0u);
  EXPECT_EQ(deviceId, 0x103u);
  EXPECT_EQ(sim_.sent.back().in.size(), 16u);
  EXPECT_EQ(U32(sim_.sent.back().in, 4), 2u);
  EXPECT_EQ(U32(sim_.sent.back().in, 8), 3u);

  can_param_version_t firmware{};
  // The unary + below promotes small integer fields so that a failure prints them as numbers.
  ASSERT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 3, 201, firmware), 0u);
  EXPECT_EQ(+firmware.size, 32);
  EXPECT_EQ(+firmware.major, 2u);
  EXPECT_EQ(+firmware.minor, 5u);
  EXPECT_EQ(+firmware.revision, 17u);

  // The driver's error record: its result is the operation's result.
  EXPECT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 9, 50, deviceId), 0x1400u);
  // Faults set for parameter 50 give GetParam the same results that GetHwParam got for 51: the
  // status with 31 ORed in, then 0x4000 for an empty reply.
  Usb().fault = CANSIM_FAULT_STATUS;
  Usb().fault_value = 0xC0000001;
  Usb().fault_param = 50;
  EXPECT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 3, 50, deviceId), 0xC0000001u | 31);
  Usb().fault = CANSIM_FAULT_ZERO_BYTES;
  EXPECT_EQ(TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 3, 50, deviceId), 0x4000u);

  // A record claiming more than 268 bytes is sent as 268.
  can_any_param_t any{};
  any.base.Init(1000, 50, jcan_class::kHardware, 3);
  // The empty-reply fault from above is still set for parameter 50 and is cleared before the
  // oversized record goes out.
  Usb().fault = CANSIM_FAULT_NONE;
  ASSERT_EQ(TJcanDrv::GetParam(jcan_usb, any.base), 0u);
  EXPECT_EQ(sim_.sent.back().in.size(), 268u);
  any.base.Init(8, 50, jcan_class::kHardware, 3);
  EXPECT_EQ(TJcanDrv::GetParam(jcan_usb, any.base), 0x8000u) << "shorter than a record header with its object";
}

// Access-layer records with handle 0 are answered inside TJcanDrv even for jcan_unknown. Parameter
// 149 reads 0 and refuses 4 with 0x8000, while the log tests below set 0 to 3. Parameter 150 holds
// a directory text, and other numbers such as 151 get 0x8000.
TEST_F(JcanDrvTest, AccessLayerRecordsAreAnsweredLocally) {
  const size_t requests = sim_.sent.size();
  can_param_uint32_t level{};
  level.Init(sizeof level, 149, jcan_class::kAccessLayer, 0);
  ASSERT_EQ(TJcanDrv::GetParam(jcan_unknown, level), 0u);
  EXPECT_EQ(+level.value, 0u);
  level.value = 4;
  EXPECT_EQ(TJcanDrv::SetParam(jcan_unknown, level), 0x8000u);
  can_param_string255_t directory{};
  directory.Init(sizeof directory, 150, jcan_class::kAccessLayer, 0);
  EXPECT_EQ(TJcanDrv::GetParam(jcan_unknown, directory), 0x10000u) << "no directory set";
  ASSERT_FALSE(sim_.debugOutput.empty());
  EXPECT_EQ(sim_.debugOutput.back(),
            "JcanDrv - Cannot convert UTF-16 Debug Log path to UTF-8 string, error = 122\n");
  // The directory includes bytes above 0x7F, and reading it back must return them unchanged.
  std::strcpy(directory.value, "C:\\Logs\\Gr\xc3\xbc\x6e\\");
  ASSERT_EQ(TJcanDrv::SetParam(jcan_unknown, directory), 0u);
  can_param_string255_t readBack{};
  readBack.Init(sizeof readBack, 150, jcan_class::kAccessLayer, 0);
  ASSERT_EQ(TJcanDrv::GetParam(jcan_unknown, readBack), 0u);
  EXPECT_STREQ(readBack.value, directory.value);
  can_param_uint32_t other{};
  other.Init(sizeof other, 151, jcan_class::kAccessLayer, 0);
  EXPECT_EQ(TJcanDrv::GetParam(jcan_unknown, other), 0x8000u);
  EXPECT_EQ(sim_.sent.size(), requests) << "nothing reached a driver";
}

// GetErrText joins one name per set bit, each followed by a space except ILLMODE. The bits 0x400
// to 0x1000 form one field: 0x400 is HWINUSE, 0x800 NETINUSE, 0x1400 ILLHW, 0x1800 ILLNET and
// 0x1C00 ILLCLIENT, while 0xC00 and 0x1000 print nothing. With the flag set, 0x4 and 0x8 read
// BUSLIGHT and BUSHEAVY and 0x40000 prints nothing; without it, 0x4 prints nothing and 0x8 is
// BUSWARNING.
TEST_F(JcanDrvTest, ErrorTexts) {
  struct Case {
    uint32_t error;
    bool canovi2;
    const char* text;
  } cases[] = {
      {0, false, "OK"},
      {0x1C10, false, "BUSOFF ILLCLIENT "},
      {0x10, false, "BUSOFF "},
      {0x4, true, "BUSLIGHT "},
      {0x8, true, "BUSHEAVY "},
      {0x8, false, "BUSWARNING "},
      {0x40000, false, "BUSPASSIVE "},
      {0x40000, true, ""},
      {0x4, false, ""},
      {0x1, false, "XMTFULL "},
      {0x2, false, "OVERRUN "},
      {0x20, false, "QRCVEMPTY "},
      {0x40, false, "QOVERRUN "},
      {0x80, false, "QXMTFULL "},
      {0x100, false, "REGTEST "},
      {0x200, false, "NODRIVER "},
      {0x400, false, "HWINUSE "},
      {0x800, false, "NETINUSE "},
      {0x1400, false, "ILLHW "},
      {0x1800, false, "ILLNET "},
      {0x1000, false, ""},
      {0xC00, false, ""},
      {0x2000, false, "RESOURCE "},
      {0x4000, false, "ILLPARAMTYPE "},
      {0x8000, false, "ILLPARAMVAL "},
      {0x10000, false, "UNKNOWN "},
      {0x20000, false, "ILLFUNCTION "},
      {0x80000, false, "ILLMODE"},
      {0xFFFFF, false, "BUSOFF BUSPASSIVE BUSWARNING XMTFULL OVERRUN QRCVEMPTY QOVERRUN QXMTFULL REGTEST NODRIVER "
                       "ILLCLIENT RESOURCE ILLPARAMTYPE ILLPARAMVAL UNKNOWN ILLFUNCTION ILLMODE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TJcanDrv::GetErrText(c.error, c.canovi2), c.text) << std::hex << c.error;
  }
  // An 8-byte buffer takes "BUSOFF " and the terminator; the rest of 0x1C10's text is dropped and
  // the call still returns 0.
  char small[8];
  EXPECT_EQ(TJcanDrv::GetErrText(0x1C10, small, sizeof small, false), 0u);
  EXPECT_STREQ(small, "BUSOFF ");
  std::wstring wide;
  EXPECT_EQ(TJcanDrv::GetErrText(0x200, wide, false), 0u);
  EXPECT_EQ(wide, L"NODRIVER ");
}

// Every operation's request: function, input record and where its values sit.
TEST_F(JcanDrvTest, RequestRecordsOfTheWholeFamily) {
  // One fixed 8-byte reply answers every request, and the 7 it carries at offset 4 is what handle
  // holds after the loop.
  std::vector<uint8_t> nextReply = {0, 0, 0, 0, 7, 0, 0, 0};
  sim_.answer = [&](uint32_t, const std::vector<uint8_t>&, uint8_t* out, uint32_t outBytes, uint32_t* returned,
                    uint32_t*) {
    // The reply copies no more than the capacity the layer reserved.
    const uint32_t n = std::min<uint32_t>(outBytes, static_cast<uint32_t>(nextReply.size()));
    std::memcpy(out, nextReply.data(), n);
    *returned = n;
    return true;
  };
  ASSERT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0u);
  can_msg_t msg1{0x123, 0, 2, {0xAA, 0xBB}};
  can_msg_t msg2{0x1ABCDEF0, 2, 0, {}};
  uint8_t handle = 0;
  uint32_t count = 0;
  can_bitrate_t bitrate{};
  // 500000 is 0x07A120, which RegisterNetEx must lay out as 0x20, 0xA1, 0x07 at offsets 23 to 25.
  bitrate.nominal.bitsPerSecond = 500000;
  struct Case {
    const char* name;
    std::function<uint32_t()> call;
    uint32_t function;
    size_t inBytes;
    // Only the listed bytes are checked. Values are little-endian: RegisterHardware's 0x102 is
    // 0x02, 0x01 at offsets 2 and 3; Write's 1000 is 0xE8, 0x03 at 16 and 17; 0x12345678 puts 0x78
    // at 8 and 0x12 at 11.
    std::vector<std::pair<size_t, uint8_t>> bytes;  // offset, value
  } cases[] = {
      {"RegisterHardware", [] { return TJcanDrv::RegisterHardware(jcan_usb, 2, 0x41, 0x102, 0x300, 5); }, 0x101, 16,
       {{0, 2}, {2, 0x02}, {3, 0x01}, {4, 0x41}, {8, 0x00}, {9, 0x03}, {12, 5}}},
      {"RemoveHardware", [] { return TJcanDrv::RemoveHardware(jcan_usb, 2); }, 0x104, 1, {{0, 2}}},
      {"RegisterNet", [] { return TJcanDrv::RegisterNet(jcan_usb, 4, "Powertrain", 2, 0x1C); }, 0x102, 26,
       {{0, 4}, {1, 2}, {2, 'P'}, {11, 'n'}, {12, 0}, {22, 0x1C}}},
      {"RegisterNetEx", [&] { return TJcanDrv::RegisterNet(jcan_usb, 4, "Body", 2, bitrate); }, 0x167, 107,
       {{0, 4}, {1, 2}, {2, 'B'}, {23, 0x20}, {24, 0xA1}, {25, 0x07}}},
      {"RemoveNet", [] { return TJcanDrv::RemoveNet(jcan_usb, 4); }, 0x103, 1, {{0, 4}}},
      {"CloseAll", [] { return TJcanDrv::CloseAll(jcan_usb); }, 0x105, 4, {}},
      {"Status", [] { return TJcanDrv::Status(jcan_usb, 2); }, 0x10D, 1, {{0, 2}}},
      {"GetHardwareStatus", [] { return TJcanDrv::GetHardwareStatus(jcan_usb, 2); }, 0x168, 1, {{0, 2}}},
      {"ResetHardware", [] { return TJcanDrv::ResetHardware(jcan_usb, 2); }, 0x10E, 1, {{0, 2}}},
      {"RegisterClient", [&] { return TJcanDrv::RegisterClient(jcan_usb, "Viewer", 0x10010, handle); }, 0x11F, 28,
       {{0, 'V'}, {6, 0}, {24, 0x10}, {26, 0x01}}},
      {"RemoveClient", [] { return TJcanDrv::RemoveClient(jcan_usb, 7); }, 0x123, 1, {{0, 7}}},
      {"ResetClient", [] { return TJcanDrv::ResetClient(jcan_usb, 7); }, 0x10F, 1, {{0, 7}}},
      {"ConnectToNet", [&] { return TJcanDrv::ConnectToNet(jcan_usb, 7, "Body", handle); }, 0x120, 22,
       {{0, 7}, {2, 'B'}, {6, 0}}},
      {"ConnectToHardware", [&] { return TJcanDrv::ConnectToHardware(jcan_usb, 7, "hw=2;bitrate=500", handle); },
       0x169, 1026, {{0, 7}, {2, 'h'}, {18, 0}}},
      {"DisconnectFromNet", [] { return TJcanDrv::DisconnectFromNet(jcan_usb, 7, 4); }, 0x122, 2, {{0, 7}, {1, 4}}},
      {"RegisterMsg", [&] { return TJcanDrv::RegisterMsg(jcan_usb, 7, 4, msg1, msg2); }, 0x121, 40,
       {{0, 7}, {1, 4}, {2, 0}, {4, 0x23}, {5, 0x01}, {9, 2}, {10, 0xAA}, {18, 0xF0}, {22, 2}}},
      {"RegisterMessages", [] { return TJcanDrv::RegisterMessages(jcan_usb, 7, 4, 0x100, 0x1FF, true); }, 0x121, 40,
       {{2, 1}, {4, 0x00}, {5, 0x01}, {8, 2}, {18, 0xFF}, {19, 0x01}, {22, 2}}},
      {"SetClientFilter", [] { return TJcanDrv::SetClientFilter(jcan_usb, 7, 4, true, 0x700, 0x7F0); }, 0x13F, 16,
       {{0, 7}, {1, 4}, {2, 1}, {5, 0x07}, {8, 0xF0}, {9, 0x07}}},
      {"SetClientFilterEx",
       [] { return TJcanDrv::SetClientFilterEx(jcan_usb, 7, 4, 3, 1, false, 0x700, 0x7F0); }, 0x144, 24,
       {{0, 7}, {1, 4}, {2, 0}, {4, 3}, {8, 1}, {13, 0x07}, {16, 0xF0}}},
      {"RemoveAllMsgs", [] { return TJcanDrv::RemoveAllMsgs(jcan_usb, 7); }, 0x145, 2, {{0, 7}, {1, 0}}},
      {"ResetClientFilter", [] { return TJcanDrv::ResetClientFilter(jcan_usb, 7); }, 0x145, 2, {{0, 7}, {1, 1}}},
      {"Write", [&] { return TJcanDrv::Write(jcan_usb, 7, 4, msg1, can_time_t{1000, 5, 0}); }, 0x115, 24,
       {{0, 7}, {1, 4}, {2, 0x23}, {7, 2}, {8, 0xAA}, {16, 0xE8}, {17, 0x03}, {20, 5}}},
      {"SetDriverParam", [] { return TJcanDrv::SetDriverParam(jcan_usb, 40, 9); }, 0x13D, 268,
       {{4, 40}, {8, 9}}},
      {"SetHwParam", [] { return TJcanDrv::SetHwParam(jcan_usb, 2, 57, "Rack 4"); }, 0x136, 268,
       {{0, 2}, {2, 57}, {8, 'R'}, {14, 0}}},
      {"SetNetParam", [] { return TJcanDrv::SetNetParam(jcan_usb, 4, 30, 0x12345678); }, 0x138, 268,
       {{0, 4}, {2, 30}, {8, 0x78}, {11, 0x12}}},
      {"SetClientParam", [] { return TJcanDrv::SetClientParam(jcan_usb, 7, 30, 1); }, 0x13A, 268,
       {{0, 7}, {2, 30}, {8, 1}}},
      {"GetNetParam", [&] { return TJcanDrv::GetNetParam(jcan_usb, 4, 19, &count, 4); }, 0x139, 4,
       {{0, 4}, {2, 19}}},
      {"GetClientParam", [&] { return TJcanDrv::GetClientParam(jcan_usb, 7, 19, &count, 4); }, 0x13B, 4,
       {{0, 7}, {2, 19}}},
      {"GetDriverParam", [&] { return TJcanDrv::GetDriverParam(jcan_usb, 122, &count, 4); }, 0x13E, 8,
       {{0, 0}, {4, 122}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), 0u) << c.name;
    // sim_.sent.back() is the newest request, so each row checks the last record its call sent.
    const test::SentRequest& sent = sim_.sent.back();
    EXPECT_EQ(sent.code, Code(c.function)) << c.name;
    // ASSERT stops the row on a size mismatch so the byte checks below never index past the
    // record.
    ASSERT_EQ(sent.in.size(), c.inBytes) << c.name;
    for (const auto& [at, value] : c.bytes) EXPECT_EQ(sent.in[at], value) << c.name << " at " << at;
  }
  EXPECT_EQ(handle, 7) << "client and net handles come from reply offset 4";
}

TEST_F(JcanDrvTest, RepliesOfTheMessageOperations) {
  ASSERT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0u);
  // ReadMulti: the count the driver claims is bounded by the bytes it returned and the buffer.
  sim_.answer = [](uint32_t code, const std::vector<uint8_t>&, uint8_t* out, uint32_t outBytes, uint32_t* returned,
                   uint32_t*) {
    if (code != Code(0x140)) return false;
    EXPECT_EQ(outBytes, 753672u);
    out[4] = 0xE8;  // 1000 messages claimed
    out[5] = 0x03;
    for (int i = 0; i < 2; ++i) {
      // Messages start at offset 8 and lie 23 bytes apart; the first byte becomes the message's
      // net and the second its ID, so i = 1 gives net 4 and ID 0x11.
      uint8_t* m = out + 8 + i * 23;
      m[0] = 4;
      m[1] = static_cast<uint8_t>(0x10 + i);
      m[6] = 1;
      m[7] = 0x55;
    }
    *returned = 8 + 2 * 23;
    return true;
  };
  can_multi_msg_t messages[5] = {};
  uint32_t count = 99;
  ASSERT_EQ(TJcanDrv::ReadMulti(jcan_usb, 7, messages, 5, count), 0u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(+messages[1].msg.ID, 0x11u);
  EXPECT_EQ(messages[1].net, 4);
  EXPECT_EQ(TJcanDrv::MessageText(messages[0].msg), "010 1 55");
  // The request carries the caller's capacity of 5 messages in its word at offset 4.
  EXPECT_EQ(U32(sim_.sent.back().in, 4), 5u);

  // Read: an empty queue is success with net 0.
  sim_.answer = [](uint32_t, const std::vector<uint8_t>&, uint8_t* out, uint32_t, uint32_t* returned, uint32_t*) {
    // In this 28-byte reply the net is at offset 4, the ID at 6, the first data byte at 12 and the
    // millis of the time stamp at 20.
    std::memset(out, 0, 28);
    out[4] = 2;
    out[6] = 0x45;
    out[11] = 1;
    out[12] = 0x99;
    out[20] = 10;
    *returned = 28;
    return true;
  };
  can_msg_t msg{};
  uint8_t net = 0;
  can_time_t time{};
  ASSERT_EQ(TJcanDrv::Read(jcan_usb, 7, msg, net, time), 0u);
  EXPECT_EQ(net, 2);
  EXPECT_EQ(+msg.ID, 0x45u);
  EXPECT_EQ(msg.Data[0], 0x99);
  EXPECT_EQ(+time.millis, 10u);

  // ReadEx never copies more than asked for or returned.
  sim_.answer = [](uint32_t, const std::vector<uint8_t>& in, uint8_t* out, uint32_t outBytes, uint32_t* returned,
                   uint32_t*) {
    // The layer reserves the caller's 16 bytes plus 12 more for the reply, and sends an 8-byte
    // record.
    EXPECT_EQ(outBytes, 16u + 12u);
    EXPECT_EQ(in.size(), 8u);
    std::memset(out, 0x77, outBytes);
    std::memset(out, 0, 4);
    out[4] = 0xFF;  // claims 255 bytes
    out[5] = out[6] = out[7] = 0;
    *returned = 12 + 6;
    return true;
  };
  uint8_t buffer[16] = {};
  uint32_t read = 0;
  // The reply claims 255 bytes but returns 12 + 6 = 18, so read is 6: the returned size bounds it,
  // not the claim.
  ASSERT_EQ(TJcanDrv::ReadEx(jcan_usb, 7, buffer, sizeof buffer, read), 0u);
  EXPECT_EQ(read, 6u);
}

// Hardware of all families is listed PCI first, then USB by hardware handle, with 1 before 3.
TEST_F(JcanDrvTest, AvailableHardwareInFamilyAndHandleOrder) {
  sim_.config.Family(jcan_pci);
  sim_.config.Hardware(jcan_pci, 2, 0x21, 55);
  cansim_hw& second = sim_.config.Hardware(jcan_usb, 1, 0x44, 77);
  // channel 1 in the simulator comes back as 2 in the list.
  second.channel = 1;
  can_available_hardware_t list[8];
  uint32_t count = 0;
  ASSERT_EQ(TJcanDrv::GetAvailableHardware(jcan_unknown, list, count), 0u);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(JCANDevice{list[0].device}, jcan_pci);
  EXPECT_EQ(list[0].hw, 2);
  EXPECT_EQ(+list[0].type, 0x21u);
  EXPECT_EQ(JCANDevice{list[1].device}, jcan_usb);
  EXPECT_EQ(list[1].hw, 1);
  EXPECT_EQ(+list[1].channel, 2u);
  EXPECT_EQ(list[2].hw, 3);
  EXPECT_STREQ(list[2].name, "CAN hw 3");

  // A one-entry span limits the USB list to its first item, handle 1; an empty span is refused
  // with 0x8000.
  ASSERT_EQ(TJcanDrv::GetAvailableHardware(jcan_usb, std::span(list, 1), count), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(list[0].hw, 1);
  EXPECT_EQ(TJcanDrv::GetAvailableHardware(jcan_unknown, {}, count), 0x8000u);
  // jcan_lan, never set up in this test, answers 0x200 as families without a driver do.
  EXPECT_EQ(TJcanDrv::GetAvailableHardware(jcan_lan, list, count), 0x200u);
}

TEST_F(JcanDrvTest, HandleLimitsAndSmallQueries) {
  EXPECT_EQ(TJcanDrv::MaxHardwareHandle(jcan_usb), 127u) << "not opened yet";
  ASSERT_EQ(TJcanDrv::OpenDevice(jcan_usb), 0u);
  EXPECT_EQ(TJcanDrv::MaxHardwareHandle(jcan_usb), 127u);
  uint32_t major = 0, minor = 0, revision = 0;
  ASSERT_TRUE(TJcanDrv::GetDriverVersion(jcan_usb, major, minor, revision));
  // Family() called without a version yields 4.1.0, so the sum is 4 * 100 + 1 * 10 + 0 = 410, and
  // the text adds 77 as a fourth part.
  EXPECT_EQ(major * 100 + minor * 10 + revision, 410u);
  std::string text;
  ASSERT_EQ(TJcanDrv::GetVersionInfo(jcan_usb, text), 0u);
  EXPECT_EQ(text, "4.1.0.77");
  // The name is matched whole and without regard to case, so the prefix "jcan" finds nothing.
  EXPECT_EQ(TJcanDrv::FindJCANDevice(L"JCAN_PCI"), jcan_pci);
  EXPECT_EQ(TJcanDrv::FindJCANDevice(L"jcan"), jcan_unknown);
  std::wstring configured;
  ASSERT_EQ(TJcanDrv::GetDeviceName(configured), 0u);
  EXPECT_EQ(configured, L"jcan_usb");
  can_bitrate_t bitrate{};
  bitrate.nominal.bitsPerSecond = 500000;
  bitrate.data.bitsPerSecond = 2000000;
  uint32_t nominal = 0, data = 0;
  // Without kBitrateFlexibleData the data rate equals the nominal 500000; with the flag it is the
  // set 2000000.
  TJcanDrv::BitrateToBitsPerSecond(bitrate, nominal, data);
  EXPECT_EQ(data, 500000u) << "no flexible data rate";
  bitrate.flags = kBitrateFlexibleData;
  TJcanDrv::BitrateToBitsPerSecond(bitrate, nominal, data);
  EXPECT_EQ(data, 2000000u);
  // A net that does not exist gives a count of 0 and a handle of 0 rather than an error code.
  EXPECT_EQ(TJcanDrv::GetNetClientCount(jcan_usb, 1), 0u) << "the net does not exist";
  EXPECT_EQ(TJcanDrv::FindNetHandle(jcan_usb, "Body"), 0);
}

// A failed mutex wait returns 0x10000 before any request is sent. Once the driver is gone, both
// GetHwParam and the record form of GetParam return 0x80000005.
TEST_F(JcanDrvTest, MutexWaitThatFailsAndADriverThatDisappears) {
  sim_.mutexFails = true;
  uint32_t value = 0;
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0x10000u);
  EXPECT_TRUE(sim_.sent.empty());
  sim_.mutexFails = false;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0u);
  sim_.gone = true;
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0x80000005u);
  can_param_uint32_t record{};
  record.Init(sizeof record, 50, jcan_class::kHardware, 3);
  EXPECT_EQ(TJcanDrv::GetParam(jcan_usb, record), 0x80000005u);
}

// Log tests control the log only through access-layer records 149 (level) and 150 (directory) on
// jcan_unknown. The simulator keeps the written lines in logFile and the open path in logPath.
class JcanLogTest : public JcanDrvTest {
 protected:
  void SetLevel(uint32_t level) {
    can_param_uint32_t record{};
    record.Init(sizeof record, 149, jcan_class::kAccessLayer, 0);
    record.value = level;
    ASSERT_EQ(TJcanDrv::SetParam(jcan_unknown, record), 0u);
  }
  void SetDirectory(const char* directory) {
    can_param_string255_t record{};
    record.Init(sizeof record, 150, jcan_class::kAccessLayer, 0);
    std::strcpy(record.value, directory);
    ASSERT_EQ(TJcanDrv::SetParam(jcan_unknown, record), 0u);
  }
  // The file's texts after the time stamp.
  std::vector<std::string> FileLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : sim_.logFile) {
      // Each line starts with the simulator's fixed clock text; it is checked and cut off, and the
      // CR LF is kept.
      const std::string stamp = "Sun Dec 13 08:00:00.000";
      EXPECT_EQ(line.compare(0, stamp.size(), stamp), 0) << line;
      lines.push_back(line.substr(stamp.size()));
    }
    return lines;
  }
};

TEST_F(JcanLogTest, LinesOfARunAtLevelTwo) {
  SetDirectory("C:\\Logs\\");
  EXPECT_TRUE(sim_.logPath.empty()) << "no file while the log is off";
  SetLevel(2);
  EXPECT_EQ(sim_.logPath, L"C:\\Logs\\JcanDrv.log");
  uint32_t value = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0u);
  char text[40];
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 57, text, sizeof text), 0u);
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 2, &value, 0), 0u);
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 9, 51, &value, 4), 0x1400u);
  sim_.gone = true;
  EXPECT_NE(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0u);
  SetLevel(0);
  EXPECT_TRUE(sim_.logPath.empty()) << "closed when the log ends";
  const std::string rule(36, '-');
  // The SetParam that turns the log on appears only with its Leave, after the start banner, and
  // the one that turns it off only with its Enter, before the end banner. In between, each
  // operation logs Enter with its arguments and Leave with OK and a value, or ERROR with a name
  // and hex code.
  const std::vector<std::string> expected = {
      " [4242] : " + rule,
      " [4242] : JcanDrv (VCL) Debug Log start",
      " [4242] : Process id=4242 (C:\\Tools\\NaloZerArez.exe)",
      " [4242] : LogLevel=2",
      " [4242] : " + rule,
      " [4242] : JcanDrv.SetParam -Leave  OK",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Enter  hw=3, param=51, buffLen=4",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Leave  OK, value=1234",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Enter  hw=3, param=57, buffLen=40",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Leave  OK, value=\"Test bench 2\"",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Enter  hw=3, param=2, buffLen=0",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Leave  OK",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Enter  hw=9, param=51, buffLen=4",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Leave  ERROR, result=ILLHW (1400h)",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Enter  hw=3, param=51, buffLen=4",
      " [4242] jcan_usb: JcanDrv.GetHwParam -Leave  ERROR, result=80000005h=message 5",
      " [4242] : JcanDrv.SetParam -Enter  size=16, type=149",
      " [4242] : " + rule,
      " [4242] : JcanDrv Debug Log end",
      " [4242] : " + rule,
      "",
  };
  std::vector<std::string> lines = FileLines();
  // Each line must end in CR LF, which is removed so the expected table can be written without it.
  for (std::string& line : lines) {
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    line.resize(line.size() - 2);
  }
  EXPECT_EQ(lines, expected);
}

// Level 1 writes one line per operation without arguments. An error is added to that line when the
// call fails before any request, as PCI does here with no driver.
TEST_F(JcanLogTest, LevelOneLogsOnlyOperationNamesAndErrorsBeforeTheRequest) {
  SetDirectory("C:\\Logs");
  SetLevel(1);
  uint32_t value = 0;
  ASSERT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0u);
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_pci, 3, 51, &value, 4), 0x200u);
  const std::vector<std::string> lines = FileLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], " [4242] jcan_usb: JcanDrv.GetHwParam\r\n");
  EXPECT_EQ(lines.back(), " [4242] jcan_pci: JcanDrv.GetHwParam  ERROR, NODRIVER (0200h)\r\n");
  // Every line also went to the debugger output.
  EXPECT_EQ(sim_.debugOutput.back(), "JcanDrv.GetHwParam  ERROR, NODRIVER (0200h)\r\n");
}

// At level 3 a new directory makes the old file end with a "Continued in" line and the new one
// start with a "Continued from" line; logFile was cleared first, so both show up in this one list.
TEST_F(JcanLogTest, MovingTheDirectoryContinuesInTheNewFile) {
  SetDirectory("C:\\Logs\\");
  SetLevel(3);
  sim_.logFile.clear();
  SetDirectory("D:\\Other\\");
  EXPECT_EQ(sim_.logPath, L"D:\\Other\\JcanDrv.log");
  std::vector<std::string> lines = FileLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], " [4242] : Continued in D:\\Other\\JcanDrv.log\r\n");
  EXPECT_EQ(lines[4], " [4242] : Continued from C:\\Logs\\JcanDrv.log\r\n");
  sim_.logFile.clear();
  // An empty directory closes the file after a line saying file output is off.
  SetDirectory("");
  EXPECT_TRUE(sim_.logPath.empty());
  lines = FileLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], " [4242] : Logging to file switched off\r\n");
}

// Neither driver replies shaped like the layer's directory record nor SetParam records meant for
// the driver may move the log. The path stays in C:\Logs and no open is attempted elsewhere.
TEST_F(JcanLogTest, OnlyTheCallersOwnRecordsMoveTheLog) {
  SetDirectory("C:\\Logs\\");
  SetLevel(2);
  // Every reply of the driver looks like the layer's own log-directory record.
  sim_.answer = [](uint32_t, const std::vector<uint8_t>&, uint8_t* out, uint32_t outBytes, uint32_t* returned,
                   uint32_t*) {
    can_param_string255_t forged{};
    forged.Init(sizeof forged, 150, jcan_class::kAccessLayer, 0);
    std::strcpy(forged.value, "D:\\Elsewhere\\");
    *returned = std::min<uint32_t>(outBytes, sizeof forged);
    std::memcpy(out, &forged, *returned);
    return true;
  };
  std::string text;
  (void)TJcanDrv::GetParam(jcan_usb, jcan_class::kHardware, 3, 141, text);
  // Records of another class, or of the layer's class with a handle, are the driver's.
  can_param_string255_t record{};
  // Handle 0 is tried with the driver class and handle 1 with the access-layer class: the two ways
  // a record differs from the layer's own.
  for (uint32_t handle : {0u, 1u}) {
    record.Init(sizeof record, 150, handle == 0 ? jcan_class::kDriver : jcan_class::kAccessLayer, handle);
    std::strcpy(record.value, "D:\\Elsewhere\\");
    (void)TJcanDrv::SetParam(jcan_usb, record);
  }
  EXPECT_EQ(sim_.logPath, L"C:\\Logs\\JcanDrv.log");
  EXPECT_TRUE(sim_.refusedPaths.empty());
  can_param_string255_t asked{};
  asked.Init(sizeof asked, 150, jcan_class::kAccessLayer, 0);
  ASSERT_EQ(TJcanDrv::GetParam(jcan_unknown, asked), 0u);
  EXPECT_STREQ(asked.value, "C:\\Logs\\");
}

TEST_F(JcanLogTest, AFileThatCannotBeOpenedIsReportedToTheDebuggerOnly) {
  // The simulator refuses to open the file: exactly one path is tried, nothing is written, and the
  // message goes to the debugger output.
  sim_.logOpenFails = true;
  SetDirectory("C:\\Locked\\");
  SetLevel(2);
  ASSERT_EQ(sim_.refusedPaths, std::vector<std::wstring>{L"C:\\Locked\\JcanDrv.log"});
  EXPECT_TRUE(sim_.logFile.empty());
  bool reported = false;
  for (const std::string& text : sim_.debugOutput) {
    reported |= text == "\"JcanDrv - Cannot open Debug Log file C:\\Locked\\JcanDrv.log, error = Access is denied.\\n";
  }
  EXPECT_TRUE(reported);
  uint32_t value = 0;
  EXPECT_EQ(TJcanDrv::GetHwParam(jcan_usb, 3, 51, &value, 4), 0u) << "log errors never reach the caller";
}

}  // namespace
}  // namespace nalo
