/*
 * Builds a message dialog from an in-memory template that has no controls.
 * ShowStandardMessageDialog registers the dialog class and passes a DialogState through
 * DialogBoxIndirectParamW, and DialogProc stores it at WM_INITDIALOG. There BuildDialog creates
 * the icon, text and buttons in pixels, then sizes and centres the dialog. Each button's control
 * id is its modal result: WM_COMMAND finds the button by that id, and EndDialog returns it.
 */
#include "app/message_dialog.h"

#include <algorithm>
#include <vector>

#include "app/gui_metrics.h"
#include "platform/gdi_scope.h"
#include "platform/unique_resource.h"

namespace nalo {

namespace {

// Lives on ShowStandardMessageDialog's stack for the whole modal loop, so the font it owns goes
// away only after the dialog has ended.
struct DialogState {
  std::wstring text;
  std::wstring caption;
  TMsgDlgType kind = mtInformation;
  TMsgDlgButtons buttons;
  HWND owner = nullptr;
  UniqueGdiObject font;
};

// Looks a button up by control id. Returns false for ids no button of the set carries, such as
// IDCANCEL when no button has that result.
bool FindButtonById(TMsgDlgButtons buttons, int id, TMsgDlgBtn& button) {
  for (TMsgDlgBtn b : ButtonsInOrder(buttons)) {
    if (ButtonModalResult(b) == id) {
      button = b;
      return true;
    }
  }
  return false;
}

// A null result means the kind gets no icon, and BuildDialog then starts the text at the margin.
LPCWSTR SystemIconId(TMsgDlgType kind) {
  switch (MessageIconOf(kind)) {
    case TMessageIcon::miWarning: return IDI_WARNING;
    case TMessageIcon::miError: return IDI_ERROR;
    case TMessageIcon::miInformation: return IDI_INFORMATION;
    case TMessageIcon::miQuestion: return IDI_QUESTION;
    case TMessageIcon::miNone: break;
  }
  return nullptr;
}

// DT_CALCRECT only measures. With DT_WORDBREAK the text wraps at maxWidth; with DT_SINGLELINE and
// a width of 0 the rectangle grows to the text's full width.
SIZE TextExtent(HDC dc, const std::wstring& text, int maxWidth, UINT format) {
  RECT r{0, 0, maxWidth, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND CreateChild(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id, HFONT font) {
  HWND child = ::CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr),
                                 nullptr);
  // The icon is created with a null font and gets none.
  if (child && font) ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

void BuildDialog(HWND dialog, DialogState& state) {
  ::SetWindowTextW(dialog, state.caption.c_str());
  state.font.reset(CreateMessageFont(dialog));
  const HFONT font = static_cast<HFONT>(state.font.get());
  ::SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const GuiScale scale(dialog);

  // Where the dialog goes: the owner's monitor work area, else the whole primary screen.
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (state.owner) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoW(::MonitorFromWindow(state.owner, MONITOR_DEFAULTTONEAREST), &info)) area = info.rcWork;
  }

  const int margin = scale(12);
  const int gap = scale(12);
  const int buttonGap = scale(6);
  const int buttonHeight = scale(25);

  UniqueDc measure(::CreateCompatibleDC(nullptr));
  const SelectedObject measureFont(measure.get(), font);
  const UINT textFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  // The text wraps at half the work area's width: 960 pixels on a 1920-wide area.
  const SIZE textSize = TextExtent(measure.get(), state.text, (area.right - area.left) / 2, textFormat);

  int buttonWidth = scale(75);
  const std::vector<TMsgDlgBtn> order = ButtonsInOrder(state.buttons);
  for (TMsgDlgBtn b : order) {
    // All buttons share one width: at least scale(75), else the widest caption plus scale(24) of
    // padding.
    buttonWidth = std::max<int>(buttonWidth, TextExtent(measure.get(), ButtonCaption(b), 0, DT_SINGLELINE).cx + scale(24));
  }
  const int buttonCount = static_cast<int>(order.size());
  // Three buttons 75 wide with gaps of 6 take 3 × 75 + 2 × 6 = 237; an empty set takes no width
  // and no row.
  const int buttonsWidth = buttonCount > 0 ? buttonCount * buttonWidth + (buttonCount - 1) * buttonGap : 0;

