#pragma once
// What the collector's maker categories ask of Windows besides WMI: the service control
// manager, facts of a service's binary and the PATH variable. Portable interface; the Windows
// side is maker_products_win.cpp, tests may answer from recorded facts.
#include <cstdint>
#include <string>
#include <vector>

namespace nalo {

struct TServiceFailureAction {
  uint32_t type = 0;  // 0 none, 1 restart the service, 2 restart the computer, 3 run a command
  uint32_t delayMilliseconds = 0;
};

// What the service control manager tells of one service; a part that could not be read
// keeps its flag false.
struct TServiceFacts {
  bool statusRead = false;
  uint32_t currentState = 0;
  bool configRead = false;
  uint32_t startType = 0;
  std::wstring binaryPath;
  std::wstring displayName;
  bool delayedAutoStart = false;
  std::vector<TServiceFailureAction> failureActions;
};

// Version facts of a file.
struct TFileProductFacts {
  bool hasCompany = false;
  std::wstring company;
  std::wstring versionText;  // "%d.%d.%d.%0.3d" or "---"
};

class IMakerProductPlatform {
 public:
  virtual ~IMakerProductPlatform() = default;
  // Prepares asking the local service control manager (connect rights); false when it cannot be
  // asked. The Windows side connects only once a service may exist (see QueryService).
  [[nodiscard]] virtual bool OpenServiceManager() = 0;
  // The service's facts; false when the service cannot be opened (nothing is known of it).
  // withDelayedAutoStart: also ask for the delayed automatic start (Vista and later).
  [[nodiscard]] virtual bool QueryService(const std::wstring& name, bool withDelayedAutoStart,
                                          TServiceFacts& facts) = 0;
  virtual void CloseServiceManager() = 0;
  // Facts of the file at path exactly as given, with WOW64 file-system redirection off when
  // asked; false when no file (a folder does not count) exists there.
  [[nodiscard]] virtual bool FileFacts(const std::wstring& path, bool redirectionOff, TFileProductFacts& facts) = 0;
  // The PATH variable; false when it is not set.
  [[nodiscard]] virtual bool PathVariable(std::wstring& value) = 0;
};

}  // namespace nalo
