#pragma once
// The definition file Data.def: loading it into TDefinitionData, the per-user copy, its
// backups (Data.def.~1~ .. Data.def.~10~) and the way back after a failed update.
// Portable: the program folder, the application data folder and the FileDate pieces come
// in as DefinitionEnvironment; definition_file_win.h fills it from the system.
//
// Every copy is written to a temporary file beside the target and renamed over it only
// when complete, so a failed copy never damages the file it was meant to replace.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "definitions/definition_data.h"
#include "definitions/file_date.h"

namespace nalo {

inline constexpr wchar_t kDefinitionFileName[] = L"Data.def";
inline constexpr int kDefinitionBackupSlots = 10;
// A definition file comes over the wire: larger ones are refused before they are read. The
// shipped one has a few kilobytes, the largest in use a few megabytes.
inline constexpr uint64_t kMaxDefinitionFileBytes = 64u * 1024u * 1024u;

struct TDefFileInfo {
  std::wstring sLocalPath;     // per-user definition folder with trailing separator, or empty
  std::wstring sTmpFileName;   // Data.def in the per-user folder (the download target)
  std::wstring sFileName;      // the definition file in use
  std::wstring sLastBackup;    // the backup made last, or empty
  bool fLocalFileExists = false;  // the per-user copy exists and is the one in use
};

struct DefinitionEnvironment {
  std::wstring programFolder;          // holds the shipped Data.def
  std::wstring applicationDataFolder;  // the user's application data folder; empty when unknown
  FileDateServices fileDates;
};

// Loads the file into data. False with the user's message on failure (empty for a format
// version below 1); a missing file leaves data as it was, other failures clear it first. A file
// larger than kMaxDefinitionFileBytes, or no regular file, is refused with the reason.
[[nodiscard]] bool LoadDefinitionFile(const std::wstring& fileName, TDefinitionData& data, std::wstring& message,
                                      const FileDateServices& fileDates);
// The same from bytes already in memory; fileName names the file in messages and data.
[[nodiscard]] bool LoadDefinitionBytes(const void* bytes, size_t size, const std::wstring& fileName,
                                       TDefinitionData& data, std::wstring& message, const FileDateServices& fileDates);

// A FormatVersion text as a number: "." as decimal separator whatever the locale, blanks around
// allowed; nullopt for anything else (infinities and NaN included).
std::optional<double> ParseFormatVersionText(std::string_view text);

// FormatVersion exactly 1 and FileVersion parses; version is 0.0.0.0 when false.
[[nodiscard]] bool ReadDefinitionFileVersion(const std::wstring& fileName, TVersion& version);
// CompareVersions of the two FileVersions when both can be read; else defaultValue.
int CompareDefinitionFiles(const std::wstring& fileA, const std::wstring& fileB, int defaultValue);

// fileName + ".~n~".
std::wstring BackupFileName(const std::wstring& fileName, int slot);
// Copies fileName into the first free slot 1..slots, or over FindOldestBackup when all are
// taken. backupName gets the slot's name in either case (empty when none); true when the
// copy was made.
bool BackupDefinitionFile(const std::wstring& fileName, int slots, std::wstring& backupName);
// The first slot that is missing or has no readable time; else the slot with the earliest
// time that lies before now (lower slot on a tie); empty when all are dated now or later.
std::wstring FindOldestBackup(const std::wstring& fileName, int slots);
// When both exist: copies the backup over the file and, when that worked, deletes the backup.
[[nodiscard]] bool RestoreDefinitionBackup(const std::wstring& fileName, const std::wstring& backupName);

// Chooses and prepares the file to use (the per-user copy below
// <application data>/Nalowerk/Nalowerk Information/2.0/, refreshed from the shipped one).
void LocateDefinitionFile(TDefFileInfo& info, const DefinitionEnvironment& environment);
// After an update: load the downloaded file, else the restored backup, else whatever
// LocateDefinitionFile picks. The messages are not shown; the last load's result.
[[nodiscard]] bool ReloadDefinition(TDefFileInfo& info, TDefinitionData& data, const DefinitionEnvironment& environment);

// File helpers (wide names on every system; nothing raises).
bool DefinitionFileExists(const std::wstring& fileName);
// Copies source to target through a temporary file beside target, replacing target only
// when the copy is complete. The copy is dated now.
bool CopyFileReplacing(const std::wstring& source, const std::wstring& target);

}  // namespace nalo
