/*
 * Recursive name searches over an IFolderSource. Each search first turns its root into a folder
 * path ending in a delimiter and checks that the folder exists. It then enumerates every entry
 * with "*.*" and recurses into subfolders that are not reparse folders. WalkFolder reports
 * matching files, and finished folders in post-order, through callbacks. The two scan forms
 * collect entries whose subtree added nothing, FindFilesIn fills one slot per name, and
 * ListFolderIn reads a single folder. All of them share ctx.continueFlag: once it is cleared, each
 * enumeration returns false at its next entry, which unwinds the whole recursion.
 */
#include "scan_engine/file_walk.h"

#include "core/text.h"

namespace nalo {

namespace {

// Every entry is listed, and the name filtering is done in this file rather than by the source's
// pattern.
constexpr wchar_t kAllEntries[] = L"*.*";

// A relaxed load is enough because the flag only carries a stop request, which takes effect at the
// next entry read.
bool Continues(const TWalkContext& ctx) { return ctx.continueFlag.load(std::memory_order_relaxed); }

// Reparse folders are still offered to the matchers but are never descended into.
bool Enterable(const TFolderEntry& e) { return e.isFolder && !e.isReparseFolder; }

// Walk below folder (which exists and ends with a delimiter).
void WalkBelow(const TWalkContext& ctx, const std::wstring& folder, const std::vector<std::wstring>& searchFiles,
               const TFileFound& onFileFound, const TProceed& onProceedDir) {
  // Reused for each subfolder; the recursive call has its own sub, so this one still holds the
  // subfolder path when onProceedDir gets it.
  std::wstring sub;
  ctx.source.Enumerate(folder, kAllEntries, [&](const TFolderEntry& e) {
    if (!Continues(ctx)) return false;
    // The recycle bin is skipped only in this walk, and it is skipped whether the entry is a file
    // or a folder; the scan and find searches do go into it.
    if (IsDotEntry(e.name) || IsRecycleBinName(e.name)) return true;
    if (e.isFolder) {
      if (e.isReparseFolder) return true;
      sub.assign(folder).append(e.name).push_back(L'\\');
      WalkBelow(ctx, sub, searchFiles, onFileFound, onProceedDir);
      // A stop raised inside the subtree means that subtree was cut short, so the folder is not
      // announced.
      if (!Continues(ctx)) return false;
      if (onProceedDir) {
        bool goOn = true;
        onProceedDir(sub, goOn);
        // Clearing the shared flag stops every level of the recursion, not just this enumeration.
        if (!goOn) ctx.continueFlag.store(false);
      }
      return Continues(ctx);
    }
    if (onFileFound && MatchesSearchFiles(e.name, searchFiles, ctx.type)) onFileFound(folder, std::wstring(e.name));
    return true;
  });
}

// Algorithms shared by both ScanDirectories forms: entries whose subtree gave nothing are
// offered to match, which appends what it finds.
template <typename Match>
bool ScanBelow(const TWalkContext& ctx, const std::wstring& root, std::vector<std::wstring>& files, const Match& match) {
  if (!Continues(ctx) || !ctx.source.FolderExists(root)) return false;
  std::wstring sub;
  ctx.source.Enumerate(root, kAllEntries, [&](const TFolderEntry& e) {
    if (!Continues(ctx)) return false;
    if (IsDotEntry(e.name)) return true;
    // Snapshot of the size so that an entry is offered to match only when its subtree added
    // nothing. Files are always offered. A folder is offered only if nothing below it matched, and
    // then it is appended without a trailing delimiter.
    const size_t before = files.size();
    if (Enterable(e)) {
      sub.assign(root).append(e.name).push_back(L'\\');
      ScanBelow(ctx, sub, files, match);
    }
    if (files.size() == before) match(root, e.name, files);
    return true;
  });
  // The result covers the whole vector, so entries appended before the call also make it true.
  return !files.empty();
}

// Depth first, a folder's subtree before the folder itself: the first entry matching each name
// (folders too). missing counts the names still without a match; the walk ends when it is 0.
void FindAllBelow(const TWalkContext& ctx, const std::wstring& root, const std::vector<std::wstring>& names,
                  std::vector<std::wstring>& paths, size_t& missing) {
  std::wstring sub;
  ctx.source.Enumerate(root, kAllEntries, [&](const TFolderEntry& e) {
    if (!Continues(ctx)) return false;
    if (IsDotEntry(e.name)) return true;
    if (Enterable(e)) {
      sub.assign(root).append(e.name).push_back(L'\\');
      FindAllBelow(ctx, sub, names, paths, missing);
      // When the subtree found the last name, returning false here ends this level too, and each
      // parent sees missing == 0 after its own call and stops in the same way.
      if (missing == 0 || !Continues(ctx)) return false;
    }
    for (size_t i = 0; i < names.size(); ++i) {
      // Only an empty slot takes a match, so the first entry wins. Duplicate names each get the
      // same path: for {"a.exe","a.exe"} missing starts at 2 and one entry takes it to 0.
      if (paths[i].empty() && !names[i].empty() && MatchesSearchEntry(e.name, names[i], ctx.type)) {
        paths[i].assign(root).append(e.name);
        --missing;
      }
    }
    return missing > 0;
  });
}

}  // namespace

bool IsDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

bool IsRecycleBinName(std::wstring_view name) { return SameTextAscii(name, L"$Recycle.Bin"); }

std::wstring_view FileExtension(std::wstring_view name) {
  // Separators are searched as well so that a dot in a folder part does not count: "dir.v2\file"
  // gives empty, "a.tar.gz" gives ".gz", and ".bashrc" gives the whole name.
  const size_t dot = name.find_last_of(L".\\/:");
  if (dot == std::wstring_view::npos || name[dot] != L'.') return {};
  return name.substr(dot);
}

bool MatchesSearchEntry(std::wstring_view name, std::wstring_view entry, TFileScanType type) {
  // In extension mode the entry must carry the dot, such as ".dll". A name without an extension
  // never matches, not even an empty entry.
  if (type == fstFiles) return SameTextAscii(name, entry);
  const std::wstring_view ext = FileExtension(name);
  return !ext.empty() && SameTextAscii(ext, entry);
}

bool MatchesSearchFiles(std::wstring_view name, const std::vector<std::wstring>& searchFiles, TFileScanType type) {
  for (const std::wstring& entry : searchFiles) {
    if (MatchesSearchEntry(name, entry, type)) return true;
  }
  return false;
}

std::wstring IncludeTrailingDelimiter(std::wstring_view path) {
  std::wstring result(path);
  // Either slash counts as a delimiter, and an empty path becomes a lone backslash.
  if (result.empty() || (result.back() != L'\\' && result.back() != L'/')) result.push_back(L'\\');
  return result;
}

std::wstring ToExtendedLengthPath(std::wstring_view path) {
  // A backslash is required after the colon, so "C:" and "C:/x" are returned unchanged.
  const bool drive = path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && path[2] == L'\\';
  // The third character rules out names that already start with "\\?" or "\\.".
  const bool unc = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.';
  if (!drive && !unc) return std::wstring(path);
  // The prefixed form reaches the file system without slash conversion, so paths with forward
  // slashes keep their plain form.
  if (path.find(L'/') != std::wstring_view::npos) return std::wstring(path);
  // The prefixed form is not normalised by the system: leave "." and ".." parts alone.
  size_t start = 0;
  // Using <= also examines the part after the last backslash. The loop ends once start passes
  // size: for "C:\a\..\b" the ".." part returns the path unchanged.
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    const std::wstring_view part = path.substr(start, end - start);
    if (part == L"." || part == L"..") return std::wstring(path);
    start = end + 1;
  }
  if (drive) return std::wstring(L"\\\\?\\").append(path);
  // "\\server\share\x" becomes "\\?\UNC\server\share\x"; the two leading backslashes are dropped.
  return std::wstring(L"\\\\?\\UNC\\").append(path.substr(2));
}

