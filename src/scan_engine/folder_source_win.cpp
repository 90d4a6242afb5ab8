#include "scan_engine/folder_source_win.h"

#include <windows.h>

#include <atomic>

#include "platform/unique_resource.h"

namespace nalo {

namespace {

// Reparse tags that stand for another named entry (junctions, symbolic links, mounted
// volumes). Other tags on folders (cloud placeholders, deduplication) hold real contents.
constexpr DWORD kNameSurrogateBit = 0x20000000;

// A folder that is a link to elsewhere. Tag 0 is no valid tag: a file system that sets the
// attribute without reporting the tag (Wine shows Unix symbolic links so) is taken as a link.
bool IsLinkFolder(const WIN32_FIND_DATAW& data) {
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  return data.dwReserved0 == 0 || (data.dwReserved0 & kNameSurrogateBit) != 0;
}

// FindExInfoBasic and FIND_FIRST_EX_LARGE_FETCH exist from Windows 7 on; older systems
// refuse them with ERROR_INVALID_PARAMETER and get the plain form from then on.
std::atomic<bool> g_basicRefused{false};

HANDLE FindFirst(const std::wstring& searchPath, WIN32_FIND_DATAW& data) {
  if (!g_basicRefused.load(std::memory_order_relaxed)) {
    HANDLE h = ::FindFirstFileExW(searchPath.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                  FIND_FIRST_EX_LARGE_FETCH);
    if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_INVALID_PARAMETER) return h;
    g_basicRefused.store(true, std::memory_order_relaxed);
  }
  return ::FindFirstFileExW(searchPath.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
}

}  // namespace

TWin32FolderSource& TWin32FolderSource::Instance() {
  static TWin32FolderSource source;
  return source;
}

bool TWin32FolderSource::FolderExists(const std::wstring& folder) {
  const DWORD attributes = ::GetFileAttributesW(ToExtendedLengthPath(folder).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TWin32FolderSource::Enumerate(const std::wstring& folder, std::wstring_view pattern,
                                   const std::function<bool(const TFolderEntry&)>& visit) {
  std::wstring searchPath = ToExtendedLengthPath(folder);
  searchPath.append(pattern);
  WIN32_FIND_DATAW data;
  UniqueFind find(FindFirst(searchPath, data));
  if (!find) return false;
  do {
    TFolderEntry entry;
    entry.name = data.cFileName;
    entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.isReparseFolder = entry.isFolder && IsLinkFolder(data);
    if (!visit(entry)) break;
  } while (::FindNextFileW(find.get(), &data));
  return true;
}

}  // namespace nalo
