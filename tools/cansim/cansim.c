/* CAN interface simulator: the request records of the CAN drivers and their answers. */
#include "cansim.h"

/* Indexed by family ordinal. Entry 0 is empty because cansim_family_present never accepts ordinal
   0, and the driver builds its device and link names only from entries 1..9. */
const char* const cansim_device_names[CANSIM_FAMILIES] = {
    "", "nalocan", "jcan_isa", "jcan_dng", "jcan_pci", "jcan_usb", "jcan_pccard", "jcan_virtual", "jcan_lan", "jcan_ext"};

/* Function numbers carried in bits 2..13 of the control code. cansim_answer extracts them as (code
   >> 2) & 0xFFF, so code 0x2204E4 gives 0x139 (kFnGetNetParam). */
enum {
  kFnGetDriverName = 0x129,
  kFnGetSystemTime = 0x12D,
  kFnRegisterClient = 0x11F,
  kFnRemoveClient = 0x123,
  kFnGetHwParam = 0x137,
  kFnGetNetParam = 0x139,
  kFnGetClientParam = 0x13B,
  kFnGetDriverParam = 0x13E,
  kFnVersionInfo = 0x163,
  kFnSetParam = 0x164,
  kFnGetParam = 0x165
};

/* A legacy reply is always 268 bytes, with its text field starting at 8 (260 bytes of room). A
   parameter record is at most 268 bytes, with its value from offset 12 (256 bytes of room). */
enum { kLegacyReplyBytes = 268, kLegacyTextOffset = 8, kRecordBytes = 268, kRecordValueOffset = 12 };
/* These codes travel inside the reply's status word, while the request itself still completes with
   success. */
enum { kErrIllHw = 0x1400, kErrIllNet = 0x1800, kErrIllClient = 0x1C00, kErrIllParamType = 0x4000 };
/* Record type written into a GetParam error record in place of the requested type. */
enum { kErrorRecordType = 4094 };

/* Clears byte by byte through a volatile pointer so each store stays as written; the code links
   without a C library, so there is no memset to call. */
static void zero(void* p, cansim_u32 n) {
  volatile cansim_u8* b = (volatile cansim_u8*)p;
  while (n--) *b++ = 0;
}

/* Little-endian readers built from single bytes, so they work at any alignment in the packed
   configuration and on any host byte order. Bytes 01 02 03 04 read as 0x04030201. */
static cansim_u32 get_u16(const cansim_u8* p) { return (cansim_u32)p[0] | ((cansim_u32)p[1] << 8); }
static cansim_u32 get_u32(const cansim_u8* p) { return get_u16(p) | (get_u16(p + 2) << 16); }
/* Writes the low byte first; put_u32 writes the low half first, mirroring get_u32. */
static void put_u16(cansim_u8* p, cansim_u32 v) {
  p[0] = (cansim_u8)v;
  p[1] = (cansim_u8)(v >> 8);
}
static void put_u32(cansim_u8* p, cansim_u32 v) {
  put_u16(p, v & 0xFFFF);
  put_u16(p + 2, v >> 16);
}

/* Copies text into a field of capacity bytes, zero-terminated unless unterminated is set, in
 * which case the field is filled completely (the text repeated). */
static void put_text(cansim_u8* field, cansim_u32 capacity, const char* text, int unterminated) {
  /* n counts at most capacity-1 characters, so the terminator always fits and a longer text is
     cut: a 40-character name in a 36-byte field keeps 35 characters plus the zero. Every caller
     passes a capacity of at least 36. */
  cansim_u32 i = 0, n = 0;
  while (n < capacity - 1 && text[n]) ++n;
  if (unterminated) {
    /* Repeats the text cyclically over the whole field, so "AB" in a 5-byte field gives ABABA. An
       empty text fills with 'X' so the field still holds no zero byte. */
    for (i = 0; i < capacity; ++i) field[i] = (cansim_u8)(n ? text[i % n] : 'X');
    return;
  }
  for (i = 0; i < n; ++i) field[i] = (cansim_u8)text[i];
  field[n] = 0;
}

/* An empty field is how the configuration marks an optional text parameter (location, part_no) as
   not answered. */
static int text_empty(const char* text) { return text[0] == 0; }

