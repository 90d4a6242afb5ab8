/*
 * Finds the running executable's folder: the module file name on Windows, the /proc/self/exe link
 * elsewhere, each ending with a separator.
 */
#include "support/test_paths.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace nalo::test {

std::string ExecutableDir() {
#ifdef _WIN32
  char buf[MAX_PATH * 2] = {};
  ::GetModuleFileNameA(nullptr, buf, sizeof(buf) - 1);
  std::string path(buf);
  // Either separator may end the folder part.
  return path.substr(0, path.find_last_of("\\/") + 1);
#else
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return p.parent_path().string() + "/";
#endif
}

}  // namespace nalo::test
