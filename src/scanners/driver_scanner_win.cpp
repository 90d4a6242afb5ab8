/*
 * Runs on the scanner thread and finds which added drivers have an installed INF copy. It lists
 * the INF folder's "*.inf" names and reads each file's delivered name. It then matches that name
 * against the entries in FData and searches the system folder for the matching entry's system
 * file. A stop from DoProceed or FContinue ends the loop.
 */
#include "scanners/driver_scanner_win.h"

#include <vector>

#include "platform/environment.h"
#include "platform/setup_inf.h"
#include "scan_engine/file_walk.h"

namespace nalo {

TDriverScanner::TDriverScanner(void* AOwner, bool IsWOW64, bool IsWinXP)
    : TScanner(AOwner, IsWOW64, IsWinXP, stDrivers) {}

// The thread reads FData and the seams: end it before they go.
TDriverScanner::~TDriverScanner() { EndThread(); }

void TDriverScanner::Add(const std::wstring& Name, const std::wstring& SysName, const std::wstring& InfName) {
  FData.Add(Name, SysName, InfName);
}

void TDriverScanner::ExecuteSearch() {
  // Folders set by tests get a trailing delimiter; the default folders are used as returned.
  const std::wstring infFolder = infFolder_.empty() ? GetInfDir() : IncludeTrailingDelimiter(infFolder_);
  const std::wstring systemFolder = systemFolder_.empty() ? GetSystemDir() : IncludeTrailingDelimiter(systemFolder_);
  if (infFolder.empty()) return;
  std::vector<std::wstring> infFiles;
  // No INF files, or a folder that cannot be listed, ends the search with nothing reported.
  if (!FFileScanner->ListFolder(infFolder, L"*.inf", false, &infFiles)) return;

  std::wstring delivered;
  std::wstring sysFile;
  for (const std::wstring& name : infFiles) {
    if (!FContinue.load()) break;
    const std::wstring infPath = infFolder + name;
    bool goOn = true;
    DoProceed(infPath, goOn);
    if (!goOn) {
      FContinue.store(false);
      break;
    }
    const bool known = originalInfName_ ? originalInfName_(infPath, delivered) : GetOriginalInfName(infPath, delivered);
    if (!known) continue;
    const TDriverSearchItem* item = FData.FindByInfName(delivered);
    if (!item) continue;
    // Without a system folder, found stays false and the bare system file name is reported in
    // place of a path.
    const bool found = !systemFolder.empty() && FFileScanner->FindFile(systemFolder, item->FsSysName, sysFile);
    DoDriverFound(item->FsName, found ? sysFile : item->FsSysName, delivered, infPath, found);
  }
}

}  // namespace nalo
