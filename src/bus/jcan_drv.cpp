// TJcanDrv: state, the request frame shared by every operation, and the operations.
#include "bus/jcan_drv.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bus/jcan_log.h"
#include "core/text.h"

namespace nalo {

namespace {

using namespace jcan_result;

// Function numbers of the requests.
enum : uint32_t {
  // Each number goes through JcanRequestCode to form the control code that Request::Send passes to
  // the system. RegisterMsg and RegisterMessages share kFnRegisterMsg, and RemoveAllMsgs and
  // ResetClientFilter share kFnClientFilterReset.
  kFnRegisterHardware = 0x101,
  kFnRegisterNet = 0x102,
  kFnRemoveNet = 0x103,
  kFnRemoveHardware = 0x104,
  kFnCloseAll = 0x105,
  kFnStatus = 0x10D,
  kFnResetHardware = 0x10E,
  kFnResetClient = 0x10F,
  kFnWrite = 0x115,
  kFnRead = 0x116,
  kFnWriteEx = 0x117,
  kFnReadEx = 0x118,
  kFnRegisterClient = 0x11F,
  kFnConnectToNet = 0x120,
  kFnRegisterMsg = 0x121,
  kFnDisconnectFromNet = 0x122,
  kFnRemoveClient = 0x123,
  kFnGetDriverName = 0x129,
  kFnMsg2Text = 0x12B,
  kFnGetDiagnostic = 0x12C,
  kFnGetSystemTime = 0x12D,
  kFnSetHwParam = 0x136,
  kFnGetHwParam = 0x137,
  kFnSetNetParam = 0x138,
  kFnGetNetParam = 0x139,
  kFnSetClientParam = 0x13A,
  kFnGetClientParam = 0x13B,
  kFnSetDriverParam = 0x13D,
  kFnGetDriverParam = 0x13E,
  kFnSetClientFilter = 0x13F,
  kFnReadMulti = 0x140,
  kFnSetClientFilterEx = 0x144,
  kFnClientFilterReset = 0x145,
  kFnVersionInfo = 0x163,
  kFnSetParam = 0x164,
  kFnGetParam = 0x165,
  kFnGetSystemTimeMicros = 0x166,
  kFnRegisterNetEx = 0x167,
  kFnGetHardwareStatus = 0x168,
  kFnConnectToHardware = 0x169,
};

// OpenFamily sends these as a GetDriverParam request: the marker at byte 0 and the parameter at
// byte 4. The family counts as present only when the reply's first word is 0.
constexpr uint32_t kHandshakeMarker = 0x87654321;
constexpr uint16_t kHandshakeParam = 97;
// Every legacy parameter reply is 268 bytes. The value starts at byte 8, which leaves
// kParamTextBytes = 260 bytes for text or binary data.
constexpr uint32_t kParamReplyBytes = 268;  // legacy parameter replies and parameter records
constexpr uint32_t kParamValueOffset = 8;   // text or binary data of a legacy parameter reply
constexpr uint32_t kParamTextBytes = kParamReplyBytes - kParamValueOffset;
// A parameter record's value follows the base header. An error record's result sits 2 bytes
// further on, past its uint16 parameter field.
constexpr uint32_t kRecordValueOffset = sizeof(can_param_base_t);
constexpr uint32_t kErrorRecordResultOffset = kRecordValueOffset + 2;  // after the uint16 param
// Used when the driver cannot report a handle limit: by MaxHandle and GetAvailableHardware, and as
// FindNetHandle's search range.
constexpr uint32_t kDefaultMaxHandle = 127;
// Caps the count that ReadMulti asks for and sizes its reply buffer, which always holds this many
// records.
constexpr uint32_t kReadMultiMaxCount = 32768;

// Parameter numbers of the layer's own class-5 records and of the driver's class-1 records.
constexpr uint16_t kParamLogLevel = 149;
constexpr uint16_t kParamLogDirectory = 150;
constexpr uint16_t kParamDriverVersion = 200;
constexpr uint16_t kParamDriverVersionText = 209;
constexpr uint16_t kParamMaxHardware = 143;
constexpr uint16_t kParamMaxNet = 144;
constexpr uint16_t kParamMaxClient = 145;
constexpr uint16_t kParamDenseHardware = 146;

// How GetLegacyParam copies a legacy reply into the caller's buffer.
enum class ParamKind { Number, Text, Binary, Twelve };

// Only the parameter number decides the kind, except 110. Parameter 110 is the 12-byte form for
// GetHwParam and a plain number for the net, client and driver reads.
ParamKind LegacyKind(uint32_t function, uint16_t param) {
  switch (param) {
    case 3: case 31: case 57: case 97: case 128: case 130: case 138: case 139: case 140: case 141:
      return ParamKind::Text;
    case 20: case 22:
      return ParamKind::Binary;
    case 110:
      if (function == kFnGetHwParam) return ParamKind::Twelve;
      return ParamKind::Number;
    default:
      return ParamKind::Number;
  }
}

// Little-endian record building and reading.
class RecordWriter {
 public:
  // The buffer starts zeroed, so fields and gaps that are never written go out as zero. Every
  // write goes through at(), so an offset past the end throws std::out_of_range instead of writing
  // outside the buffer.
  explicit RecordWriter(size_t bytes) : bytes_(bytes, 0) {}
  RecordWriter& U8(size_t at, uint32_t v) { bytes_.at(at) = static_cast<uint8_t>(v); return *this; }
  // Low byte first: U32(4, 0x12345678) puts 78 56 34 12 into bytes 4 to 7.
  RecordWriter& U16(size_t at, uint32_t v) { return U8(at, v & 0xFF).U8(at + 1, (v >> 8) & 0xFF); }
  RecordWriter& U32(size_t at, uint32_t v) { return U16(at, v & 0xFFFF).U16(at + 2, v >> 16); }
  // A zero-terminated 8-bit text in a field of capacity bytes, cut to fit.
  RecordWriter& Text(size_t at, size_t capacity, const char* text) {
    // At most capacity - 1 characters are copied, so the field's last byte keeps its zero from
    // construction as the terminator. A 25-character name in a 20-byte field keeps 19 characters.
    // Null or empty text writes nothing.
    const size_t n = text ? strnlen(text, capacity - 1) : 0;
    if (n == 0) return *this;
    // Checks that the last byte of the field exists before memcpy writes the field unchecked.
    bytes_.at(at + capacity - 1);  // bounds check of the whole field
    std::memcpy(&bytes_[at], text, n);
    return *this;
  }
  RecordWriter& Bytes(size_t at, const void* data, size_t n) {
    if (n == 0) return *this;
    // Same check over the full n bytes; n == 0 returned early, so at + n - 1 cannot wrap.
    bytes_.at(at + n - 1);  // bounds check of the whole field
    std::memcpy(&bytes_[at], data, n);
    return *this;
  }
  const uint8_t* data() const { return bytes_.data(); }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

 private:
  std::vector<uint8_t> bytes_;
};

// Little-endian reads from reply bytes; the caller makes sure the bytes lie inside the reply
// buffer.
uint32_t GetU16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t GetU32(const uint8_t* p) { return GetU16(p) | (GetU16(p + 2) << 16); }
uint64_t GetU64(const uint8_t* p) { return GetU32(p) | (static_cast<uint64_t>(GetU32(p + 4)) << 32); }

// Text of a field of at most capacity bytes that may lack its terminating zero.
std::string FieldText(const uint8_t* p, size_t capacity) {
  const char* text = reinterpret_cast<const char*>(p);
  // strnlen bounds the scan, so a field filled to capacity with no zero gives exactly capacity
  // characters.
  return std::string(text, strnlen(text, capacity));
}

// The message record in request bytes.
void PutMessage(RecordWriter& record, size_t at, const can_msg_t& msg) { record.Bytes(at, &msg, sizeof msg); }

// One entry per family, indexed by JCANDevice. canovi4 and busPassive are learned once in
// OpenFamily and stay valid until CloseEverything clears them.
struct DrvState {
  JcanSystem* system = nullptr;
  JcanSystem::DeviceHandle handles[kJcanDeviceCount];
  bool canovi4[kJcanDeviceCount] = {};
  bool busPassive[kJcanDeviceCount] = {};
  JcanLog log;

