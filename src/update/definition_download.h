#pragma once
// The definition update's work, apart from threads and the network: judging a downloaded
// Data.xml against the definition in use, saving it over the per-user copy, the backup made
// beforehand and the reload afterwards. Portable: the request comes in as a function, so the
// same code runs on the update thread of the program and of the console tool.
#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "core/xml_read.h"  // GetDomAttributeText
#include "definitions/definition_data.h"
#include "definitions/definition_file.h"
#include "versions/version.h"

namespace nalo {

// What one HTTP request brought back.
struct TRequestOutcome {
  bool fDocument = false;   // the server answered 200; sBody is the document as received
  std::string sBody;
  std::wstring sErrorText;  // why the request failed; empty when there is nothing to say
};

// Runs the request for the normal or the test location. Called on the update thread.
using TDefinitionFetch = std::function<TRequestOutcome(bool testServer)>;
// Asked once, right before anything is written after the download; false ends the update
// there with nothing written (the update was cancelled meanwhile). Once it answered true
// the update runs to its end.
using TUpdateCommitGate = std::function<bool()>;

inline constexpr wchar_t kUpdateErrorFormat[] = L"An error occurred while updating.\r\n\r\nMessage:\r\n%s";
inline constexpr wchar_t kUpdateNotSupportedFormat[] =
    L"New version of file '%s' is not supported!\r\n\r\nPlease download the latest version of the program\r\n"
    L"'Nalowerk Information' to use the new file.";
inline constexpr wchar_t kUpdateSaveFailedFormat[] =
    L"The new definition file could not be saved as '%s', so the definition in use stays as it was.";
inline constexpr wchar_t kUpdateBackupFailedFormat[] =
    L"The definition file '%s' could not be backed up, so no update was made.";
inline constexpr wchar_t kUpdateNoServer[] = L"No update server is configured.";

// Replaces the first "%s" of format by arg.
std::wstring FormatUpdateText(std::wstring_view format, std::wstring_view arg);

// Fetches the server's Data.xml and, when it is well-formed XML with a NaloZerArez element
// of FormatVersion 1 whose FileVersion is newer than current, saves it as received over
// target (through a temporary file). True when saved. message: the request's error, the
// not-supported text for a newer format, the save failure, else empty (nothing newer).
// The document is parsed without DTD processing; no external entity is ever resolved.
[[nodiscard]] bool DownloadDefinition(const std::wstring& target, const TVersion& current, bool testServer,
                                      std::wstring& message, const TDefinitionFetch& fetch,
                                      const TUpdateCommitGate& mayWrite = {});

// One run of the update: what it works on and how it reaches the server.
struct TDefinitionUpdateJob {
  TDefFileInfo info;                     // a copy of the owner's; updated by the run
  TDefinitionData* definition = nullptr;  // reloaded in place after a download
  bool testServer = false;
  DefinitionEnvironment environment;     // for the last resort of the reload
  TDefinitionFetch fetch;
  TUpdateCommitGate mayWrite;
  // After the reload, with the definition (the analysis driver takes it here).
  std::function<void(TDefinitionData*)> onReloaded;
};

// Backs up the file in use, downloads, and after a download reloads the definition (the
// result stays true even when the reload fails). Without a download the backup of this run is
// deleted again and errorText holds the download's message. A backup that cannot be written
// ends the run before the download with false and a message. Never raises.
[[nodiscard]] bool RunDefinitionUpdate(TDefinitionUpdateJob& job, std::wstring& errorText);

}  // namespace nalo
