/*
 * Judges a downloaded definition document against the version in use and saves it when newer, then
 * wraps that in one update run with a backup and a reload. Examine parses the body and gives a
 * verdict. DownloadDefinition turns that verdict into a message, or asks the commit gate and saves
 * through SaveReceived. RunDefinitionUpdate backs up an existing definition file, downloads to the
 * temporary name, then reloads and notifies, or deletes the recorded backup when nothing was
 * saved.
 */
#include "update/definition_download.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <span>
#include <system_error>

#include "core/error.h"
#include "core/file_path.h"
#include "core/file_replace.h"
#include "core/text.h"

namespace nalo {

namespace {

constexpr char kRootName[] = "NaloZerArez";

// DTDs are skipped, entities other than the predefined ones stay unresolved.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype;

// The first element named NaloZerArez in document order (normally the document element),
// found without recursion: the nesting depth of a downloaded document is not bounded.
pugi::xml_node FindDefinitionElement(const pugi::xml_document& doc) {
  // Walks the tree depth-first in document order: down to the first child, else on to the next
  // sibling, climbing to parents until one has a sibling.
  pugi::xml_node node = doc.first_child();
  while (node) {
    if (node.type() == pugi::node_element && std::strcmp(node.name(), kRootName) == 0) return node;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  return {};
}

bool SaveReceived(const std::wstring& target, const std::string& bytes) {
  try {
    // The body goes as a one-element span; an exception from the write counts as a failed save.
    return static_cast<bool>(WriteFileReplacing(target, std::span<const std::string>(&bytes, 1), L".partial"));
  } catch (const std::exception&) {
    return false;
  }
}

void RemoveFile(const std::wstring& fileName) {
  // An empty name removes nothing; a failed remove leaves its error in ec and is ignored.
  if (fileName.empty()) return;
  std::error_code ec;
  std::filesystem::remove(FsPath(fileName), ec);
}

enum class Verdict { kNothingNewer, kNewer, kNotSupported };

Verdict Examine(const std::string& body, const TVersion& current) {
  pugi::xml_document doc;
  // A body that is not XML is a document without elements: nothing newer.
  if (!doc.load_buffer(body.data(), body.size(), kParseOptions, pugi::encoding_auto)) return Verdict::kNothingNewer;
  const pugi::xml_node root = FindDefinitionElement(doc);
  std::wstring formatText;
  if (!root || !GetDomAttributeText(root, L"FormatVersion", formatText)) return Verdict::kNothingNewer;
  const std::optional<double> format = ParseFormatVersionText(WideToUtf8(formatText));
  if (!format) return Verdict::kNothingNewer;
  // Only exactly 1.0 goes on: 1.5 gives kNotSupported, and 0.9 counts as nothing newer.
  if (*format > 1.0) return Verdict::kNotSupported;
  if (*format != 1.0) return Verdict::kNothingNewer;
  std::wstring versionText;
  TVersion version;
  if (!GetDomAttributeText(root, L"FileVersion", versionText) || !StrToVersion(versionText, version, -1)) {
    return Verdict::kNothingNewer;
  }
  // Strictly greater: an equal FileVersion is nothing newer.
  return CompareVersions(version, current) > 0 ? Verdict::kNewer : Verdict::kNothingNewer;
}

}  // namespace

std::wstring FormatUpdateText(std::wstring_view format, std::wstring_view arg) {
  std::wstring out(format);
  // Only the first %s is replaced; a format without one comes back unchanged.
  const size_t at = out.find(L"%s");
  if (at != std::wstring::npos) out.replace(at, 2, arg);
  return out;
}

bool DownloadDefinition(const std::wstring& target, const TVersion& current, bool testServer, std::wstring& message,
                        const TDefinitionFetch& fetch, const TUpdateCommitGate& mayWrite) {
  message.clear();
  if (!fetch) return false;
  const TRequestOutcome outcome = fetch(testServer);
  // The request's error is kept even when a document came; a later not-supported or save message
  // overwrites it.
  if (!outcome.sErrorText.empty()) message = FormatUpdateText(kUpdateErrorFormat, outcome.sErrorText);
  if (!outcome.fDocument) return false;
  switch (Examine(outcome.sBody, current)) {
    case Verdict::kNothingNewer:
      return false;
    case Verdict::kNotSupported:
      message = FormatUpdateText(kUpdateNotSupportedFormat, ExtractFileNamePart(target));
      return false;
    case Verdict::kNewer:
      break;
  }
  // The gate is asked only after a newer verdict, so a run with nothing newer never commits.
  if (mayWrite && !mayWrite()) return false;
  if (!SaveReceived(target, outcome.sBody)) {
    message = FormatUpdateText(kUpdateSaveFailedFormat, target);
    return false;
  }
  return true;
}

bool RunDefinitionUpdate(TDefinitionUpdateJob& job, std::wstring& errorText) {
  errorText.clear();
  try {
    TDefFileInfo& info = job.info;
    if (DefinitionFileExists(info.sFileName)) {
      std::wstring backupName;
      if (!BackupDefinitionFile(info.sFileName, kDefinitionBackupSlots, backupName)) {
        // The slot may hold an older backup that must stay; it is not this run's to delete.
        errorText = FormatUpdateText(kUpdateBackupFailedFormat, info.sFileName);
        return false;
      }
      info.sLastBackup = backupName;
    }
    std::wstring message;
    const TVersion current = job.definition ? job.definition->FileVersion : TVersion{0, 0, 0, 0};
    if (DownloadDefinition(info.sTmpFileName, current, job.testServer, message, job.fetch, job.mayWrite)) {
      // The reload's result is ignored: once the file is saved, the run returns true.
      if (job.definition) (void)ReloadDefinition(info, *job.definition, job.environment);
      if (job.onReloaded) job.onReloaded(job.definition);
      return true;
    }
    errorText = message;
    // After a failed download, the backup recorded in sLastBackup is deleted.
    if (DefinitionFileExists(info.sLastBackup)) RemoveFile(info.sLastBackup);
    return false;
  } catch (const NaloError& e) {
    errorText = FormatUpdateText(kUpdateErrorFormat, e.Message());
  } catch (const std::exception& e) {
    errorText = FormatUpdateText(kUpdateErrorFormat, Utf8ToWide(e.what()));
  }
  return false;
}

}  // namespace nalo