  // kNoDevice marks a family as not open; OpenFamily tests it to decide whether to open and
  // handshake.
  DrvState() { std::fill(std::begin(handles), std::end(handles), JcanSystem::kNoDevice); }
  ~DrvState() { CloseEverything(); }

  // The log is ended first, while the system is still usable. Each flag is reset so that the next
  // OpenFamily repeats the version probe. With no system set yet, nothing was opened and nothing
  // is done.
  void CloseEverything() {
    if (!system) return;
    log.End(*system);
    for (int i = 0; i < kJcanDeviceCount; ++i) {
      if (handles[i] != JcanSystem::kNoDevice) system->CloseDevice(handles[i]);
      handles[i] = JcanSystem::kNoDevice;
      canovi4[i] = false;
      busPassive[i] = false;
    }
  }
};

DrvState& State() {
  // The operating system's side is created first, so it outlives the state whose
  // destructor still closes handles through it.
  static JcanSystem& defaultSystem = DefaultJcanSystem();
  static DrvState state;
  // Only the first call installs the default; a pointer set later by UseSystem is kept.
  if (!state.system) state.system = &defaultSystem;
  return state;
}

// Every call goes through State(), so the state and its default system exist before first use.
JcanSystem& Sys() { return *State().system; }

// Excludes jcan_unknown and anything at or past kJcanDeviceCount, which keeps indexing of handles,
// canovi4 and busPassive in range.
bool ValidFamily(JCANDevice device) { return device > jcan_unknown && device < kJcanDeviceCount; }

uint32_t ConvertStatus(uint32_t status) {
  // Values below kNtStatusFloor pass unchanged. Others keep their own bits and gain the mapped
  // Windows error bits by OR.
  if (status < kNtStatusFloor) return status;
  return status | Sys().NtStatusToWindowsError(status);
}

// One operation: mutex, family, request, result and its log lines (steps of every request).
class Request {
 public:
  // Log lines use the name "JcanDrv." + operation. The class is not copyable because its
  // destructor releases the mutex it may hold.
  Request(JCANDevice device, const char* operation) : device_(device), name_(std::string("JcanDrv.") + operation) {}
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() {
    // Only a Begin that got the mutex leads to a release here, so every return after Begin frees
    // it exactly once.
    if (locked_) Sys().ReleaseMutex();
  }

  // Takes the mutex and, unless local, opens the family. 0 when the request may go ahead;
  // else the operation's result (already logged).
  uint32_t Begin(bool local = false) {
    // When the mutex cannot be taken, kUnknown is returned with no log line and nothing to
    // release.
    if (!Sys().AcquireMutex()) return kUnknown;
    locked_ = true;
    if (local) return kOk;
    // A family that cannot be opened is logged at any nonzero level. The caller then returns
    // without Enter or Leave lines.
    const uint32_t result = OpenFamily(device_);
    if (result != kOk && Log().Level() != 0) {
      Line(JcanFormat("%s  ERROR, %s(%.4Xh)", name_.c_str(), TJcanDrv::GetErrText(result, false).c_str(), result));
    }
    return result;
  }

  // Entry line: the name alone at level 1, "-Enter" with the arguments from level 2.
  void Enter(const std::string& arguments) {
    // Level 0 logs nothing, level 1 logs the bare name, and level 2 and above add "-Enter" with
    // the arguments.
    if (Log().Level() == 1) {
      Line(name_);
    } else if (Log().Level() > 1) {
      Line(arguments.empty() ? name_ + " -Enter" : name_ + " -Enter  " + arguments);
    }
  }
  void EnterNameOnly() {
    if (Log().Level() != 0) Line(name_);
  }

  // Sends the request; on success the reply holds replyBytes bytes, zero past what the
  // driver returned. Returns 0 or the failed request's Windows error with the top bit set.
  uint32_t Send(uint32_t function, const void* in, uint32_t inBytes, uint32_t replyBytes) {
    // The reply is re-zeroed on every send, so fields the driver did not fill read as zero rather
    // than as stale data.
    reply_.assign(replyBytes, 0);
    returned_ = 0;
    uint32_t returned = 0;
    uint32_t error = 0;
    if (!Sys().Control(State().handles[device_], JcanRequestCode(function), in, inBytes, reply_.data(), replyBytes,
                       &returned, &error)) {
      // The kRequestFailed bit marks a failed control call, as distinct from a driver status.
      // Leave uses it to choose the Windows message text.
      return error | kRequestFailed;
    }
    // A driver that claims more than the buffer holds is taken at the buffer's size.
    returned_ = std::min(returned, replyBytes);
    return kOk;
  }
  uint32_t Send(uint32_t function, const RecordWriter& in, uint32_t replyBytes) {
    return Send(function, in.data(), in.size(), replyBytes);
  }
  // Send, then the result from the reply's status field: a reply too short to hold one
  // carries no answer.
  uint32_t SendForStatus(uint32_t function, const RecordWriter& in, uint32_t replyBytes) {
    // A failed send is passed on unchanged. Otherwise the driver's status in bytes 0 to 3 becomes
    // the result after ConvertStatus.
    const uint32_t result = Send(function, in, replyBytes);
    if (result != kOk) return result;
    // Without a full status word there is no answer, which is reported as kIllParamType.
    if (returned_ < 4) return kIllParamType;
    return ConvertStatus(GetU32(reply_.data()));
  }

  const uint8_t* Reply() const { return reply_.data(); }
  uint32_t Returned() const { return returned_; }

  // Exit line from level 2: the error form, or okText ("%s -Leave  OK" when empty).
  uint32_t Leave(uint32_t result, const std::string& okText = {}) {
    // Leave logs only from level 2, but always returns result, so callers can write return
    // request.Leave(...).
    if (Log().Level() > 1) {
      if (result != kOk) {
        if (result & kRequestFailed) {
          Line(JcanFormat("%s -Leave  ERROR, result=%.8Xh=%s", name_.c_str(), result,
                      Sys().WindowsMessage(result & ~kRequestFailed).c_str()));
        } else {
          Line(JcanFormat("%s -Leave  ERROR, result=%s(%.4Xh)", name_.c_str(),
                      TJcanDrv::GetErrText(result, false).c_str(), result));
        }
      } else {
        Line(name_ + " -Leave  OK" + (okText.empty() ? std::string() : ", " + okText));
      }
    }
    return result;
  }
  // Exit line with extra lines after it (ReadMulti's messages).
  void Line(const std::string& text) { Log().Line(Sys(), JcanDeviceObjectName(device_), text); }
  const std::string& Name() const { return name_; }

  static JcanLog& Log() { return State().log; }

  // Opens the family with the handshake, then learns whether it answers parameter records.
  static uint32_t OpenFamily(JCANDevice device) {
    // An unknown family gives kNoDriver before anything is opened. An already open family returns
    // kOk without a new handshake.
    if (!ValidFamily(device)) return kNoDriver;
    DrvState& state = State();
    if (state.handles[device] != JcanSystem::kNoDevice) return kOk;
    const JcanSystem::DeviceHandle handle = Sys().OpenDevice(JcanDeviceObjectName(device));
    if (handle == JcanSystem::kNoDevice) return kNoDriver;
    RecordWriter handshake(8);
    handshake.U32(0, kHandshakeMarker).U16(4, kHandshakeParam);
    std::vector<uint8_t> reply(kParamReplyBytes, 0);
    uint32_t returned = 0;
    uint32_t error = 0;
    const bool sent = Sys().Control(handle, JcanRequestCode(kFnGetDriverParam), handshake.data(), handshake.size(),
                                    reply.data(), kParamReplyBytes, &returned, &error);
    // A failed control call, an empty reply or a nonzero first word all count as no driver. The
    // handle is closed so a later request tries again.
    if (!sent || returned == 0 || GetU32(reply.data()) != 0) {
      Sys().CloseDevice(handle);
      return kNoDriver;
    }
    // Stored before SendRecord, because the inner request's Send finds the family's handle through
    // State().handles.
    state.handles[device] = handle;
    can_param_version_t version{};
    // A successful version read marks the newer driver interface. Bus-passive support needs a
    // version above 4.0.3: 4.0.4 and 4.1.0 qualify, 4.0.3 does not. A failed read leaves both
    // flags false, but the family is still open.
    version.Init(sizeof version, kParamDriverVersion, jcan_class::kDriver, 0);
    if (SendRecord(device, kFnGetParam, version) == kOk) {
      state.canovi4[device] = true;
      state.busPassive[device] =
          version.major > 4 || (version.major == 4 && (version.minor > 0 || (version.minor == 0 && version.revision > 3)));
    }
    return kOk;
  }

