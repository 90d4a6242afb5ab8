// Outside Windows there is no LIN library.
#include "bus/jlin_api_helper.h"

namespace nalo {

std::unique_ptr<JLinLibrary> LoadJLinLibrary() { return nullptr; }

}  // namespace nalo
