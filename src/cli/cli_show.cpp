// The show and diff commands: readable texts of analysis files.
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_platform.h"
#include "report/analysis_reader.h"
#include "report/analysis_report.h"

namespace nalo {
namespace {

constexpr wchar_t kShowHelp[] =
    L"Usage: NaloZerArezCli show FILE [--definition FILE]\n"
    L"\n"
    L"Prints an analysis file as a readable report: versions, settings, each file, driver and\n"
    L"product, the registry and system information. With --definition every file, driver and\n"
    L"product is judged against that definition file.\n";

constexpr wchar_t kDiffHelp[] =
    L"Usage: NaloZerArezCli diff OLD NEW [--definition FILE]\n"
    L"\n"
    L"Prints what changed between two analysis files of the same PC: files, drivers and products\n"
    L"added (+), removed (-) or changed (~) in version, content or status, and registry and\n"
    L"system lines added or removed. With --definition the statuses are judged against that\n"
    L"definition file. Exit code 0 whether or not there are differences.\n";

// The one option both commands take; true marks that it carries a value, the definition's file
// name.
constexpr TCliOptionSpec kReportOptions[] = {{L"definition", true}};

// The definition named by --definition, or none. False after reporting a failure.
bool LoadOptionalDefinition(const TCliArgs& parsed, std::unique_ptr<TDefinitionData>& definition,
                            TCliConsole& console) {
  // Leaving --definition out is not a failure: definition stays null, and the reports get a null
  // pointer and judge nothing.
  if (!parsed.Has(L"definition")) return true;
  definition = std::make_unique<TDefinitionData>();
  std::wstring message;
  const std::wstring fileName = parsed.Value(L"definition");
  if (LoadCliDefinition(fileName, *definition, message)) return true;
  // An empty loader message is replaced, so the failure line is never blank.
  CliFailure(console, fileName, message.empty() ? L"the definition file cannot be used" : message);
  return false;
}

// Parses the command line, loads the definition when named and the analysis files (as many
// as the command takes). -1 to go on, else the exit code.
int ReadReportInputs(const std::vector<std::wstring>& args, const wchar_t* command, const wchar_t* help,
                     size_t fileCount, TCliConsole& console, TCliArgs& parsed,
                     std::unique_ptr<TDefinitionData>& definition, std::vector<TAnalysisFileContent>& contents) {
  // The minimum and maximum positional counts are both fileCount, so show takes exactly one file
  // and diff exactly two. Any non-negative code from the parser ends the command with that exit
  // code.
  if (int code = ParseCommandLine(args, kReportOptions, command, help, fileCount, fileCount, console, parsed);
      code >= 0) {
    return code;
  }
  if (!LoadOptionalDefinition(parsed, definition, console)) return kCliExitFailed;
  // The vector is sized to fileCount so that contents[i] lines up with parsed.positional[i].
  contents = std::vector<TAnalysisFileContent>(fileCount);
  std::wstring error;
  for (size_t i = 0; i < fileCount; ++i) {
    // The first file that does not load stops the run; later files are not read. CliFailure gets
    // no file name, only the reader's error text.
    if (!LoadAnalysisFile(parsed.positional[i], contents[i], error)) return CliFailure(console, {}, error);
  }
  // -1 is below every exit code, so callers stop exactly when the code is 0 or more.
  return -1;
}

}  // namespace

int RunShowCommand(const std::vector<std::wstring>& args, TCliConsole& console) {
  TCliArgs parsed;
  std::unique_ptr<TDefinitionData> definition;
  std::vector<TAnalysisFileContent> contents;
  // Exactly one file: contents[0] and parsed.positional[0] are filled once this returns -1.
  if (int code = ReadReportInputs(args, L"show", kShowHelp, 1, console, parsed, definition, contents); code >= 0) {
    return code;
  }
  // The file name is printed as given on the command line, ahead of the report text.
  console.Out(L"Analysis file:      " + parsed.positional[0] + L"\n" + AnalysisReportText(contents[0], definition.get()));
  return kCliExitOk;
}

int RunDiffCommand(const std::vector<std::wstring>& args, TCliConsole& console) {
  TCliArgs parsed;
  std::unique_ptr<TDefinitionData> definition;
  std::vector<TAnalysisFileContent> contents;
  if (int code = ReadReportInputs(args, L"diff", kDiffHelp, 2, console, parsed, definition, contents); code >= 0) {
    return code;
  }
  // Old and new names head the output in the --- and +++ form. The exit code does not depend on
  // whether the diff text is empty.
  console.Out(L"--- " + parsed.positional[0] + L"\n+++ " + parsed.positional[1] + L"\n" +
              AnalysisDiffText(contents[0], contents[1], definition.get()));
  return kCliExitOk;
}

}  // namespace nalo