  // Sends a parameter record (family open, mutex held) and copies the answer back over it.
  template <typename Record>
  static uint32_t SendRecord(JCANDevice device, uint32_t function, Record& record) {
    // The inner request never calls Begin. It neither takes nor releases the mutex, which the
    // caller already holds, and its empty operation name never reaches the log because no Enter or
    // Leave is called.
    Request inner(device, "");
    return inner.Exchange(function, &record, sizeof record);
  }

  // The record exchange of GetParam and SetParam.
  uint32_t Exchange(uint32_t function, void* record, uint32_t recordBytes) {
    // At most 268 record bytes are sent, and the reply buffer is always 268 bytes.
    const uint32_t size = std::min(recordBytes, kParamReplyBytes);
    uint32_t result = Send(function, record, size, kParamReplyBytes);
    if (result != kOk) return result;
    // An empty reply means no answer to a read (kIllParamType), but counts as success for a write.
    if (returned_ == 0) return function == kFnGetParam ? kIllParamType : kOk;
    // A reply whose type field at bytes 2 and 3 marks an error record never counts as success. A
    // short error record, or one carrying result 0, becomes kIllParamType.
    if (returned_ >= 4 && GetU16(reply_.data() + 2) == kParamErrorRecordType) {
      if (returned_ < sizeof(can_param_error_t)) return kIllParamType;
      result = ConvertStatus(GetU32(reply_.data() + kErrorRecordResultOffset));
      return result == kOk ? kIllParamType : result;
    }
    // Only bytes both sent and returned are copied back. The rest of the caller's record keeps its
    // own values.
    std::memcpy(record, reply_.data(), std::min(size, returned_));
    return kOk;
  }

