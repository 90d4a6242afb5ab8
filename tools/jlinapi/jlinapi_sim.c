/* Stand-in for the maker's LIN library "JLinApi.dll": the four entry points, answering from
 * "JLinSim.ini" beside the DLL, which a test writes:
 *
 *   [api]            count=N (devices reported), count_fails=1 (the counting call fails),
 *                    list_fails=1 (the listing call fails), list_count=M (handles listed)
 *   [device<i>]      handle, name, device_no, channel, firmware=a.b.c, type, hwid (numbers
 *                    decimal or 0x hex); a key that is missing makes its parameter fail.
 *
 * Devices without a section (i >= 16, or no section) are made up: handle 1000 + i, type 3.
 * Built without LIN_GetHardwareParam when JLINSIM_WITHOUT_HWPARAM is defined. */
#include <windows.h>

#define MAX_DEVICES 16
#define TEXT_BYTES 81

typedef struct device {
  int present; /* has a section */
  unsigned short handle;
  char name[TEXT_BYTES];
  int has_name;
  unsigned int numbers[5]; /* device_no, channel, type, hwid, firmware packed */
  int has[5];
  unsigned char firmware[3];
} device;

static int g_loaded;
static unsigned int g_count, g_list_count;
static int g_count_fails, g_list_fails;
static device g_devices[MAX_DEVICES];
static char g_ini[MAX_PATH];

static const char* const kKeys[4] = {"device_no", "channel", "type", "hwid"};

static int read_text(const char* section, const char* key, char* out, DWORD size) {
  DWORD n = GetPrivateProfileStringA(section, key, "\x01", out, size, g_ini);
  return !(n == 1 && out[0] == '\x01');
}

static unsigned int parse_number(const char* text) {
  unsigned int value = 0, base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  for (; *text; ++text) {
    unsigned int digit;
    if (*text >= '0' && *text <= '9') digit = *text - '0';
    else if (*text >= 'a' && *text <= 'f') digit = *text - 'a' + 10;
    else if (*text >= 'A' && *text <= 'F') digit = *text - 'A' + 10;
    else break;
    if (digit >= base) break;
    value = value * base + digit;
  }
  return value;
}

static void load(void) {
  HMODULE self = NULL;
  char* slash;
  int i, k;
  if (g_loaded) return;
  g_loaded = 1;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     (LPCSTR)&load, &self);
  GetModuleFileNameA(self, g_ini, MAX_PATH);
  slash = strrchr(g_ini, '\\');
  if (slash) lstrcpyA(slash + 1, "JLinSim.ini");
  g_count = GetPrivateProfileIntA("api", "count", 0, g_ini);
  g_list_count = GetPrivateProfileIntA("api", "list_count", g_count, g_ini);
  g_count_fails = GetPrivateProfileIntA("api", "count_fails", 0, g_ini);
  g_list_fails = GetPrivateProfileIntA("api", "list_fails", 0, g_ini);
  for (i = 0; i < MAX_DEVICES; ++i) {
    char section[16], text[TEXT_BYTES];
    device* d = &g_devices[i];
    wsprintfA(section, "device%d", i);
    if (!read_text(section, "handle", text, sizeof text)) continue;
    d->present = 1;
    d->handle = (unsigned short)parse_number(text);
    d->has_name = read_text(section, "name", d->name, sizeof d->name);
    for (k = 0; k < 4; ++k) {
      d->has[k] = read_text(section, kKeys[k], text, sizeof text);
      d->numbers[k] = d->has[k] ? parse_number(text) : 0;
    }
    d->has[4] = read_text(section, "firmware", text, sizeof text);
    if (d->has[4]) {
      const char* p = text;
      for (k = 0; k < 3; ++k) {
        d->firmware[k] = (unsigned char)parse_number(p);
        while (*p && *p != '.') ++p;
        if (*p) ++p;
      }
    }
  }
}

static unsigned short handle_of(unsigned int i) {
  return i < MAX_DEVICES && g_devices[i].present ? g_devices[i].handle : (unsigned short)(1000 + i);
}

__declspec(dllexport) int WINAPI LIN_RegisterClient(const char* name, HWND window, unsigned short* client) {
  (void)name;
  (void)window;
  if (client) *client = 1;
  return 0;
}

__declspec(dllexport) int WINAPI LIN_RemoveClient(unsigned short client) { return client == 1 ? 0 : 3; }

__declspec(dllexport) int WINAPI LIN_GetAvailableHardware(unsigned short* buffer, unsigned int bufferSize,
                                                          unsigned int* count) {
  unsigned int i, n;
  load();
  if (!buffer) {
    if (g_count_fails) return 5;
    if (count) *count = g_count;
    return 0;
  }
  if (g_list_fails) return 6;
  n = g_list_count;
  if (n > bufferSize / 2) n = bufferSize / 2;
  for (i = 0; i < n; ++i) buffer[i] = handle_of(i);
  if (count) *count = n;
  return 0;
}

#ifndef JLINSIM_WITHOUT_HWPARAM
__declspec(dllexport) int WINAPI LIN_GetHardwareParam(unsigned short handle, unsigned int param, void* buffer,
                                                      unsigned int bufferSize) {
  unsigned int i;
  const device* d = NULL;
  static const device made_up = {0, 0, "LIN-USB", 1, {0, 1, 3, 0x3000, 0}, {1, 1, 1, 1, 1}, {1, 0, 0}};
  load();
  if (!buffer) return 2;
  for (i = 0; i < MAX_DEVICES; ++i) {
    if (g_devices[i].present && g_devices[i].handle == handle) d = &g_devices[i];
  }
  if (!d) {
    if (handle < 1000 || handle - 1000u >= g_count) return 1;
    d = &made_up;
  }
  switch (param) {
    case 1:
      if (!d->has_name || bufferSize < 1) return 4;
      lstrcpynA((char*)buffer, d->name, bufferSize < TEXT_BYTES ? (int)bufferSize : TEXT_BYTES);
      return 0;
    case 8:
      if (!d->has[4] || bufferSize < 6) return 4;
      ZeroMemory(buffer, bufferSize);
      ((unsigned char*)buffer)[0] = d->firmware[0];
      ((unsigned char*)buffer)[2] = d->firmware[1];
      ((unsigned char*)buffer)[4] = d->firmware[2];
      return 0;
    case 2: case 3: case 13: case 15: {
      /* The hardware type is asked with a buffer size of 0 and always answers four bytes. */
      int k = param == 2 ? 0 : param == 3 ? 1 : param == 13 ? 2 : 3;
      if (!d->has[k] || (param != 13 && bufferSize < 4)) return 4;
      *(unsigned int*)buffer = d->numbers[k];
      return 0;
    }
    default:
      return 4;
  }
}
#endif
