#pragma once
// TJLinApiHelper: the maker's LIN library "JLinApi.dll", loaded once at run time from the
// program's folder or the system folder (by full path, never through the search path), and
// its four entry points. Process-wide singleton (TInstance); one thread at a time.
#include <cstdint>
#include <functional>
#include <memory>

#include "bus/instance.h"

namespace nalo {

// Result of every call when the library or the entry point is missing.
inline constexpr int32_t kJLinNotLoaded = 0xFFFF;

// The loaded library's entry points. A missing entry point answers kJLinNotLoaded.
class JLinLibrary {
 public:
  virtual ~JLinLibrary() = default;
  virtual int32_t RegisterClient(const char* name, uintptr_t window, uint16_t* client) = 0;
  virtual int32_t RemoveClient(uint16_t client) = 0;
  // Buffer may be null (bufferSize 0) to ask only for the count.
  virtual int32_t GetAvailableHardware(uint16_t* buffer, uint32_t bufferSize, uint32_t* count) = 0;
  virtual int32_t GetHardwareParam(uint16_t handle, uint32_t param, void* buffer, uint32_t bufferSize) = 0;
};

// The library of this system through the loader the platform handed in; nullptr when it is not
// there or the platform has none (Linux).
std::unique_ptr<JLinLibrary> LoadJLinLibrary();
// Start-up, before the first TJLinApiHelper: the platform's loader (Windows: bus_start_win.cpp).
void SetPlatformJLinLoader(std::unique_ptr<JLinLibrary> (*loader)());

class TJLinApiHelper : public TInstance<TJLinApiHelper> {
 public:
  bool IsLoaded() const { return m_Module != nullptr; }

  // The library's result (0 = success), kJLinNotLoaded without library or entry point.
  int32_t RegisterClient(const char* name, uintptr_t window, uint16_t* client);
  int32_t RemoveClient(uint16_t client);
  int32_t GetAvailableHardware(uint16_t* Buffer, uint32_t BufferSize, uint32_t* Count);
  int32_t GetHardwareParam(uint16_t Handle, uint32_t Param, uint32_t BufferSize, void* Buffer);

  // Tests: the loader the next instance uses (nullptr: LoadJLinLibrary).
  static void UseLoader(std::function<std::unique_ptr<JLinLibrary>()> loader);

 private:
  friend class TInstance<TJLinApiHelper>;
  TJLinApiHelper();

  std::unique_ptr<JLinLibrary> m_Module;
};

}  // namespace nalo
