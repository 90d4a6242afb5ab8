/*
 * Makes a scratch folder tree under the temporary path whose name combines the process id with a
 * per-process counter, and empties any leftover of that name before creating it. Dir and File
 * build paths under the root in extended-length form, and the destructor removes the whole tree
 * through RemoveTree, which recurses into real folders, removes folder links without entering
 * them, and clears file attributes so read-only files can be deleted.
 */
#include "scan_tree_win.h"

#include <atomic>
#include <cstdio>

#include "platform/unique_resource.h"
#include "scan_engine/file_walk.h"

namespace nalo::test {

namespace {
// Shared by every ScanTree in the process, so two trees made in one test get distinct names; the
// process id in the name separates test processes that run at the same time.
std::atomic<int> g_treeCount{0};
}

ScanTree::ScanTree() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  wchar_t name[64];
  // Example: the third tree in process 4120 gets "NaloScanTest-4120-2\"; the trailing backslash is
  // what makes Root() end with a delimiter.
  std::swprintf(name, 64, L"NaloScanTest-%lu-%d\\", ::GetCurrentProcessId(), g_treeCount.fetch_add(1));
  root_ = IncludeTrailingDelimiter(temp) + name;
  // A folder left by an earlier run whose process id was reused would otherwise bring its old
  // contents into the new tree.
  RemoveTree(root_);
  ::CreateDirectoryW(ToExtendedLengthPath(root_).c_str(), nullptr);
}

ScanTree::~ScanTree() { RemoveTree(root_); }

// Creates each prefix in turn, so "a\b\c" creates "a", then "a\b", then "a\b\c"; failures for
// folders that already exist are ignored.
void ScanTree::Dir(const std::wstring& rel) const {
  size_t pos = 0;
  for (;;) {
    pos = rel.find(L'\\', pos);
    const std::wstring part = rel.substr(0, pos);
    ::CreateDirectoryW(ToExtendedLengthPath(root_ + part).c_str(), nullptr);
    if (pos == std::wstring::npos) break;
    ++pos;
  }
}

// Creates the parent folders, then an empty file, truncating one that already exists; the handle
// is closed when the function returns.
void ScanTree::File(const std::wstring& rel) const {
  const size_t cut = rel.find_last_of(L'\\');
  if (cut != std::wstring::npos) Dir(rel.substr(0, cut));
  UniqueFileHandle file(::CreateFileW(ToExtendedLengthPath(root_ + rel).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void RemoveTree(const std::wstring& folder) {
  const std::wstring dir = IncludeTrailingDelimiter(folder);
  const std::wstring ext = ToExtendedLengthPath(dir);
  WIN32_FIND_DATAW data;
  {
    // The search handle lives in its own scope so it is closed before the folder itself is removed
    // at the end.
    UniqueFind find(::FindFirstFileW((ext + L"*").c_str(), &data));
    if (find) {
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = ext + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          // A folder that is a reparse point is removed as a link, so the folder it points to
          // keeps its contents.
          if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            ::RemoveDirectoryW(path.c_str());
          } else {
            RemoveTree(dir + name);
          }
        } else {
          ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(path.c_str());
        }
      } while (::FindNextFileW(find.get(), &data));
    }
  }
  ::RemoveDirectoryW(ext.c_str());
}

}  // namespace nalo::test
