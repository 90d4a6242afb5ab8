#pragma once
// The folder searches of the file engine, over an abstract folder source so that the
// rules are the same for the Win32 file system and for tests. Portable.
//
// Directory reparse points (junctions, directory symbolic links, mounted volumes) are
// never entered: the walk makes one pass over each tree, opens no file and keeps no
// list of the tree, so following links could only revisit trees or loop forever.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine/scanner_types.h"

namespace nalo {

struct TFolderEntry {
  std::wstring_view name;
  bool isFolder = false;
  // A folder that is a reparse point: listed, never entered.
  bool isReparseFolder = false;
};

class IFolderSource {
 public:
  virtual ~IFolderSource() = default;
  // folder ends with a delimiter.
  virtual bool FolderExists(const std::wstring& folder) = 0;
  // Calls visit for each entry of folder + pattern in the source's order until visit
  // answers false. False when the enumeration cannot start.
  virtual bool Enumerate(const std::wstring& folder, std::wstring_view pattern,
                         const std::function<bool(const TFolderEntry&)>& visit) = 0;
};

// Name rules of the searches.
bool IsDotEntry(std::wstring_view name);
// "$Recycle.Bin", ASCII case ignored.
bool IsRecycleBinName(std::wstring_view name);
// The extension with its dot ("a.tar.gz" -> ".gz"), empty when the name has none.
std::wstring_view FileExtension(std::wstring_view name);
// One name against one search entry: whole name (fstFiles) or extension, ASCII case ignored.
bool MatchesSearchEntry(std::wstring_view name, std::wstring_view entry, TFileScanType type);
bool MatchesSearchFiles(std::wstring_view name, const std::vector<std::wstring>& searchFiles, TFileScanType type);
std::wstring IncludeTrailingDelimiter(std::wstring_view path);
// "\\?\" form of a fully qualified drive or UNC path so that paths over 260 characters
// work; any other path (relative, already prefixed, with "." or ".." parts) unchanged.
std::wstring ToExtendedLengthPath(std::wstring_view path);

// What one search runs with. continueFlag is the engine's FContinue.
struct TWalkContext {
  IFolderSource& source;
  std::atomic<bool>& continueFlag;
  TFileScanType type = fstFiles;
};

// The threaded walk below one root: searched files through onFileFound(folder, name),
// finished folders in post-order through onProceedDir(folder, Continue). A folder whose
// walk was cut short by a stop is not announced. False when root is no existing folder.
bool WalkFolder(const TWalkContext& ctx, const std::wstring& root, const std::vector<std::wstring>& searchFiles,
                const TFileFound& onFileFound, const TProceed& onProceedDir);

// The synchronous searches; each appends to files and answers whether files holds anything.
bool ScanDirectoriesFor(const TWalkContext& ctx, const std::wstring& root, std::wstring_view fileName,
                        std::vector<std::wstring>* files);
bool ScanDirectoriesForExtensions(const TWalkContext& ctx, const std::wstring& root,
                                  const std::vector<std::wstring>& extensions, std::vector<std::wstring>* files);
bool FindFileIn(const TWalkContext& ctx, const std::wstring& root, std::wstring_view fileName, std::wstring& path);
// FindFileIn for several names in one walk: paths[i] is what FindFileIn would give for
// fileNames[i] (empty when nothing matches). The walk enters each folder at most once and
// ends as soon as every non-empty name has its match. False when nothing was found.
bool FindFilesIn(const TWalkContext& ctx, const std::wstring& root, const std::vector<std::wstring>& fileNames,
                 std::vector<std::wstring>& paths);
bool ListFolderIn(const TWalkContext& ctx, const std::wstring& folder, std::wstring_view pattern, bool withPath,
                  std::vector<std::wstring>* files);

}  // namespace nalo
