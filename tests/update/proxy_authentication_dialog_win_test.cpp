// The proxy credentials dialog driven through its window messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "app/window_watch.h"
#include "controls/graphics.h"
#include "core/text.h"
#include "update/proxy_authentication_dialog_win.h"

namespace nalo {
namespace {

// Collects the dialog's return value together with the two strings handed to it by reference, so
// the test can check what the dialog wrote back into them.
struct Shown {
  bool confirmed = false;
  std::wstring userName;
  std::wstring password;
};

// Returns the first Edit child whose ES_PASSWORD flag matches password, so false picks the user
// name box and true the password box; the class name is compared without regard to case, and the
// result is null if no child matches.
HWND EditOf(const test::SeenWindow& seen, bool password) {
  for (const test::ChildInfo& c : seen.children) {
    if (_wcsicmp(c.className.c_str(), L"Edit") == 0 && ((c.style & ES_PASSWORD) != 0) == password) return c.window;
  }
  return nullptr;
}

// Matches the button text exactly but the class name without regard to case; the returned pointer
// points into seen.children and is null if nothing matches.
const test::ChildInfo* ButtonOf(const test::SeenWindow& seen, const std::wstring& text) {
  for (const test::ChildInfo& c : seen.children) {
    if (_wcsicmp(c.className.c_str(), L"Button") == 0 && c.text == text) return &c;
  }
  return nullptr;
}

TEST(ProxyAuthenticationDialog, ShowsTheEntriesAndTakesThemOnOk) {
  // Runs the same flow twice: both passes must show the same starting entries, but only the OK
  // pass may write the edited entries back.
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    test::SeenWindow seen;
    std::wstring shownUser, shownPassword;
    RECT client{};
    LONG_PTR style = 0;
    // The second lambda opens the dialog with carol and before, while the first acts on the shown
    // window: it reads the starting texts, records the client size and style, overwrites both
    // boxes, then presses the chosen button.
    const Shown result = test::WatchModal(
        nullptr, kProxyDialogCaption, seen,
        [&](const test::SeenWindow& s) {
          const HWND user = EditOf(s, false);
          const HWND password = EditOf(s, true);
          // ASSERT_NE inside the lambda returns only from the lambda, so a missing box skips the
          // remaining steps instead of ending the whole test.
          ASSERT_NE(user, nullptr);
          ASSERT_NE(password, nullptr);
          shownUser = test::TextOf(user);
          shownPassword = test::TextOf(password);
          ::GetClientRect(s.window, &client);
          style = ::GetWindowLongPtrW(s.window, GWL_STYLE);
          ::SendMessageW(user, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"new user"));
          ::SendMessageW(password, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"new password"));
          const test::ChildInfo* button = ButtonOf(s, ok ? L"OK" : L"Cancel");
          ASSERT_NE(button, nullptr);
          test::Press(*button);
        },
        [] {
          Shown shown;
          shown.userName = L"carol";
          shown.password = L"before";
          shown.confirmed = ShowProxyAuthenticationDialog(nullptr, shown.userName, shown.password);
          return shown;
        });
    EXPECT_FALSE(seen.stuck);
    EXPECT_EQ(shownUser, L"carol");
    EXPECT_EQ(shownPassword, L"before");
    EXPECT_TRUE(test::AnyChildShows(seen.children, L"&User Name:"));
    EXPECT_TRUE(test::AnyChildShows(seen.children, L"&Password:"));
    // A dialog frame: no sizing border, no maximise box.
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    // The expected client size is 500 by 211 at 96 pixels per inch, scaled to the window's own
    // value or the desktop's; at 144 that gives MulDiv(500,144,96)=750 and 211*144/96=316.5, which
    // MulDiv rounds to 317.
    const int ppi = PixelsPerInchForWindow(seen.window ? seen.window : ::GetDesktopWindow());
    EXPECT_EQ(client.right, ::MulDiv(500, ppi, 96));
    EXPECT_EQ(client.bottom, ::MulDiv(211, ppi, 96));
    EXPECT_EQ(result.confirmed, ok);
    // On Cancel the references keep carol and before even though both boxes were overwritten.
    EXPECT_EQ(result.userName, ok ? L"new user" : L"carol");
    EXPECT_EQ(result.password, ok ? L"new password" : L"before");
  }
}

// Checks the layout and texts of a dialog that is built with a null owner but never shown.
TEST(ProxyAuthenticationDialog, LayoutAndTexts) {
  TProxyAuthenticationDialog dialog(nullptr);
  EXPECT_EQ(dialog.Caption(), L"Proxy Authentication");
  EXPECT_EQ(dialog.MessageLabel->Caption(),
            L"Your access to Internet is protected by a proxy with authentication. Please specify your user name "
            L"and password. ");
  EXPECT_TRUE(dialog.MessageLabel->WordWrap());
  const struct {
    Control* control;
    Rect bounds;
  } layout[] = {
      {dialog.naloShape1, {0, 0, 500, 161}},         {dialog.Image1, {24, 24, 72, 72}},
      {dialog.MessageLabel, {96, 24, 481, 65}},      {dialog.UserNameEdit, {200, 76, 321, 97}},
      {dialog.PasswordEdit, {200, 108, 321, 129}},   {dialog.OKButton, {328, 176, 403, 199}},
      {dialog.CancelButton, {411, 176, 486, 199}},
  };
  for (const auto& item : layout) {
    // Streaming the caption into the message identifies which control's bounds failed.
    EXPECT_EQ(item.control->Bounds(), item.bounds) << WideToUtf8(item.control->Caption());
  }
  EXPECT_TRUE(dialog.OKButton->Default());
  // 1 and 2 are the values of IDOK and IDCANCEL.
  EXPECT_EQ(dialog.OKButton->ModalResult(), 1);
  EXPECT_TRUE(dialog.CancelButton->Cancel());
  EXPECT_EQ(dialog.CancelButton->ModalResult(), 2);
  EXPECT_EQ(dialog.naloShape1->Color(), kClWhite);
  EXPECT_EQ(dialog.naloShape1->GetPen().style, psClear);
}

}  // namespace
}  // namespace nalo
