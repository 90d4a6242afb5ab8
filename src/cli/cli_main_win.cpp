// Entry of the console tool on Windows: the arguments arrive as wide texts.
#include <string>
#include <vector>

#include "cli/cli_main.h"
#include "platform/system_library.h"

int wmain(int argc, wchar_t** argv) {
  nalo::HardenDllSearchOrder();
  return nalo::RunCliMain(std::vector<std::wstring>(argv + 1, argv + argc));
}