  int textLeft = margin;
  int contentHeight = static_cast<int>(textSize.cy);
  const LPCWSTR iconId = SystemIconId(state.kind);
  if (iconId) {
    // SM_CXICON serves for both sides of the icon.
    const int iconSize = ::GetSystemMetrics(SM_CXICON);
    HWND icon = CreateChild(dialog, L"STATIC", L"", SS_ICON, kMessageDialogIconId, nullptr);
    ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, iconId)), 0);
    ::MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
    textLeft = margin + iconSize + gap;
    contentHeight = std::max(contentHeight, static_cast<int>(iconSize));
  }
  // A short text stands in the middle of the icon's height.
  const int textTop = margin + (contentHeight - textSize.cy) / 2;
  // With a 15-pixel text beside a 32-pixel icon, the text starts (32 - 15) / 2 = 8 pixels below
  // the top margin.
  HWND label = CreateChild(dialog, L"STATIC", state.text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
                           kMessageDialogTextId, font);
  ::MoveWindow(label, textLeft, textTop, textSize.cx, textSize.cy, FALSE);

  // The dialog is as wide as the icon and text together or the button row, whichever needs more.
  const int clientWidth = std::max(textLeft + static_cast<int>(textSize.cx) + margin, buttonsWidth + 2 * margin);
  const int buttonsTop = margin + contentHeight + scale(18);
  const int clientHeight = buttonsTop + (buttonCount > 0 ? buttonHeight + margin : 0);

  const TMsgDlgBtn defaultButton = DefaultButtonOf(state.buttons);
  // The button row is centred in the client area.
  int left = (clientWidth - buttonsWidth) / 2;
  HWND focus = nullptr;
  for (size_t i = 0; i < order.size(); ++i) {
    const bool isDefault = order[i] == defaultButton;
    // WS_GROUP on the first button starts the buttons' group for keyboard navigation.
    DWORD style = WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
    HWND button = CreateChild(dialog, L"BUTTON", ButtonCaption(order[i]), style, ButtonModalResult(order[i]), font);
    ::MoveWindow(button, left, buttonsTop, buttonWidth, buttonHeight, FALSE);
    left += buttonWidth + buttonGap;
    // The default button takes the focus and is made known to the dialog manager through
    // DM_SETDEFID, so Enter presses it. A set without a default button leaves the focus unset
    // here.
    if (isDefault) {
      focus = button;
      ::SendMessageW(dialog, DM_SETDEFID, ButtonModalResult(order[i]), 0);
    }
  }

  RECT frame{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const auto [x, y] = CenteredOrigin(area.left, area.top, area.right - area.left, area.bottom - area.top, width, height);
  ::SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (focus) ::SetFocus(focus);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // Null until WM_INITDIALOG has stored the state, which is why WM_COMMAND checks for it.
    auto* state = reinterpret_cast<DialogState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
      case WM_INITDIALOG:
        state = reinterpret_cast<DialogState*>(lParam);
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        BuildDialog(dialog, *state);
        return FALSE;  // focus is set
      case WM_COMMAND: {
        if (!state) return FALSE;
        TMsgDlgBtn button = mbOK;
        // Help keeps the dialog open, and any other button ends it with its own result. IDCANCEL
        // maps to the set's cancel button when there is one; other commands are ignored.
        if (FindButtonById(state->buttons, LOWORD(wParam), button)) {
          if (button != mbHelp) ::EndDialog(dialog, ButtonModalResult(button));
        } else if (LOWORD(wParam) == IDCANCEL && CancelButtonOf(state->buttons, button)) {
          ::EndDialog(dialog, ButtonModalResult(button));
        }
        return TRUE;
      }
      case WM_CLOSE:
        ::EndDialog(dialog, mrCancel);
        return TRUE;
    }
  } catch (...) {
    ::EndDialog(dialog, mrCancel);
    // An exception ends the dialog as if cancelled instead of leaving the dialog procedure.
    return TRUE;
  }
  return FALSE;
}

// Registered once per instance. DefDlgProcW as window procedure and DLGWINDOWEXTRA extra bytes
// make windows of this class dialogs, and the template asks for the class by name.
bool RegisterDialogClass(HINSTANCE instance) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  if (::GetClassInfoExW(instance, kMessageDialogClassName, &cls)) return true;
  cls = WNDCLASSEXW{};
  cls.cbSize = sizeof(cls);
  cls.style = CS_DBLCLKS | CS_SAVEBITS;
  cls.lpfnWndProc = ::DefDlgProcW;
  cls.cbWndExtra = DLGWINDOWEXTRA;
  cls.hInstance = instance;
  cls.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.lpszClassName = kMessageDialogClassName;
  return ::RegisterClassExW(&cls) != 0;
}

// An empty in-memory template of our own class; the controls are laid out in pixels once
// the font is known.
std::vector<DWORD> DialogTemplate() {
  // The template is a list of 16-bit words: the fixed header, then menu, class name, terminator
  // and title. Without the DS_SETFONT style there is no font entry, and the item count stays zero.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  header->dwExtendedStyle = WS_EX_DLGMODALFRAME;
  words.push_back(0);  // no menu
  for (const wchar_t* c = kMessageDialogClassName; *c; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  words.push_back(0);  // empty title, set later
  // Copied into DWORDs so the template starts on the 4-byte boundary DialogBoxIndirectParamW
  // requires. An odd word count gets one zero word of padding.
  std::vector<DWORD> aligned((words.size() + 1) / 2, 0);
  std::copy(words.begin(), words.end(), reinterpret_cast<WORD*>(aligned.data()));
  return aligned;
}

}  // namespace

TModalResult ShowStandardMessageDialog(HWND owner, const std::wstring& text, TMsgDlgType kind,
                                       TMsgDlgButtons buttons, const std::wstring& caption) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  if (!RegisterDialogClass(instance)) return mrCancel;
  DialogState state;
  state.text = text;
  state.caption = caption;
  state.kind = kind;
  state.buttons = buttons;
  state.owner = owner;
  const std::vector<DWORD> dialogTemplate = DialogTemplate();
  const INT_PTR result = ::DialogBoxIndirectParamW(instance, reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                                   owner, DialogProc, reinterpret_cast<LPARAM>(&state));
  // DialogBoxIndirectParamW returns 0 or -1 when the dialog cannot be shown; both become mrCancel.
  return result > 0 ? static_cast<TModalResult>(result) : mrCancel;
}

}  // namespace nalo