bool WalkFolder(const TWalkContext& ctx, const std::wstring& root, const std::vector<std::wstring>& searchFiles,
                const TFileFound& onFileFound, const TProceed& onProceedDir) {
  if (!Continues(ctx)) return false;
  const std::wstring folder = IncludeTrailingDelimiter(root);
  if (!ctx.source.FolderExists(folder)) return false;
  WalkBelow(ctx, folder, searchFiles, onFileFound, onProceedDir);
  // True whenever the root exists, even when a stop cut the walk short.
  return true;
}

bool ScanDirectoriesFor(const TWalkContext& ctx, const std::wstring& root, std::wstring_view fileName,
                        std::vector<std::wstring>* files) {
  if (!files) return false;
  // A root that does not exist, or a stop before the start, gives false even when files already
  // holds entries.
  return ScanBelow(ctx, IncludeTrailingDelimiter(root), *files,
            [&](const std::wstring& folder, std::wstring_view name, std::vector<std::wstring>& out) {
              // The comparison follows ctx.type, so with fstExtentions fileName is taken as an
              // extension such as ".txt".
              if (MatchesSearchEntry(name, fileName, ctx.type)) out.push_back(folder + std::wstring(name));
            });
}

bool ScanDirectoriesForExtensions(const TWalkContext& ctx, const std::wstring& root,
                                  const std::vector<std::wstring>& extensions, std::vector<std::wstring>* files) {
  if (!files) return false;
  return ScanBelow(ctx, IncludeTrailingDelimiter(root), *files,
            [&](const std::wstring& folder, std::wstring_view name, std::vector<std::wstring>& out) {
              // Only extensions are compared here, whatever ctx.type is.
              const std::wstring_view ext = FileExtension(name);
              if (ext.empty()) return;
              // Each equal element counts: a list naming an extension twice yields the file twice.
              for (const std::wstring& e : extensions) {
                if (SameTextAscii(ext, e)) out.push_back(folder + std::wstring(name));
              }
            });
}

