/*
 * Tests ApplyVistaFonts on small trees of STATIC windows built on the test thread. Each test makes
 * fonts with MakeFont and hangs them on windows with MakeStatic. It then runs ApplyVistaFonts from
 * one window and reads every window's font back through WM_GETFONT. The checks cover which fonts
 * become Segoe UI at a height from VistaFontHeight for the root's DPI, which stay as they were,
 * and when windows end up sharing one handle. The fixture keeps only the top window in root_, and
 * TearDown destroys it.
 */
#include "app/vista_font_upgrade.h"

#include <gtest/gtest.h>

#include <string>

#include "app/gui_metrics.h"
#include "platform/unique_resource.h"
#include "ui_logic/vista_fonts.h"

namespace nalo {
namespace {

// A negative height, as in the tests' -11 and -13, asks GDI for a character height rather than a
// cell height; lstrcpynW cuts the face to LF_FACESIZE - 1 characters plus the terminator.
HFONT MakeFont(const wchar_t* face, int height) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  ::lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return ::CreateFontIndirectW(&font);
}

// WM_GETFONT answers nullptr for a window that draws with the system font, which the last test
// relies on.
HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)); }

// The struct starts zeroed, so if GetObjectW reads nothing the face and height fields are empty,
// not random.
LOGFONTW LogFontOf(HWND window) {
  LOGFONTW font{};
  ::GetObjectW(FontOf(window), sizeof(font), &font);
  return font;
}

// With a parent the window is a visible child; with nullptr it is a hidden popup that serves as
// the tree's top. A null font skips WM_SETFONT so the window keeps the system font, and FALSE sets
// the font without a redraw.
HWND MakeStatic(HWND parent, const wchar_t* text, HFONT font) {
  const DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : WS_POPUP;
  const HWND window = ::CreateWindowExW(0, L"STATIC", text, style, 0, 0, 100, 20, parent, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr);
  if (font) ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return window;
}

// Only the top window needs cleanup, because DestroyWindow on a parent also destroys its child
// windows.
class VistaFontsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (root_) ::DestroyWindow(root_);
  }
  HWND root_ = nullptr;
};

TEST_F(VistaFontsTest, UpgradesTheTreeAndFollowsParentFonts) {
  // The upper-case VERDANA here and the lower-case tahoma further down show that the upgrade
  // matches faces regardless of case.
  UniqueGdiObject tahoma(MakeFont(L"Tahoma", -11));
  UniqueGdiObject verdana(MakeFont(L"VERDANA", -13));
  UniqueGdiObject arial(MakeFont(L"Arial", -11));
  const HFONT tahomaFont = static_cast<HFONT>(tahoma.get());
  const HFONT verdanaFont = static_cast<HFONT>(verdana.get());
  const HFONT arialFont = static_cast<HFONT>(arial.get());

  // Tree: the root (Tahoma) has three children. sharing holds the root's handle. own holds
  // Verdana, and grandchild shares it. other holds Arial and has two children: sameFaceOwnHandle
  // with a second Tahoma handle, and underArial sharing Arial.
  root_ = MakeStatic(nullptr, L"root", tahomaFont);
  const HWND sharing = MakeStatic(root_, L"shares the root's font", tahomaFont);
  const HWND own = MakeStatic(root_, L"own Verdana", verdanaFont);
  const HWND grandchild = MakeStatic(own, L"shares Verdana", verdanaFont);
  const HWND other = MakeStatic(root_, L"Arial", arialFont);
  const HWND sameFaceOwnHandle = MakeStatic(other, L"Tahoma, own handle", nullptr);
  UniqueGdiObject tahoma2(MakeFont(L"tahoma", -11));
  ::SendMessageW(sameFaceOwnHandle, WM_SETFONT, reinterpret_cast<WPARAM>(tahoma2.get()), FALSE);
  const HWND underArial = MakeStatic(other, L"shares Arial", arialFont);
  ASSERT_TRUE(root_ && sharing && own && grandchild && other && sameFaceOwnHandle && underArial);

  ApplyVistaFonts(root_);
  // The DPI is read from the root after the upgrade, and the expected heights are recomputed from
  // the original -11 and -13 at that DPI.
  const int dpi = static_cast<int>(WindowDpi(root_));

  const LOGFONTW rootFont = LogFontOf(root_);
  EXPECT_EQ(std::wstring(rootFont.lfFaceName), L"Segoe UI");
  EXPECT_EQ(rootFont.lfHeight, VistaFontHeight(-11, dpi));
  EXPECT_EQ(FontOf(sharing), FontOf(root_));  // took the parent's new font

  const LOGFONTW ownFont = LogFontOf(own);
  EXPECT_EQ(std::wstring(ownFont.lfFaceName), L"Segoe UI");
  EXPECT_EQ(ownFont.lfHeight, VistaFontHeight(-13, dpi));
  EXPECT_EQ(FontOf(grandchild), FontOf(own));

  // Arial is not replaced, so both windows still hold the exact handle passed in, not an equal
  // copy.
  EXPECT_EQ(FontOf(other), arialFont);
  EXPECT_EQ(FontOf(underArial), arialFont);
  // A Tahoma of its own below an unchanged parent is upgraded too, and equal fonts are shared.
  EXPECT_EQ(std::wstring(LogFontOf(sameFaceOwnHandle).lfFaceName), L"Segoe UI");
  EXPECT_EQ(FontOf(sameFaceOwnHandle), FontOf(root_));
}

TEST_F(VistaFontsTest, ChildSharingAnUnchangedParentFontKeepsIt) {
  // The tree starts at a child: its parent is outside and keeps its Tahoma, so a child
  // with the parent's handle keeps it too.
  UniqueGdiObject tahoma(MakeFont(L"Tahoma", -11));
  const HFONT tahomaFont = static_cast<HFONT>(tahoma.get());
  root_ = MakeStatic(nullptr, L"outer", tahomaFont);
  const HWND start = MakeStatic(root_, L"start", tahomaFont);
  const HWND below = MakeStatic(start, L"below", tahomaFont);
  // Only the subtree from start is passed in, so the outer window is outside the run.
  ApplyVistaFonts(start);
  EXPECT_EQ(FontOf(root_), tahomaFont);
  EXPECT_EQ(FontOf(start), tahomaFont);
  EXPECT_EQ(FontOf(below), tahomaFont);
}

// Windows that never got a font stay at nullptr; the upgrade does not hand them a new one.
TEST_F(VistaFontsTest, WindowsWithoutFontAreLeftAlone) {
  root_ = MakeStatic(nullptr, L"system font", nullptr);
  const HWND child = MakeStatic(root_, L"child", nullptr);
  ApplyVistaFonts(root_);
  EXPECT_EQ(FontOf(root_), nullptr);
  EXPECT_EQ(FontOf(child), nullptr);
}

}  // namespace
}  // namespace nalo