static void number_text(char* buffer, const void* numbers, int count) {
  int i, pos = 0;
  for (i = 0; i < count; ++i) {
    char digits[12];
    int d = 0;
    cansim_u32 v = get_u32((const cansim_u8*)numbers + 4 * i);
    /* do/while so that the value 0 still yields the single digit "0". */
    do {
      digits[d++] = (char)('0' + v % 10);
      v /= 10;
    } while (v);
    if (i) buffer[pos++] = '.';
    while (d) buffer[pos++] = digits[--d];
  }
  buffer[pos] = 0;
}

/* Linear search, where the first match wins on duplicates. hw_count is clamped to CANSIM_MAX_HW,
   so an oversized count in the configuration never reads past the 32 entries. Handle 0 never
   matches, so a zero handle always yields null. */
static const cansim_hw* find_hw(const cansim_config* config, unsigned family, cansim_u32 handle) {
  cansim_u32 i, count = config->hw_count < CANSIM_MAX_HW ? config->hw_count : CANSIM_MAX_HW;
  for (i = 0; i < count; ++i) {
    if (config->hw[i].family == family && config->hw[i].handle == handle && handle != 0) return &config->hw[i];
  }
  return 0;
}

/* Rejects a null configuration, a wrong magic, or a size different from this build's struct, so a
   configuration with another layout counts as absent. Ordinal 0 and ordinals of CANSIM_FAMILIES or
   more are never present. */
int cansim_family_present(const cansim_config* config, unsigned family) {
  if (!config || config->magic != CANSIM_MAGIC || config->size != sizeof(cansim_config)) return 0;
  return family > 0 && family < CANSIM_FAMILIES && config->families[family].present;
}

/* The answer of one parameter: a number, a text or nothing (status). */
typedef struct answer {
  int is_text;
  cansim_u32 number;
  const char* text;
  /* Nonzero means an error code for the reply. A legacy reply still writes the number or text
     alongside it; a parameter record replaces the whole answer with an error record. */
  cansim_u32 status;
} answer;

/* Maps legacy hardware parameter numbers to fields of hw. An unknown handle (null hw) answers
   kErrIllHw and an unknown number answers kErrIllParamType. Parameters 57, 129 and 130 also answer
   kErrIllParamType when the configured value is empty or zero. */
static answer hw_param(const cansim_hw* hw, cansim_u32 param, char* scratch) {
  answer a = {0, 0, 0, 0};
  if (!hw) {
    a.status = kErrIllHw;
    return a;
  }
  switch (param) {
    case 2: a.number = hw->driver_no; break;
    case 3: a.is_text = 1; a.text = hw->name; break;
    case 35: a.number = hw->channel; break;
    case 50: a.number = hw->device_id; break;
    case 51: a.number = hw->serial; break;
    case 59: a.number = hw->firmware[0]; break;
    case 60: a.number = hw->firmware[1]; break;
    case 100: a.number = hw->firmware[2]; break;
    case 57:
      a.is_text = 1;
      a.text = hw->location;
      if (text_empty(hw->location)) a.status = kErrIllParamType;
      break;
    case 129:
      a.number = hw->channel_count;
      if (!hw->channel_count) a.status = kErrIllParamType;
      break;
    case 130:
      a.is_text = 1;
      a.text = hw->part_no;
      if (text_empty(hw->part_no)) a.status = kErrIllParamType;
      break;
    default: a.status = kErrIllParamType; break;
  }
  (void)scratch;
  return a;
}

/* Parameter 97 is the handshake: a fixed text plus the family's configured handshake_status.
   Parameter 209 formats the version into scratch, so a.text points into the caller's buffer, which
   must outlive the answer. */
static answer driver_param(const cansim_family* f, cansim_u32 param, char* scratch) {
  answer a = {0, 0, 0, 0};
  switch (param) {
    case 97: a.is_text = 1; a.text = "CANOVI"; a.status = f->handshake_status; break;
    case 3: a.is_text = 1; a.text = f->driver_name; break;
    /* param - 122 maps 122..125 to version indices 0..3. */
    case 122: case 123: case 124: case 125: a.number = f->version[param - 122]; break;
    case 209: number_text(scratch, f->version, 4); a.is_text = 1; a.text = scratch; break;
    default: a.status = kErrIllParamType; break;
  }
  return a;
}

