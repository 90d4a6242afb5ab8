/*
 * Maps each analysis step to the fixed brace-enclosed GUID text that names it in the analysis
 * file; WriteSettingsElement writes it as the Step attribute of a canceled run.
 */
#include "analysis/process_step.h"

namespace nalo {

std::wstring TProcessStepID::GetID(TProcessStep step) {
  switch (step) {
    case psInitialize: return L"{E6EE76B5-33C2-475E-BC84-78F10990D375}";
    case psFiles: return L"{03988A96-1477-49C2-AE22-F3B5693D5115}";
    case psDrivers: return L"{4513DB97-E038-4F6B-ACCC-CBC7429E774A}";
    case psProducts: return L"{CC651DE0-6A50-4F9E-8FEB-EADE3C48F714}";
    case psRegistry: return L"{5F46CE8A-22A4-4B6A-AC81-58DE20C00B51}";
    case psSystem: return L"{FA1761A1-ADF4-4823-9EA7-F0D39C6E29B0}";
    case psFinalizeOK: return L"{94E67628-A2BE-4380-9929-9FAAB03883BA}";
    case psFinalizeFailed: return L"{FC6FE8E1-6849-4AA2-9A23-92410BDFE682}";
    case psFinished: return L"{637D551A-CC5D-42A9-8C6B-AC52E6DCA070}";
  }
  // Reached only for a value outside the enumeration's members; the empty text then stands for no
  // step.
  return {};
}

}  // namespace nalo
