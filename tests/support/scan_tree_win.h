#pragma once
// Scratch folder trees in the test prefix's temporary folder, removed again by the destructor.
#include <windows.h>

#include <string>

namespace nalo::test {

class ScanTree {
 public:
  ScanTree();
  ~ScanTree();
  ScanTree(const ScanTree&) = delete;
  ScanTree& operator=(const ScanTree&) = delete;

  // The root, ending with a delimiter.
  const std::wstring& Root() const { return root_; }
  // rel: a path below the root, without leading delimiter. Creates missing parents.
  void Dir(const std::wstring& rel) const;
  void File(const std::wstring& rel) const;

 private:
  std::wstring root_;
};

// Removes a folder with all it holds; links to folders are removed, not followed.
void RemoveTree(const std::wstring& folder);

}  // namespace nalo::test
