/*
 * Dispatches the console tool to its commands and holds the helpers they share. RunCli hands the
 * first argument to RunCommand, which calls one Run...Command with the rest. Each command calls
 * ParseCommandLine first and returns at once on a non-negative answer. CliFailure and
 * CliUsageError write one line on standard error and answer the exit code to return. RunCli
 * finally turns a success into a failure when standard output was lost.
 */
#include "cli/cli_commands.h"

#include "core/display_text.h"
#include "core/text.h"

namespace nalo {
namespace {

constexpr wchar_t kToolHelp[] =
    L"NALO System Information, console tool\n"
    L"\n"
    L"Usage: NaloZerArezCli <command> [options]\n"
    L"\n"
    L"Commands:\n"
    L"  analyze   analyse this PC and write the analysis file (Windows only)\n"
    L"  facts     what an analysis records about files\n"
    L"  verify    check an analysis file's checksum and its device records\n"
    L"  show      an analysis file as a readable report\n"
    L"  diff      what changed between two analysis files of the same PC\n"
    L"  update    install the newest definition file from the update server (Windows only)\n"
    L"\n"
    L"'NaloZerArezCli <command> --help' describes a command.\n"
    L"Exit codes: 0 success, 1 failure, cancel or failed check, 2 usage error.\n";

}  // namespace

std::wstring OneLine(std::wstring_view text) {
  std::wstring result;
  bool pendingBreak = false;
  for (wchar_t c : text) {
    if (c == L'\r' || c == L'\n') {
      pendingBreak = true;
      continue;
    }
    // A run of breaks adds at most one blank, and none when a blank already precedes it:
    // "a\r\n\r\nb" and "a \nb" both give "a b". Leading and trailing breaks add nothing.
    if (pendingBreak && !result.empty() && result.back() != L' ') result += L' ';
    pendingBreak = false;
    result += c;
  }
  return Trim(result);
}

int CliFailure(TCliConsole& console, const std::wstring& subject, const std::wstring& problem) {
  // The parts may come from outside: one line, each of bounded length, whatever they hold.
  const std::wstring shownProblem = QuotedText(problem, kMaxErrorProblemChars);
  // An empty subject leaves just "error: " and the problem. Otherwise the subject is quoted with
  // its own, shorter bound.
  console.Err(L"error: " + (subject.empty() ? shownProblem : QuotedText(subject, kMaxQuotedNameChars) + L": " + shownProblem) + L"\n");
  return kCliExitFailed;
}

int CliUsageError(TCliConsole& console, const wchar_t* command, const std::wstring& problem) {
  std::wstring text = std::wstring(kCliProgramName);
  // A null or empty command gives the tool-level form, "NaloZerArezCli: ..." with "Try
  // 'NaloZerArezCli --help'.", as used for an unknown command.
  if (command && *command) text += L" " + std::wstring(command);
  text += L": " + QuotedText(problem, kMaxErrorProblemChars) + L"\nTry '" + std::wstring(kCliProgramName);
  if (command && *command) text += L" " + std::wstring(command);
  text += L" --help'.\n";
  console.Err(text);
  return kCliExitUsage;
}

int ParseCommandLine(const std::vector<std::wstring>& args, std::span<const TCliOptionSpec> known,
                     const wchar_t* command, const wchar_t* help, size_t minPositional, size_t maxPositional,
                     TCliConsole& console, TCliArgs& parsed) {
  std::wstring error;
  // Parse errors come before help, so "--help --bogus" reports the unknown option with exit code
  // 2.
  if (!ParseCliArgs(args, known, parsed, error)) return CliUsageError(console, command, error);
  // Help is checked before the positional counts, so "facts --help" succeeds with no file.
  if (parsed.Has(L"help")) {
    console.Out(help);
    return kCliExitOk;
  }
  if (parsed.positional.size() < minPositional) return CliUsageError(console, command, L"missing file name");
  if (parsed.positional.size() > maxPositional) {
    // Names the first surplus argument: with maxPositional 2 and three positionals, the third is
    // shown.
    return CliUsageError(console, command, L"unexpected argument '" + QuotedText(parsed.positional[maxPositional]) + L"'");
  }
  // No exit code is negative, so -1 cannot be mistaken for one.
  return -1;
}

namespace {

int RunCommand(const std::vector<std::wstring>& args, TCliConsole& console) {
  // Without a command, the tool help goes to standard error as a usage error. Asked for
  // explicitly, it goes to standard output with exit code 0.
  if (args.empty()) {
    console.Err(kToolHelp);
    return kCliExitUsage;
  }
  const std::wstring& command = args.front();
  const std::vector<std::wstring> rest(args.begin() + 1, args.end());
  if (command == L"--help" || command == L"-h" || command == L"help") {
    console.Out(kToolHelp);
    return kCliExitOk;
  }
  if (command == L"analyze") return RunAnalyzeCommand(rest, console);
  if (command == L"facts") return RunFactsCommand(rest, console);
  if (command == L"verify") return RunVerifyCommand(rest, console);
  if (command == L"show") return RunShowCommand(rest, console);
  if (command == L"diff") return RunDiffCommand(rest, console);
  if (command == L"update") return RunUpdateCommand(rest, console);
  return CliUsageError(console, nullptr, L"unknown command '" + QuotedText(command) + L"'");
}

}  // namespace

int RunCli(const std::vector<std::wstring>& args, TCliConsole& console) {
  const int code = RunCommand(args, console);
  // A report that did not reach its reader is no success.
  if (console.OutFailed() && code == kCliExitOk) {
    return CliFailure(console, L"standard output", L"cannot be written (disk full or pipe closed?)");
  }
  return code;
}

}  // namespace nalo
