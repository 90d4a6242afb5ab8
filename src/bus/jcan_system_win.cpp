// The CAN access layer's system on Windows: the drivers' device objects, the system-wide
// mutex "Global\CanoviMutex" and the debug log's outputs.
#include <windows.h>

#include <string>

#include "bus/bus_system_win.h"
#include "bus/jcan_log.h"
#include "core/text.h"
#include "platform/registry_read.h"
#include "platform/system_library.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

// The "Global\" prefix puts the mutex in the system-wide namespace, so processes in every session
// open the same object.
constexpr wchar_t kMutexName[] = L"Global\\CanoviMutex";

// Other programs of the maker open the mutex with full access, so it is created with a
// present but empty-of-rules (null) DACL, as they create it.
HANDLE OpenOrCreateCanoviMutex() {
  // An existing mutex is reused as it is; a new one is created and secured only when opening
  // fails.
  if (HANDLE existing = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kMutexName)) return existing;
  SECURITY_DESCRIPTOR descriptor;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  // If either security call fails, lpSecurityDescriptor stays nullptr and the mutex gets the
  // default security instead of the null DACL.
  if (::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE)) {
    attributes.lpSecurityDescriptor = &descriptor;
  }
  // Not owned on creation (FALSE); ownership is taken only in AcquireMutex. A null result leaves
  // mutex_ empty, so every AcquireMutex then answers false.
  return ::CreateMutexW(&attributes, FALSE, kMutexName);
}

// Implements each JcanSystem call with Win32 calls; the one instance lives in WindowsJcanSystem.
class WinJcanSystem final : public JcanSystem {
 public:
  WinJcanSystem() : mutex_(OpenOrCreateCanoviMutex()) {}

  DeviceHandle OpenDevice(const std::string& name) override {
    // Device-namespace path: a name "x" becomes "\\.\x".
    const std::wstring path = L"\\\\.\\" + Utf8ToWide(name);
    // No read or write access is asked for, because the request codes are built for any access;
    // share mode 0 asks for exclusive use of the device object.
    HANDLE device = ::CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return device == INVALID_HANDLE_VALUE ? kNoDevice : reinterpret_cast<DeviceHandle>(device);
  }
  void CloseDevice(DeviceHandle device) override {
    // The wrapper takes ownership and closes the handle when it leaves scope at the end of the
    // call.
    UniqueFileHandle owned(reinterpret_cast<HANDLE>(device));
  }
  bool Control(DeviceHandle device, uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes,
               uint32_t* bytesReturned, uint32_t* error) override {
    DWORD returned = 0;
    // The call is synchronous (no OVERLAPPED); the const_cast is needed only because
    // DeviceIoControl takes a non-const input pointer.
    const BOOL ok = ::DeviceIoControl(reinterpret_cast<HANDLE>(device), code, const_cast<void*>(in), inBytes, out,
                                      outBytes, &returned, nullptr);
    *bytesReturned = returned;
    *error = ok ? 0 : ::GetLastError();
    return ok != FALSE;
  }
  bool AcquireMutex() override {
    if (!mutex_) return false;
    const DWORD wait = ::WaitForSingleObject(mutex_.get(), INFINITE);
    // WAIT_ABANDONED still hands ownership to this thread, after a previous owner ended without
    // releasing, so it counts as acquired.
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  // Win32 lets only the owning thread release, so this must follow a successful AcquireMutex on
  // the same thread.
  void ReleaseMutex() override { ::ReleaseMutex(mutex_.get()); }
  uint32_t NtStatusToWindowsError(uint32_t status) override {
    using Fn = ULONG(WINAPI*)(LONG);
    // Resolved once, on the first call; when the entry point is missing every translation answers
    // ERROR_MR_MID_NOT_FOUND.
    static const Fn translate = GetProc<Fn>(::GetModuleHandleW(L"ntdll.dll"), "RtlNtStatusToDosError");
    return translate ? translate(static_cast<LONG>(status)) : ERROR_MR_MID_NOT_FOUND;
  }
  std::string WindowsMessage(uint32_t error) override {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and writes its address into buffer, so a
    // pointer to the pointer is passed; n counts characters without the terminator.
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    UniqueLocal owned(buffer);
    // An error code the system has no text for gives an empty string.
    if (n == 0 || !buffer) return {};
    return WideToUtf8(Trim(std::wstring_view(buffer, n)));
  }
  void DebugOutput(const std::string& text) override { ::OutputDebugStringA(text.c_str()); }
  bool OpenLogFile(const std::wstring& path, std::string* errorText) override {
    // Resetting closes any earlier log first. OPEN_ALWAYS keeps existing content, FILE_APPEND_DATA
    // puts every write at the end, and the share flags let other writers use the same file.
    log_.reset(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // GetLastError is read before WindowsMessage runs; errorText is optional.
    if (!log_ && errorText) *errorText = WindowsMessage(::GetLastError());
    return static_cast<bool>(log_);
  }
  void AppendLogFile(const std::string& text) override {
    DWORD written = 0;
    // Without an open log the text is dropped; a short or failed write is not reported.
    if (log_) ::WriteFile(log_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  void CloseLogFile() override { log_.reset(); }
  std::string LocalTimeText() override {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    // wDayOfWeek counts from 0 = Sunday. Months run 1..12, so (m + 11) % 12 maps January 1 to 0
    // ("Jan") and December 12 to 11 ("Dec"). %.2u pads with zeros, giving e.g. "Tue Mar 05
    // 14:07:09.042".
    return JcanFormat("%s %s %.2u %.2u:%.2u:%.2u.%.3u", kDays[t.wDayOfWeek % 7], kMonths[(t.wMonth + 11) % 12], t.wDay,
                      t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  }
  uint32_t ProcessId() override { return ::GetCurrentProcessId(); }
  std::string ProgramFileName() override {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut, so an empty string is answered instead of a
    // partial path.
    return n > 0 && n < MAX_PATH ? WideToUtf8(std::wstring_view(path, n)) : std::string();
  }
  std::wstring ConfiguredDeviceName() override {
    return RegReadText(HKEY_LOCAL_MACHINE, L"Software\\Nalowerk\\Canovi2", L"Device", L"", false);
  }

 private:
  UniqueHandle mutex_;
  UniqueFileHandle log_;
};

}  // namespace

JcanSystem& WindowsJcanSystem() {
  // Built on the first call and destroyed at program exit, which releases the mutex handle and the
  // log file.
  static WinJcanSystem system;
  return system;
}

}  // namespace nalo