 private:
  JCANDevice device_;
  std::string name_;
  bool locked_ = false;
  std::vector<uint8_t> reply_;
  uint32_t returned_ = 0;
};

// A request whose reply is just the status: the frame around a record built by the caller.
uint32_t StatusRequest(JCANDevice device, const char* operation, uint32_t function, const RecordWriter& in,
                       const std::string& arguments) {
  // The shared frame: Begin, Enter, send expecting a 4-byte status reply, then Leave. If Begin
  // fails, its result is returned with no Enter or Leave.
  Request request(device, operation);
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(arguments);
  return request.Leave(request.SendForStatus(function, in, 4));
}

RecordWriter OneByte(uint8_t value) {
  RecordWriter in(1);
  in.U8(0, value);
  return in;
}

// The four legacy parameter reads: input handle at 0 (or the 0 word of the driver form),
// parameter at 2 (4 for the driver form), reply of 268 bytes.
uint32_t GetLegacyParam(JCANDevice device, const char* operation, uint32_t function, const RecordWriter& in,
                        uint16_t param, void* pBuff, uint32_t buffLen, const std::string& arguments) {
  // A null buffer is rejected before the mutex is taken, so nothing is logged.
  if (!pBuff) return kIllParamVal;
  Request request(device, operation);
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(arguments);
  result = request.SendForStatus(function, in, kParamReplyBytes);
  if (result != kOk) return request.Leave(result);
  const uint8_t* reply = request.Reply();
  auto* out = static_cast<uint8_t*>(pBuff);
  switch (LegacyKind(function, param)) {
    // At most 12 bytes, taken from the value area at offset 8.
    case ParamKind::Twelve:
      std::memcpy(out, reply + kParamValueOffset, std::min<uint32_t>(buffLen, 12));
      return request.Leave(result);
    case ParamKind::Binary:
      // At most 260 bytes, the whole value area.
      std::memcpy(out, reply + kParamValueOffset, std::min(buffLen, kParamTextBytes));
      return request.Leave(result);
    case ParamKind::Text: {
      // A zero-length buffer gets nothing written, not even a terminator.
      if (buffLen == 0) return request.Leave(result);
      // At most buffLen - 1 characters plus a terminating zero. With buffLen 20 and a 30-character
      // value, 19 characters are written.
      const std::string text = FieldText(reply + kParamValueOffset, std::min(buffLen - 1, kParamTextBytes));
      std::memcpy(out, text.data(), text.size());
      out[text.size()] = 0;
      return request.Leave(result, "value=\"" + text + "\"");
    }
    case ParamKind::Number:
    default: {
      // A number is read from bytes 4 to 7, right after the status, not from the value area at
      // offset 8.
      std::memcpy(out, reply + 4, buffLen == 0 ? 4 : std::min<uint32_t>(buffLen, 4));
      if (buffLen == 0) return request.Leave(result);
      return request.Leave(result, JcanFormat("value=%u", GetU32(reply + 4)));
    }
  }
}

// The legacy parameter writes: handle at 0, parameter at 2, value from 8 (268 bytes).
RecordWriter SetParamRecord(uint8_t handle, uint16_t param) {
  // The record is 268 zero-filled bytes with the handle at 0 and the parameter at 2. Byte 1 and
  // bytes 4 to 7 stay zero; callers write the value from byte 8.
  RecordWriter in(kParamReplyBytes);
  in.U8(0, handle).U16(2, param);
  return in;
}

// GetHwParam, GetNetParam and GetClientParam: handle at 0, parameter at 2.
uint32_t GetHandleParam(JCANDevice device, const char* operation, uint32_t function, const char* handleName,
                        uint8_t handle, uint16_t param, void* pBuff, uint32_t buffLen) {
  // The read request is only 4 bytes, but the reply is still the full 268-byte legacy reply.
  RecordWriter in(4);
  in.U8(0, handle).U16(2, param);
  return GetLegacyParam(device, operation, function, in, param, pBuff, buffLen,
                        JcanFormat("%s=%u, param=%u, buffLen=%u", handleName, handle, param, buffLen));
}

std::string HandleArgs(const char* handleName, uint8_t handle) {
  // With a null name the handle is left out of the log arguments.
  return handleName ? JcanFormat("%s=%u, ", handleName, handle) : std::string();
}

uint32_t SetLegacyNumber(JCANDevice device, const char* operation, uint32_t function, const char* handleName,
                         uint8_t handle, uint16_t param, uint32_t value) {
  RecordWriter in = SetParamRecord(handle, param);
  in.U32(kParamValueOffset, value);
  return StatusRequest(device, operation, function, in,
                       HandleArgs(handleName, handle) + JcanFormat("param=%u, value=%u", param, value));
}

uint32_t SetLegacyText(JCANDevice device, const char* operation, uint32_t function, const char* handleName,
                       uint8_t handle, uint16_t param, const char* value) {
  // Null text is rejected before the mutex is taken. Text longer than 259 characters is cut by
  // RecordWriter::Text.
  if (!value) return kIllParamVal;
  RecordWriter in = SetParamRecord(handle, param);
  in.Text(kParamValueOffset, kParamTextBytes, value);
  return StatusRequest(device, operation, function, in,
                       HandleArgs(handleName, handle) + JcanFormat("param=%u, value=\"%s\"", param, value));
}

// GetParam's typed forms: one record of type Record, its value handed back by take.
template <typename Record, typename Take>
uint32_t GetTyped(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type, Take take) {
  // The record is zero-initialised and its header filled by Init. take runs only on kOk, so the
  // caller's value is untouched on failure.
  Record record{};
  record.Init(sizeof record, type, objClass, objHandle);
  const uint32_t result = TJcanDrv::GetParam(device, record);
  if (result == kOk) take(record);
  return result;
}

}  // namespace

const char* JcanDeviceObjectName(JCANDevice device) {
  // Indexed by JCANDevice, so the order must follow that enumeration. These names are opened by
  // OpenFamily, matched by FindJCANDevice and used to label log lines.
  static const char* const kNames[kJcanDeviceCount] = {
      "", "nalocan", "jcan_isa", "jcan_dng", "jcan_pci", "jcan_usb", "jcan_pccard", "jcan_virtual", "jcan_lan",
      "jcan_ext"};
  // Out-of-range values give "" instead of indexing past the table.
  return device < kJcanDeviceCount ? kNames[device] : "";
}

// ---- opening and selection ----

uint32_t TJcanDrv::OpenDevice(JCANDevice device) {
  // Only Begin runs: it takes the mutex and opens the family, and the destructor releases the
  // mutex. Success writes no log line.
  Request request(device, "OpenDevice");
  return request.Begin();
}

uint32_t TJcanDrv::GetDeviceName(std::wstring& deviceName) {
  deviceName = Sys().ConfiguredDeviceName();
  return kOk;
}

JCANDevice TJcanDrv::FindJCANDevice(std::wstring_view ADeviceName) {
  // Starts at 1 and returns the first family whose object name matches by SameText. No match gives
  // jcan_unknown.
  for (int i = 1; i < kJcanDeviceCount; ++i) {
    const auto device = static_cast<JCANDevice>(i);
    if (SameText(ADeviceName, Utf8ToWide(JcanDeviceObjectName(device)))) return device;
  }
  return jcan_unknown;
}

// ---- hardware and nets ----

uint32_t TJcanDrv::RegisterHardware(JCANDevice device, uint8_t hw, uint32_t driverNo, uint16_t busID,
                                    uint32_t portBase, uint32_t intNo) {
  RecordWriter in(16);
  // Byte 1 stays zero. The fields are busID at 2, driverNo at 4, portBase at 8 and intNo at 12.
  in.U8(0, hw).U16(2, busID).U32(4, driverNo).U32(8, portBase).U32(12, intNo);
  return StatusRequest(device, "RegisterHardware", kFnRegisterHardware, in,
                       JcanFormat("hw=%u, driverNo=%u, busID=%u, portBase=%u, intNo=%u", hw, driverNo, busID, portBase,
                              intNo));
}

uint32_t TJcanDrv::RemoveHardware(JCANDevice device, uint8_t hw) {
  return StatusRequest(device, "RemoveHardware", kFnRemoveHardware, OneByte(hw), JcanFormat("hw=%u", hw));
}

uint32_t TJcanDrv::RegisterNet(JCANDevice device, uint8_t net, const char* name, uint8_t hw, uint32_t btr0btr1) {
  if (!name) return kIllParamVal;
  RecordWriter in(26);
  // The name field is 20 bytes, so at most 19 characters are kept; the bit-timing word follows at
  // 22.
  in.U8(0, net).U8(1, hw).Text(2, 20, name).U32(22, btr0btr1);
  return StatusRequest(device, "RegisterNet", kFnRegisterNet, in,
                       JcanFormat("net=%u, name=\"%s\", hw=%u, btr0btr1=%u", net, name, hw, btr0btr1));
}

uint32_t TJcanDrv::RegisterNet(JCANDevice device, uint8_t net, const char* name, uint8_t hw,
                               const can_bitrate_t& bitrate) {
  if (!name) return kIllParamVal;
  RecordWriter in(107);
  // The bitrate record is copied from byte 22 of a 107-byte request. If it does not fit in the
  // remaining 85 bytes, Bytes throws.
  in.U8(0, net).U8(1, hw).Text(2, 20, name).Bytes(22, &bitrate, sizeof bitrate);
  return StatusRequest(device, "RegisterNetEx", kFnRegisterNetEx, in,
                       JcanFormat("net=%u, name=\"%s\", hw=%u", net, name, hw));
}

uint32_t TJcanDrv::RemoveNet(JCANDevice device, uint8_t net) {
  return StatusRequest(device, "RemoveNet", kFnRemoveNet, OneByte(net), JcanFormat("net=%u", net));
}

uint32_t TJcanDrv::CloseAll(JCANDevice device) {
  // Four zero bytes as input; only the status comes back.
  return StatusRequest(device, "CloseAll", kFnCloseAll, RecordWriter(4), {});
}

uint32_t TJcanDrv::Status(JCANDevice device, uint8_t hw) {
  return StatusRequest(device, "Status", kFnStatus, OneByte(hw), JcanFormat("hw=%u", hw));
}

uint32_t TJcanDrv::GetHardwareStatus(JCANDevice device, uint8_t hw) {
  return StatusRequest(device, "GetHardwareStatus", kFnGetHardwareStatus, OneByte(hw), JcanFormat("hw=%u", hw));
}

uint32_t TJcanDrv::ResetHardware(JCANDevice device, uint8_t hw) {
  return StatusRequest(device, "ResetHardware", kFnResetHardware, OneByte(hw), JcanFormat("hw=%u", hw));
}

// ---- clients and messages ----

uint32_t TJcanDrv::RegisterClient(JCANDevice device, const char* name, uint32_t wnd, uint8_t& client) {
  if (!name) return kIllParamVal;
  Request request(device, "RegisterClient");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(JcanFormat("name=\"%s\", wnd=%u", name, wnd));
  RecordWriter in(28);
  // The name field is 24 bytes, and the window value follows at 24.
  in.Text(0, 24, name).U32(24, wnd);
  result = request.SendForStatus(kFnRegisterClient, in, 8);
  if (result != kOk) return request.Leave(result);
  // The new handle is reply byte 4, right after the status. On failure client keeps its old value.
  client = request.Reply()[4];
  return request.Leave(result, JcanFormat("client=%u", client));
}

uint32_t TJcanDrv::RemoveClient(JCANDevice device, uint8_t client) {
  return StatusRequest(device, "RemoveClient", kFnRemoveClient, OneByte(client), JcanFormat("client=%u", client));
}

uint32_t TJcanDrv::ResetClient(JCANDevice device, uint8_t client) {
  return StatusRequest(device, "ResetClient", kFnResetClient, OneByte(client), JcanFormat("client=%u", client));
}

namespace {

uint32_t ConnectRequest(JCANDevice device, const char* operation, uint32_t function, uint8_t client,
                        const char* target, size_t targetBytes, const char* argumentName, uint8_t& net) {
  if (!target) return kIllParamVal;
  Request request(device, operation);
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(JcanFormat("client=%u, %s=\"%s\"", client, argumentName, target));
  // Byte 1 stays zero and the target text starts at 2. The field is 20 bytes for net names and
  // 1024 for parameter texts, each holding one character less than its size.
  RecordWriter in(2 + targetBytes);
  in.U8(0, client).Text(2, targetBytes, target);
  result = request.SendForStatus(function, in, 8);
  if (result != kOk) return request.Leave(result);
  // The reply's byte 4 becomes the net handle only on success.
  net = request.Reply()[4];
  return request.Leave(result, JcanFormat("net=%u", net));
}

}  // namespace

uint32_t TJcanDrv::ConnectToNet(JCANDevice device, uint8_t client, const char* netName, uint8_t& net) {
  return ConnectRequest(device, "ConnectToNet", kFnConnectToNet, client, netName, 20, "netName", net);
}

uint32_t TJcanDrv::ConnectToHardware(JCANDevice device, uint8_t client, const char* params, uint8_t& net) {
  return ConnectRequest(device, "ConnectToHardware", kFnConnectToHardware, client, params, 1024, "params", net);
}

uint32_t TJcanDrv::DisconnectFromNet(JCANDevice device, uint8_t client, uint8_t net) {
  RecordWriter in(2);
  in.U8(0, client).U8(1, net);
  return StatusRequest(device, "DisconnectFromNet", kFnDisconnectFromNet, in,
                       JcanFormat("client=%u, net=%u", client, net));
}

namespace {

// RegisterMsg and RegisterMessages share one request: mode 0 two messages, 1 an ID range.
RecordWriter RegisterMsgRecord(uint8_t client, uint8_t net, uint16_t mode, const can_msg_t& msg1,
                               const can_msg_t& msg2) {
  // A 40-byte request with client, net and a mode word. The messages sit at 4 and 18, so each gets
  // 14 bytes; a larger message record would make Bytes throw.
  RecordWriter in(40);
  in.U8(0, client).U8(1, net).U16(2, mode);
  PutMessage(in, 4, msg1);
  PutMessage(in, 18, msg2);
  return in;
}

}  // namespace

uint32_t TJcanDrv::RegisterMsg(JCANDevice device, uint8_t client, uint8_t net, const can_msg_t& msg1,
                               const can_msg_t& msg2) {
  return StatusRequest(device, "RegisterMsg", kFnRegisterMsg, RegisterMsgRecord(client, net, 0, msg1, msg2),
                       JcanFormat("client=%u, net=%u, msg1.ID=%Xh, msg2.ID=%Xh, msg1.MsgType=%Xh, msg2.MsgType=%Xh",
                              client, net, msg1.ID, msg2.ID, msg1.MsgType, msg2.MsgType));
}

uint32_t TJcanDrv::RegisterMessages(JCANDevice device, uint8_t client, uint8_t net, uint32_t IDfrom, uint32_t IDto,
                                    bool extended) {
  can_msg_t from{};
  can_msg_t to{};
  from.ID = IDfrom;
  to.ID = IDto;
  // MsgType 2 marks extended IDs and 0 standard ones, the same bit MessageText tests.
  from.MsgType = to.MsgType = extended ? 2 : 0;
  return StatusRequest(device, "RegisterMessages", kFnRegisterMsg, RegisterMsgRecord(client, net, 1, from, to),
                       JcanFormat("client=%u, net=%u, IDfrom=%Xh, IDto=%Xh, extended=%u", client, net, IDfrom, IDto,
                              extended ? 1u : 0u));
}

uint32_t TJcanDrv::SetClientFilter(JCANDevice device, uint8_t client, uint8_t net, bool extended, uint32_t accCode,
                                   uint32_t accMask) {
  RecordWriter in(16);
  // The extended flag is a 16-bit word at offset 2, followed by the acceptance code and mask.
  in.U8(0, client).U8(1, net).U16(2, extended ? 1 : 0).U32(4, accCode).U32(8, accMask);
  return StatusRequest(device, "SetClientFilter", kFnSetClientFilter, in,
                       JcanFormat("client=%u, net=%u, extended=%u, accCode=%Xh, accMask=%Xh", client, net,
                              extended ? 1u : 0u, accCode, accMask));
}

uint32_t TJcanDrv::SetClientFilterEx(JCANDevice device, uint8_t client, uint8_t net, uint32_t filterIndex,
                                     uint32_t filterMode, bool extended, uint32_t accCode, uint32_t accMask) {
  RecordWriter in(24);
  in.U8(0, client).U8(1, net).U16(2, extended ? 1 : 0).U32(4, filterIndex).U32(8, filterMode).U32(12, accCode).U32(
      16, accMask);
  return StatusRequest(device, "SetClientFilterEx", kFnSetClientFilterEx, in,
                       JcanFormat("client=%u, net=%u, filterIndex=%u, filterMode=%u, extended=%u, accCode=%Xh, "
                              "accMask=%Xh",
                              client, net, filterIndex, filterMode, extended ? 1u : 0u, accCode, accMask));
}

uint32_t TJcanDrv::RemoveAllMsgs(JCANDevice device, uint8_t client) {
  RecordWriter in(2);
  // RemoveAllMsgs and ResetClientFilter send the same request; byte 1 chooses between them, 0 here
  // and 1 in ResetClientFilter.
  in.U8(0, client).U8(1, 0);
  return StatusRequest(device, "RemoveAllMsgs", kFnClientFilterReset, in, JcanFormat("client=%u", client));
}

uint32_t TJcanDrv::ResetClientFilter(JCANDevice device, uint8_t client) {
  RecordWriter in(2);
  in.U8(0, client).U8(1, 1);
  return StatusRequest(device, "ResetClientFilter", kFnClientFilterReset, in, JcanFormat("client=%u", client));
}

uint32_t TJcanDrv::Read(JCANDevice device, uint8_t client, can_msg_t& msgBuff, uint8_t& rcvNet,
                        can_time_t& rcvTime) {
  Request request(device, "Read");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(JcanFormat("client=%u", client));
  // The 28-byte reply holds the status at 0, the receiving net at 4, the message from 6 and the
  // time stamp from 20.
  result = request.SendForStatus(kFnRead, OneByte(client), 28);
  if (result != kOk) return request.Leave(result);
  const uint8_t* reply = request.Reply();
  rcvNet = reply[4];
  std::memcpy(&msgBuff, reply + 6, sizeof msgBuff);
  std::memcpy(&rcvTime, reply + 20, sizeof rcvTime);
  // Net 0 means the queue was empty. The result stays kOk, and the outputs hold the zeros of the
  // cleared reply.
  if (rcvNet == 0) return request.Leave(result, JcanFormat("client=%u, Queue Empty", client));
  return request.Leave(result, JcanFormat("client=%u, rcvNet=%u, msg=%s", client, rcvNet, MessageText(msgBuff).c_str()));
}

uint32_t TJcanDrv::ReadMulti(JCANDevice device, uint8_t client, can_multi_msg_t* multiMsgBuff, uint32_t maxMsgCount,
                             uint32_t& msgCount) {
  // A null buffer or a zero count is rejected before the mutex is taken.
  if (!multiMsgBuff || maxMsgCount == 0) return kIllParamVal;
  Request request(device, "ReadMulti");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(JcanFormat("client=%u, maxMsgCount=%u", client, maxMsgCount));
  RecordWriter in(8);
  // The count sent is capped at 32768, while the caller's maxMsgCount still limits what is copied.
  in.U8(0, client).U32(4, std::min(maxMsgCount, kReadMultiMaxCount));
  constexpr uint32_t kReplyBytes = 8 + kReadMultiMaxCount * sizeof(can_multi_msg_t);
  result = request.SendForStatus(kFnReadMulti, in, kReplyBytes);
  if (result != kOk) return request.Leave(result);
  // Only messages the driver actually returned, and never more than the caller holds.
  const uint32_t returnedCount = (request.Returned() - std::min<uint32_t>(request.Returned(), 8)) /
                                 sizeof(can_multi_msg_t);
  // The count is the smallest of the driver's claim, the whole records actually returned and the
  // caller's room. A claim of 10 with bytes for 7 records and room for 20 gives 7.
  const uint32_t count = std::min({GetU32(request.Reply() + 4), returnedCount, maxMsgCount});
  std::memcpy(multiMsgBuff, request.Reply() + 8, count * sizeof(can_multi_msg_t));
  msgCount = count;
  request.Leave(result, JcanFormat("%u messages", count));
  // Each message then follows the Leave line on its own tab-indented line, at level 2 and above
  // only.
  if (Request::Log().Level() > 1) {
    for (uint32_t i = 0; i < count; ++i) {
      std::string line(1, '\t');
      line += MessageText(multiMsgBuff[i].msg);
      request.Line(line);
    }
  }
  return result;
}

uint32_t TJcanDrv::ReadEx(JCANDevice device, uint8_t client, void* buffer, uint32_t bytesToRead,
                          uint32_t& bytesRead) {
  if (!buffer) return kIllParamVal;
  Request request(device, "ReadEx");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(JcanFormat("client=%u, bytesToRead=%u", client, bytesToRead));
  RecordWriter in(8);
  in.U8(0, client).U32(4, bytesToRead);
  // The reply holds a 12-byte header before the data, so its size is bytesToRead + 12.
  result = request.SendForStatus(kFnReadEx, in, bytesToRead + 12);
  if (result != kOk) return request.Leave(result);
  const uint32_t available = request.Returned() - std::min<uint32_t>(request.Returned(), 12);
  // bytesRead is the smallest of the driver's claim, the request and the bytes past the header.
  // For bytesToRead 100 and a 60-byte reply it is at most 48.
  bytesRead = std::min({GetU32(request.Reply() + 4), bytesToRead, available});
  std::memcpy(buffer, request.Reply() + 12, bytesRead);
  return request.Leave(result, JcanFormat("client=%u, bytesRead=%u", client, bytesRead));
}

uint32_t TJcanDrv::Write(JCANDevice device, uint8_t client, uint8_t net, const can_msg_t& msgBuff,
                         const can_time_t& sendTime) {
  RecordWriter in(24);
  // The message starts at byte 2 and the send time at byte 16.
  in.U8(0, client).U8(1, net);
  PutMessage(in, 2, msgBuff);
  in.Bytes(16, &sendTime, sizeof sendTime);
  return StatusRequest(device, "Write", kFnWrite, in,
                       JcanFormat("client=%u, net=%u, msg=%s, sendTime.millis=%u", client, net,
                              MessageText(msgBuff).c_str(), sendTime.millis));
}

uint32_t TJcanDrv::WriteEx(JCANDevice device, const void* buffer, uint32_t bytesToWrite, uint32_t& bytesWritten) {
  // A null buffer is allowed only when there is nothing to write.
  if (!buffer && bytesToWrite) return kIllParamVal;
  Request request(device, "WriteEx");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(JcanFormat("bytesToWrite=%u", bytesToWrite));
  RecordWriter in(size_t{bytesToWrite} + 8);
  // The length goes at byte 0; bytes 4 to 7 stay zero and the data starts at 8.
  in.U32(0, bytesToWrite).Bytes(8, buffer, bytesToWrite);
  result = request.SendForStatus(kFnWriteEx, in, 8);
  if (result != kOk) return request.Leave(result);
  // The driver's count is capped at what was offered.
  bytesWritten = std::min(GetU32(request.Reply() + 4), bytesToWrite);
  return request.Leave(result, JcanFormat("bytesWritten=%u", bytesWritten));
}

// ---- information ----

namespace {

// A request of a few input bytes whose reply carries one text after the status.
uint32_t TextRequest(JCANDevice device, const char* operation, uint32_t function, const RecordWriter& in,
                     uint32_t replyBytes, const std::string& arguments, const char* okName, std::string& text) {
  Request request(device, operation);
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter(arguments);
  result = request.SendForStatus(function, in, replyBytes);
  if (result != kOk) return request.Leave(result);
  // The text starts after the 4-byte status and is bounded by the reply size. GetDriverName's
  // 40-byte reply yields at most 36 characters even without a terminator.
  text = FieldText(request.Reply() + 4, replyBytes - 4);
  return request.Leave(result, std::string(okName) + "=" + text);
}

}  // namespace

uint32_t TJcanDrv::GetDriverName(JCANDevice device, uint16_t hardwareType, std::string& name) {
  RecordWriter in(2);
  in.U16(0, hardwareType);
  return TextRequest(device, "GetDriverName", kFnGetDriverName, in, 40, JcanFormat("hardwareType=%u", hardwareType),
                     "name", name);
}

uint32_t TJcanDrv::Msg2Text(JCANDevice device, const can_msg_t& msgBuff, std::string& text) {
  Request request(device, "Msg2Text");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  // Only the name is logged at entry, and no path writes a Leave line for this operation.
  request.EnterNameOnly();
  RecordWriter in(14);
  PutMessage(in, 0, msgBuff);
  result = request.SendForStatus(kFnMsg2Text, in, 84);
  // text is changed only on success.
  if (result == kOk) text = FieldText(request.Reply() + 4, 80);
  return result;
}

uint32_t TJcanDrv::GetDiagnostic(JCANDevice device, std::string& text) {
  return TextRequest(device, "GetDiagnostic", kFnGetDiagnostic, RecordWriter(4), 2056, {}, "text", text);
}

uint32_t TJcanDrv::GetSystemTime(JCANDevice device, can_time_t& timeBuff) {
  Request request(device, "GetSystemTime");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter({});
  result = request.SendForStatus(kFnGetSystemTime, RecordWriter(4), 12);
  if (result != kOk) return request.Leave(result);
  // The time stamp is copied raw from byte 4 of the 12-byte reply.
  std::memcpy(&timeBuff, request.Reply() + 4, sizeof timeBuff);
  return request.Leave(result, JcanFormat("time=%u.%.3u oflow=%u", timeBuff.millis, timeBuff.micros, timeBuff.oflow));
}

uint32_t TJcanDrv::GetSystemTime(JCANDevice device, uint64_t& time) {
  Request request(device, "GetSystemTimeMicros");
  uint32_t result = request.Begin();
  if (result != kOk) return result;
  request.Enter({});
  result = request.SendForStatus(kFnGetSystemTimeMicros, RecordWriter(4), 12);
  if (result != kOk) return request.Leave(result);
  // The microsecond counter is the little-endian 64-bit value at byte 4.
  time = GetU64(request.Reply() + 4);
  return request.Leave(result, JcanFormat("time=%llu", static_cast<unsigned long long>(time)));
}

uint32_t TJcanDrv::VersionInfo(JCANDevice device, std::string& versionText) {
  return TextRequest(device, "VersionInfo", kFnVersionInfo, RecordWriter(4), 264, {}, "version", versionText);
}

uint32_t TJcanDrv::VersionInfo(JCANDevice device, char* lpszTextBuff, uint32_t textBytes) {
  if (!lpszTextBuff || textBytes == 0) return kIllParamVal;
  std::string text;
  const uint32_t result = VersionInfo(device, text);
  if (result != kOk) return result;
  const size_t n = std::min<size_t>(text.size(), textBytes - 1);
  std::memcpy(lpszTextBuff, text.data(), n);
  lpszTextBuff[n] = 0;
  return result;
}

uint32_t TJcanDrv::GetVersionInfo(JCANDevice device, std::string& versionText) {
  // Reads the driver's version text as a class-1 parameter record, not through the VersionInfo
  // request.
  return GetParam(device, jcan_class::kDriver, 0, kParamDriverVersionText, versionText);
}

uint32_t TJcanDrv::GetAvailableHardware(JCANDevice deviceFilter, std::span<can_available_hardware_t> hardwareBuff,
                                        uint32_t& hardwareCount) {
  // An empty output span is rejected before the mutex is taken.
  if (hardwareBuff.empty()) return kIllParamVal;
  Request request(deviceFilter, "GetAvailableHardware");
  // The local form takes the mutex but opens no family, since the filter may be jcan_unknown. Each
  // family is reached through the parameter calls below, which open it themselves.
  uint32_t result = request.Begin(true);
  if (result != kOk) return result;
  request.Enter(JcanFormat("deviceFilter=%u", deviceFilter));
  // The result becomes kOk once any family answers, so a present family with no hardware still
  // succeeds. With none answering it stays kNoDriver.
  result = kNoDriver;
  size_t count = 0;
  // jcan_unknown scans families 1 to kJcanDeviceCount - 1; any other filter scans only that
  // family.
  const int first = deviceFilter == jcan_unknown ? 1 : static_cast<int>(deviceFilter);
  const int last = deviceFilter == jcan_unknown ? kJcanDeviceCount - 1 : static_cast<int>(deviceFilter);
  for (int i = first; i <= last && count < hardwareBuff.size(); ++i) {
    const auto family = static_cast<JCANDevice>(i);
    char driverName[20];
    // A family whose driver parameter 3 cannot be read is skipped as absent.
    if (GetDriverParam(family, 3, driverName, sizeof driverName) != kOk) continue;
    result = kOk;
    uint32_t dense = 0;
    uint32_t highest = kDefaultMaxHandle;
    // Failed reads fall back: not dense, and the default highest handle of 127.
    if (GetParam(family, jcan_class::kDriver, 0, kParamDenseHardware, dense) != kOk) dense = 0;
    if (GetParam(family, jcan_class::kDriver, 0, kParamMaxHardware, highest) != kOk) highest = kDefaultMaxHandle;
    // Hardware handles are one byte: a larger answer cannot name more hardware.
    highest = std::min<uint32_t>(highest, 255);
    // Dense numbering probes exactly up to highest. Otherwise at least 16 handles are probed:
    // highest 8 probes 1 to 16, highest 40 probes 1 to 40.
    const uint32_t probeTo = dense ? highest : std::max<uint32_t>(16, highest);
    for (uint32_t hw = 1; hw <= probeTo && count < hardwareBuff.size(); ++hw) {
      char name[33];
      uint32_t type = 0;
      uint32_t channel = 0;
      const auto handle = static_cast<uint8_t>(hw);
      // A handle is listed only when its name, type and channel all read. Gaps in non-dense
      // numbering are simply skipped.
      if (GetHwParam(family, handle, 3, name, sizeof name) != kOk || GetHwParam(family, handle, 2, &type, 4) != kOk ||
          GetHwParam(family, handle, 35, &channel, 4) != kOk) {
        continue;
      }
      can_available_hardware_t& entry = hardwareBuff[count++];
      entry = {};
      entry.device = family;
      entry.hw = handle;
      std::memcpy(entry.name, name, sizeof entry.name);
      // The name is cut to the entry's field and always ends in zero.
      entry.name[sizeof entry.name - 1] = 0;
      entry.type = type;
      // The driver's channel counts from 0; the entry's counts from 1.
      entry.channel = channel + 1;
    }
  }
  hardwareCount = static_cast<uint32_t>(count);
  return request.Leave(result, JcanFormat("hardwareCount=%u", hardwareCount));
}

bool TJcanDrv::GetDriverVersion(JCANDevice device, uint32_t& nMajor, uint32_t& nMinor, uint32_t& nRevision) {
  can_param_version_t version{};
  // On failure false is returned and the outputs are untouched.
  if (GetParam(device, jcan_class::kDriver, 0, kParamDriverVersion, version) != kOk) return false;
  nMajor = version.major;
  nMinor = version.minor;
  nRevision = version.revision;
  return true;
}

// ---- legacy parameters ----

uint32_t TJcanDrv::GetDriverParam(JCANDevice device, uint16_t param, void* pBuff, uint32_t buffLen) {
  RecordWriter in(8);
  // The driver form has no handle: bytes 0 to 3 stay zero and the parameter sits at 4.
  in.U16(4, param);
  return GetLegacyParam(device, "GetDriverParam", kFnGetDriverParam, in, param, pBuff, buffLen,
                        JcanFormat("param=%u, buffLen=%u", param, buffLen));
}

uint32_t TJcanDrv::SetDriverParam(JCANDevice device, uint16_t param, uint32_t value) {
  RecordWriter in(kParamReplyBytes);
  // Same layout as the read, with the value from byte 8 in the 268-byte record.
  in.U16(4, param).U32(kParamValueOffset, value);
  return StatusRequest(device, "SetDriverParam", kFnSetDriverParam, in, JcanFormat("param=%u, value=%u", param, value));
}

uint32_t TJcanDrv::SetDriverParam(JCANDevice device, uint16_t param, const char* value) {
  if (!value) return kIllParamVal;
  RecordWriter in(kParamReplyBytes);
  in.U16(4, param).Text(kParamValueOffset, kParamTextBytes, value);
  return StatusRequest(device, "SetDriverParam", kFnSetDriverParam, in,
                       JcanFormat("param=%u, value=\"%s\"", param, value));
}

uint32_t TJcanDrv::GetHwParam(JCANDevice device, uint8_t hw, uint16_t param, void* pBuff, uint32_t buffLen) {
  return GetHandleParam(device, "GetHwParam", kFnGetHwParam, "hw", hw, param, pBuff, buffLen);
}

uint32_t TJcanDrv::SetHwParam(JCANDevice device, uint8_t hw, uint16_t param, uint32_t value) {
  return SetLegacyNumber(device, "SetHwParam", kFnSetHwParam, "hw", hw, param, value);
}

uint32_t TJcanDrv::SetHwParam(JCANDevice device, uint8_t hw, uint16_t param, const char* value) {
  return SetLegacyText(device, "SetHwParam", kFnSetHwParam, "hw", hw, param, value);
}

uint32_t TJcanDrv::SetHwParam(JCANDevice device, uint8_t hw, uint16_t param, const void* data, uint32_t dataBytes) {
  // Binary data must fit in the 260-byte value area.
  if (!data || dataBytes > kParamTextBytes) return kIllParamVal;
  RecordWriter in = SetParamRecord(hw, param);
  in.Bytes(kParamValueOffset, data, dataBytes);
  return StatusRequest(device, "SetHwParam", kFnSetHwParam, in, JcanFormat("hw=%u, param=%u", hw, param));
}

uint32_t TJcanDrv::GetNetParam(JCANDevice device, uint8_t net, uint16_t param, void* pBuff, uint32_t buffLen) {
  return GetHandleParam(device, "GetNetParam", kFnGetNetParam, "net", net, param, pBuff, buffLen);
}

uint32_t TJcanDrv::SetNetParam(JCANDevice device, uint8_t net, uint16_t param, uint32_t value) {
  return SetLegacyNumber(device, "SetNetParam", kFnSetNetParam, "net", net, param, value);
}

uint32_t TJcanDrv::SetNetParam(JCANDevice device, uint8_t net, uint16_t param, const char* value) {
  return SetLegacyText(device, "SetNetParam", kFnSetNetParam, "net", net, param, value);
}

uint32_t TJcanDrv::GetClientParam(JCANDevice device, uint8_t client, uint16_t param, void* pBuff, uint32_t buffLen) {
  return GetHandleParam(device, "GetClientParam", kFnGetClientParam, "client", client, param, pBuff, buffLen);
}

uint32_t TJcanDrv::SetClientParam(JCANDevice device, uint8_t client, uint16_t param, uint32_t value) {
  return SetLegacyNumber(device, "SetClientParam", kFnSetClientParam, "client", client, param, value);
}

uint32_t TJcanDrv::SetClientParam(JCANDevice device, uint8_t client, uint16_t param, const char* value) {
  return SetLegacyText(device, "SetClientParam", kFnSetClientParam, "client", client, param, value);
}

// ---- parameter records ----

namespace {

// Class-5 records: the layer's own settings, answered without a request.
uint32_t LocalParam(can_param_base_t& param, bool set, JcanLog& log) {
  // The record is read only within its stated size, capped at 268 bytes. Only three types are
  // answered; any other is kIllParamVal.
  auto* bytes = reinterpret_cast<uint8_t*>(&param);
  const uint32_t size = std::min<uint32_t>(param.size, kParamReplyBytes);
  switch (param.type) {
    case kParamLogLevel: {
      // The record must be large enough for a 32-bit value. Levels above 3 are refused on set.
      if (size < sizeof(can_param_uint32_t)) return kIllParamVal;
      auto& record = static_cast<can_param_uint32_t&>(param);
      if (!set) {
        record.value = log.Level();
        return kOk;
      }
      if (record.value > 3) return kIllParamVal;
      log.SetLevel(Sys(), record.value);
      return kOk;
    }
    case kParamLogDirectory: {
      // The record must have room past its header. The value area is its size minus the header.
      if (size <= kRecordValueOffset) return kIllParamVal;
      const uint32_t capacity = size - kRecordValueOffset;
      if (set) {
        const std::string utf8 = FieldText(bytes + kRecordValueOffset, capacity);
        std::wstring directory = Utf8ToWide(utf8);
        // The path is measured in UTF-16 units after conversion; more than 260 is refused.
        if (directory.size() > 260) return kIllParamVal;
        log.SetDirectory(Sys(), directory);
        return kOk;
      }
      const std::string utf8 = WideToUtf8(log.Directory());
      // An empty directory, or a UTF-8 path that does not fit with its terminator, gives kUnknown
      // after a debug message.
      if (log.Directory().empty() || utf8.size() + 1 > capacity) {
        Sys().DebugOutput("JcanDrv - Cannot convert UTF-16 Debug Log path to UTF-8 string, error = 122\n");
        return kUnknown;
      }
      std::memcpy(bytes + kRecordValueOffset, utf8.c_str(), utf8.size() + 1);
      return kOk;
    }
    case kParamDriverVersion:
      // A version read answers kOk without filling the record, provided it is large enough;
      // setting it is refused.
      return !set && size >= sizeof(can_param_version_t) ? kOk : kIllParamVal;
    default:
      return kIllParamVal;
  }
}

uint32_t ParamRequest(JCANDevice device, can_param_base_t& param, bool set) {
  // Records shorter than the base header are refused before the mutex is taken.
  if (param.size < sizeof(can_param_base_t)) return kIllParamVal;
  // Class access-layer records with handle 0 are answered in-process. No family is opened, so log
  // settings work without any driver.
  const bool local = param.objclass == jcan_class::kAccessLayer && param.objhandle == 0;
  Request request(device, set ? "SetParam" : "GetParam");
  uint32_t result = request.Begin(local);
  if (result != kOk) return result;
  request.Enter(JcanFormat("size=%u, type=%u", param.size, param.type));
  if (local) return request.Leave(LocalParam(param, set, Request::Log()));
  // Anything else goes to the family as a raw record exchange, which overwrites the record with
  // the reply.
  return request.Leave(request.Exchange(set ? kFnSetParam : kFnGetParam, &param, param.size));
}

}  // namespace

uint32_t TJcanDrv::GetParam(JCANDevice device, can_param_base_t& param) { return ParamRequest(device, param, false); }

uint32_t TJcanDrv::SetParam(JCANDevice device, can_param_base_t& param) { return ParamRequest(device, param, true); }

uint32_t TJcanDrv::GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                            uint32_t& value) {
  return GetTyped<can_param_uint32_t>(device, objClass, objHandle, type,
                                      [&](const can_param_uint32_t& r) { value = r.value; });
}

