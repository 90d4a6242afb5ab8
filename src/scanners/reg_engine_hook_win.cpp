#include "scanners/scanner_win.h"

namespace nalo {

// Placeholder until the registry engine exists: its unit replaces this file.
std::unique_ptr<TCustomScanner> CreateRegScannerEngine(TScanner& Scanner, bool IsWOW64, bool IsWinXP) {
  (void)Scanner;
  (void)IsWOW64;
  (void)IsWinXP;
  return nullptr;
}

}  // namespace nalo
