#pragma once
// The definition update as the main window drives it: StartDefinitionUpdate starts a thread
// that fetches Data.xml from the update server, saves a newer one over the per-user copy (with
// a backup) and reloads the definition in place; the window polls IsDefinitionUpdateFinished
// from its update timer and collects the outcome with FinishDefinitionUpdate.
//
// All entry points are called on the GUI thread, which keeps its message loop running while
// an update runs (the proxy dialog is shown there through a synchronous hand-over). One update
// exists at a time.
//
// A server that accepts the connection and never answers keeps the request waiting without
// end (the system's HTTP stack sets no time-out there). CancelDefinitionUpdate therefore does
// not wait for a request in progress: it returns at once, the thread is left to end on its own
// and, once cancelled, never writes a file, reloads the definition or touches the window again.
#include <string>

#include "definitions/definition_data.h"
#include "definitions/definition_file.h"
#include "update/xml_request_win.h"

namespace nalo {

class TAnalyse;
class Timer;

// How an update reaches the server and where it puts its files.
struct TDefinitionUpdateOptions {
  // Base address of the update server ("http://host" or "https://host:port"); empty or not
  // usable: no server is configured and the update ends at once without touching any file.
  std::wstring serverAddress;
  // When no server is configured: true says so in the error text (a check the user asked
  // for), false ends quietly (the automatic check at start-up).
  bool userRequested = false;
  DefinitionEnvironment environment;  // last resort of the reload (LocateDefinitionFile)
  std::wstring proxyRegPath = kProxySettingsRegPath;
  // Asks for proxy credentials; called on the GUI thread. Empty: a 407 ends the update with
  // an error text instead.
  TProxyPrompt prompt;
};

// The update server: HKLM\SOFTWARE\Nalowerk\NALO-ZerArez\2.0 value UpdateServer (the program's
// own registry view), else the default chosen when the program was built (empty here).
std::wstring ConfiguredUpdateServer();
// The configured server, the system's definition environment and the proxy dialog over the
// active window.
TDefinitionUpdateOptions SystemDefinitionUpdateOptions(bool userRequested);

// Ctrl and Shift are both held down at this moment (the update then fetches from the test
// location).
bool TestServerKeysHeld();

// Does nothing when an update exists already or timer is null. Otherwise chooses the test
// location when TestServerKeysHeld, copies FileInfo, keeps Definition and Analyse (borrowed;
// they must outlive the update or be collected first), starts the thread and enables timer.
// userRequested: see TDefinitionUpdateOptions (false for the automatic check at start-up).
void StartDefinitionUpdate(const TDefFileInfo& FileInfo, TDefinitionData* Definition, TAnalyse* Analyse, Timer* timer,
                           bool userRequested = false);
void StartDefinitionUpdate(const TDefFileInfo& FileInfo, TDefinitionData* Definition, TAnalyse* Analyse, Timer* timer,
                           const TDefinitionUpdateOptions& options);

// True when no update exists or its work is over.
bool IsDefinitionUpdateFinished();
// An update exists (finished or not) until it is collected or cancelled.
bool IsDefinitionUpdateRunning();

// False at once, changing nothing, while the update has not finished (or none exists).
// Otherwise disables timer, hands back the file info (a newer file may now be in use), the
// definition and the analysis driver, puts the update's error text into Message (empty when
// there is nothing to say), ends the update and returns its result: true when a newer
// definition was saved (and reloaded).
[[nodiscard]] bool FinishDefinitionUpdate(TDefFileInfo& FileInfo, TDefinitionData*& Definition, TAnalyse*& Analyse,
                                          Timer* timer, std::wstring& Message);

// Ends the update without a result and disables timer when it is enabled. Returns at once
// while the request waits for the server (the thread ends on its own later, writing nothing);
// waits only while a downloaded file is being saved and loaded. Always true.
bool CancelDefinitionUpdate(Timer* timer);

// For the console tool: one update on a thread of its own, waited for up to waitMs
// milliseconds. info and definition are updated as FinishDefinitionUpdate would hand them
// back. A request still waiting at the end is left to its thread and reported in errorText.
[[nodiscard]] bool RunDefinitionUpdateAndWait(TDefFileInfo& info, TDefinitionData& definition, bool testServer,
                                              const TDefinitionUpdateOptions& options, unsigned long waitMs,
                                              std::wstring& errorText);

}  // namespace nalo