uint32_t TJcanDrv::GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                            uint64_t& value) {
  return GetTyped<can_param_uint64_t>(device, objClass, objHandle, type,
                                      [&](const can_param_uint64_t& r) { value = r.value; });
}

uint32_t TJcanDrv::GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                            std::string& value) {
  return GetTyped<can_param_string255_t>(device, objClass, objHandle, type, [&](const can_param_string255_t& r) {
    // The value field may lack a terminator, so FieldText bounds the text to the field.
    value = FieldText(reinterpret_cast<const uint8_t*>(r.value), sizeof r.value);
  });
}

uint32_t TJcanDrv::GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                            std::wstring& value) {
  std::string text;
  const uint32_t result = GetParam(device, objClass, objHandle, type, text);
  if (result == kOk) value = Utf8ToWide(text);
  return result;
}

uint32_t TJcanDrv::GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                            std::array<uint8_t, 256>& value) {
  return GetTyped<can_param_string255_t>(device, objClass, objHandle, type, [&](const can_param_string255_t& r) {
    // All 256 bytes are copied raw, terminator or not.
    std::memcpy(value.data(), r.value, value.size());
  });
}

uint32_t TJcanDrv::GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                            can_param_version_t& value) {
  return GetTyped<can_param_version_t>(device, objClass, objHandle, type, [&](const can_param_version_t& r) {
    value = r;
    // The size is reset so the copy is a well-formed record whatever size the driver wrote back.
    value.size = sizeof(can_param_version_t);
  });
}

