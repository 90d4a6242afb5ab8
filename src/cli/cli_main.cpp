// Entry of the console tool.
#include <exception>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_console.h"
#include "core/native_name.h"
#include "core/text.h"

#ifdef _WIN32
#include "platform/system_library.h"

int wmain(int argc, wchar_t** argv) {
  nalo::HardenDllSearchOrder();
  std::vector<std::wstring> args(argv + 1, argv + argc);
#else
int main(int argc, char** argv) {
  std::vector<std::wstring> args;
  // Names of any bytes come through unchanged (see native_name.h).
  for (int i = 1; i < argc; ++i) args.push_back(nalo::NativeNameToWide(argv[i]));
#endif
  std::unique_ptr<nalo::TCliConsole> console = nalo::CreateStdConsole();
  try {
    return nalo::RunCli(args, *console);
  } catch (const std::exception& e) {
    console->Err(L"error: " + nalo::Utf8ToWide(e.what()) + L"\n");
    return nalo::kCliExitFailed;
  }
}
