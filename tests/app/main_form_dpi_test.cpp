// The main window in this process at 96 and 144 pixels per inch (each in a child process, as
// Wine reads the value at process start): the licence text's zoom, the welcome labels and
// a stored placement on a monitor that is no longer there.
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/controls/controls_test_support.h"
#include "tests/controls/dpi_child.h"
#include "tests/support/wizard_remote_win.h"

namespace nalo {
namespace {

constexpr wchar_t kDpiVariable[] = L"NALO_MAIN_FORM_DPI";

int ChildDpi() {
  const wchar_t* value = _wgetenv(kDpiVariable);
  return value ? _wtoi(value) : 0;
}

void SetGeneral(const wchar_t* name, DWORD value) {
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kGeneralKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// Runs in the child process at the pixels-per-inch value the parent chose.
TEST(MainFormAtDpi, Child) {
  const int dpi = ChildDpi();
  if (dpi == 0) GTEST_SKIP() << "runs as a child of the tests below";
  test::ResetProgramSettings(false);
  // A placement stored while a monitor far to the right and above was attached.
  SetGeneral(L"Left", 5000);
  SetGeneral(L"Top", static_cast<DWORD>(-3000));
  SetGeneral(L"Width", 900);
  SetGeneral(L"Height", 700);
  {
    TMainForm form;
    ASSERT_TRUE(form.Create(SW_SHOWNORMAL));
    test::PumpMessages();
    EXPECT_EQ(form.CurrentPixelsPerInch(), dpi);
    EXPECT_EQ(form.Wizard().ActivePage(), form.Page(wpEULA));
    // The licence text follows the screen's scale once the frame's message came.
    EXPECT_EQ(form.EulaFrame().ZoomPercent(), dpi * 100 / 96);
    if (dpi > 96) {
      EXPECT_EQ(form.DescriptionLabel().Height(), 40 * dpi / 96);
      EXPECT_EQ(form.NoticeLabel().Height(), 20 * dpi / 96);
    } else {
      EXPECT_EQ(form.DescriptionLabel().Height(), 30);
    }
    RECT window{};
    ASSERT_TRUE(::GetWindowRect(form.Handle(), &window));
    const RECT desktop{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    EXPECT_GE(window.left, desktop.left);
    EXPECT_GE(window.top, desktop.top);
    EXPECT_LE(window.right, desktop.right);
    EXPECT_LE(window.bottom, desktop.bottom);
    // The stored width, raised to the window's minimum of 800 pixels at design size.
    EXPECT_EQ(window.right - window.left, std::min<LONG>(std::max(900, 800 * dpi / 96), desktop.right - desktop.left));
  }
  test::RemoveProgramSettings();
}

class MainFormDpiTest : public ::testing::TestWithParam<int> {};

TEST_P(MainFormDpiTest, LicenceZoomLabelsAndPlacement) {
  if (ChildDpi() != 0) GTEST_SKIP();
  test::ScopedLogPixels pixels(static_cast<DWORD>(GetParam()));
  ASSERT_TRUE(pixels.ok());
  EXPECT_EQ(test::RunDpiChild(GetParam(), L"MainFormAtDpi.Child", kDpiVariable), 0u);
}

INSTANTIATE_TEST_SUITE_P(PixelsPerInch, MainFormDpiTest, ::testing::Values(96, 144));

}  // namespace
}  // namespace nalo
