#pragma once
// The analysis file's keys as this machine sets them.
#include "analysis/analysis_keys.h"

namespace nalo {

// The machine's values where present and not empty, else the defaults. Read once at start.
TAnalysisFileKeys ReadAnalysisFileKeys();

}  // namespace nalo
