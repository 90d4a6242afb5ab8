/*
 * Exercises WriteFileReplacing, which writes a list of byte pieces to a temporary file named after
 * the target plus a suffix and then moves it over the target. The first test checks that the
 * pieces land in order, empty ones included, and that no temporary file is left after success. The
 * second checks that a failure names its step through TWriteFailure and leaves the existing
 * content as it was.
 */
#include "core/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_bytes.h"
#include "core/file_path.h"
#include "support/scratch_dir.h"

namespace nalo {
namespace {

constexpr wchar_t kSuffix[] = L".partial";

// Reads a whole file for comparison. A failed read is recorded as a test failure, and the function
// returns whatever bytes holds at that point, possibly nothing.
std::string Contents(const std::wstring& fileName) {
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(fileName, bytes));
  return bytes;
}

TEST(FileReplaceTest, PiecesReplaceTheFileInOrderAndNoTemporaryStays) {
  test::ScratchDir scratch("nalo-replace");
  const std::wstring target = scratch.Write(L"out.xml", std::string_view("old contents"));
  // The empty piece checks that a zero-length piece adds nothing and does not end the write early.
  const std::vector<std::string_view> pieces{"<a>", "", "text", "</a>"};
  const TFileWrite written = WriteFileReplacing(target, pieces, kSuffix);
  ASSERT_TRUE(written);
  EXPECT_EQ(Contents(target), "<a>text</a>");
  EXPECT_FALSE(std::filesystem::exists(FsPath(target + kSuffix)));
}

TEST(FileReplaceTest, FailuresNameTheStepAndLeaveTheOldFile) {
  test::ScratchDir scratch("nalo-replace");
  const std::vector<std::string> pieces{"new"};

  // No such folder: the temporary file cannot be created.
  const std::wstring missing = JoinPath(scratch.File(L"no-folder"), L"out.xml");
  // Without the parent folder, nothing can be created, so the failure is reported before any move
  // is tried.
  EXPECT_EQ(WriteFileReplacing(missing, pieces, kSuffix).failure, TWriteFailure::kCreate);

  // A folder in the target's place: written, but it cannot be moved there.
  const std::wstring folder = scratch.File(L"taken");
  // A non-empty folder at the target's name lets the temporary be written but makes the final move
  // fail. This reaches the kReplace branch, which must also remove the temporary.
  std::filesystem::create_directory(FsPath(folder));
  const std::wstring inside = scratch.Write(JoinPath(L"taken", L"kept.txt"), std::string_view("kept"));
  const TFileWrite written = WriteFileReplacing(folder, pieces, kSuffix);
  EXPECT_EQ(written.failure, TWriteFailure::kReplace);
  // On a failed move, the system's own error text is kept alongside the step.
  EXPECT_FALSE(written.systemError.empty());
  EXPECT_FALSE(std::filesystem::exists(FsPath(folder + kSuffix)));
  EXPECT_EQ(Contents(inside), "kept");
}

}  // namespace
}  // namespace nalo
