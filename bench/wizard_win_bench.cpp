// The wizard's figures, under Wine by hand (Xvfb display of the test fixture):
//   scripts/wine-env.sh up $PWD/build/win32/wine
//   NALO_WINE_STATE=$PWD/build/win32/wine scripts/wine-run.sh build/win32/bin/wizard_win_bench.exe [files [sfr]]
// (a) start-up: process start to the first page painted on the screen, NaloZerArez.exe
//     against minimal_window.exe (one window, one colour), five starts each;
// (b) summary fill: 20,000 file results and 300 drivers and products into the summary views
//     until painted, against a bare report list view filled with the same texts;
// (c) responsiveness: a run over a generated tree (default 200,000 files) with the main window
//     as owner while another thread measures how long a message waits in the GUI thread.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "app/summary_views.h"
#include "definitions/definition_file_win.h"
#include "bench_win.h"
#include "controls/graphics.h"
#include "ui_logic/palette.h"
#include "platform/gdi_scope.h"
#include "platform/unique_resource.h"
#include "support/wizard_remote_win.h"

namespace {

using namespace nalo;
using bench::Now;

// Returns the folder of the running executable with its trailing backslash. When the path has no
// backslash, find_last_of gives npos, npos + 1 wraps to 0, and the result is empty.
std::wstring BinDir() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text = path;
  return text.substr(0, text.find_last_of(L'\\') + 1);
}

// One pixel of the screen, copied out (GetPixel on the screen's DC answers nothing in Wine).
COLORREF ScreenPixel(POINT p) {
  const WindowDc screen(nullptr);
  MemoryBitmap pixel(1, 1);
  // CLR_INVALID when the 1x1 bitmap or the copy fails. It is never equal to a painted colour, so
  // WaitForPixel keeps polling.
  if (!pixel.Valid() || !::BitBlt(pixel.Dc(), 0, 0, 1, 1, screen.get(), p.x, p.y, SRCCOPY)) return CLR_INVALID;
  return pixel.Pixel(0, 0);
}

// Polls the screen until the pixel at client (x, y) of a visible top-level window of the
// process has that colour; seconds since start, or -1.
double WaitForPixel(DWORD processId, const wchar_t* className, int x, int y, COLORREF color, double start) {
  // There are at most 10000 polls with a 2 ms sleep after each miss, so -1 comes only after at
  // least about 20 seconds.
  for (int i = 0; i < 10000; ++i) {
    HWND window = nullptr;
    // Every top-level window of the class is walked, and the last visible one owned by the process
    // is the one checked.
    for (HWND w = ::FindWindowExW(nullptr, nullptr, className, nullptr); w;
         w = ::FindWindowExW(nullptr, w, className, nullptr)) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(w, &pid);
      if (pid == processId && ::IsWindowVisible(w)) window = w;
    }
    if (window) {
      POINT p{x, y};
      ::ClientToScreen(window, &p);
      // The colour must match exactly; a pixel that is not yet painted or is blended keeps the
      // loop going.
      if (ScreenPixel(p) == color) return Now() - start;
      
    }
    ::Sleep(2);
  }
  return -1;
}

// Times from just before CreateProcessW to the first sight of the colour, then closes the program.
// Returns -1 when the process cannot start or the colour never appears.
double StartOnce(const std::wstring& exe, const wchar_t* className, int x, int y, COLORREF color) {
  std::wstring command = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  const double start = Now();
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return -1;
  // The process and thread handles are closed on every return after a successful start.
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  const double seconds = WaitForPixel(info.dwProcessId, className, x, y, color, start);
  // WM_CLOSE goes to every window of the class that the started process owns. Only a process still
  // alive after 30 s is terminated.
  for (HWND w = ::FindWindowExW(nullptr, nullptr, className, nullptr); w; w = ::FindWindowExW(nullptr, w, className, nullptr)) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == info.dwProcessId) ::PostMessageW(w, WM_CLOSE, 0, 0);
  }
  if (::WaitForSingleObject(process.get(), 30000) != WAIT_OBJECT_0) ::TerminateProcess(process.get(), 1);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // For an even count this is the upper middle value: with 4 sorted values it is index 2. An empty
  // vector gives 0.
  return values.empty() ? 0 : values[values.size() / 2];
}