/* With fault_param set, only that parameter number is hit, on any object. With fault_param 0, only
   hardware requests are hit. Driver, net and client requests therefore need an explicit
   fault_param to be faulted. */
static int fault_hits(const cansim_family* f, cansim_u32 param, int is_hardware) {
  if (f->fault == CANSIM_FAULT_NONE) return 0;
  return f->fault_param ? f->fault_param == param : is_hardware;
}

/* A legacy parameter reply: status at 0, number at 4, text from 8. */
static cansim_status legacy_reply(const cansim_family* f, answer a, cansim_u32 param, int is_hardware, cansim_u8* out,
                                  cansim_u32 out_bytes, cansim_u32* information) {
  /* The size check precedes every fault, so even a faulted request fails with BUFFER_TOO_SMALL
     when out is shorter than 268 bytes. */
  int hit = fault_hits(f, param, is_hardware);
  if (out_bytes < kLegacyReplyBytes) return CANSIM_STATUS_BUFFER_TOO_SMALL;
  /* The IRP_STATUS fault fails the whole request before out is touched, leaving *information at
     the 0 set by cansim_answer. */
  if (hit && f->fault == CANSIM_FAULT_IRP_STATUS) return (cansim_status)f->fault_value;
  /* The answer was computed from the input before this call, so clearing out is harmless when in
     and out share one buffer. */
  zero(out, kLegacyReplyBytes);
  /* The STATUS fault replaces only the status word; the number or text below is still written. */
  put_u32(out, hit && f->fault == CANSIM_FAULT_STATUS ? f->fault_value : a.status);
  if (a.is_text) {
    put_text(out + kLegacyTextOffset, kLegacyReplyBytes - kLegacyTextOffset, a.text,
             hit && f->fault == CANSIM_FAULT_UNTERMINATED);
  } else {
    put_u32(out + 4, a.number);
  }
  *information = kLegacyReplyBytes;
  /* ZERO_BYTES claims an empty reply; OVERLONG claims 64 bytes beyond the output buffer, so 300
     becomes 364. The driver clamps this before completing the request. */
  if (hit && f->fault == CANSIM_FAULT_ZERO_BYTES) *information = 0;
  if (hit && f->fault == CANSIM_FAULT_OVERLONG) *information = out_bytes + 64;
  return CANSIM_STATUS_SUCCESS;
}

/* numbers may sit unaligned in the packed configuration: read byte-wise. */
static void put_version(cansim_u8* record, const void* numbers, int count) {
  int i;
  /* Writes count numbers at offsets 12, 16, 20 and 24 of the record. */
  for (i = 0; i < count; ++i) put_u32(record + kRecordValueOffset + 4 * i, get_u32((const cansim_u8*)numbers + 4 * i));
}