uint32_t TJcanDrv::GetParam(JCANDevice device, uint32_t objClass, uint32_t objHandle, uint16_t type,
                            can_param_filter_t& value) {
  return GetTyped<can_param_filter_t>(device, objClass, objHandle, type,
                                      [&](const can_param_filter_t& r) { value = r; });
}

// ---- smaller computations ----

void TJcanDrv::BitrateToBitsPerSecond(const can_bitrate_t& bitrate, uint32_t& nominalBps, uint32_t& dataBps) {
  nominalBps = bitrate.nominal.bitsPerSecond;
  // The data-phase rate applies only with the flexible-data flag; otherwise it equals the nominal
  // rate.
  dataBps = (bitrate.flags & kBitrateFlexibleData) ? bitrate.data.bitsPerSecond : nominalBps;
}

std::string TJcanDrv::MessageText(const can_msg_t& msg) {
  const unsigned length = std::min<unsigned>(msg.Len, sizeof msg.Data);
  // Bit 2 of MsgType selects an 8-digit extended ID over a 3-digit standard one. Len is printed as
  // given, but only data bytes that exist in Data are listed. Standard ID 0x123 with Len 2 and
  // data 01 02 gives "123 2 01 02".
  std::string text = (msg.MsgType & 2) ? JcanFormat("%.8X %u", msg.ID, msg.Len) : JcanFormat("%.3X %u", msg.ID, msg.Len);
  for (unsigned i = 0; i < length; ++i) text += JcanFormat(" %.2X", msg.Data[i]);
  return text;
}