bool FindFileIn(const TWalkContext& ctx, const std::wstring& root, std::wstring_view fileName, std::wstring& path) {
  // Cleared first so that any failure, including an empty fileName, leaves path empty.
  path.clear();
  std::vector<std::wstring> paths;
  if (!FindFilesIn(ctx, root, {std::wstring(fileName)}, paths)) return false;
  // The single slot holds the match, because FindFilesIn answers true only when some slot was
  // filled.
  path = std::move(paths.front());
  return true;
}

bool FindFilesIn(const TWalkContext& ctx, const std::wstring& root, const std::vector<std::wstring>& fileNames,
                 std::vector<std::wstring>& paths) {
  // One empty slot per name so that slot i answers fileNames[i] even when nothing is found.
  paths.assign(fileNames.size(), std::wstring());
  size_t missing = 0;
  // Empty names are not counted and are never matched.
  for (const std::wstring& name : fileNames) missing += name.empty() ? 0 : 1;
  if (missing == 0 || !Continues(ctx)) return false;
  const std::wstring folder = IncludeTrailingDelimiter(root);
  if (!ctx.source.FolderExists(folder)) return false;
  const size_t wanted = missing;
  FindAllBelow(ctx, folder, fileNames, paths, missing);
  // True when at least one name matched, even if a stop ended the walk early.
  return missing < wanted;
}

bool ListFolderIn(const TWalkContext& ctx, const std::wstring& folder, std::wstring_view pattern, bool withPath,
                  std::vector<std::wstring>* files) {
  if (!files || !Continues(ctx)) return false;
  const std::wstring dir = IncludeTrailingDelimiter(folder);
  if (!ctx.source.FolderExists(dir)) return false;
  // The pattern goes straight to the source, with no recursion, so matching folders are listed
  // along with files.
  ctx.source.Enumerate(dir, pattern, [&](const TFolderEntry& e) {
    if (!Continues(ctx)) return false;
    if (IsDotEntry(e.name)) return true;
    files->push_back(withPath ? dir + std::wstring(e.name) : std::wstring(e.name));
    return true;
  });
  // This is also true when files held entries before the call.
  return !files->empty();
}

}  // namespace nalo
