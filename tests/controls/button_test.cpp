/*
 * Drives TNaloButton by sending it window messages, then reads back either its colour state or
 * pixels of a rendered copy. A few tests at the end check PNG loading and drawing in Picture. The
 * FlatButton fixture builds a flat, hot-tracked button. Its WM_MOUSEMOVE, WM_MOUSELEAVE and
 * WM_TIMER helpers let a test step the smooth colour fade tick by tick without waiting on a real
 * timer. Other tests follow the window style as it switches between BS_PUSHBUTTON,
 * BS_DEFPUSHBUTTON and BS_OWNERDRAW when flat, picture, default and focus change. They also check
 * picture layout, transparency, classic and themed drawing, and DPI scaling.
 */
#include "controls/button.h"

#include <gtest/gtest.h>

#include "controls/panel.h"
#include "controls/picture.h"
#include "controls_test_support.h"

namespace nalo {
namespace {

// Normal and hot colours for the face and the border. The fade blends each hot colour over its
// normal one.
constexpr TColor kNormal = MakeColor(200, 200, 200);
constexpr TColor kHot = MakeColor(40, 80, 240);
constexpr TColor kBorder = MakeColor(100, 100, 100);
constexpr TColor kHotBorder = MakeColor(0, 0, 0);

// Fixture for a flat, hot-tracked 80 x 30 button on its own form. The smooth argument chooses
// between the timer-driven fade and an instant switch.
struct FlatButton {
  std::unique_ptr<Form> form = test::MakeForm();
  TNaloButton* button = nullptr;
  explicit FlatButton(bool smooth) {
    button = New<TNaloButton>(*form, form.get());
    button->SetBounds(10, 10, 80, 30);
    button->SetFlat(true);
    button->SetFlatHotTrack(true);
    button->SetSmoothHotTrack(smooth);
    button->SetColor(kNormal);
    button->SetHotColor(kHot);
    button->SetBorderColor(kBorder);
    button->SetHotBorderColor(kHotBorder);
  }
  // SendMessageW returns only after the button has handled the message, so its new state can be
  // read straight away.
  void Send(UINT message, WPARAM w = 0, LPARAM l = 0) { ::SendMessageW(button->Handle(), message, w, l); }
  // Client point (5, 5) lies inside the button, so this counts as the mouse entering it.
  void Enter() { Send(WM_MOUSEMOVE, 0, test::PointParam(5, 5)); }
  void Leave() { Send(WM_MOUSELEAVE); }
  // Sends the button its own dimming timer id, so the fade moves exactly one step per call.
  void Tick() { Send(WM_TIMER, TNaloButton::kDimmingTimerId); }
  // (40, 15) is the centre of the 80 x 30 face. Edge reads (0, 15), the left border column.
  COLORREF Face() {
    auto b = test::Render(*button);
    return b->Pixel(40, 15);
  }
  COLORREF Edge() {
    auto b = test::Render(*button);
    return b->Pixel(0, 15);
  }
};

TEST(NaloButtonTest, SmoothHotTrackReachesHotColoursOnTheFourthTick) {
  FlatButton f(true);
  // Only an owner-drawn button paints the fixture's colours, so the pixel checks below would mean
  // nothing without this.
  ASSERT_TRUE(f.button->OwnerDrawn());
  EXPECT_EQ(f.Face(), RGB(200, 200, 200));
  f.Enter();
  EXPECT_TRUE(f.button->Entered());
  EXPECT_TRUE(f.button->DimmingTimerRunning());
  for (int tick = 1; tick <= 4; ++tick) {
    EXPECT_NE(f.Face(), RGB(40, 80, 240)) << "hot before tick " << tick;
    f.Tick();
    const TColor expected = BlendColors(kHot, kNormal, tick * 25);
    EXPECT_EQ(f.button->CurrentColor(), expected) << tick;
    EXPECT_EQ(f.Face(), static_cast<COLORREF>(expected)) << tick;
    EXPECT_EQ(f.button->CurrentBorderColor(), BlendColors(kHotBorder, kBorder, tick * 25)) << tick;
  }
  EXPECT_EQ(f.Face(), RGB(40, 80, 240));
  EXPECT_EQ(f.Edge(), RGB(0, 0, 0));
  EXPECT_FALSE(f.button->DimmingTimerRunning());
  f.Tick();  // a late tick changes nothing
  EXPECT_EQ(f.Face(), RGB(40, 80, 240));

  // Leaving: one step down at once, then a step per tick down to the normal colours.
  f.Leave();
  EXPECT_FALSE(f.button->Entered());
  // Leaving drops the step from 4 to 3 at once. The four ticks below must bring the face and
  // border back to normal and stop the timer.
  EXPECT_EQ(f.button->DimmingStep(), 3);
  EXPECT_TRUE(f.button->DimmingTimerRunning());
  for (int tick = 1; tick <= 4; ++tick) f.Tick();
  EXPECT_EQ(f.Face(), RGB(200, 200, 200));
  EXPECT_EQ(f.Edge(), RGB(100, 100, 100));
  EXPECT_FALSE(f.button->DimmingTimerRunning());
}

TEST(NaloButtonTest, HotTrackWithoutSmoothSwitchesAtOnce) {
  FlatButton f(false);
  f.Enter();
  EXPECT_EQ(f.Face(), RGB(40, 80, 240));
  // Without smooth tracking there is no fade, so the hot colour appears on entry and no timer is
  // started.
  EXPECT_FALSE(f.button->DimmingTimerRunning());
  f.Leave();
  EXPECT_EQ(f.Face(), RGB(200, 200, 200));
}

TEST(NaloButtonTest, NoHotTrackingWithoutFlatHotTrack) {
  FlatButton f(true);
  // With FlatHotTrack off, neither the mouse entering nor a stray tick may change the face.
  f.button->SetFlatHotTrack(false);
  f.Enter();
  f.Tick();
  EXPECT_EQ(f.Face(), RGB(200, 200, 200));
}

TEST(NaloButtonTest, FlatRectDrawsBorderFramesAndGradientFace) {
  FlatButton f(false);
  f.button->SetBorderWidth(3);
  f.button->SetGradient(true);
  f.button->SetColorGradient(MakeColor(0, 0, 0));
  auto b = test::Render(*f.button);
  // A border width of 3 fills columns 0 to 2. The face starts at (3, 3) and its last row is 26,
  // three pixels above the 30-pixel bottom.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(b->Pixel(k, 15), RGB(100, 100, 100)) << k;
  EXPECT_EQ(b->Pixel(3, 3), RGB(200, 200, 200));  // first face row: the colour
  EXPECT_LT(GetRValue(b->Pixel(3, 26)), 40);      // last face row: near the gradient colour
  // Disabled: shadow border and button face inside.
  f.button->Disable();
  b = test::Render(*f.button);
  // Once disabled, the border switches to COLOR_BTNSHADOW. The gradient is dropped, so even the
  // last face row is plain COLOR_BTNFACE.
  EXPECT_EQ(b->Pixel(0, 15), ::GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(b->Pixel(3, 26), ::GetSysColor(COLOR_BTNFACE));
}

TEST(NaloButtonTest, DrawingModeFollowsFlatAndPicture) {
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  // Masks GWL_STYLE with BS_TYPEMASK to get just the button type the window currently carries.
  auto type = [&] { return ::GetWindowLongW(button->Handle(), GWL_STYLE) & BS_TYPEMASK; };
  EXPECT_FALSE(button->OwnerDrawn());
  EXPECT_EQ(type(), BS_PUSHBUTTON);
  button->Picture().Assign(CreatePaintedBitmap(8, 8, [](HDC dc) {
    RECT r{0, 0, 8, 8};
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }));
  // Assigning a picture alone makes the button owner-drawn. Clearing the picture, with flat still
  // off, returns it to a standard push button.
  EXPECT_TRUE(button->OwnerDrawn());
  EXPECT_EQ(type(), BS_OWNERDRAW);
  button->Picture().Clear();
  EXPECT_EQ(type(), BS_PUSHBUTTON);
  button->SetFlat(true);
  EXPECT_EQ(type(), BS_OWNERDRAW);
}

TEST(NaloButtonTest, ActiveButtonFollowsTheFocus) {
  auto form = test::MakeForm();
  form->ShowForm();
  auto* edit = New<SystemControl>(*form, form.get(), L"EDIT", WS_TABSTOP | WS_BORDER);
  edit->SetBounds(10, 10, 100, 22);
  auto* a = New<TNaloButton>(*form, form.get());
  a->SetBounds(10, 50, 75, 23);
  auto* b = New<TNaloButton>(*form, form.get());
  b->SetBounds(100, 50, 75, 23);
  a->SetDefault(true);
  auto type = [](TNaloButton* button) { return ::GetWindowLongW(button->Handle(), GWL_STYLE) & BS_TYPEMASK; };
  edit->SetFocus();
  // Focus can be refused when the test window is not in the foreground. Skipping avoids checking
  // default-button styles that depend on focus.
  if (!edit->Focused()) GTEST_SKIP() << "no focus on this display";
  // Sets default again now that the edit holds focus, so the styles checked below start from a
  // state set while a non-button is focused.
  a->SetDefault(false);
  a->SetDefault(true);
  EXPECT_EQ(type(a), BS_DEFPUSHBUTTON);
  EXPECT_EQ(type(b), BS_PUSHBUTTON);
  b->SetFocus();
  // Focusing another button hands the BS_DEFPUSHBUTTON style to it. Returning focus to the edit
  // hands the style back to the default button.
  EXPECT_EQ(type(a), BS_PUSHBUTTON);
  EXPECT_EQ(type(b), BS_DEFPUSHBUTTON);
  edit->SetFocus();
  EXPECT_EQ(type(a), BS_DEFPUSHBUTTON);
  EXPECT_EQ(type(b), BS_PUSHBUTTON);
  form->Hide();
}

TEST(NaloButtonTest, ClickReachesOnClick) {
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  int clicks = 0;
  button->OnClick = [&](Control&) { ++clicks; };
  ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  // The second click goes through the owner-drawn window that flat mode switches to. It must reach
  // the same OnClick handler.
  button->SetFlat(true);
  ::SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
}

// Builds a size x size bitmap with a 2-pixel border in the key colour around a square of the inner
// colour. For size 12, the inner square covers pixels 2 to 9.
HBITMAP Square(COLORREF inner, COLORREF key, int size) {
  return CreatePaintedBitmap(size, size, [&](HDC dc) {
    UniqueGdiObject keyBrush(::CreateSolidBrush(key));
    UniqueGdiObject innerBrush(::CreateSolidBrush(inner));
    RECT all{0, 0, size, size};
    ::FillRect(dc, &all, static_cast<HBRUSH>(keyBrush.get()));
    RECT in{2, 2, size - 2, size - 2};
    ::FillRect(dc, &in, static_cast<HBRUSH>(innerBrush.get()));
  });
}

TEST(NaloButtonTest, PicturePlacedByLayoutWithTransparentKey) {
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetBounds(0, 0, 100, 40);
  button->SetFlat(true);
  button->SetBorderWidth(1);
  button->SetColor(MakeColor(250, 250, 250));
  button->SetCaption(L"");
  button->Picture().Assign(Square(RGB(0, 0, 255), RGB(255, 0, 255), 12));
  // Content rectangle of a flat rect button with border 1: inset by 2.
  struct Case {
    TNaloButtonLayout layout;
    Point centre;
  } cases[] = {{blCenter, {50, 20}}, {blLeft, {2 + 6, 20}}, {blBottomRight, {98 - 6, 38 - 6}}, {blTop, {50, 2 + 6}}};
  for (const auto& c : cases) {
    button->SetLayout(c.layout);
    auto b = test::Render(*button);
    EXPECT_EQ(b->Pixel(c.centre.x, c.centre.y), RGB(0, 0, 255)) << c.layout;
    EXPECT_EQ(b->Pixel(c.centre.x - 5, c.centre.y - 5), RGB(250, 250, 250)) << c.layout;  // key colour left out
  }
  // With transparency off, the key border is drawn too. For blCenter the square spans 44 to 55, so
  // (45, 15) is in its magenta border.
  button->SetBitmapTransparent(false);
  button->SetLayout(blCenter);
  auto b = test::Render(*button);
  EXPECT_EQ(b->Pixel(45, 15), RGB(255, 0, 255));
  // Disabled picture replaces the picture while disabled.
  button->DisabledPicture().Assign(Square(RGB(0, 255, 0), RGB(255, 0, 255), 12));
  button->Disable();
  b = test::Render(*button);
  // The disabled picture's green inner square now sits at the centre instead of the blue one.
  EXPECT_EQ(b->Pixel(50, 20), RGB(0, 255, 0));
}

TEST(NaloButtonTest, OnDrawReplacesThePainting) {
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetFlat(true);
  int calls = 0;
  // With OnDraw set, the button's own painting is skipped. The handler's fill reaches (1, 1),
  // where the border would otherwise be.
  button->OnDraw = [&](TNaloButton&, HDC dc, const Rect& r, const TNaloButton::DrawState&) {
    ++calls;
    FillSolid(dc, r, MakeColor(9, 9, 9));
  };
  auto b = test::Render(*button);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(b->Pixel(1, 1), RGB(9, 9, 9));
}

// While this object lives, visual styles are switched off for every button. The destructor
// switches them back on even if the test skips or an ASSERT returns early, so later tests are
// unaffected.
struct ClassicDrawing {
  ClassicDrawing() { TNaloButton::SetVisualStylesAllowed(false); }
  ~ClassicDrawing() { TNaloButton::SetVisualStylesAllowed(true); }
};

TEST(NaloButtonTest, ClassicPictureButtonFramesTheActiveButton) {
  ClassicDrawing classic;
  ASSERT_FALSE(TNaloButton::ThemesActive());
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetBounds(10, 10, 60, 30);
  button->Picture().Assign(Square(RGB(0, 0, 255), RGB(255, 0, 255), 8));
  auto* other = New<TNaloButton>(*form, form.get());  // a plain push button
  other->SetBounds(100, 10, 60, 30);
  auto b = test::Render(*button);
  EXPECT_NE(b->Pixel(0, 10), RGB(0, 0, 0));  // not active: no black frame
  EXPECT_EQ(b->Pixel(30, 25), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(b->Pixel(30, 15), RGB(0, 0, 255));  // picture centred (2 px frame inset)
  form->ShowForm();
  button->SetFocus();
  // The black frame only appears on the button that is active, which needs real keyboard focus.
  if (!button->Focused()) GTEST_SKIP() << "no focus on this display";
  b = test::Render(*button);
  EXPECT_EQ(b->Pixel(0, 10), RGB(0, 0, 0));  // black frame of the active button
  // The default button is active while a non-button has the focus, not while another button has it.
  button->SetDefault(true);
  other->SetFocus();
  b = test::Render(*button);
  EXPECT_NE(b->Pixel(0, 10), RGB(0, 0, 0));
  form->SetFocus();
  b = test::Render(*button);
  EXPECT_EQ(b->Pixel(0, 10), RGB(0, 0, 0));
  form->Hide();
}

TEST(NaloButtonTest, ThemedPictureButtonDrawsPictureOverTheFace) {
  // Only runs where the button reports themes active. Under classic drawing, the classic test
  // above covers pictures.
  if (!TNaloButton::ThemesActive()) GTEST_SKIP() << "visual styles are off";
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetBounds(10, 10, 60, 30);
  button->Picture().Assign(Square(RGB(0, 0, 255), RGB(255, 0, 255), 8));
  auto b = test::Render(*button);
  EXPECT_EQ(b->Pixel(30, 15), RGB(0, 0, 255));
  // (27, 12) lies in the 2-pixel key border of the 8-pixel square centred at (30, 15). It must
  // show the themed face, not magenta.
  EXPECT_NE(b->Pixel(27, 12), RGB(255, 0, 255));  // key colour left out
}

TEST(NaloButtonTest, DescriptionScalesWithMargin) {
  auto form = test::MakeForm();
  auto* button = New<TNaloButton>(*form, form.get());
  button->SetMargin(4);
  button->DescriptionFont().SetHeight(-12);
  // Scaling from 96 to 144 pixels per inch is a 3/2 ratio. That turns margin 4 into 6 and
  // description font height -12 into -18.
  button->ChangeScale(144, 96);
  EXPECT_EQ(button->Margin(), 6);
  EXPECT_EQ(button->DescriptionFont().Height(), -18);
  EXPECT_EQ(button->Width(), 113);
}

}  // namespace
}  // namespace nalo

namespace nalo {
namespace {

// 4 x 3 PNG with alpha: row 0 opaque red, row 1 blue at alpha 128, row 2 fully transparent.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x04,
    0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xB4, 0xF4, 0xAE, 0xC6, 0x00, 0x00, 0x00, 0x16, 0x49, 0x44, 0x41,
    0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x19, 0x33, 0x00, 0x71, 0x03, 0x1A, 0x66, 0x40, 0xC1, 0x00, 0x0A,
    0x75, 0x11, 0xF1, 0x68, 0xBA, 0x3C, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST(PictureTest, PngWithAlphaIsDrawnBlended) {
  Picture picture;
  // Loads from an in-memory PNG buffer. Width, height and alpha are then read from the decoded
  // image.
  ASSERT_TRUE(picture.LoadFromMemory(kPng, sizeof(kPng)));
  EXPECT_EQ(picture.Width(), 4);
  EXPECT_EQ(picture.Height(), 3);
  EXPECT_TRUE(picture.HasAlpha());
  MemoryBitmap b(8, 6);
  b.Fill(RGB(255, 255, 255));
  // Draws at (2, 2) with blending on, so picture row 0 maps to bitmap row 2.
  picture.Draw(b.Dc(), 2, 2, true);
  EXPECT_EQ(b.Pixel(3, 2), RGB(255, 0, 0));
  const COLORREF half = b.Pixel(3, 3);
  EXPECT_NEAR(GetBValue(half), 255, 2);
  // Blue at alpha 128 over white keeps blue at 255. Red becomes roughly 255 x 127 / 255, about
  // 127, which is why a small tolerance is allowed.
  EXPECT_NEAR(GetRValue(half), 127, 3);  // white behind half blue
  EXPECT_EQ(b.Pixel(3, 4), RGB(255, 255, 255));
  // Stretched over twice the size.
  MemoryBitmap big(8, 6);
  big.Fill(RGB(255, 255, 255));
  // Stretching 4 x 3 into 8 x 6 doubles each source pixel. Bitmap row 0 still shows red, and row 5
  // comes from the transparent row, leaving the white.
  picture.StretchDraw(big.Dc(), {0, 0, 8, 6});
  EXPECT_EQ(big.Pixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(big.Pixel(6, 5), RGB(255, 255, 255));
}

TEST(PictureTest, UndecodableDataLeavesThePicture) {
  Picture picture;
  ASSERT_TRUE(picture.LoadFromMemory(kPng, sizeof(kPng)));
  // Each cut-off buffer must fail to load. The width staying 4 shows that the earlier picture is
  // kept.
  for (size_t length : {size_t(0), size_t(8), size_t(40), sizeof(kPng) - 13}) {
    EXPECT_FALSE(picture.LoadFromMemory(kPng, length)) << length;
    EXPECT_EQ(picture.Width(), 4);
  }
  const unsigned char junk[] = "not a picture at all";
  EXPECT_FALSE(picture.LoadFromMemory(junk, sizeof(junk)));
  // A missing file fails like bad data and leaves the earlier picture in place.
  EXPECT_FALSE(picture.LoadFromFile(L"C:\\does\\not\\exist.png"));
  EXPECT_FALSE(picture.Empty());
}

}  // namespace
}  // namespace nalo
