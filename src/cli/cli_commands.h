#pragma once
// The console tool's commands. Each takes the arguments after its name and answers an exit
// code: 0 success, 1 failure (also a cancelled run or a failed check), 2 usage error.
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_console.h"

namespace nalo {

inline constexpr int kCliExitOk = 0;
inline constexpr int kCliExitFailed = 1;
inline constexpr int kCliExitUsage = 2;

inline constexpr wchar_t kCliProgramName[] = L"NaloZerArezCli";

// The whole tool: the first argument names the command.
int RunCli(const std::vector<std::wstring>& args, TCliConsole& console);

int RunAnalyzeCommand(const std::vector<std::wstring>& args, TCliConsole& console);
int RunFactsCommand(const std::vector<std::wstring>& args, TCliConsole& console);
int RunVerifyCommand(const std::vector<std::wstring>& args, TCliConsole& console);
int RunShowCommand(const std::vector<std::wstring>& args, TCliConsole& console);
int RunDiffCommand(const std::vector<std::wstring>& args, TCliConsole& console);
int RunUpdateCommand(const std::vector<std::wstring>& args, TCliConsole& console);

// Shared by the commands: parses args for one command, prints its help or a usage error.
// Answers -1 to go on, else the exit code to return at once.
int ParseCommandLine(const std::vector<std::wstring>& args, std::span<const TCliOptionSpec> known,
                     const wchar_t* command, const wchar_t* help, size_t minPositional, size_t maxPositional,
                     TCliConsole& console, TCliArgs& parsed);
// Line breaks (CR, LF, CR LF) turned into single blanks, blanks at the ends dropped.
std::wstring OneLine(std::wstring_view text);
// How long the problem part of an error line may grow: our own words around quoted outside
// texts (each QuotedText, at most kMaxQuotedChars) and a file name.
inline constexpr size_t kMaxErrorProblemChars = 400;

// "error: <subject>: <problem>" on standard error, one line whatever the parts hold: the
// subject (outside text, mostly a file name) is quoted as QuotedText does, the problem escaped
// likewise and cut after kMaxErrorProblemChars; kCliExitFailed.
int CliFailure(TCliConsole& console, const std::wstring& subject, const std::wstring& problem);
// A usage error on standard error with the pointer to the command's help; kCliExitUsage.
int CliUsageError(TCliConsole& console, const wchar_t* command, const std::wstring& problem);

}  // namespace nalo
