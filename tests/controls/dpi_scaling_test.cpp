// Scaling to the screen's pixels per inch. Wine reads LogPixels when a process starts, so
// each value is tried in a child process of this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "controls/bevel.h"
#include "controls/button.h"
#include "controls/info_panel.h"
#include "controls_test_support.h"
#include "dpi_child.h"
#include "platform/unique_resource.h"

namespace nalo {
namespace {

// The child test reads this variable through getenv with the same literal, so the two spellings
// must match.
constexpr wchar_t kChildVariable[] = L"NALO_DPI_CHILD";
using test::ScopedLogPixels;

// The filter picks only the DpiScalingChild suite, so the child runs the check without starting
// this parent test again.
DWORD RunChild(int dpi) { return test::RunDpiChild(dpi, L"DpiScalingChild.*", kChildVariable); }

// For each value, LogPixels is set before the child starts and restored when logPixels goes out of
// scope at the end of the iteration. A nonzero exit code means a child test failed or the child
// did not start.
TEST(DpiScalingTest, FormsScaleToTheScreensPixelsPerInch) {
  for (int dpi : {96, 120, 144}) {
    ScopedLogPixels logPixels(static_cast<DWORD>(dpi));
    ASSERT_TRUE(logPixels.ok());
    EXPECT_EQ(RunChild(dpi), 0u) << "child at " << dpi << " pixels per inch failed";
  }
}

TEST(DpiScalingChild, ControlsScaleFromDesignSize) {
  const char* value = std::getenv("NALO_DPI_CHILD");
  // A normal run has no variable set, so the test skips instead of failing.
  if (!value) GTEST_SKIP() << "runs only as the child of FormsScaleToTheScreensPixelsPerInch";
  const int dpi = std::atoi(value);
  ASSERT_EQ(ScreenPixelsPerInch(), dpi);

  Form form;
  form.SetClientSize(400, 300);
  auto* button = New<TNaloButton>(form, &form);
  button->SetBounds(10, 20, 75, 23);
  button->SetMargin(8);
  auto* bevel = New<TNaloBevel>(form, &form);
  bevel->SetBounds(0, 100, 200, 50);
  auto* panel = New<TNaloInfoPanel>(form, &form);
  panel->SetBounds(0, 200, 300, 85);
  // Both heights are read before HandleNeeded, so they hold the design-size values that the scaled
  // expectations are computed from.
  const int fontHeight = form.GetFont().Height();
  const int captionFontHeight = panel->Caption().GetFont().Height();
  form.HandleNeeded();

  EXPECT_EQ(form.CurrentPixelsPerInch(), dpi);
  // At 120, for example, the button width 75 becomes 75 × 120 / 96 = 93.75, which rounds to 94.
  auto scaled = [dpi](int v) { return MulDivRound(v, dpi, 96); };
  EXPECT_EQ(button->Bounds(), RectOf(scaled(10), scaled(20), scaled(75), scaled(23)));
  EXPECT_EQ(button->Margin(), scaled(8));
  EXPECT_EQ(bevel->Bounds(), RectOf(0, scaled(100), scaled(200), scaled(50)));
  EXPECT_EQ(panel->Caption().Top(), scaled(10));
  EXPECT_EQ(panel->Caption().GetFont().Height(), scaled(captionFontHeight));
  EXPECT_EQ(panel->Caption().GetFont().Size(), 10);
  EXPECT_EQ(panel->Strings().Left(), 200);
  EXPECT_EQ(form.GetFont().Height(), scaled(fontHeight));
  EXPECT_EQ(button->GetFont().Height(), form.GetFont().Height());
  EXPECT_EQ(form.ClientSize(), (Size{scaled(400), scaled(300)}));
  RECT client{};
  ::GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, scaled(400));
  EXPECT_EQ(client.bottom, scaled(300));
}

}  // namespace
}  // namespace nalo
