#pragma once
// The collector's maker categories: the maker's devices as Windows lists them (with the lines
// the maker's CAN and LIN drivers add), the maker's services and the files found on the
// search path. Portable: WMI comes through IWmiSource, the service control manager, files and
// PATH through IMakerProductPlatform, the driver lines from the bus singletons.
#include <string>
#include <vector>

#include "sysinfo/maker_products.h"
#include "sysinfo/system_records.h"
#include "sysinfo/wmi_value.h"

namespace nalo {

// Appends the maker's devices: first those Windows registers under the maker's name, then
// those it lists with a problem whose IDs carry the maker's (or the bridge vendor's)
// identifiers. Creates the TJcanUtils and TJLinUtils singletons when they do not exist.
// A failed WMI query raises NaloError with its message; the devices appended until then stay.
void CollectMakerDevices(IWmiSource& wmi, TNaloDevices& devices);

// Appends one entry per maker's service that exists. isVistaOrLater: ask for the delayed
// automatic start; redirectionOff: look at the service binary with WOW64 redirection off.
void CollectMakerServices(IMakerProductPlatform& platform, bool isVistaOrLater, bool redirectionOff,
                          TNaloServices& services);

// Appends every file named in Files (by its name part) that exists in a directory of PATH,
// in the order of PATH and then of Files; a directory listed twice yields its files twice.
void CollectMakerPathFiles(IMakerProductPlatform& platform, const std::vector<std::wstring>& Files,
                           TNaloPathFiles& pathFiles);

}  // namespace nalo
