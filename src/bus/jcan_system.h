#pragma once
// What the CAN access layer needs from the operating system: the drivers' device objects,
// the system-wide request mutex, texts of Windows errors and the debug log's outputs.
// The platform hands its side in at start-up: Windows jcan_system_win.cpp, Linux
// jcan_system_posix.cpp (where no driver is ever present). Tests put a simulator behind it.
#include <cstdint>
#include <mutex>
#include <string>

namespace nalo {

class JcanSystem {
 public:
  using DeviceHandle = intptr_t;
  static constexpr DeviceHandle kNoDevice = -1;

  virtual ~JcanSystem() = default;

  // Opens "\\.\<name>" for neither reading nor writing, without sharing; kNoDevice on failure.
  virtual DeviceHandle OpenDevice(const std::string& name) = 0;
  virtual void CloseDevice(DeviceHandle device) = 0;
  // One device I/O control request. False when the request itself failed, with the Windows
  // error in *error. *bytesReturned is what the driver reports and may exceed outBytes.
  [[nodiscard]] virtual bool Control(DeviceHandle device, uint32_t code, const void* in, uint32_t inBytes, void* out,
                                     uint32_t outBytes, uint32_t* bytesReturned, uint32_t* error) = 0;

  // The system-wide mutex "Global\CanoviMutex": waits without limit; an abandoned mutex
  // counts as acquired. Recursive per thread, as a Windows mutex is. False when the wait failed.
  [[nodiscard]] virtual bool AcquireMutex() = 0;
  virtual void ReleaseMutex() = 0;

  // The Windows error code an NT status translates to.
  virtual uint32_t NtStatusToWindowsError(uint32_t status) = 0;
  // The system's message for a Windows error, without the trailing line break; "" when none.
  virtual std::string WindowsMessage(uint32_t error) = 0;

  // Debugger output (OutputDebugString).
  virtual void DebugOutput(const std::string& text) = 0;
  // The debug-log file: opened for appending (created when missing); false with the
  // system's error message in *errorText when it cannot be opened.
  [[nodiscard]] virtual bool OpenLogFile(const std::wstring& path, std::string* errorText) = 0;
  virtual void AppendLogFile(const std::string& text) = 0;  // write errors are ignored
  virtual void CloseLogFile() = 0;
  // Local time as "ddd mmm dd hh:nn:ss.zzz" with English day and month abbreviations.
  virtual std::string LocalTimeText() = 0;
  virtual uint32_t ProcessId() = 0;
  virtual std::string ProgramFileName() = 0;

  // The text value Device of HKLM\Software\Nalowerk\Canovi2, "" when absent.
  virtual std::wstring ConfiguredDeviceName() = 0;
};

// A system without any CAN driver and without a log file: what the access layer has where the
// platform handed in nothing. The request mutex is process-local.
class NoDriverJcanSystem : public JcanSystem {
 public:
  DeviceHandle OpenDevice(const std::string& name) override;
  void CloseDevice(DeviceHandle device) override;
  bool Control(DeviceHandle device, uint32_t code, const void* in, uint32_t inBytes, void* out, uint32_t outBytes,
               uint32_t* bytesReturned, uint32_t* error) override;
  bool AcquireMutex() override;
  void ReleaseMutex() override;
  uint32_t NtStatusToWindowsError(uint32_t status) override;
  std::string WindowsMessage(uint32_t error) override;
  void DebugOutput(const std::string& text) override;
  bool OpenLogFile(const std::wstring& path, std::string* errorText) override;
  void AppendLogFile(const std::string& text) override;
  void CloseLogFile() override;
  std::string LocalTimeText() override;
  uint32_t ProcessId() override;
  std::string ProgramFileName() override;
  std::wstring ConfiguredDeviceName() override;

 private:
  std::recursive_mutex mutex_;
};

// The operating system's implementation, living until program end: the one the platform
// handed in, else a NoDriverJcanSystem.
JcanSystem& DefaultJcanSystem();

// Start-up, before the access layer's first use: the function that answers the platform's
// side. Every program gets this call from its platform's start-up file (bus/bus_start_win.cpp,
// bus/bus_start_posix.cpp), which the build compiles into each program.
void SetPlatformJcanSystem(JcanSystem& (*system)());

}  // namespace nalo
