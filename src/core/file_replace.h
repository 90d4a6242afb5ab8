#pragma once
// Replacing a file as a whole: the new bytes go to a temporary file beside it, which then takes
// the file's place in one move, so a reader sees either the old file or the complete new one
// and a failed write leaves the old one as it was. Portable; the move lives in
// file_replace_win.cpp and file_replace_posix.cpp. Any thread.
#include <span>
#include <string>
#include <string_view>

namespace nalo {

enum class TWriteFailure {
  kNone,
  kCreate,   // the temporary file cannot be created
  kWrite,    // writing it failed
  kReplace,  // it cannot be moved over the target
};

struct TFileWrite {
  TWriteFailure failure = TWriteFailure::kNone;
  std::wstring systemError;  // with kReplace: the system's reason
  explicit operator bool() const { return failure == TWriteFailure::kNone; }
};

// Writes pieces in order to fileName + tempSuffix, then moves that over fileName. On failure no
// temporary file is left behind and an earlier fileName is unchanged.
[[nodiscard]] TFileWrite WriteFileReplacing(const std::wstring& fileName, std::span<const std::string_view> pieces,
                                            std::wstring_view tempSuffix);
[[nodiscard]] TFileWrite WriteFileReplacing(const std::wstring& fileName, std::span<const std::string> pieces,
                                            std::wstring_view tempSuffix);

// Moves from over to, replacing to; false with the system's reason in error.
[[nodiscard]] bool MoveFileReplacing(const std::wstring& from, const std::wstring& to, std::wstring& error);

}  // namespace nalo
