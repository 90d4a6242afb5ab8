/*
 * Keeps the items, their checks, greyed flags and notes in items_ and mirrors only the texts and
 * checks into an owner-drawn system list box, so the list can be filled before its window exists
 * and is replayed into it by HandleCreated. The list box keeps the selection, while the checks
 * live in items_ and are copied into the item data. A left click on the check area or Space goes
 * through Toggle, which flips the check through SetChecked and then calls OnClickCheck. DrawItem
 * paints each row from items_ as a flat check box, the text and an optional note.
 */
#include "controls/check_list_box.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/gdi_scope.h"
#include "ui_logic/geometry.h"

namespace nalo {

CheckListBox::CheckListBox(WinControl* parent)
    : SystemControl(parent, L"LISTBOX",
                    WS_TABSTOP | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT) {
  SetColor(kClWindow);
}

// Runs once the window exists: sets the row height and replays every stored item in order, so each
// index in items_ matches the list box index and the item data holds 1 for checked, 0 otherwise.
void CheckListBox::HandleCreated() {
  ::SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, itemHeight_);
  for (const Item& item : items_) {
    const LRESULT at = ::SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
    ::SendMessageW(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(at), item.checked ? 1 : 0);
  }
}

// The new item starts unchecked and not greyed; with no window yet it lives only in items_ until
// HandleCreated copies it. Returns its index, the old count.
int CheckListBox::Add(const std::wstring& text, void* data) {
  items_.push_back({text, data, false, false, {}});
  if (HandleAllocated()) ::SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return Count() - 1;
}

void CheckListBox::Clear() {
  items_.clear();
  if (HandleAllocated()) ::SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

// Reads items_ rather than the window, so it answers the same before and after the window exists.
bool CheckListBox::Checked(int index) const {
  return index >= 0 && index < Count() && items_[static_cast<size_t>(index)].checked;
}

void CheckListBox::SetChecked(int index, bool checked) {
  if (index < 0 || index >= Count()) return;
  items_[static_cast<size_t>(index)].checked = checked;
  if (HandleAllocated()) {
    // The item data mirrors the check, so other programs (tests) can read it with LB_GETITEMDATA.
    ::SendMessageW(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
    RECT r{};
    // Repaints only the changed row when the list box can report its rectangle; otherwise no
    // repaint is asked for.
    if (::SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR) {
      ::InvalidateRect(Handle(), &r, FALSE);
    }
  }
}

void CheckListBox::SetGreyed(int index, bool greyed, const std::wstring& note) {
  if (index < 0 || index >= Count()) return;
  items_[static_cast<size_t>(index)].greyed = greyed;
  items_[static_cast<size_t>(index)].note = note;
  // Invalidates the whole control, since the note changes the row's text as well as its colours.
  Invalidate();
}

int CheckListBox::ItemIndex() {
  if (!HandleAllocated()) return -1;
  const LRESULT index = ::SendMessageW(Handle(), LB_GETCURSEL, 0, 0);
  return index == LB_ERR ? -1 : static_cast<int>(index);
}

void CheckListBox::SetItemIndex(int index) {
  if (HandleAllocated()) ::SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Heights of zero or less are ignored. The stored height is used for the next created window even
// when none exists yet.
void CheckListBox::SetItemHeight(int height) {
  if (height <= 0) return;
  itemHeight_ = height;
  if (HandleAllocated()) {
    ::SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, itemHeight_);
    Invalidate();
  }
}

void CheckListBox::ChangeScale(int numerator, int denominator) {
  SystemControl::ChangeScale(numerator, denominator);
  // The row height follows the new scale, e.g. 16 at 96 pixels per inch becomes 32 at 192.
  SetItemHeight(MulDivRound(itemHeight_, numerator, denominator));
}

// The box is 13 pixels at 96 pixels per inch, scaled, but at least 4 pixels smaller than the row.
// At 96: min(16 - 4, 13) = 12; at 192 with 32-pixel rows: min(28, 26) = 26.
int CheckListBox::CheckBoxSize() const { return std::min(itemHeight_ - 4, MulDivRound(13, PixelsPerInch(), 96)); }

void CheckListBox::Toggle(int index) {
  // Ignores -1 (no current item) and a disabled control; the new state is set before OnClickCheck
  // runs, so the handler sees it.
  if (index < 0 || index >= Count() || !Enabled()) return;
  SetChecked(index, !Checked(index));
  if (OnClickCheck) OnClickCheck(*this, index);
}

LRESULT CheckListBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The list box handles the press first, so the clicked row is already selected and focused
      // when the check toggles.
      const LRESULT result = SystemControl::WndProc(message, wParam, lParam);
      const int x = GET_X_LPARAM(lParam);
      // LB_ITEMFROMPOINT gives the row in the low word and a non-zero high word when the point is
      // outside the client area.
      const LRESULT hit = ::SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, lParam);
      const int index = LOWORD(hit);
      // The hit zone spans the box, its 2-pixel left inset and a small margin: with a 12-pixel
      // box, clicks at x below 18 toggle; clicks further right only select.
      if (HIWORD(hit) == 0 && x < CheckBoxSize() + 6) Toggle(index);
      return result;
    }
    case WM_CHAR:
      if (wParam == L' ') {
        // Space toggles the current row; returning 0 keeps it from the list box's own keyboard
        // search.
        Toggle(ItemIndex());
        return 0;
      }
      break;
    default:
      break;
  }
  return SystemControl::WndProc(message, wParam, lParam);
}

