/* CAN interface simulator as a kernel driver: one device object per driver family under
 * the families' real names (\\.\jcan_usb, ...), answering device I/O control requests with
 * buffered transfer from the configuration the test writes as the binary value "Config"
 * below the service key's "Parameters" subkey. The configuration is read again for every
 * request, so a test can change it while the driver runs. */
#include <ntddk.h>

#include "cansim.h"

/* Family ordinal of the device object, set once in DriverEntry and used by every dispatch routine
   to pick the configuration's family. */
typedef struct device_extension {
  unsigned family;
} device_extension;

/* Every pool block here is allocated and freed with this same tag. */
#define kPoolTag 0x4D69734Du /* "Csim" */

/* Points into g_parameters_path, so that buffer must stay static for the driver's lifetime. */
static UNICODE_STRING g_parameters_key;
static WCHAR g_parameters_path[512];

/* Reads the configuration into a pool block the caller frees, or returns NULL. */
static cansim_config* read_config(void) {
  OBJECT_ATTRIBUTES attributes;
  HANDLE key;
  UNICODE_STRING value_name;
  ULONG needed = 0;
  KEY_VALUE_PARTIAL_INFORMATION* info;
  cansim_config* config = NULL;
  /* Room for exactly one configuration. A larger value makes ZwQueryValueKey fail, and any type
     other than REG_BINARY or any other length yields NULL. */
  const ULONG info_bytes = sizeof(KEY_VALUE_PARTIAL_INFORMATION) + sizeof(cansim_config);

  InitializeObjectAttributes(&attributes, &g_parameters_key, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
  if (!NT_SUCCESS(ZwOpenKey(&key, KEY_READ, &attributes))) return NULL;
  RtlInitUnicodeString(&value_name, L"Config");
  info = (KEY_VALUE_PARTIAL_INFORMATION*)ExAllocatePoolWithTag(NonPagedPool, info_bytes, kPoolTag);
  if (info) {
    if (NT_SUCCESS(ZwQueryValueKey(key, &value_name, KeyValuePartialInformation, info, info_bytes, &needed)) &&
        info->Type == REG_BINARY && info->DataLength == sizeof(cansim_config)) {
      config = (cansim_config*)ExAllocatePoolWithTag(NonPagedPool, sizeof(cansim_config), kPoolTag);
      /* Copied into a block of exact size owned by the caller, so the query buffer can be freed
         here. */
      if (config) RtlCopyMemory(config, info->Data, sizeof(cansim_config));
    }
    ExFreePoolWithTag(info, kPoolTag);
  }
  ZwClose(key);
  return config;
}

static NTSTATUS complete(IRP* irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

/* An open succeeds only while the current configuration marks this family present. A missing or
   malformed configuration makes it fail with OBJECT_NAME_NOT_FOUND. */
static NTSTATUS NTAPI dispatch_create(DEVICE_OBJECT* device, IRP* irp) {
  device_extension* ext = (device_extension*)device->DeviceExtension;
  cansim_config* config = read_config();
  NTSTATUS status = cansim_family_present(config, ext->family) ? STATUS_SUCCESS : STATUS_OBJECT_NAME_NOT_FOUND;
  if (config) ExFreePoolWithTag(config, kPoolTag);
  return complete(irp, status, 0);
}

static NTSTATUS NTAPI dispatch_close(DEVICE_OBJECT* device, IRP* irp) {
  (void)device;
  return complete(irp, STATUS_SUCCESS, 0);
}

/* Reads the configuration afresh and frees it right after answering. Without a readable
   configuration the request fails with DEVICE_NOT_READY. */
static NTSTATUS NTAPI dispatch_control(DEVICE_OBJECT* device, IRP* irp) {
  device_extension* ext = (device_extension*)device->DeviceExtension;
  IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
  ULONG in_bytes = stack->Parameters.DeviceIoControl.InputBufferLength;
  ULONG out_bytes = stack->Parameters.DeviceIoControl.OutputBufferLength;
  ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
  cansim_u32 information = 0;
  NTSTATUS status;
  cansim_config* config = read_config();
  if (!config) return complete(irp, STATUS_DEVICE_NOT_READY, 0);
  /* The same SystemBuffer serves as input and output under DO_BUFFERED_IO; cansim_answer reads all
     input before writing. */
  status = cansim_answer(config, ext->family, code, irp->AssociatedIrp.SystemBuffer, in_bytes,
                         irp->AssociatedIrp.SystemBuffer, out_bytes, &information);
  ExFreePoolWithTag(config, kPoolTag);
  /* The I/O manager copies as many bytes as the driver reports: never more than the caller's
   * buffer holds. */
  if (information > out_bytes) information = out_bytes;
  /* A failing status always reports 0 bytes, whatever cansim_answer left in information. */
  return complete(irp, status, NT_SUCCESS(status) ? information : 0);
}

/* Copies the prefix, then widens the ASCII device name character by character. The longest result,
   "\Device\cansim_jcan_virtual", fits the callers' 64-WCHAR buffers. */
static void link_name(unsigned family, WCHAR* buffer, UNICODE_STRING* name, const WCHAR* prefix) {
  const char* device = cansim_device_names[family];
  unsigned i = 0, j = 0;
  while (prefix[i]) {
    buffer[i] = prefix[i];
    ++i;
  }
  while (device[j]) buffer[i++] = (WCHAR)device[j++];
  buffer[i] = 0;
  RtlInitUnicodeString(name, buffer);
}

/* Deletes the links of all families 1..9 whether or not they exist, so it also undoes a partial
   DriverEntry. Deleting each device removes it from the driver's list until the list is empty. */
static void NTAPI driver_unload(DRIVER_OBJECT* driver) {
  unsigned family;
  for (family = 1; family < CANSIM_FAMILIES; ++family) {
    WCHAR buffer[64];
    UNICODE_STRING link;
    link_name(family, buffer, &link, L"\\DosDevices\\");
    IoDeleteSymbolicLink(&link);
  }
  while (driver->DeviceObject) IoDeleteDevice(driver->DeviceObject);
}

NTSTATUS WINAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* registry_path) {
  unsigned family, i, n = registry_path->Length / sizeof(WCHAR);
  static const WCHAR kParameters[] = L"\\Parameters";
  /* The path, "\Parameters" and its terminator (12 WCHARs with it) must fit the 512-WCHAR buffer. */
  if (n + sizeof kParameters / sizeof(WCHAR) >= sizeof g_parameters_path / sizeof(WCHAR)) return STATUS_NAME_TOO_LONG;
  for (i = 0; i < n; ++i) g_parameters_path[i] = registry_path->Buffer[i];
  for (i = 0; kParameters[i]; ++i) g_parameters_path[n + i] = kParameters[i];
  g_parameters_path[n + i] = 0;
  RtlInitUnicodeString(&g_parameters_key, g_parameters_path);

  driver->MajorFunction[IRP_MJ_CREATE] = dispatch_create;
  driver->MajorFunction[IRP_MJ_CLOSE] = dispatch_close;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = dispatch_control;
  driver->DriverUnload = driver_unload;

  /* Devices exist for every family 1..9, even those the configuration marks absent; absence is
     enforced only when a device is opened. */
  for (family = 1; family < CANSIM_FAMILIES; ++family) {
    WCHAR device_buffer[64], link_buffer[64];
    UNICODE_STRING device_name, link;
    DEVICE_OBJECT* device;
    NTSTATUS status;
    link_name(family, device_buffer, &device_name, L"\\Device\\cansim_");
    status = IoCreateDevice(driver, sizeof(device_extension), &device_name, FILE_DEVICE_UNKNOWN, 0, FALSE, &device);
    if (!NT_SUCCESS(status)) {
      /* A failure leaves nothing behind: the devices and links created so far are removed. */
      driver_unload(driver);
      return status;
    }
    ((device_extension*)device->DeviceExtension)->family = family;
    /* Buffered transfer puts both directions in SystemBuffer, which dispatch_control hands to
       cansim_answer. */
    device->Flags |= DO_BUFFERED_IO;
    link_name(family, link_buffer, &link, L"\\DosDevices\\");
    status = IoCreateSymbolicLink(&link, &device_name);
    if (!NT_SUCCESS(status)) {
      driver_unload(driver);
      return status;
    }
  }
  return STATUS_SUCCESS;
}