/* GetParam: the caller's record comes back with its value filled, or as an error record. */
static cansim_status param_reply(const cansim_config* config, unsigned family, const cansim_u8* in, cansim_u32 in_bytes,
                                 cansim_u8* out, cansim_u32 out_bytes, cansim_u32* information) {
  const cansim_family* f = &config->families[family];
  cansim_u8 record[kRecordBytes];
  cansim_u32 size, type, objclass, objhandle, i;
  char scratch[64];
  answer a = {0, 0, 0, 0};
  const cansim_hw* hw = 0;
  int hit;
  /* Only families flagged canovi4 answer records; the others reject GetParam and SetParam as an
     unknown request. */
  if (!f->canovi4) return CANSIM_STATUS_INVALID_DEVICE_REQUEST;
  /* Needs the 12-byte record header in the input and room for a full 268-byte record in out. */
  if (in_bytes < 12 || out_bytes < kRecordBytes) return CANSIM_STATUS_INVALID_PARAMETER;
  zero(record, sizeof record);
  /* Copies the input before out is written, because in and out may be the same buffer. Bytes past
     in_bytes stay zero. */
  for (i = 0; i < in_bytes && i < kRecordBytes; ++i) record[i] = in[i];
  /* Header: size u16 at 0, type u16 at 2, object class u32 at 4, object handle u32 at 8. The reply
     echoes only size bytes (clamped to 268), so size 16 with a text answer returns just the first
     4 text bytes. */
  size = get_u16(record);
  type = get_u16(record + 2);
  objclass = get_u32(record + 4);
  objhandle = get_u32(record + 8);
  if (size > kRecordBytes) size = kRecordBytes;
  /* Class 2 addresses hardware; its handle is looked up only among this family's entries. */
  if (objclass == 2) hw = find_hw(config, family, objhandle);
  /* Class 2 counts as hardware, so with fault_param 0 only hardware records are hit. */
  hit = fault_hits(f, type, objclass == 2);
  if (hit && f->fault == CANSIM_FAULT_IRP_STATUS) return (cansim_status)f->fault_value;

  if (objclass == 1) {
    switch (type) {
      case 143: case 144: case 145: a.number = 127; break;
      case 146: a.number = 0; break;
      /* Version records write their numbers straight into the record. The value write below skips
         types 200 and 201 so these numbers are not overwritten. */
      case 200: put_version(record, f->version, 4); break;
      case 209: a = driver_param(f, 209, scratch); break;
      default: a.status = kErrIllParamType; break;
    }
  } else if (objclass == 2) {
    if (!hw) {
      a.status = kErrIllHw;
    } else {
      switch (type) {
        case 50: a.number = hw->device_id; break;
        case 104: a.number = hw->hw_type; break;
        case 141: a.is_text = 1; a.text = hw->hardware_id; break;
        case 201: put_version(record, hw->firmware, 3); break;
        default: a.status = kErrIllParamType; break;
      }
    }
  } else {
    /* Class 3 answers kErrIllNet, class 4 kErrIllClient, and every other class kErrIllParamType. */
    a.status = objclass == 3 ? kErrIllNet : objclass == 4 ? kErrIllClient : kErrIllParamType;
  }
  /* Applied after the lookup, so a nonzero fault_value turns any answer, even a successful one,
     into an error record. */
  if (hit && f->fault == CANSIM_FAULT_STATUS) a.status = f->fault_value;

  zero(out, kRecordBytes);
  if (a.status) {
    /* Error record of 18 bytes: length 18, type 4094, class and handle echoed, requested type u16
       at 12, status u32 at 14. */
    put_u16(out, 18);
    put_u16(out + 2, kErrorRecordType);
    put_u32(out + 4, objclass);
    put_u32(out + 8, objhandle);
    put_u16(out + 12, type);
    put_u32(out + 14, a.status);
    *information = 18;
  } else {
    if (a.is_text) {
      put_text(record + kRecordValueOffset, kRecordBytes - kRecordValueOffset, a.text,
               hit && f->fault == CANSIM_FAULT_UNTERMINATED);
    } else if (type != 200 && type != 201) {
      put_u32(record + kRecordValueOffset, a.number);
    }
    /* Returns the caller's header and any further input bytes with the value laid over them from
       offset 12. */
    for (i = 0; i < size; ++i) out[i] = record[i];
    *information = size;
  }
  /* Byte-count faults apply to error records and value records alike. */
  if (hit && f->fault == CANSIM_FAULT_ZERO_BYTES) *information = 0;
  if (hit && f->fault == CANSIM_FAULT_OVERLONG) *information = out_bytes + 64;
  return CANSIM_STATUS_SUCCESS;
}

