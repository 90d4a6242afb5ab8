/*
 * Builds the standard console and runs the tool on it. Any std::exception that escapes becomes an
 * error line and exit code 1.
 */
#include "cli/cli_main.h"

#include <exception>
#include <memory>

#include "cli/cli_commands.h"
#include "cli/cli_console.h"
#include "core/text.h"

namespace nalo {

int RunCliMain(const std::vector<std::wstring>& args) {
  std::unique_ptr<TCliConsole> console = CreateStdConsole();
  try {
    return RunCli(args, *console);
  } catch (const std::exception& e) {
    console->Err(L"error: " + Utf8ToWide(e.what()) + L"\n");
    return kCliExitFailed;
  }
}

}  // namespace nalo
