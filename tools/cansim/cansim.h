/* CAN interface simulator: answers the device I/O requests of the CAN drivers from a
 * configuration block. The same code runs inside the simulator kernel driver and, for
 * the portable tests, in-process behind the access layer's device-I/O seam.
 *
 * Freestanding C: no C library, so the kernel driver can link it with -nostdlib. */
#ifndef NALO_CANSIM_H
#define NALO_CANSIM_H

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char cansim_u8;
typedef unsigned short cansim_u16;
typedef unsigned int cansim_u32;
typedef int cansim_status; /* NT status of the completed request */

#define CANSIM_MAGIC 0x4D534E43u /* "CNSM" */
#define CANSIM_FAMILIES 10       /* JCANDevice ordinals 0..9 */
#define CANSIM_MAX_HW 32

/* Faults a family can be told to show (cansim_family.fault). */
enum {
  CANSIM_FAULT_NONE = 0,
  CANSIM_FAULT_STATUS = 1,       /* reply status = fault_value (error bits or an NT status) */
  CANSIM_FAULT_ZERO_BYTES = 2,   /* the request succeeds with a reply of 0 bytes */
  CANSIM_FAULT_UNTERMINATED = 3, /* texts fill their whole field without a terminating zero */
  CANSIM_FAULT_IRP_STATUS = 4,   /* the request itself fails with NT status fault_value */
  CANSIM_FAULT_OVERLONG = 5      /* the reply claims more bytes than the output buffer holds */
};

#pragma pack(push, 1)
typedef struct cansim_hw {
  cansim_u8 family; /* JCANDevice ordinal */
  cansim_u8 handle; /* hardware handle, 1..127 */
  cansim_u8 reserved[2];
  cansim_u32 driver_no;     /* hardware parameter 2 */
  cansim_u32 channel;       /* hardware parameter 35, counted from 0 */
  cansim_u32 channel_count; /* hardware parameter 129; 0 = not answered */
  cansim_u32 device_id;     /* parameter 50 */
  cansim_u32 serial;        /* parameter 51 */
  cansim_u32 firmware[3];   /* parameters 59, 60, 100 and version record 201 */
  cansim_u32 hw_type;       /* class-2 parameter 104 */
  char name[33];            /* parameter 3 */
  char part_no[33];         /* parameter 130; empty = not answered */
  char location[64];        /* parameter 57; empty = not answered */
  char hardware_id[128];    /* class-2 parameter 141 */
} cansim_hw;

typedef struct cansim_family {
  cansim_u8 present;  /* 0: the device object cannot be opened */
  cansim_u8 canovi4;  /* answers parameter records (GetParam/SetParam) */
  cansim_u8 reserved[2];
  cansim_u32 version[4];       /* driver version major, minor, revision, build */
  cansim_u32 handshake_status; /* status of the opening handshake's reply; 0 passes */
  cansim_u32 fault;            /* CANSIM_FAULT_* for hardware, net and parameter requests */
  cansim_u32 fault_value;
  cansim_u32 fault_param; /* the fault hits only this parameter number; 0 = every one */
  char driver_name[32];
} cansim_family;

typedef struct cansim_config {
  cansim_u32 magic;
  cansim_u32 size; /* sizeof(cansim_config) */
  cansim_family families[CANSIM_FAMILIES];
  cansim_u32 hw_count;
  cansim_hw hw[CANSIM_MAX_HW];
} cansim_config;
#pragma pack(pop)

/* Answers one device I/O control request to the device object of family. in and out may be
 * the same buffer (buffered transfer): the input is read completely before out is written.
 * *information receives the number of reply bytes. Returns the NT status of the request. */
cansim_status cansim_answer(const cansim_config* config, unsigned family, cansim_u32 code,
                            const void* in, cansim_u32 in_bytes, void* out, cansim_u32 out_bytes,
                            cansim_u32* information);

/* Whether the device object of family may be opened under config. */
int cansim_family_present(const cansim_config* config, unsigned family);

/* The device-object names, indexed by family ordinal ("" for ordinal 0). */
extern const char* const cansim_device_names[CANSIM_FAMILIES];

#define CANSIM_STATUS_SUCCESS ((cansim_status)0)
#define CANSIM_STATUS_INVALID_DEVICE_REQUEST ((cansim_status)0xC0000010)
#define CANSIM_STATUS_BUFFER_TOO_SMALL ((cansim_status)0xC0000023)
#define CANSIM_STATUS_INVALID_PARAMETER ((cansim_status)0xC000000D)

#ifdef __cplusplus
}
#endif

#endif
