/*
 * Builds the program version from the four NALO_VERSION build macros.
 */
#include "cli/cli_platform.h"

namespace nalo {

TVersion CliProgramVersion() {
  return TVersion{NALO_VERSION_MAJOR, NALO_VERSION_MINOR, NALO_VERSION_REVISION, NALO_VERSION_BUILD};
}

}  // namespace nalo
