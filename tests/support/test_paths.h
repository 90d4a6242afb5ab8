#pragma once
// Where tests find the files that the build puts beside them.
#include <string>

namespace nalo::test {

// Folder of the running test executable, with a trailing separator.
std::string ExecutableDir();

}  // namespace nalo::test
