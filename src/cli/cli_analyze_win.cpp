// The analyze command: the same run as the wizard's, owned by the console's main thread.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "analysis/analyse_win.h"
#include "analysis/file_manager.h"
#include "analysis/search_features.h"
#include "cli/cli_commands.h"
#include "cli/cli_platform.h"
#include "core/error.h"
#include "core/text.h"
#include "definitions/definition_file_win.h"
#include "platform/environment.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

constexpr wchar_t kAnalyzeHelp[] =
    L"Usage: NaloZerArezCli analyze [--features LIST] [--quick | --drives LETTERS]\n"
    L"                              [--definition FILE] [--out FILE]\n"
    L"\n"
    L"Analyses this PC as the program does, prints its progress and writes the analysis file.\n"
    L"\n"
    L"  --features LIST    features to search, separated by commas: files, drivers, products,\n"
    L"                     registry, system (default: the features chosen last in the program)\n"
    L"  --quick            search the system folder only\n"
    L"  --drives LETTERS   fixed drives to search, e.g. C,D\n"
    L"  --definition FILE  definition file to judge by (default: the program's)\n"
    L"  --out FILE         where to write the analysis file (default: a new file in the\n"
    L"                     definition's data folder); a cancelled run is written only here\n"
    L"\n"
    L"The options apply to this run only; the program's saved choices stay as they are.\n"
    L"Ctrl+C cancels the run. Exit codes: 0 finished, 1 cancelled or failed, 2 usage error.\n";

// true marks an option that takes a value.
constexpr TCliOptionSpec kAnalyzeOptions[] = {
    {L"features", true}, {L"quick", false}, {L"drives", true}, {L"definition", true}, {L"out", true},
};

struct FeatureName {
  const wchar_t* name;
  TSearchFeature feature;
};
// The words accepted by --features and the search feature each one selects.
constexpr FeatureName kFeatureNames[] = {
    {L"files", sfFiles},       {L"drivers", sfDrivers},       {L"products", sfProducts},
    {L"registry", sfRegistry}, {L"system", sfSystemInfo},
};

// Set by Ctrl+C; the owner's loop waits on it beside its messages.
std::atomic<HANDLE> g_cancelEvent{nullptr};

// The system calls this on its own thread; answering TRUE keeps the default handling from ending
// the process, and any other event goes on to the next handler.
BOOL WINAPI ConsoleControlHandler(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  RequestCliCancel();
  return TRUE;
}

// Installs the Ctrl+C handler for the lifetime of a run.
class TCancelScope {
 public:
  // A manual-reset event, initially unsignalled. It is published before the handler is installed,
  // so an immediate Ctrl+C already finds it.
  TCancelScope() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    g_cancelEvent.store(event_.get());
    ::SetConsoleCtrlHandler(ConsoleControlHandler, TRUE);
  }
  // The handler is removed before the pointer is cleared, so no new request arrives. A later
  // RequestCliCancel then finds null rather than the closed event.
  ~TCancelScope() {
    ::SetConsoleCtrlHandler(ConsoleControlHandler, FALSE);
    g_cancelEvent.store(nullptr);
  }
  HANDLE Event() const { return event_.get(); }

 private:
  UniqueHandle event_;
};

// The line the wizard's analysis page adds for a notification; empty for none.
std::wstring ProgressLine(TProcessType type, const std::wstring& text1, const std::wstring& text2) {
  // Types without a case, including the progress-only ones, give no line.
  switch (type) {
    case ptStopped:
    case ptInformation: return L"\n" + text1 + L"\n";
    case ptFileFound: return L"File '" + text1 + L"' found\n";
    case ptDriverFound: return L"Device driver '" + text1 + L"' found\n";
    case ptProductFound: return L"Software product '" + text1 + L"' found\n";
    case ptRegistryKeyFound: return L"Registry key '" + text1 + L"' found\n";
    case ptRegistryKeyValueFound: return L"Registry value '" + text1 + L"' found in key '" + text2 + L"'\n";
    default: return {};
  }
}

// These notifications only replace the status line and never add output lines.
bool IsProgressOnly(TProcessType type) {
  return type == ptScanDirectory || type == ptScanDriver || type == ptScanProduct || type == ptScanRegistry ||
         type == ptScanSystem;
}

