// The screenshot tour. Usage:
//   nalo_tour program <NaloZerArez.exe> <out folder> <tree folder>
//     writes a small tree of maker files into <tree folder> (on a drive of its own), then takes
//     the program from its first start through every page with a run over that drive,
//     saving NN-name.bmp of each page into <out folder>;
//   nalo_tour summary <out folder>
//     shows the summary views filled with results of every kind, one picture per tab.
// The program's settings of the current user are reset first and removed at the end.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/summary_views.h"
#include "core/text.h"
#include "definitions/definition_file_win.h"
#include "tests/support/demo_tree_win.h"
#include "tests/support/wizard_remote_win.h"

using namespace nalo;

namespace {

// Output folder for every picture, set by wWinMain before either tour runs; Shot and SaveFormShot
// join it directly with the picture name, so it must already end in a backslash or be empty.
std::wstring g_out;
// Counts every failed save and every stopped step for the whole process; each tour returns 1 when
// it is not zero.
int g_failures = 0;

// Flushed after each line so progress notes appear in order even if the tour stops right after.
void Note(const std::wstring& text) {
  std::fwprintf(stderr, L"%ls\n", text.c_str());
  std::fflush(stderr);
}

// A failed save is counted but does not stop the tour, unlike a failed Step.
void Shot(const test::RemoteWizard& wizard, const std::wstring& name) {
  ::Sleep(400);  // let the page finish painting
  if (!wizard.SaveScreenshot(g_out + name + L".bmp")) {
    Note(L"cannot save " + name);
    ++g_failures;
  }
}

// Returns ok unchanged so callers can write if (!Step(...)) return 1; on failure the given text is
// noted and counted.
bool Step(bool ok, const std::wstring& what) {
  if (!ok) {
    Note(L"tour stopped: " + what);
    ++g_failures;
  }
  return ok;
}

// Settings are reset before the program starts, and each page is awaited by its title before it is
// shot or pressed. Any missing page returns 1 at once, which skips the close and the settings
// removal at the end.
int RunProgramTour(const std::wstring& exe, const std::wstring& treeRoot) {
  test::ResetProgramSettings(false);
  if (!Step(test::WriteDemoTree(treeRoot), L"cannot write the tree below " + treeRoot)) return 1;
  // The drive to analyse is the first character of the tree folder, e.g. "N:\\tree" gives 'N'; an
  // empty folder falls back to 'N'.
  const wchar_t drive = treeRoot.empty() ? L'N' : treeRoot[0];
  test::RemoteWizard wizard;
  std::wstring problem;
  // The text Start leaves in problem becomes the stop note.
  if (!Step(wizard.Start(exe, problem), problem)) return 1;
  if (!Step(wizard.WaitForPage(L"0. EULA"), L"no licence page")) return 1;
  Shot(wizard, L"01-licence");
  wizard.SetCheck(wizard.Find(L"Button", L"I do NOT accept the terms in the license agreement"), false);
  wizard.SetCheck(wizard.Find(L"Button", L"I accept the terms in the license agreement"), true);
  if (!Step(wizard.PressButton(L"&Next >") && wizard.WaitForPage(L"1. Welcome"), L"no welcome page")) return 1;
  Shot(wizard, L"02-welcome");
  if (!Step(wizard.PressButton(L"&Next >") && wizard.WaitForPage(L"2. Select Features"), L"no feature page")) return 1;
  // LB_SETCURSEL alone sends no notification to the parent, so the LBN_SELCHANGE command is sent
  // by hand to make the page react as if the user had clicked the item.
  if (HWND features = wizard.FindOnPage(L"ListBox")) {
    // The second item's description shows in the info panel below the list.
    ::SendMessageW(features, LB_SETCURSEL, 1, 0);
    ::SendMessageW(::GetParent(features), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(features), LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(features));
  }
  Shot(wizard, L"03-features");
  if (!Step(wizard.PressButton(L"&Next >") && wizard.WaitForPage(L"3. Select Drives"), L"no drive page")) return 1;
  wizard.SetCheck(wizard.FindOnPage(L"Button"), false);
  if (HWND drives = wizard.FindOnPage(L"ListBox")) {
    for (int i = 0; i < wizard.ListCount(drives); ++i) {
      // A prefix test: rfind at position 0 matches only items starting with e.g. "N:". Only
      // mismatches are clicked, so in the end only the tree's drive is checked.
      const bool wanted = wizard.ListText(drives, i).rfind(std::wstring(1, drive) + L":", 0) == 0;
      if (wizard.ListChecked(drives, i) != wanted) wizard.ClickListCheck(drives, i);
    }
  }
  Shot(wizard, L"04-drives");
  // Start is posted, and the analysis page is awaited as a separate step with its own stop note.
  if (!Step(wizard.PostPressButton(L"&Start"), L"Start is not enabled")) return 1;
  if (!Step(wizard.WaitForPage(L"4. System Analysis"), L"no analysis page")) return 1;
  Shot(wizard, L"05-analysis-running");
  const HWND memo = wizard.FindOnPage(L"RichEdit20W");
  // Waits up to 300000 ms (five minutes) for the finish line in the rich edit log; a missing log
  // also counts as the run not ending.
  if (!Step(memo && wizard.WaitForText(memo, L"System analysis finished", 300000), L"the run did not end")) return 1;
  Shot(wizard, L"06-analysis-finished");
  if (!Step(wizard.PressButton(L"&Next >") && wizard.WaitForPage(L"5. Summary"), L"no summary page")) return 1;
  Shot(wizard, L"07-summary");
  if (!Step(wizard.PressButton(L"&Next >") && wizard.WaitForPage(L"6. Finished"), L"no finish page")) return 1;
  Shot(wizard, L"08-finish");
  ::PostMessageW(wizard.Window(), WM_CLOSE, 0, 0);
  // The wait's result is ignored; the settings are removed whether or not the program has exited
  // in 30 s.
  wizard.WaitForExit(30000);
  test::RemoveProgramSettings();
  // Gives 1 if any picture failed to save, even though every page was reached.
  return g_failures == 0 ? 0 : 1;
}

// Results of every kind, for the summary views without a run.
void AddResults(TSummary& summary) {
  // Adds one file result; every file shares the same date and company, and only name, path,
  // platform, version, size and description vary.
  const auto file = [&summary](const wchar_t* name, const wchar_t* path, const wchar_t* platform, TVersion v,
                               uint64_t size, const wchar_t* description) {
    auto* f = static_cast<TFileSummary*>(summary.Add(sumFile));
    f->SetFileName(name);
    f->SetPath(path);
    f->SetTargetPlatform(platform);
    f->SetVersion(v);
    f->SetSize(size);
    f->SetDate(L"2026-11-02 10:15:00");
    f->SetCompany(L"Nalowerk GmbH");
    f->SetDescription(description);
  };
  file(L"nwcan32.dll", L"C:\\Program Files (x86)\\Nalowerk\\CAN\\", L"32-bit (x86)", {5, 1, 0, 10}, 412672,
       L"CAN library");
  file(L"CanoviMon.exe", L"C:\\Program Files (x86)\\Nalowerk\\CANovi\\", L"32-bit (x86)", {6, 0, 1, 5}, 2318336,
       L"CANovi Monitor");
  file(L"LinoviCfg.exe", L"C:\\Program Files (x86)\\Nalowerk\\LINovi\\", L"32-bit (x86)", {2, 2, 0, 1}, 988160,
       L"LINovi Configurator");
  // Gives the files view a row without version, platform or description.
  file(L"NwDiag.exe", L"C:\\Program Files (x86)\\Nalowerk\\Tools\\", L"---", EmptyVersion, 23, L"---");
  file(L"nwcan64.dll", L"C:\\Windows\\SysWOW64\\", L"64-bit (x64)", {5, 1, 0, 10}, 501760, L"CAN library");
  file(L"Nalowerk.Bus.dll", L"C:\\Program Files\\Nalowerk\\NET\\", L"Any CPU", {3, 0, 0, 0}, 77824, L"Bus library");
  auto* driver = static_cast<TDriverSummary*>(summary.Add(sumDriver));
  driver->SetName(L"Nalowerk CAN-USB Interface");
  driver->SetVersion({4, 1, 0, 7});
  driver->SetInfName(L"nwcanusb.inf");
  driver->SetSysName(L"C:\\Windows\\System32\\drivers\\nwcanusb.sys");
  // Only the first driver gets OEM files, so the view shows drivers both with and without them.
  driver->OemFiles() = {L"C:\\Windows\\INF\\oem12.inf"};
  auto* fresh = static_cast<TDriverSummary*>(summary.Add(sumDriver));
  fresh->SetName(L"Nalowerk LIN-USB Interface");
  fresh->SetVersion({2, 3, 0, 52});
  fresh->SetInfName(L"nwlinusb.inf");
  fresh->SetSysName(L"C:\\Windows\\System32\\drivers\\nwlinusb.sys");
  auto* product = static_cast<TProductSummary*>(summary.Add(sumProduct));
  product->SetName(L"Nalowerk CAN API");
  product->SetProductVersion({5, 0, 0, 0});
  product->SetPath(L"C:\\Program Files (x86)\\Nalowerk\\CAN\\");
  product->SetDate(L"2026-10-30");
  // The product lists one file with a version of its own.
  product->Files().Add(L"nwcan32.dll")->SetVersion({5, 0, 0, 3});
  auto* registry = static_cast<TRegistrySummary*>(summary.Add(sumRegistry));
  registry->SetName(L"HKEY_LOCAL_MACHINE");
  registry->Add(L"SOFTWARE\\Nalowerk\\CAN")->Values() = {L"InstallDir = C:\\Program Files (x86)\\Nalowerk\\CAN",
                                                          L"Version = 5.0.0.3"};
  // Adds one system entry; the two monitors share a name and differ only by sub-name.
  const auto system = [&summary](const wchar_t* name, const wchar_t* sub, std::vector<std::wstring> infos) {
    auto* item = static_cast<TSystemSummary*>(summary.Add(sumSystem));
    item->SetName(name);
    item->SetSubName(sub);
    item->Infos() = std::move(infos);
  };
  system(L"Operating System", L"", {L"Name = Windows 10 Pro", L"Architecture = 64-bit"});
  system(L"Monitor", L"Monitor 1", {L"Resolution = 1920 x 1080"});
  system(L"Monitor", L"Monitor 2", {L"Resolution = 1280 x 1024"});
}

// Uses the static screenshot call on the form's own window, since no wizard program runs in this
// tour.
bool SaveFormShot(Form& form, const std::wstring& name) {
  return test::RemoteWizard::SaveScreenshotOf(form.Handle(), g_out + name + L".bmp");
}

// Builds a 640 x 460 form holding the summary views, fills an analysis summary from AddResults
// instead of a run, then selects each tab in turn and saves it.
int RunSummaryTour() {
  TDefinitionData definition;
  TDefFileInfo info;
  LocateDefinitionFile(info);
  std::wstring message;
  (void)LoadDefinitionFile(info.sFileName, definition, message);
  Form form;
  form.SetCaption(L"NALO System Information - summary views");
  form.SetBounds(0, 0, 100, 100);
  form.SetClientSize(640, 460);
  form.GetFont().SetName(L"Segoe UI");
  form.GetFont().SetHeight(-12);
  auto* page = New<Panel>(form, &form);
  page->SetBounds(0, 0, 640, 460);
  page->SetAlign(alClient);
  TSummaryViews views(form, page);
  TAnalyse analyse(&definition);
  analyse.Settings().KeepStoredValues();
  analyse.Settings().SetFeatures(kAllSearchFeatures);
  AddResults(analyse.Summary());
  form.ShowForm();
  views.ShowAnalysisResults(analyse, &definition);
  // One name per tab, indexed by the tab's value in tab order.
  const wchar_t* names[] = {L"09-summary-files", L"10-summary-drivers", L"11-summary-products", L"12-summary-registry",
                            L"13-summary-system"};
  for (int tab = 0; tab < kSummaryTabCount; ++tab) {
    views.SelectTab(static_cast<TSummaryTab>(tab));
    if (tab == tabFiles) views.SelectFileRow(1);
    // The other tabs are trees. TVGN_NEXT walks only siblings, so only root nodes are expanded;
    // then the first root is selected.
    if (tab != tabFiles) {
      SystemControl& tree = views.Tree(static_cast<TSummaryTab>(tab));
      for (HTREEITEM node = reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, TVGN_ROOT)); node;
           node = reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)))) {
        tree.Send(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
      }
      if (HTREEITEM first = reinterpret_cast<HTREEITEM>(tree.Send(TVM_GETNEXTITEM, TVGN_ROOT))) {
        views.SelectNode(static_cast<TSummaryTab>(tab), first);
      }
    }
    // Ten rounds of pumping and 30 ms sleeps (about 300 ms) let the selection and expansion paint
    // before capture, since this tour runs no message loop of its own.
    for (int i = 0; i < 10; ++i) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      ::Sleep(30);
    }
    // A failed save is counted and the loop goes on with the next tab.
    if (!SaveFormShot(form, names[tab])) ++g_failures;
  }
  return g_failures == 0 ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  int count = 0;
  // The full command line is split so that args[0] is the program and args[1] the mode, matching
  // the usage text; the array is copied before LocalFree releases it.
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  (void)commandLine;
  std::vector<std::wstring> args(argv, argv + count);
  ::LocalFree(argv);
  // Standard and tree, list and other common control classes are registered before either tour
  // creates windows.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  // Needs at least five arguments: program, mode, executable, out folder and tree folder.
  if (args.size() >= 5 && args[1] == L"program") {
    g_out = args[3];
    // Appends a missing backslash, e.g. "C:\\shots" becomes "C:\\shots\\", so "01-licence" is
    // saved as "C:\\shots\\01-licence.bmp".
    if (!g_out.empty() && g_out.back() != L'\\') g_out += L'\\';
    return RunProgramTour(args[2], args[4]);
  }
  if (args.size() >= 3 && args[1] == L"summary") {
    g_out = args[2];
    if (!g_out.empty() && g_out.back() != L'\\') g_out += L'\\';
    return RunSummaryTour();
  }
  // Exit code 2 marks wrong usage, apart from the 1 that a failed tour returns.
  Note(L"usage: nalo_tour program <NaloZerArez.exe> <out folder> <tree folder> | nalo_tour summary <out folder>");
  return 2;
}
