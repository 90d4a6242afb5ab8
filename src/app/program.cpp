#include "app/program.h"

#include <commctrl.h>

#include "app/admin_rights.h"
#include "app/afx_tools.h"
#include "app/main_form.h"
#include "core/error.h"
#include "platform/system_library.h"

namespace nalo {

namespace {

int Run(HINSTANCE instance, int showCommand, const TAdminGateProbes& gate) {
  if (!DecideAdministratorRights(gate)) {
    ShowTaskMessage(kNoRightsText, mtError, {mbOK}, kNoRightsInstruction);
    return 0;
  }
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&controls);

  (void)instance;
  TMainForm form;
  if (!form.Create(showCommand)) return 0;
  Form::RunMessageLoop();
  return 0;
}

}  // namespace

int RunProgram(HINSTANCE instance, int showCommand) {
  // Before anything can load a library by name.
  HardenDllSearchOrder();
  try {
    return RunProgram(instance, showCommand, SystemAdminGateProbes());
  } catch (...) {
    return 0;
  }
}

int RunProgram(HINSTANCE instance, int showCommand, const TAdminGateProbes& gate) {
  try {
    return Run(instance, showCommand, gate);
  } catch (const NaloError& error) {
    // Only the WOW64 query raises here, and the program has no other way to say why it ends.
    ShowTaskMessage(error.Message(), mtError, {mbOK}, std::wstring());
  } catch (...) {
  }
  return 0;
}

}  // namespace nalo