cansim_status cansim_answer(const cansim_config* config, unsigned family, cansim_u32 code, const void* in_void,
                            cansim_u32 in_bytes, void* out_void, cansim_u32 out_bytes, cansim_u32* information) {
  const cansim_u8* in = (const cansim_u8*)in_void;
  cansim_u8* out = (cansim_u8*)out_void;
  const cansim_family* f;
  cansim_u32 function, param;
  /* Backing store for the version text of driver parameter 209; it must live until the reply has
     been written. */
  char scratch[64];
  *information = 0;
  /* *information was zeroed just above, so this and every later failing return report no reply
     bytes. */
  if (!cansim_family_present(config, family)) return CANSIM_STATUS_INVALID_DEVICE_REQUEST;
  f = &config->families[family];
  /* Accepts only device type 0x22 (FILE_DEVICE_UNKNOWN, as the driver's devices are created) and
     method bits 0 (buffered). The access bits 14..15 are ignored. */
  if ((code >> 16) != 0x22 || (code & 3) != 0) return CANSIM_STATUS_INVALID_DEVICE_REQUEST;
  function = (code >> 2) & 0xFFF;

  switch (function) {
    case kFnGetDriverParam:
      if (in_bytes < 6) return CANSIM_STATUS_INVALID_PARAMETER;
      /* GetDriverParam input holds a 32-bit marker at 0 and the parameter number as u16 at 4. */
      param = get_u16(in + 4);
      /* Only the handshake's marker opens the driver's parameter interface. */
      if (param == 97 && get_u32(in) != 0x87654321u) return CANSIM_STATUS_INVALID_PARAMETER;
      return legacy_reply(f, driver_param(f, param, scratch), param, 0, out, out_bytes, information);
    case kFnGetHwParam:
      if (in_bytes < 4) return CANSIM_STATUS_INVALID_PARAMETER;
      /* GetHwParam input holds the handle in byte 0 and the parameter as u16 at 2. */
      param = get_u16(in + 2);
      return legacy_reply(f, hw_param(find_hw(config, family, in[0]), param, scratch), param, 1, out, out_bytes,
                          information);
    case kFnGetNetParam:
    /* Net and client parameters always carry an error in the status word while the request
       succeeds with a full 268-byte reply. Faults reach them only through fault_param. */
    case kFnGetClientParam: {
      answer a = {0, 0, 0, 0};
      if (in_bytes < 4) return CANSIM_STATUS_INVALID_PARAMETER;
      a.status = function == kFnGetNetParam ? kErrIllNet : kErrIllClient;
      return legacy_reply(f, a, get_u16(in + 2), 0, out, out_bytes, information);
    }
    case kFnGetParam:
    case kFnSetParam:
      /* SetParam takes the same path as GetParam; the const configuration is never changed. */
      return param_reply(config, family, in, in_bytes, out, out_bytes, information);
    case kFnVersionInfo: {
      /* The reply is 264 bytes with the dotted version text at offset 4; the first 4 bytes stay
         zero and no fault applies. */
      answer a = driver_param(f, 209, scratch);
      if (out_bytes < 264) return CANSIM_STATUS_BUFFER_TOO_SMALL;
      zero(out, 264);
      put_text(out + 4, 260, a.text, 0);
      *information = 264;
      return CANSIM_STATUS_SUCCESS;
    }
    case kFnGetDriverName:
      /* Input shorter than 2 bytes also reports BUFFER_TOO_SMALL. The name gets 36 bytes of room,
         so it is cut at 35 characters. */
      if (in_bytes < 2 || out_bytes < 40) return CANSIM_STATUS_BUFFER_TOO_SMALL;
      zero(out, 40);
      put_text(out + 4, 36, f->driver_name, 0);
      *information = 40;
      return CANSIM_STATUS_SUCCESS;
    case kFnGetSystemTime:
      /* Fixed values, so a test sees the same system time on every call. */
      if (out_bytes < 12) return CANSIM_STATUS_BUFFER_TOO_SMALL;
      zero(out, 12);
      put_u32(out + 4, 123456);
      put_u16(out + 8, 789);
      *information = 12;
      return CANSIM_STATUS_SUCCESS;
    case kFnRegisterClient:
      if (out_bytes < 8) return CANSIM_STATUS_BUFFER_TOO_SMALL;
      zero(out, 8);
      /* Every registration gets client number 1. */
      put_u32(out + 4, 1);
      *information = 8;
      return CANSIM_STATUS_SUCCESS;
    case kFnRemoveClient:
      if (out_bytes < 4) return CANSIM_STATUS_BUFFER_TOO_SMALL;
      zero(out, 4);
      /* Only client 1 (the first input byte) is removed with status 0. Any other input answers
         kErrIllClient in the reply while the request succeeds. */
      put_u32(out, in_bytes >= 1 && in[0] == 1 ? 0 : kErrIllClient);
      *information = 4;
      return CANSIM_STATUS_SUCCESS;
    default:
      return CANSIM_STATUS_INVALID_DEVICE_REQUEST;
  }
}