uint32_t TJcanDrv::GetNetClientCount(JCANDevice device, uint8_t net) {
  uint8_t table[128] = {};
  if (GetNetParam(device, net, 20, table, sizeof table) != kOk) return 0;
  // Slots 1 to 127 of net parameter 20's table are counted, skipping slot 0. A failed read gives
  // 0.
  return static_cast<uint32_t>(std::count_if(table + 1, table + 128, [](uint8_t slot) { return slot != 0; }));
}

uint8_t TJcanDrv::FindNetHandle(JCANDevice device, const char* netName) {
  if (!netName) return 0;
  const std::wstring wanted = Utf8ToWide(netName);
  // Nets 1 to 127 are searched by their name parameter, and the first match wins. A null name or
  // no match gives 0.
  for (uint32_t net = 1; net <= kDefaultMaxHandle; ++net) {
    std::string name;
    if (GetParam(device, jcan_class::kNet, net, 3, name) == kOk && SameText(Utf8ToWide(name), wanted)) {
      return static_cast<uint8_t>(net);
    }
  }
  return 0;
}

// The flags are set only by OpenFamily, so a family not yet opened reports false.
bool TJcanDrv::DeviceSupportsCanovi4(JCANDevice device) { return ValidFamily(device) && State().canovi4[device]; }

