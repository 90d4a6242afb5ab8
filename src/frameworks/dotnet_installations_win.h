#pragma once
// The .NET SDKs and runtimes installed below the "dotnet" folders of Program Files, found
// through their SWID tags, ".version" files and runtime configuration files. Runs on the
// calling thread; never raises.
#include <memory>
#include <string>
#include <vector>

#include "frameworks/dotnet.h"
#include "scan_engine/file_scanner_win.h"

namespace nalo {

// The installers' files (".version", runtime configuration, SWID tags) hold a few kilobytes;
// a larger one is not theirs and is passed over unread.
inline constexpr uint64_t kMaxDotNetFileBytes = 1ull << 20;

class TDotNetInstallations {
 public:
  // IsWOW64: the 32-bit program runs on 64-bit Windows (both Program Files are searched).
  TDotNetInstallations(bool IsWOW64, bool IsWindowsXP);
  ~TDotNetInstallations();

  // Clears the list, scans the 32-bit folder and (on 64-bit Windows) the 64-bit one, sorts by
  // version. True when the list is not empty.
  bool ScanSystem();
  // Adds the installations below base + "dotnet\" with that platform.
  void ScanDotNetBase(const std::wstring& base, TDotNetPlatform platform);

  const std::vector<std::unique_ptr<TDotNetInstallation>>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }

  // Tests: the folders used instead of the environment's Program Files (empty: the
  // environment's).
  void SetBaseFolders(std::wstring base32, std::wstring base64) {
    base32_ = std::move(base32);
    base64_ = std::move(base64);
  }

 private:
  void ScanSdkLocations(const std::wstring& base, TDotNetSdkLocations& sdks);
  void ScanRuntimeLocations(const std::wstring& base, TDotNetRuntimeLocations& runtimes);
  void ReadSwidTags(const std::wstring& base, TDotNetPlatform platform, const TDotNetSdkLocations& sdks,
                    const TDotNetRuntimeLocations& runtimes);

  bool FIsWin64;
  std::unique_ptr<TCustomFileScanner> FScanner;
  std::vector<std::unique_ptr<TDotNetInstallation>> items_;
  std::wstring base32_;
  std::wstring base64_;
};

}  // namespace nalo
