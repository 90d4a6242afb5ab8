/*
 * Builds and runs a fixed-size information window: a coloured header band with the program
 * caption, a group with the program's file version, a group with the Windows generation and
 * platform, and a Close button. Create registers the class once and creates the window. WindowProc
 * ties each message to the MainWindow passed at creation and forwards it to HandleMessage. At
 * WM_CREATE the fonts, brush and child controls are made, then Layout measures their texts, sizes
 * the window and centres it, and Paint draws the header band at the height Layout stored. Closing
 * posts WM_CLOSE, and WM_DESTROY ends the thread's message loop.
 */
#include "app/main_window.h"

#include <algorithm>

#include "app/afx_tools.h"
#include "app/gui_metrics.h"
#include "app/vista_font_upgrade.h"
#include "platform/gdi_scope.h"
#include "platform/os_info.h"
#include "ui_logic/palette.h"
#include "versions/version.h"

namespace nalo {

namespace {

// The header brush and the title's text background share this colour, so the title sits on the
// band without a visible box of its own.
constexpr COLORREF kHeaderColor = kClWhite;
constexpr COLORREF kTitleColor = kClNaloRed;

// Children start at zero size and Layout moves them later. The id goes through INT_PTR because
// Win32 takes a child's id in the menu-handle argument.
HWND CreateChild(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id) {
  return ::CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

// Asks the window itself, so for the main window the answer is font_ as returned by HandleMessage.
HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)); }

// Height of one line of text in the window's font.
int LineHeight(HWND window) {
  // A memory DC compatible with the screen is enough for measuring; no window DC is needed, and
  // the font stays selected only for this scope.
  UniqueDc dc(::CreateCompatibleDC(nullptr));
  const SelectedObject font(dc.get(), FontOf(window));
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.get(), &metrics);
  // tmHeight is ascent plus descent, without external leading.
  return metrics.tmHeight;
}

std::wstring WindowText(HWND window) {
  // One extra character leaves room for the terminator GetWindowTextW writes. The count it returns
  // then trims the string, so an empty text gives an empty string.
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Width in pixels of the window's whole text on a single line, measured in the window's own font.
int TextWidth(HWND window) {
  UniqueDc dc(::CreateCompatibleDC(nullptr));
  const SelectedObject font(dc.get(), FontOf(window));
  const std::wstring text = WindowText(window);
  SIZE size{};
  ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

std::wstring OSPlatformLine() {
  try {
    return L"Operating system platform: " + OSPlatformText(GetOSPlatform());
  } catch (...) {
    // The WOW64 query failed; the window still opens.
    return L"Operating system platform: " + OSPlatformText(opUnknown);
  }
}

}  // namespace

// Each named generation has its own text. wgUnknown, and any value the switch does not name, falls
// through to Unknown.
std::wstring WindowsGenerationName(TWindowsGeneration generation) {
  switch (generation) {
    case wgWin95: return L"Windows 95";
    case wgWin98: return L"Windows 98";
    case wgWinMe: return L"Windows Me";
    case wgWinNT4: return L"Windows NT 4.0";
    case wgWin2000: return L"Windows 2000";
    case wgWinXP: return L"Windows XP";
    case wgWinServer2003: return L"Windows Server 2003";
    case wgWinVista: return L"Windows Vista";
    case wgWin7: return L"Windows 7";
    case wgWin8: return L"Windows 8";
    case wgWin81: return L"Windows 8.1";
    case wgWin10: return L"Windows 10 or later";
    case wgUnknown: break;
  }
  return L"Unknown";
}

std::wstring ProgramVersionText() {
  // Starts at MAX_PATH and doubles while the path does not fit. GetModuleFileNameW returns the
  // full buffer size when it truncates, so n equal to the size means retry: 260, then 520, and so
  // on.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A failed query still yields a text, built from the empty version.
    if (n == 0) return VersionToString(EmptyVersion, true);
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const TFileVersion file = TFileVersion::Create(path);
  TVersion version = EmptyVersion;
  // Only a valid file version replaces EmptyVersion.
  if (file.m_isValid) InitVersion(version, file.m_major, file.m_minor, file.m_revision, file.m_build);
  return VersionToString(version, true);
}

MainWindow::~MainWindow() {
  // The window's last messages still use the fonts and the brush: it goes first.
  window_.reset();
}

// Registration is skipped when the class already exists in this instance. this goes in as the
// creation parameter, which WindowProc picks up at WM_NCCREATE. So by the time CreateWindowExW
// returns, window_ already holds the handle that ShowWindow uses.
bool MainWindow::Create(HINSTANCE instance, int showCommand) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  if (!::GetClassInfoExW(instance, kMainWindowClassName, &cls)) {
    cls = WNDCLASSEXW{};
    cls.cbSize = sizeof(cls);
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = &MainWindow::WindowProc;
    cls.hInstance = instance;
    cls.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // The system-colour-plus-one value is how a class names a system colour as its background
    // brush.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    cls.lpszClassName = kMainWindowClassName;
    if (!::RegisterClassExW(&cls)) return false;
  }
  // WS_EX_APPWINDOW: the window itself owns the taskbar button.
  const HWND created = ::CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kMainWindowClassName,
                                         kMainWindowCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                         CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance, this);
  if (!created) return false;
  ::ShowWindow(window_.get(), showCommand);
  ::UpdateWindow(window_.get());
  return true;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MainWindow* self = nullptr;
  // WM_NCCREATE is the first message that carries the creation parameter, and storing the object
  // in the user data serves every later message. Messages that arrive before it find no object and
  // get default handling.
  if (message == WM_NCCREATE) {
    self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_.reset(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    // Nothing may leave the window procedure; the message counts as handled by default.
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls();
      return 0;
    case WM_SETFONT:
      // The font is only recorded here, not owned. The low word of lParam is the redraw flag.
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) ::InvalidateRect(window_.get(), nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_PAINT:
      Paint();
      return 0;
    // Only the title gets red text, the header colour behind it and the header brush for the rest
    // of its background. Other static controls fall through to default handling.
    case WM_CTLCOLORSTATIC: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (::GetDlgCtrlID(control) == kMainTitleId) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, kTitleColor);
        ::SetBkColor(dc, kHeaderColor);
        return reinterpret_cast<LRESULT>(headerBrush_.get());
      }
      break;
    }
    case DM_GETDEFID:
      // The dialog manager of the message loop asks which button Enter presses.
      return MAKELRESULT(IDCANCEL, DC_HASDEFID);
    // The Close button's id is IDCANCEL. It posts WM_CLOSE, whose default handling destroys the
    // window; WM_DESTROY then posts WM_QUIT with code 0.
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        ::PostMessageW(window_.get(), WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // The window is going by itself: nothing is left for the destructor to destroy.
      ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
      return ::DefWindowProcW(window_.release(), message, wParam, lParam);
  }
  return ::DefWindowProcW(window_.get(), message, wParam, lParam);
}

