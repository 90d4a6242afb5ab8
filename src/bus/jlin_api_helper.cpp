// TJLinApiHelper: calls into the LIN library when it is loaded.
#include "bus/jlin_api_helper.h"

namespace nalo {

namespace {

// Constant-initialised, so a start-up file may set it before main.
std::unique_ptr<JLinLibrary> (*g_platformLoader)() = nullptr;

// A function-local static is constructed on first use, independent of the order in which files are
// initialised.
std::function<std::unique_ptr<JLinLibrary>()>& Loader() {
  static std::function<std::unique_ptr<JLinLibrary>()> loader;
  return loader;
}

}  // namespace

void SetPlatformJLinLoader(std::unique_ptr<JLinLibrary> (*loader)()) { g_platformLoader = loader; }

std::unique_ptr<JLinLibrary> LoadJLinLibrary() { return g_platformLoader ? g_platformLoader() : nullptr; }

void TJLinApiHelper::UseLoader(std::function<std::unique_ptr<JLinLibrary>()> loader) { Loader() = std::move(loader); }

// A test loader set through UseLoader takes precedence over the platform's. The loader is asked
// only here, so a change affects the next instance only.
TJLinApiHelper::TJLinApiHelper() : m_Module(Loader() ? Loader()() : LoadJLinLibrary()) {}

int32_t TJLinApiHelper::RegisterClient(const char* name, uintptr_t window, uint16_t* client) {
  return m_Module ? m_Module->RegisterClient(name, window, client) : kJLinNotLoaded;
}

int32_t TJLinApiHelper::RemoveClient(uint16_t client) {
  return m_Module ? m_Module->RemoveClient(client) : kJLinNotLoaded;
}

int32_t TJLinApiHelper::GetAvailableHardware(uint16_t* Buffer, uint32_t BufferSize, uint32_t* Count) {
  return m_Module ? m_Module->GetAvailableHardware(Buffer, BufferSize, Count) : kJLinNotLoaded;
}

int32_t TJLinApiHelper::GetHardwareParam(uint16_t Handle, uint32_t Param, uint32_t BufferSize, void* Buffer) {
  // The helper takes the size before the buffer, the library the buffer first, so the two are
  // swapped here.
  return m_Module ? m_Module->GetHardwareParam(Handle, Param, Buffer, BufferSize) : kJLinNotLoaded;
}

}  // namespace nalo