void CheckListBox::CommandNotify(WORD code) {
  if (code == LBN_SELCHANGE && OnSelect) OnSelect(*this);
  SystemControl::CommandNotify(code);
}

bool CheckListBox::DrawItem(const DRAWITEMSTRUCT& dis) {
  // The list box can ask to draw with no valid item (an empty list that gets the focus, with
  // itemID -1); such calls draw nothing and report handled.
  if (static_cast<int>(dis.itemID) < 0 || static_cast<int>(dis.itemID) >= Count()) return true;
  const Item& item = items_[dis.itemID];
  const HDC dc = dis.hDC;
  // Restores the DC's objects, mode and colours when the function returns.
  DcState saved(dc);
  const bool selected = (dis.itemState & ODS_SELECTED) != 0;
  const bool disabled = !Enabled();
  ::FillRect(dc, &dis.rcItem, ::GetSysColorBrush(selected && !disabled ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int box = CheckBoxSize();
  // Centres the box vertically: a 16-pixel row and a 12-pixel box put its top 2 pixels below the
  // row's.
  RECT check{dis.rcItem.left + 2, dis.rcItem.top + (dis.rcItem.bottom - dis.rcItem.top - box) / 2, 0, 0};
  check.right = check.left + box;
  check.bottom = check.top + box;
  UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
  if (item.checked) state |= DFCS_CHECKED;
  if (disabled || item.greyed) state |= DFCS_INACTIVE;
  ::DrawFrameControl(dc, &check, DFC_BUTTON, state);

  RECT text = dis.rcItem;
  text.left = check.right + 4;
  ::SetBkMode(dc, TRANSPARENT);
  COLORREF color = ::GetSysColor(selected && !disabled ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  // Disabled rows are always grey; greyed rows are grey only while not selected, so their text
  // stays readable on the highlight.
  if (disabled || (item.greyed && !selected)) color = ::GetSysColor(COLOR_GRAYTEXT);
  ::SetTextColor(dc, color);
  std::wstring line = item.text;
  // A note is shown after the text in parentheses, e.g. "Item  (note)".
  if (!item.note.empty()) line += L"  (" + item.note + L")";
  ::DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  if ((dis.itemState & ODS_FOCUS) && !disabled) ::DrawFocusRect(dc, &dis.rcItem);
  return true;
}

}  // namespace nalo