// Order matters here. The brush and fonts exist before the children, every child gets its font
// before Layout measures texts, and Layout runs last.
void MainWindow::CreateControls() {
  headerBrush_.reset(::CreateSolidBrush(kHeaderColor));
  // font_ points at the object messageFont_ holds, so it stays valid only as long as messageFont_
  // keeps it.
  messageFont_.reset(CreateMessageFont(window_.get()));
  font_ = static_cast<HFONT>(messageFont_.get());
  LOGFONTW title{};
  // Without a message font, or when its LOGFONT cannot be read, titleFont_ stays empty and the
  // title gets the ordinary font.
  if (font_ && ::GetObjectW(font_, sizeof(title), &title) == sizeof(title)) {
    // The title is 8/5 of the message font's height, sign kept: an lfHeight of -12 gives -96/5,
    // truncated to -19. Setting lfWidth to 0 lets the font mapper pick the matching width.
    title.lfHeight = title.lfHeight * 8 / 5;
    title.lfWidth = 0;
    title.lfWeight = FW_BOLD;
    titleFont_.reset(::CreateFontIndirectW(&title));
  }

  CreateChild(window_.get(), L"STATIC", kMainWindowCaption, SS_LEFT | SS_NOPREFIX, kMainTitleId);
  CreateChild(window_.get(), L"BUTTON", L"Software Information", BS_GROUPBOX, kMainSoftwareGroupId);
  CreateChild(window_.get(), L"STATIC", ProgramVersionText(), SS_LEFT | SS_NOPREFIX, kMainVersionId);
  CreateChild(window_.get(), L"BUTTON", L"System", BS_GROUPBOX, kMainSystemGroupId);
  CreateChild(window_.get(), L"STATIC", L"Windows generation: " + WindowsGenerationName(GetWindowsGeneration()),
              SS_LEFT | SS_NOPREFIX, kMainGenerationId);
  CreateChild(window_.get(), L"STATIC", OSPlatformLine(), SS_LEFT | SS_NOPREFIX, kMainPlatformId);
  CreateChild(window_.get(), L"BUTTON", L"&Close", WS_TABSTOP | BS_DEFPUSHBUTTON, IDCANCEL);

  // Walks every direct child. The title takes the bold font only if it was created. FALSE means no
  // redraw, since nothing has been painted yet.
  for (HWND child = ::GetWindow(window_.get(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const bool isTitle = ::GetDlgCtrlID(child) == kMainTitleId && titleFont_;
    ::SendMessageW(child, WM_SETFONT,
                   reinterpret_cast<WPARAM>(isTitle ? titleFont_.get() : static_cast<HGDIOBJ>(font_)), FALSE);
  }
  if (IsVistaOrLater) ApplyVistaFonts(window_.get());
  Layout();
}

// Sizes the window to its contents. The text width sets the client width and the stacked groups
// set the height. The outer frame is then centred on the work area of the window's monitor.
void MainWindow::Layout() {
  const GuiScale scale(window_.get());
  const int margin = scale(16);
  // A row is one font line plus scale(4) of spacing; the group rows and labels all use it.
  const int line = LineHeight(window_.get()) + scale(4);
  const HWND title = ::GetDlgItem(window_.get(), kMainTitleId);
  const HWND softwareGroup = ::GetDlgItem(window_.get(), kMainSoftwareGroupId);
  const HWND version = ::GetDlgItem(window_.get(), kMainVersionId);
  const HWND systemGroup = ::GetDlgItem(window_.get(), kMainSystemGroupId);
  const HWND generation = ::GetDlgItem(window_.get(), kMainGenerationId);
  const HWND platform = ::GetDlgItem(window_.get(), kMainPlatformId);
  const HWND close = ::GetDlgItem(window_.get(), IDCANCEL);

  int textWidth = scale(360);
  // The client area widens only when a label's text is wider than scale(360). With scale leaving
  // numbers unchanged and every text narrower, clientWidth is 360 + 2 × (16 + 14) = 420.
  for (HWND label : {title, version, generation, platform}) textWidth = std::max(textWidth, TextWidth(label));
  const int groupPadding = scale(14);
  const int clientWidth = textWidth + 2 * (margin + groupPadding);

  const int titleHeight = LineHeight(title);
  // The band is the title line plus scale(18) above and below it. Paint fills exactly this height,
  // so the two stay in step.
  headerHeight_ = titleHeight + 2 * scale(18);
  ::MoveWindow(title, margin, scale(18), clientWidth - 2 * margin, titleHeight, FALSE);

  // Group boxes: the caption takes a line, then the labels, then some air.
  int y = headerHeight_ + margin;
  const int groupWidth = clientWidth - 2 * margin;
  const int labelLeft = margin + groupPadding;
  const int labelWidth = groupWidth - 2 * groupPadding;
  const int labelTop = line + scale(6);  // below the group's caption
  const int groupBottom = scale(12);
  // Take a 15-pixel font with scale leaving numbers unchanged: line is 19 and labelTop is 25. The
  // software group is then 25 + 19 + 12 = 56 high, and the system group, with two rows, is 75.
  const int softwareHeight = labelTop + line + groupBottom;
  ::MoveWindow(softwareGroup, margin, y, groupWidth, softwareHeight, FALSE);
  ::MoveWindow(version, labelLeft, y + labelTop, labelWidth, line, FALSE);
  y += softwareHeight + scale(12);
  const int systemHeight = labelTop + 2 * line + groupBottom;
  ::MoveWindow(systemGroup, margin, y, groupWidth, systemHeight, FALSE);
  ::MoveWindow(generation, labelLeft, y + labelTop, labelWidth, line, FALSE);
  ::MoveWindow(platform, labelLeft, y + labelTop + line, labelWidth, line, FALSE);
  y += systemHeight + margin;

  const int buttonWidth = scale(75);
  const int buttonHeight = scale(25);
  ::MoveWindow(close, clientWidth - margin - buttonWidth, y, buttonWidth, buttonHeight, FALSE);
  const int clientHeight = y + buttonHeight + margin;

  // AdjustWindowRectEx turns the client size into the outer size for the window's current styles;
  // FALSE because there is no menu.
  RECT frame{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window_.get(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(window_.get(), GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // The whole primary screen is the fallback when the monitor's information cannot be read.
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // Centred on the work area: a 1920-wide area and a 436-wide window give a left edge of area.left
  // + 742.
  if (::GetMonitorInfoW(::MonitorFromWindow(window_.get(), MONITOR_DEFAULTTOPRIMARY), &info)) area = info.rcWork;
  ::SetWindowPos(window_.get(), nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the band and its one-pixel shadow line are drawn here. The rest is the class's button-face
// background and the children.
void MainWindow::Paint() {
  const PaintDc paint(window_.get());
  const HDC dc = paint.get();
  if (!dc) return;
  RECT client;
  ::GetClientRect(window_.get(), &client);
  RECT header{0, 0, client.right, headerHeight_};
  ::FillRect(dc, &header, static_cast<HBRUSH>(headerBrush_.get()));
  // The rule lies just below the band, one pixel high.
  RECT rule{0, headerHeight_, client.right, headerHeight_ + 1};
  ::FillRect(dc, &rule, ::GetSysColorBrush(COLOR_3DSHADOW));
}

}  // namespace nalo