// --features: false with the problem for an unknown or not yet available feature.
bool ParseFeatures(const std::wstring& text, TSearchFeatures& features, std::wstring& problem) {
  features = {};
  for (const std::wstring& part : SplitCliList(text)) {
    const FeatureName* found = nullptr;
    for (const FeatureName& f : kFeatureNames) {
      // The names are distinct, so at most one entry matches.
      if (SameText(part, f.name)) found = &f;
    }
    if (!found) {
      problem = L"unknown feature '" + part + L"' (known: files, drivers, products, registry, system)";
      return false;
    }
    if (!IsFeatureSearchable(found->feature)) {
      problem = L"the feature '" + std::wstring(found->name) + L"' cannot be searched by this version yet";
      return false;
    }
    features.Include(found->feature);
  }
  // A list that yields no part leaves no bit set and is rejected.
  if (features.bits == 0) {
    problem = L"--features names no feature";
    return false;
  }
  return true;
}

// The saved choice reduced to what this version can search.
TSearchFeatures AvailableOf(TSearchFeatures saved) {
  TSearchFeatures result;
  for (const FeatureName& f : kFeatureNames) {
    // Features are kept only when this version can search them and the saved choice has them.
    if (IsFeatureSearchable(f.feature) && saved.Has(f.feature)) result.Include(f.feature);
  }
  return result;
}

// --drives: every letter must name a fixed drive; exactly those are selected.
bool SelectDrives(TLogicalDrives& drives, const std::wstring& text, std::wstring& problem) {
  const std::vector<std::wstring> parts = SplitCliList(text);
  if (parts.empty()) {
    problem = L"--drives names no drive";
    return false;
  }
  for (const std::wstring& part : parts) {
    // "C" and "c:" are accepted; "CD" or "C:\" are rejected.
    const bool letterOnly = part.size() == 1 || (part.size() == 2 && part[1] == L':');
    const wchar_t letter = static_cast<wchar_t>(::towupper(part[0]));
    if (!letterOnly || !drives.FindDrive(letter)) {
      problem = L"'" + part + L"' is not a fixed drive of this PC";
      return false;
    }
  }
  // Every letter is checked before any selection changes, so a bad letter leaves the drive choice
  // untouched.
  for (int i = 0; i < drives.Count(); ++i) drives.Items(i)->SetSelected(false);
  for (const std::wstring& part : parts) drives.FindDrive(static_cast<wchar_t>(::towupper(part[0])))->SetSelected(true);
  return true;
}

// Runs the owner's message loop until the run has finished; Ctrl+C stops it once.
void PumpUntilFinished(TAnalyse& analyse, const bool& finished, HANDLE cancelEvent, TCliConsole& console) {
  bool stopAsked = false;
  MSG msg;
  while (!finished) {
    // All waiting messages are dispatched before finished is checked again.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Checked again, so a finish reported during dispatch does not wait for another message.
    if (finished) break;
    // Wakes on the cancel event or on any new input in the queue.
    const DWORD woken = ::MsgWaitForMultipleObjects(1, &cancelEvent, FALSE, INFINITE, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) {
      ::ResetEvent(cancelEvent);
      // Only a running scan that has not yet accepted a stop is asked to stop.
      if (!stopAsked && analyse.Scanning()) {
        console.Status({});
        console.Err(L"Cancelling...\n");
        // A refused stop lets the next Ctrl+C ask again.
        stopAsked = analyse.Stop();
      }
    }
  }
}

}  // namespace

void RequestCliCancel() {
  if (HANDLE event = g_cancelEvent.load()) ::SetEvent(event);
}

