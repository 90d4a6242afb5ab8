#pragma once
// The steps of an analysis run and the identifiers that name them in the analysis file.
// Portable: no Windows header.
#include <string>

namespace nalo {

enum TProcessStep : int {
  psInitialize,
  psFiles,
  psDrivers,
  psProducts,
  psRegistry,
  psSystem,
  psFinalizeOK,
  psFinalizeFailed,
  psFinished,
};

class TProcessStepID {
 public:
  // The step's GUID text in braces; empty for a value outside the enumeration.
  static std::wstring GetID(TProcessStep step);
};

}  // namespace nalo
