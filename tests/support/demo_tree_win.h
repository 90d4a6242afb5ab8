#pragma once
// A small tree of maker files for the shipped definition, one of every judgement: identical,
// outdated, newer, unreadable version, latest version unknown and platform mismatch (the
// last as a 64-bit library in folders named like the system's, so either kind of system
// sees one). Used by the program's end-to-end test and the screenshot tour.
#include <string>
#include <vector>

namespace nalo::test {

struct DemoFile {
  std::wstring relativePath;  // below the root, with backslashes
  int status;                 // the judgement the shipped definition gives on a 64-bit system
};

// The files in the order they are written.
const std::vector<DemoFile>& DemoFiles();

// Writes the tree below root (created when missing); false when a file cannot be written.
bool WriteDemoTree(const std::wstring& root);

}  // namespace nalo::test
