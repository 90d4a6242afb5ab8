#pragma once
// The system scanner: on its own thread, the maker's connected CAN and LIN interfaces first,
// then one category of system information after the other, each announced through
// OnProceed ("Analyzing: %s") and reported text by text through OnZerArezFound.
#include "scanners/scanner_win.h"
#include "sysinfo/system_control_win.h"

namespace nalo {

class TSystemScanner : public TScanner {
 public:
  TSystemScanner(void* AOwner, bool IsWOW64, bool IsWinXP);
  ~TSystemScanner() override;

  // The collector; tests and benchmarks point it elsewhere before Start.
  TMySystemControl& SystemInfo() { return *FSystemInfo; }

 protected:
  // Runs the search and the finish event, then frees the device lists of the run.
  void Execute() override;
  void ExecuteSearch() override;

 private:
  // The device lists of the maker's interfaces, announced as the preparation of the step.
  // False when the step is to stop.
  bool ReportDevices();
};

}  // namespace nalo