bool TJcanDrv::DeviceSupportsBusPassiveError(JCANDevice device) {
  return ValidFamily(device) && State().busPassive[device];
}

namespace {

uint32_t MaxHandle(JCANDevice device, uint16_t type) {
  uint32_t value = 0;
  // Without the newer interface, or when the read fails, the limit is the default 127. Otherwise
  // only the low byte of the answer is used.
  if (!TJcanDrv::DeviceSupportsCanovi4(device) ||
      TJcanDrv::GetParam(device, jcan_class::kDriver, 0, type, value) != kOk) {
    return kDefaultMaxHandle;
  }
  return value & 0xFF;
}

}  // namespace

uint32_t TJcanDrv::MaxHardwareHandle(JCANDevice device) { return MaxHandle(device, kParamMaxHardware); }
uint32_t TJcanDrv::MaxNetHandle(JCANDevice device) { return MaxHandle(device, kParamMaxNet); }
uint32_t TJcanDrv::MaxClientHandle(JCANDevice device) { return MaxHandle(device, kParamMaxClient); }

// Closes all families and ends the log; the next request opens its family again.
void TJcanDrv::Finalize() { State().CloseEverything(); }

void TJcanDrv::UseSystem(JcanSystem* system) {
  DrvState& state = State();
  // Handles are closed through the old system before it is replaced, because they belong to it.
  // The log then starts fresh, and a null system restores the default.
  state.CloseEverything();
  state.log = JcanLog();
  state.system = system ? system : &DefaultJcanSystem();
}

}  // namespace nalo
