// The update command: the program's definition update without a window.
#include "cli/cli_update_win.h"

#include <string>

#include "cli/cli_commands.h"
#include "core/text.h"
#include "definitions/definition_file_win.h"
#include "update/definition_update_win.h"
#include "update/update_location.h"

namespace nalo {
namespace {

constexpr wchar_t kUpdateHelp[] =
    L"Usage: NaloZerArezCli update [--test]\n"
    L"\n"
    L"Fetches the newest definition file from the update server and installs it where the\n"
    L"program keeps its definition, with a backup of the one it replaces, as the program's\n"
    L"\"Check for Update\" does. The server is the machine's setting UpdateServer below\n"
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Nalowerk\\NALO-ZerArez\\2.0.\n"
    L"\n"
    L"  --test   fetch from the server's test location\n"
    L"\n"
    L"Proxy credentials stored by the program are used; nothing is asked.\n"
    L"Exit codes: 0 the check ran (newer definition installed or none newer), 1 error,\n"
    L"2 usage error.\n";

constexpr TCliOptionSpec kUpdateOptions[] = {{L"test", false}};

// A request that has not ended by then is left behind and reported.
constexpr unsigned long kUpdateWaitMs = 120000;

}  // namespace

int RunUpdateCommandWith(const std::vector<std::wstring>& args, TCliConsole& console,
                         const TDefinitionUpdateOptions& options) {
  constexpr wchar_t kCommand[] = L"update";
  TCliArgs parsed;
  if (int code = ParseCommandLine(args, kUpdateOptions, kCommand, kUpdateHelp, 0, 0, console, parsed); code >= 0) {
    return code;
  }
  if (!IsUsableUpdateServer(options.serverAddress)) return CliFailure(console, {}, kUpdateNoServer);

  // The definition in use, found and loaded as the program does at start-up; a copy that
  // does not load yet is what an update can mend, so the check goes on without it.
  TDefFileInfo info;
  LocateDefinitionFile(info, options.environment);
  TDefinitionData definition;
  std::wstring message;
  if (!LoadDefinitionFile(info.sFileName, definition, message, options.environment.fileDates) &&
      RestoreDefinitionBackup(info.sFileName, info.sLastBackup)) {
    (void)LoadDefinitionFile(info.sFileName, definition, message, options.environment.fileDates);
  }
  const std::wstring before = VersionToString(definition.FileVersion);

  std::wstring error;
  if (RunDefinitionUpdateAndWait(info, definition, parsed.Has(L"test"), options, kUpdateWaitMs, error)) {
    if (!definition.Loaded || VersionToString(definition.FileVersion) == before) {
      // The reload fell back to the backup: the server's file was newer but does not load.
      return CliFailure(console, {}, L"the downloaded definition file does not load; version " +
                                         VersionToString(definition.FileVersion) + L" stays in use");
    }
    console.Out(L"Newer definition installed: version " + VersionToString(definition.FileVersion) + L" (" +
                info.sFileName + L").\n");
    return kCliExitOk;
  }
  if (!error.empty()) return CliFailure(console, {}, OneLine(error));
  console.Out(L"Nothing newer on the update server than definition version " + before + L".\n");
  return kCliExitOk;
}

int RunUpdateCommand(const std::vector<std::wstring>& args, TCliConsole& console) {
  TDefinitionUpdateOptions options = SystemDefinitionUpdateOptions(true);
  options.prompt = nullptr;  // a console never asks
  return RunUpdateCommandWith(args, console, options);
}

}  // namespace nalo
