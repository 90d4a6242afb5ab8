// What the controls refuse, and that no value a caller can set makes painting fail or hang.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "controls/bevel.h"
#include "controls/button.h"
#include "controls/info_panel.h"
#include "controls/shape.h"
#include "controls_test_support.h"

namespace nalo {
namespace {

// The cases run in order on the same two controls, so each sees the value the earlier ones left.
// BevelWidth refuses 0 and -4 and keeps 1, then takes 5. BorderWidth refuses -1 but takes 0. A
// refused value must not throw.
TEST(RefusalTest, OutOfRangeValuesLeaveTheOldValue) {
  auto form = test::MakeForm();
  TNaloBevel bevel(form.get());
  TNaloButton button(form.get());
  struct Case {
    const char* what;
    std::function<void()> set;
    std::function<int()> get;
    int expected;
  } cases[] = {
      {"BevelWidth 0", [&] { bevel.SetBevelWidth(0); }, [&] { return bevel.BevelWidth(); }, 1},
      {"BevelWidth -4", [&] { bevel.SetBevelWidth(-4); }, [&] { return bevel.BevelWidth(); }, 1},
      {"BevelWidth 5", [&] { bevel.SetBevelWidth(5); }, [&] { return bevel.BevelWidth(); }, 5},
      {"BorderWidth -1", [&] { button.SetBorderWidth(-1); }, [&] { return button.BorderWidth(); }, 1},
      {"BorderWidth 0", [&] { button.SetBorderWidth(0); }, [&] { return button.BorderWidth(); }, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NO_THROW(c.set()) << c.what;
    EXPECT_EQ(c.get(), c.expected) << c.what;
  }
}

// The settings add up: each stays in force for the later ones. After each, every control is
// painted into a bitmap of its own size and a mouse move goes to the form, so hover and hint code
// also meets the extreme values. A throw fails the case, and a hang keeps the test from finishing.
TEST(RefusalTest, ExtremeValuesPaintInBoundedTime) {
  auto form = test::MakeForm();
  TNaloBevel bevel(form.get());
  TNaloShape shape(form.get());
  TNaloButton button(form.get());
  TNaloInfoPanel panel(form.get());
  button.SetFlat(true);
  // A 4 x 4 picture with nothing drawn into it gives the button a picture to lay out.
  button.Picture().Assign(CreatePaintedBitmap(4, 4, [](HDC) {}));
  panel.SetShowAdvancedHint(true);
  // One item with its default texts gives the list something to place.
  TNaloInfoString& item = panel.Strings().Add();
  const std::function<void()> settings[] = {
      [&] { bevel.SetShape(bsBox); bevel.SetBevelWidth(INT_MAX); },
      [&] { bevel.SetShape(bsTopBottom); bevel.SetBevelWidth(INT_MAX); },
      [&] { bevel.SetBounds(0, 0, 0, 0); },
      [&] { shape.SetPen({kClBlack, INT_MAX, psSolid}); },
      [&] { shape.SetShape(stRoundRect); shape.SetRoundRectRadius(INT_MAX); shape.SetPen({kClBlack, 1, psSolid}); },
      [&] { shape.SetRoundRectRadius(INT_MIN); shape.SetGradient(true); },
      [&] { button.SetBorderWidth(INT_MAX); },
      [&] { button.SetShape(bsRoundRect); button.SetRoundRectRadius(INT_MAX); },
      [&] { button.SetRoundRectRadius(INT_MIN); },
      [&] { button.SetMargin(INT_MAX); button.SetLayout(blBottomRight); },
      [&] { button.SetMargin(INT_MIN); button.SetLayout(blTopLeft); button.SetDescription(L"text"); },
      [&] { button.SetBounds(0, 0, 1, 1); },
      [&] { panel.SetGradientWidth(INT_MAX); },
      [&] { panel.SetGradientWidth(INT_MIN); },
      [&] { panel.Caption().SetTop(INT_MAX); panel.Caption().SetWordWrap(true); },
      [&] { panel.SubCaption().SetLeft(INT_MAX); panel.SubCaption().SetWordWrap(true); },
      [&] { panel.Strings().SetLeft(INT_MAX); item.SetTop(INT_MIN); },
      [&] { panel.SetBounds(0, 0, 3, 3); panel.Caption().SetLeft(INT_MIN); },
      [&] { panel.SetBounds(0, 0, 0, 0); },
  };
  for (size_t i = 0; i < std::size(settings); ++i) {
    settings[i]();
    for (Control* c : std::initializer_list<Control*>{&bevel, &shape, &button, &panel}) {
      // At least 1 x 1, because some settings shrink a control to 0 x 0.
      MemoryBitmap b(std::max(1, c->Width()), std::max(1, c->Height()));
      EXPECT_NO_THROW(c->PaintTo(b.Dc(), 0, 0)) << i;
    }
    ::SendMessageW(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  }
}

}  // namespace
}  // namespace nalo