void StartUp() {
  test::ResetProgramSettings(true);
  std::vector<double> program, minimal;
  for (int i = 0; i < 5; ++i) {
    // A row of the step list that no text reaches: the list's own colour once it is painted.
    program.push_back(StartOnce(BinDir() + L"NaloZerArez.exe", L"NaloWinControl", 168, 250, ColorToRGB(kClStepsDark)));
    // The minimal window is waited for at the same colour, so both figures end when kClStepsDark
    // first reaches the screen.
    minimal.push_back(StartOnce(BinDir() + L"minimal_window.exe", L"NaloMinimalWindow", 10, 10, ColorToRGB(kClStepsDark)));
  }
  test::RemoveProgramSettings();
  const double p = Median(program), m = Median(minimal);
  // The ratio is printed as 0 when the minimal median is not positive, for example when its starts
  // failed.
  std::printf("start-up to first page painted (median of 5): NaloZerArez %.0f ms, minimal window %.0f ms, ratio %.2f\n",
              p * 1000, m * 1000, m > 0 ? p / m : 0.0);
}

// Dispatches only the messages already queued and returns as soon as the queue is empty, without
// waiting for new ones.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// Adds one 80-pixel column per kFileColumns entry. The const_cast is there only because
// LVCOLUMNW::pszText is non-const.
void AddColumns(SystemControl& list) {
  for (int c = 0; c < kFileColumnCount; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 80;
    column.pszText = const_cast<wchar_t*>(kFileColumns[static_cast<size_t>(c)].caption);
    list.Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
}

void SummaryFill() {
  TDefinitionData definition;
  TDefFileInfo info;
  LocateDefinitionFile(info);
  std::wstring message;
  (void)LoadDefinitionFile(info.sFileName, definition, message);
  TAnalyse analyse(&definition);
  analyse.Settings().KeepStoredValues();
  analyse.Settings().SetFeatures(kAllSearchFeatures);
  const wchar_t* names[] = {L"nwcan32.dll", L"CanoviMon.exe", L"LinoviCfg.exe", L"canusb_fw.bin", L"NwDiag.exe"};
  for (int i = 0; i < 20000; ++i) {
    auto* file = static_cast<TFileSummary*>(analyse.Summary().Add(sumFile));
    file->SetFileName(names[i % 5]);
    file->SetPath(L"C:\\Bench\\d" + std::to_wstring(i / 100) + L"\\e" + std::to_wstring(i % 100) + L"\\");
    file->SetVersion({5, 1, 0, i % 20});
    file->SetSize(static_cast<uint64_t>(1000 + i));
    file->SetDate(L"2026-11-02 10:15:00");
    file->SetTargetPlatform(L"32-bit (x86)");
    file->SetCompany(L"Nalowerk GmbH");
  }
  // Each pass adds one driver and one product, which gives 300 of each.
  for (int i = 0; i < 300; ++i) {
    auto* driver = static_cast<TDriverSummary*>(analyse.Summary().Add(sumDriver));
    driver->SetName(L"Nalowerk CAN-USB Interface " + std::to_wstring(i));
    driver->SetSysName(L"C:\\Windows\\System32\\drivers\\nwcanusb.sys");
    auto* product = static_cast<TProductSummary*>(analyse.Summary().Add(sumProduct));
    product->SetName(L"Nalowerk CAN API " + std::to_wstring(i));
    product->SetProductVersion({5, 0, 0, 0});
    product->Files().Add(L"nwcan32.dll");
  }

  Form form;
  form.SetBounds(0, 0, 100, 100);
  form.SetClientSize(900, 600);
  auto* page = New<Panel>(form, &form);
  page->SetBounds(0, 0, 900, 600);
  TSummaryViews views(form, page);
  form.ShowForm();
  // Pending show and paint messages are handled before the clock starts, so opening the form is
  // not timed.
  Pump();
  double start = Now();
  views.ShowAnalysisResults(analyse, &definition);
  ::UpdateWindow(form.Handle());
  ::RedrawWindow(form.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double filled = Now() - start;
  // Where the fill's time goes: each view filled again on its own, until painted.
  const auto timed = [&form](const char* what, const std::function<void()>& fill) {
    const double begin = Now();
    fill();
    ::RedrawWindow(form.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::printf("  summary part: %s %.0f ms\n", what, (Now() - begin) * 1000);
  };
  // Each view is filled again after the full fill and timed on its own. These parts are printed
  // separately and are not part of the total.
  timed("files list", [&] { views.FillFilesView(analyse, &definition); });
  timed("driver tree", [&] { views.FillDriversView(analyse, &definition); });
  timed("product tree", [&] { views.FillProductsView(analyse, &definition); });

  // The same texts behind a bare virtual list view: the texts made, the count set, painted
  // (what the summary's list does without its sorting, colours and trees).
  std::vector<std::array<std::wstring, kFileColumnCount>> cells;
  Form virtualForm;
  virtualForm.SetBounds(0, 0, 100, 100);
  virtualForm.SetClientSize(900, 600);
  // With LVS_OWNERDATA the list keeps no texts. It asks for each cell it draws through
  // LVN_GETDISPINFOW, and the handler answers those requests from cells.
  auto* virtualList = New<SystemControl>(virtualForm, &virtualForm, WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA);
  virtualList->SetBounds(0, 0, 900, 600);
  virtualList->OnNotify = [&cells](SystemControl&, const NMHDR& header, LRESULT& result) {
    if (header.code != LVN_GETDISPINFOW) return false;
    auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
    const int row = info.item.iItem, column = info.item.iSubItem;
    // lstrcpynW truncates to cchTextMax characters including the terminator. Requests outside the
    // rows or columns of cells leave the buffer as it is, yet are still answered with result 0.
    if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0 && row >= 0 &&
        row < static_cast<int>(cells.size()) && column >= 0 && column < kFileColumnCount) {
      ::lstrcpynW(info.item.pszText, cells[static_cast<size_t>(row)][static_cast<size_t>(column)].c_str(),
                  info.item.cchTextMax);
    }
    result = 0;
    return true;
  };
  virtualForm.ShowForm();
  AddColumns(*virtualList);
  Pump();
  start = Now();
  // All 20,000 row texts are made inside the timed span, while the list draws only the rows that
  // are visible.
  for (int i = 0; i < analyse.Summary().GetCountOf(sumFile); ++i) {
    cells.push_back(FileRowTexts(&definition, *analyse.Summary().GetFileItem(i)));
  }
  // Setting the item count is the only step that puts rows into the virtual list.
  virtualList->Send(LVM_SETITEMCOUNT, cells.size(), 0);
  ::UpdateWindow(virtualForm.Handle());
  ::RedrawWindow(virtualForm.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double bareVirtual = Now() - start;

  // The same texts into a bare report list view, one item at a time.
  Form bareForm;
  bareForm.SetBounds(0, 0, 100, 100);
  bareForm.SetClientSize(900, 600);
  auto* list = New<SystemControl>(bareForm, &bareForm, WC_LISTVIEWW, LVS_REPORT);
  list->SetBounds(0, 0, 900, 600);
  bareForm.ShowForm();
  AddColumns(*list);
  Pump();
  start = Now();
  // Each row is one LVM_INSERTITEMW for the first column, then one LVM_SETITEMTEXTW per further
  // column at the index the insert returned.
  for (int i = 0; i < analyse.Summary().GetCountOf(sumFile); ++i) {
    const auto cells = FileRowTexts(&definition, *analyse.Summary().GetFileItem(i));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<wchar_t*>(cells[0].c_str());
    const int at = static_cast<int>(list->Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int c = 1; c < kFileColumnCount; ++c) {
      LVITEMW sub{};
      sub.iSubItem = c;
      sub.pszText = const_cast<wchar_t*>(cells[static_cast<size_t>(c)].c_str());
      list->Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    }
  }
  ::UpdateWindow(bareForm.Handle());
  ::RedrawWindow(bareForm.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double bare = Now() - start;
  // Each ratio is printed as 0 when its bare figure is not positive.
  std::printf("summary fill of 20,000 files + 300 drivers + 300 products until painted: %.0f ms; "
              "bare list view with the same 20,000 rows: %.0f ms; ratio %.2f; "
              "bare virtual list view with the same rows: %.0f ms; ratio %.2f\n",
              filled * 1000, bare * 1000, bare > 0 ? filled / bare : 0.0, bareVirtual * 1000,
              bareVirtual > 0 ? filled / bareVirtual : 0.0);
}

std::wstring TreeRoot() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // GetTempPathW ends the folder with a backslash, so the name can be appended directly.
  return std::wstring(temp) + L"NaloWizardBench\\";
}

// files in folders of 100, 1 in 100 named like a definition entry without a company.
void MakeTree(const std::wstring& root, int files) {
  ::CreateDirectoryW(root.c_str(), nullptr);
  // Folders are made only when i crosses a multiple of 1000 or 100, so i must run from 0 upward in
  // order. Example: i = 12345 gives d12\e3\f12345.dat, and i = 12300 gives d12\e3\canusb_fw.bin.
  for (int i = 0; i < files; ++i) {
    const std::wstring folder = root + L"d" + std::to_wstring(i / 1000) + L"\\";
    const std::wstring leaf = folder + L"e" + std::to_wstring((i / 100) % 10) + L"\\";
    if (i % 1000 == 0) ::CreateDirectoryW(folder.c_str(), nullptr);
    if (i % 100 == 0) ::CreateDirectoryW(leaf.c_str(), nullptr);
    const std::wstring name = i % 100 == 0 ? L"canusb_fw.bin" : L"f" + std::to_wstring(i) + L".dat";
    // CREATE_ALWAYS leaves each file empty, and the handle is closed at the end of each pass.
    UniqueFileHandle h(::CreateFileW((leaf + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
}

void Responsiveness(int files) {
  const std::wstring root = TreeRoot();
  // Any tree left by an earlier run is removed before the new one is made.
  bench::RemoveTree(root);
  double start = Now();
  MakeTree(root, files);
  std::printf("responsiveness: tree of %d files made in %.1f s\n", files, Now() - start);
  test::ResetProgramSettings(true);
  {
    TMainForm form;
    if (!form.Create(SW_SHOWNORMAL)) {
      std::printf("responsiveness: the main window could not be made\n");
      return;
    }
    Pump();
    form.Analyse()->SetFileSearchRoots({root});
    // The features page is activated before the drive page, so that the Next click below acts on
    // the drive page.
    form.Wizard().SetActivePage(form.Page(wpSelectFeatures));
    form.Wizard().SetActivePage(form.Page(wpSelectDrive));
    const HWND window = form.Handle();
    std::atomic<bool> done{false};
    std::vector<double> waits;
    // The probe sends WM_NULL roughly every 5 ms. Each wait is how long the GUI thread takes to
    // answer, capped by the 10 s timeout. waits is read only after join, because only the probe
    // thread writes it until then.
    std::thread probe([&] {
      while (!done) {
        const double sent = Now();
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
        waits.push_back(Now() - sent);
        ::Sleep(5);
      }
    });
    start = Now();
    form.Wizard().ButtonClick(bkNext);  // "&Start" on the drive page
    // MsgWaitForMultipleObjects without handles wakes on new input or after 50 ms. Pump then
    // handles the queue, which includes the probe's messages.
    while (form.IsAnalysing()) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Pump();
    }
    const double run = Now() - start;
    done = true;
    probe.join();
    std::sort(waits.begin(), waits.end());
    const size_t over = static_cast<size_t>(std::count_if(waits.begin(), waits.end(), [](double w) { return w > 0.1; }));
    // The 99th value is index size * 99 / 100: with 250 probes it is index 247 of the sorted
    // waits.
    std::printf("responsiveness: run over %d files in %.1f s with the main window as owner, %d memo characters; "
                "%zu probes, message wait median %.2f ms, 99th %.2f ms, max %.2f ms, %zu over 100 ms\n",
                files, run, ::GetWindowTextLengthW(form.AnalyseMemo().Handle()), waits.size(),
                waits.empty() ? 0 : waits[waits.size() / 2] * 1000,
                waits.empty() ? 0 : waits[waits.size() * 99 / 100] * 1000, waits.empty() ? 0 : waits.back() * 1000,
                over);
  }
  // Settings and the tree are removed after the block has destroyed the main form.
  test::RemoveProgramSettings();
  bench::RemoveTree(root);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The common controls are registered once, before any list view is made.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The file count is at least 1000. A non-numeric or smaller argument, for example "500", gives
  // 1000 because _wtoi returns 0 for text it cannot read.
  const int files = argc > 1 ? std::max(1000, _wtoi(argv[1])) : 200000;
  // Which parts: s start-up, f summary fill, r responsiveness (all by default).
  const std::wstring parts = argc > 2 ? argv[2] : L"sfr";
  // Letters are only searched for, so their order in the argument does not matter: "rf" still runs
  // the fill before responsiveness.
  if (parts.find(L's') != std::wstring::npos) StartUp();
  if (parts.find(L'f') != std::wstring::npos) SummaryFill();
  if (parts.find(L'r') != std::wstring::npos) Responsiveness(files);
  return 0;
}
