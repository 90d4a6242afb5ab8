#include "app/program.h"

#include "platform/system_library.h"

namespace nalo {

int RunProgram(HINSTANCE, int) {
  HardenDllSearchOrder();
  ::MessageBoxW(nullptr, L"NALO System Information", L"Nalowerk Information", MB_OK);
  return 0;
}

}  // namespace nalo
