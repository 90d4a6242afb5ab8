/*
 * Writes a file by way of a temporary sibling: one template serves both piece types, creating and
 * filling the temporary, closing it, and only then moving it over the target, removing the
 * temporary after a failed write or move.
 */
#include "core/file_replace.h"

#include <fstream>
#include <system_error>

#include "core/file_path.h"

namespace nalo {

namespace {

template <typename Piece>
TFileWrite WritePiecesReplacing(const std::wstring& fileName, std::span<const Piece> pieces,
                                std::wstring_view tempSuffix) {
  TFileWrite result;
  const std::wstring tempName = fileName + std::wstring(tempSuffix);
  // Removal errors are swallowed so that the failure already recorded is what the caller sees.
  const auto removeTemp = [&] {
    std::error_code ignored;
    std::filesystem::remove(FsPath(tempName), ignored);
  };
  {
    // trunc empties any temporary of that name left from before.
    std::ofstream out(FsPath(tempName), std::ios::binary | std::ios::trunc);
    if (!out) {
      result.failure = TWriteFailure::kCreate;
      return result;
    }
    for (const Piece& piece : pieces) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    // Closing flushes buffered bytes, so a late write error shows in the state tested next, and
    // the file is complete before the move.
    out.close();
    if (!out) {
      removeTemp();
      result.failure = TWriteFailure::kWrite;
      return result;
    }
  }
  // The stream was destroyed with its block, so the file is no longer held open here.
  if (!MoveFileReplacing(tempName, fileName, result.systemError)) {
    removeTemp();
    result.failure = TWriteFailure::kReplace;
  }
  return result;
}

}  // namespace

TFileWrite WriteFileReplacing(const std::wstring& fileName, std::span<const std::string_view> pieces,
                              std::wstring_view tempSuffix) {
  // Both overloads share the template; only the span's element type differs.
  return WritePiecesReplacing(fileName, pieces, tempSuffix);
}

TFileWrite WriteFileReplacing(const std::wstring& fileName, std::span<const std::string> pieces,
                              std::wstring_view tempSuffix) {
  return WritePiecesReplacing(fileName, pieces, tempSuffix);
}

}  // namespace nalo
