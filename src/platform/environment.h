#pragma once
// Windows folders and drives, and the default analysis file name. Failures give empty texts.
#include <string>
#include <vector>

#include "platform_logic/special_folder.h"

namespace nalo {

class Environment {
 public:
  // Path of a special folder without trailing separator: the shell's answer for folders
  // with a CSIDL, else (or when that is empty) the shell-folders registry value. Empty when
  // neither gives one, for sfMyComputer, and for paths of 260 characters or more.
  static std::wstring GetFolderPath(TSpecialFolder folder);
};

// System / Windows directory with trailing separator; empty when the call fails.
std::wstring GetSystemDir();
std::wstring GetWindowsDir();
// GetWindowsDir() + "inf\"; empty when the Windows directory is unknown.
std::wstring GetInfDir();
// First character of GetSystemDir(), or L'\0'.
wchar_t GetSystemDriveLetter();
// The Windows directory starts with letter (exact, no case folding).
bool IsWindowsDrive(wchar_t letter);
// GetFolderPath(sfDocuments) with trailing separator; empty when unknown.
std::wstring GetDocumentsDir();
// Appends "X: [label]" for every fixed drive A to Z; true when list is not empty afterwards.
bool GetFixedDriveTexts(std::vector<std::wstring>& list);

// folder + "Analysis yyyy-mm-dd hh-nn-ssZ.xml" at the current local time; empty when
// folder does not exist.
std::wstring MakeAnalysisFileName(const std::wstring& folder);
// MakeAnalysisFileName(GetDocumentsDir()).
std::wstring DefaultAnalysisFileName();
// MakeAnalysisFileName(folder), or DefaultAnalysisFileName() when folder does not exist.
std::wstring AnalysisFileNameIn(const std::wstring& folder);

// The path names an existing folder.
bool FolderExists(const std::wstring& path);

}  // namespace nalo
