#pragma once
// The settings' view of the running Windows machine.
#include <memory>

#include "analysis/settings.h"

namespace nalo {

// The running machine and the current user's registry.
std::unique_ptr<TSettingsSystem> CreateWindowsSettingsSystem();

}  // namespace nalo
