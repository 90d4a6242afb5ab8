// Default values of the controls' properties.
#include <gtest/gtest.h>

#include <functional>

#include "controls/bevel.h"
#include "controls/button.h"
#include "controls/shape.h"
#include "controls_test_support.h"

namespace nalo {
namespace {

// Every getter is wrapped to return long long, so colours, enums, booleans and sizes share one
// Case type and one EXPECT_EQ. The label in what goes into the failure message and names the
// property that differs. The lambdas capture the three controls by reference and read them only
// when the loop calls them.
TEST(ControlDefaultsTest, ButtonBevelAndShape) {
  auto form = test::MakeForm();
  TNaloButton button(form.get());
  TNaloBevel bevel(form.get());
  TNaloShape shape(form.get());
  struct Case {
    const char* what;
    std::function<long long()> actual;
    long long expected;
  } cases[] = {
      {"Button.Color", [&] { return button.Color(); }, kClBtnFace},
      {"Button.ColorGradient", [&] { return button.ColorGradient(); }, 10789024},
      {"Button.BorderColor", [&] { return button.BorderColor(); }, kClBtnShadow},
      {"Button.HotBorderColor", [&] { return button.HotBorderColor(); }, kClBlack},
      {"Button.BorderWidth", [&] { return button.BorderWidth(); }, 1},
      {"Button.HotColor", [&] { return button.HotColor(); }, kClBtnHighlight},
      {"Button.HotColorGradient", [&] { return button.HotColorGradient(); }, kCl3DLight},
      {"Button.Gradient", [&] { return button.Gradient(); }, false},
      {"Button.Flat", [&] { return button.Flat(); }, false},
      {"Button.FlatHotTrack", [&] { return button.FlatHotTrack(); }, false},
      {"Button.SmoothHotTrack", [&] { return button.SmoothHotTrack(); }, false},
      {"Button.Shape", [&] { return button.Shape(); }, bsRect},
      {"Button.RoundRectRadius", [&] { return button.RoundRectRadius(); }, 2},
      {"Button.Layout", [&] { return button.Layout(); }, blCenter},
      {"Button.Margin", [&] { return button.Margin(); }, 0},
      {"Button.BitmapTransparent", [&] { return button.BitmapTransparent(); }, true},
      {"Button.Description empty", [&] { return button.Description().empty(); }, true},
      {"Button.Height", [&] { return button.Height(); }, 23},
      {"Button.CurrentColor", [&] { return button.CurrentColor(); }, static_cast<long long>(::GetSysColor(COLOR_BTNFACE))},
      {"Bevel.Shape", [&] { return bevel.Shape(); }, bsFrame},
      {"Bevel.BevelWidth", [&] { return bevel.BevelWidth(); }, 1},
      {"Bevel.Color", [&] { return bevel.Color(); }, kClBtnShadow},
      {"Shape.Width", [&] { return shape.Width(); }, 65},
      {"Shape.Height", [&] { return shape.Height(); }, 65},
      {"Shape.Gradient", [&] { return shape.Gradient(); }, false},
      {"Shape.ColorGradient", [&] { return shape.ColorGradient(); }, 10789024},
      {"Shape.GradientOrientation", [&] { return shape.GradientOrientation(); }, goVertical},
      {"Shape.RoundRectRadius", [&] { return shape.RoundRectRadius(); }, 0},
      {"Shape.Shape", [&] { return shape.Shape(); }, stRectangle},
  };
  // Each case is checked on its own, so one failing property does not stop the loop.
  for (const auto& c : cases) EXPECT_EQ(c.actual(), c.expected) << c.what;
}

// The 60 x 30 button has corner radius 8, so its corner pixels (0,0) and (59,29) lie outside the
// rounded outline and must keep the ground RGB(1, 2, 3) that Render filled in. The centre (30,15)
// and the midpoint of the top edge take the button colour. Fill and border share one colour, so
// the edge check holds whatever the outline width.
TEST(ControlDefaultsTest, RoundButtonLeavesItsCornersOut) {
  auto form = test::MakeForm();
  form->SetColor(kClWhite);
  TNaloButton button(form.get());
  button.SetBounds(0, 0, 60, 30);
  button.SetFlat(true);
  button.SetShape(bsRoundRect);
  button.SetRoundRectRadius(8);
  button.SetColor(MakeColor(0, 0, 200));
  button.SetBorderColor(MakeColor(0, 0, 200));
  auto b = test::Render(button, RGB(1, 2, 3));
  EXPECT_EQ(b->Pixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(b->Pixel(59, 29), RGB(1, 2, 3));
  EXPECT_EQ(b->Pixel(30, 15), RGB(0, 0, 200));
  EXPECT_EQ(b->Pixel(30, 0), RGB(0, 0, 200));  // outline along the top edge
}

// WM_DPICHANGED carries the new value in both halves of wParam and a suggested window rectangle in
// lParam. Doubling the value doubles the button's bounds, so 10,10,80,24 becomes 20,20,160,48, and
// the window is expected to take the suggested left edge and width.
TEST(ControlDefaultsTest, DpiChangeMessageRescalesTheForm) {
  auto form = test::MakeForm(400, 300);
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetBounds(10, 10, 80, 24);
  const int before = form->CurrentPixelsPerInch();
  const int after = before * 2;
  // Left 50 and width 900 are the values read back from GetWindowRect below.
  RECT suggested{50, 60, 50 + 900, 60 + 700};
  ::SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form->CurrentPixelsPerInch(), after);
  EXPECT_EQ(button->Bounds(), RectOf(20, 20, 160, 48));
  RECT window{};
  ::GetWindowRect(form->Handle(), &window);
  EXPECT_EQ(window.left, 50);
  EXPECT_EQ(window.right - window.left, 900);
}

}  // namespace
}  // namespace nalo
