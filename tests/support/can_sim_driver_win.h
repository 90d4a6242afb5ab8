#pragma once
// The CAN simulator kernel driver in the test prefix: installed as a kernel-driver service
// under the CAN drivers' device-object names, configured through its service key, and
// removed again when the object ends.
#include <string>

#include "support/can_sim.h"

namespace nalo::test {

class CanSimDriver {
 public:
  // driverDir holds nalo_cansim64.sys and nalo_cansim32.sys.
  explicit CanSimDriver(std::wstring driverDir);
  ~CanSimDriver();
  CanSimDriver(const CanSimDriver&) = delete;
  CanSimDriver& operator=(const CanSimDriver&) = delete;

  // Writes the configuration the driver answers from (read again for every request).
  [[nodiscard]] bool Configure(const CanSimConfig& config);
  // Copies the driver of the system's machine type, creates its service and starts it.
  // False with a reason in Error().
  [[nodiscard]] bool Start();
  // Stops the driver: its device objects disappear.
  [[nodiscard]] bool Stop();
  const std::string& Error() const { return error_; }

 private:
  [[nodiscard]] bool Fail(const std::string& what);
  std::wstring driverDir_;
  std::wstring installedFile_;
  std::string error_;
};

}  // namespace nalo::test