int RunAnalyzeCommand(const std::vector<std::wstring>& args, TCliConsole& console) {
  constexpr wchar_t kCommand[] = L"analyze";
  TCliArgs parsed;
  // A result of 0 or more is the exit code after help or a usage error; a negative one continues.
  if (int code = ParseCommandLine(args, kAnalyzeOptions, kCommand, kAnalyzeHelp, 0, 0, console, parsed); code >= 0) {
    return code;
  }
  if (parsed.Has(L"quick") && parsed.Has(L"drives")) {
    return CliUsageError(console, kCommand, L"--quick and --drives exclude each other");
  }
  TSearchFeatures requested;
  if (parsed.Has(L"features")) {
    std::wstring problem;
    if (!ParseFeatures(parsed.Value(L"features"), requested, problem)) return CliUsageError(console, kCommand, problem);
  }

  // The definition, located and loaded as the program does, or the one named.
  TDefinitionData definition;
  std::wstring definitionFile = parsed.Value(L"definition");
  std::wstring dataFolder;
  if (definitionFile.empty()) {
    TDefFileInfo info;
    LocateDefinitionFile(info);
    definitionFile = info.sFileName;
    dataFolder = info.sLocalPath;
  } else {
    // A named definition file uses its own folder as the data folder.
    dataFolder = ExtractFolderPart(definitionFile);
  }
  std::wstring message;
  // Without a definition file, the message names the default file Data.def.
  if (definitionFile.empty()) return CliFailure(console, L"Data.def", L"no definition file found");
  if (!LoadCliDefinition(definitionFile, definition, message)) {
    return CliFailure(console, definitionFile, message.empty() ? L"the definition file cannot be used" : message);
  }

  TAnalyse analyse(&definition);
  TSettings& settings = analyse.Settings();
  settings.KeepStoredValues();
  if (parsed.Has(L"features")) {
    settings.SetFeatures(requested);
  } else {
    // Without --features, the saved choice is used, reduced to what this version can search.
    settings.SetFeatures(AvailableOf(settings.Features()));
    if (settings.Features().bits == 0) {
      return CliUsageError(console, kCommand, L"no feature this version can search was chosen; use --features files");
    }
  }
  if (parsed.Has(L"quick")) settings.SetQuickSearch(true);
  if (parsed.Has(L"drives")) {
    // --drives turns off a saved quick search, so the chosen drives are actually searched.
    settings.SetQuickSearch(false);
    std::wstring problem;
    if (!SelectDrives(settings.Drives(), parsed.Value(L"drives"), problem)) {
      return CliUsageError(console, kCommand, problem);
    }
  }
  std::vector<std::wstring> roots;
  // A file search over drives needs at least one selected root.
  if (settings.Features().Has(sfFiles) && !settings.QuickSearch() && settings.Drives().GetSelectedRoots(&roots) == 0) {
    return CliUsageError(console, kCommand, L"no drive is chosen; use --drives or --quick");
  }

  bool finished = false;
  bool success = false;
  // Progress-only types update the status line; found items and information become output lines.
  analyse.OnProcess = [&console](TProcessType type, const std::wstring& text1, const std::wstring& text2) {
    if (IsProgressOnly(type)) {
      console.Status(text1);
      return;
    }
    const std::wstring line = ProgressLine(type, text1, text2);
    if (!line.empty()) console.Out(line);
  };
  analyse.OnFinished = [&finished, &success](bool ok) {
    finished = true;
    success = ok;
  };

  // The handler is installed only after every usage check, so an earlier Ctrl+C keeps the default
  // console handling.
  TCancelScope cancel;
  console.Out(L"System analysis started...\n");
  if (!analyse.Start()) return CliFailure(console, {}, L"the analysis did not start");
  PumpUntilFinished(analyse, finished, cancel.Event(), console);
  // Clears the last status line before the result is printed.
  console.Status({});

  // A cancelled or failed run is written only when --out names a file; otherwise it exits with 1
  // and writes nothing.
  const bool writeFile = success || parsed.Has(L"out");
  if (!writeFile) return kCliExitFailed;
  const std::wstring target = parsed.Has(L"out") ? parsed.Value(L"out") : AnalysisFileNameIn(dataFolder);
  if (target.empty()) return CliFailure(console, {}, L"no folder to write the analysis file to; use --out");
  TFileManager manager(CliAnalysisFileKeys().checksumKey);
  try {
    // The file is built with the program's version and the definition's file version; a NaloError
    // becomes a one-line failure message.
    if (!manager.WriteToFile(target, analyse, CliProgramVersion(), definition.FileVersion)) {
      return CliFailure(console, target, L"the analysis file could not be built");
    }
  } catch (const NaloError& e) {
    return CliFailure(console, target, OneLine(e.Message()));
  }
  console.Out(L"\nAnalysis file written: " + target + L"\n");
  // A cancelled run written to --out still exits with 1.
  return success ? kCliExitOk : kCliExitFailed;
}

}  // namespace nalo
