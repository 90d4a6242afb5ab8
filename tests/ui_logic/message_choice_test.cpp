/*
 * Checks how a message is turned into a dialog. TMsgDlgButtons is a set of twelve buttons stored
 * as bits in button order. ChooseMessageForm picks a task dialog, a plain message box or the
 * standard dialog from the system flag and the button set. MessageBoxStyle, MessageIconOf and
 * TaskDialogCommonButtons map the kind and buttons to the native flags. The standard dialog's
 * button order, captions, modal results, default and cancel buttons and centred origin are checked
 * as well.
 */
#include "ui_logic/message_choice.h"

#include <gtest/gtest.h>

namespace nalo {
namespace {

TEST(MessageButtons, BitsFollowTheButtonOrder) {
  // Bit i stands for button i in TMsgDlgBtn order. OK is the third button, so it is 1 << 2 = 4;
  // Yes and No are 3; Close, the twelfth, is 0x800.
  EXPECT_EQ((TMsgDlgButtons{mbOK}.Bits()), 4);
  EXPECT_EQ((TMsgDlgButtons{mbYes, mbNo}.Bits()), 3);
  EXPECT_EQ((TMsgDlgButtons{mbClose}.Bits()), 0x800);
  // FromBits drops everything above the twelve button bits, so 0xF004 is just OK.
  EXPECT_EQ(TMsgDlgButtons::FromBits(0xF004), TMsgDlgButtons{mbOK});
}

struct FormCase {
  bool vista;
  TMsgDlgButtons buttons;
  TMessageForm form;
};

TEST(ChooseMessageForm, PicksTheFormBySystemAndButtons) {
  using F = TMessageForm;
  // With the system flag set, sets built only from Yes, No, OK, Cancel, Retry and Close go to the
  // task dialog. Other sets go to the message box if they match one of its button combinations,
  // and to the standard dialog otherwise. Without the flag, only those exact combinations reach
  // the message box.
  const FormCase cases[] = {
      {true, {mbYes, mbNo}, F::mfTaskDialog},
      {false, {mbYes, mbNo}, F::mfMessageBox},
      {true, {mbOK}, F::mfTaskDialog},
      {false, {mbOK}, F::mfStandardDialog},
      {true, {mbOK, mbHelp}, F::mfStandardDialog},
      {false, {mbOK, mbHelp}, F::mfStandardDialog},
      {true, {mbYes, mbNo, mbCancel, mbHelp}, F::mfStandardDialog},
      {true, {mbClose}, F::mfTaskDialog},                 // Close is not in the mask
      {true, {mbOK, mbCancel, mbRetry, mbClose}, F::mfTaskDialog},
      {true, {mbAbort, mbRetry, mbIgnore}, F::mfMessageBox},
      {true, {mbYes, mbYesToAll}, F::mfStandardDialog},
      {false, {mbOK, mbCancel}, F::mfMessageBox},
      {false, {mbRetry, mbCancel}, F::mfMessageBox},
      {false, {mbYes, mbNo, mbCancel}, F::mfMessageBox},
      {false, {mbAbort, mbRetry}, F::mfStandardDialog},
      {false, {mbCancel}, F::mfStandardDialog},
      {true, {}, F::mfTaskDialog},
      {false, {}, F::mfStandardDialog},
  };
  for (const FormCase& c : cases) {
    EXPECT_EQ(ChooseMessageForm(c.vista, c.buttons), c.form)
        << "vista=" << c.vista << " bits=" << c.buttons.Bits();
  }
}

TEST(ChooseMessageForm, ExactlyFiveSetsGoToTheMessageBox) {
  int boxes = 0;
  int tasks = 0;
  // Walks all 4096 subsets of the twelve buttons. Without the system flag, the task dialog is
  // never chosen.
  for (uint32_t bits = 0; bits < 0x1000; ++bits) {
    const auto set = TMsgDlgButtons::FromBits(bits);
    if (ChooseMessageForm(false, set) == TMessageForm::mfMessageBox) ++boxes;
    EXPECT_NE(ChooseMessageForm(false, set), TMessageForm::mfTaskDialog);
    if (ChooseMessageForm(true, set) == TMessageForm::mfTaskDialog) ++tasks;
  }
  // The five sets are Yes/No, Yes/No/Cancel, OK/Cancel, Retry/Cancel and Abort/Retry/Ignore,
  // matching the table above.
  EXPECT_EQ(boxes, 5);
  // Six buttons are free to combine: Yes, No, OK, Cancel, Retry, Close.
  EXPECT_EQ(tasks, 64);
}

TEST(MessageBoxStyle, ButtonStyleAndIconByKind) {
  struct Case {
    TMsgDlgType kind;
    TMsgDlgButtons buttons;
    uint32_t style;
  };
  // The style is a Win32 MessageBox button code ORed with an icon code. The button codes are
  // OKCANCEL 1, ABORTRETRYIGNORE 2, YESNOCANCEL 3, YESNO 4 and RETRYCANCEL 5. The icon codes are
  // 0x10 error, 0x20 question, 0x30 warning and 0x40 information. mtCustom adds no icon.
  const Case cases[] = {
      {mtConfirmation, {mbYes, mbNo}, 0x04 | 0x20},
      {mtWarning, {mbAbort, mbRetry, mbIgnore}, 0x02 | 0x30},
      {mtError, {mbOK, mbCancel}, 0x01 | 0x10},
      {mtInformation, {mbRetry, mbCancel}, 0x05 | 0x40},
      {mtCustom, {mbYes, mbNo, mbCancel}, 0x03},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxStyle(c.kind, c.buttons), c.style) << c.kind;
}

TEST(MessageIcon, ByKind) {
  EXPECT_EQ(MessageIconOf(mtWarning), TMessageIcon::miWarning);
  EXPECT_EQ(MessageIconOf(mtError), TMessageIcon::miError);
  EXPECT_EQ(MessageIconOf(mtInformation), TMessageIcon::miInformation);
  EXPECT_EQ(MessageIconOf(mtConfirmation), TMessageIcon::miQuestion);
  EXPECT_EQ(MessageIconOf(mtCustom), TMessageIcon::miNone);
}

TEST(TaskDialogCommonButtons, MapsFiveButtonsAndNotClose) {
  // These are the task dialog common-button flags: OK 1, Yes 2, No 4, Cancel 8 and Retry 0x10.
  // Close has no flag, so even the full set yields 0x1F.
  EXPECT_EQ(TaskDialogCommonButtons({mbOK}), 0x1u);
  EXPECT_EQ(TaskDialogCommonButtons({mbYes, mbNo}), 0x6u);
  EXPECT_EQ(TaskDialogCommonButtons({mbCancel, mbRetry}), 0x18u);
  EXPECT_EQ(TaskDialogCommonButtons({mbClose}), 0x0u);
  EXPECT_EQ(TaskDialogCommonButtons(TMsgDlgButtons::FromBits(0xFFF)), 0x1Fu);
}

TEST(StandardDialogButtons, SetOrderCaptionsAndResults) {
  const auto all = ButtonsInOrder(TMsgDlgButtons::FromBits(0xFFF));
  ASSERT_EQ(all.size(), 12u);
  // ButtonsInOrder lists buttons in enum order, whatever order the set was written in.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(all[i], static_cast<TMsgDlgBtn>(i));

  const auto some = ButtonsInOrder({mbHelp, mbOK, mbNo});
  EXPECT_EQ(some, (std::vector<TMsgDlgBtn>{mbNo, mbOK, mbHelp}));

  EXPECT_EQ(ButtonCaption(mbOK), L"OK");
  EXPECT_EQ(ButtonCaption(mbNoToAll), L"N&o to All");
  // Modal results follow the button order one to one. OK and No carry the values 1 and 7, which
  // the last two checks pin down.
  const TModalResult results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry,
                                  mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp, mrClose};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ButtonModalResult(static_cast<TMsgDlgBtn>(i)), results[i]);
  EXPECT_EQ(ButtonModalResult(mbOK), 1);
  EXPECT_EQ(ButtonModalResult(mbNo), 7);
}

TEST(StandardDialogButtons, DefaultAndCancelButtons) {
  // OK wins over Yes and No, Yes wins over No, and Retry wins over Abort and Ignore. With only
  // Ignore and Help, Ignore is the default.
  EXPECT_EQ(DefaultButtonOf({mbYes, mbNo, mbOK}), mbOK);
  EXPECT_EQ(DefaultButtonOf({mbYes, mbNo}), mbYes);
  EXPECT_EQ(DefaultButtonOf({mbAbort, mbRetry, mbIgnore}), mbRetry);
  EXPECT_EQ(DefaultButtonOf({mbIgnore, mbHelp}), mbIgnore);

  TMsgDlgBtn b = mbHelp;
  // The cancel button is Cancel if present, else No, else OK. With none of these the call returns
  // false and leaves its output unchanged, as mbHelp shows below.
  ASSERT_TRUE(CancelButtonOf({mbYes, mbNo, mbCancel}, b));
  EXPECT_EQ(b, mbCancel);
  ASSERT_TRUE(CancelButtonOf({mbYes, mbNo}, b));
  EXPECT_EQ(b, mbNo);
  ASSERT_TRUE(CancelButtonOf({mbOK, mbHelp}, b));
  EXPECT_EQ(b, mbOK);
  b = mbHelp;
  EXPECT_FALSE(CancelButtonOf({mbAbort, mbIgnore}, b));
  EXPECT_EQ(b, mbHelp);
}

TEST(CenteredOrigin, HalvesRoundTowardsZero) {
  // (1280 - 301) / 2 = 489 and (984 - 101) / 2 = 441, both truncating a .5.
  EXPECT_EQ(CenteredOrigin(0, 0, 1280, 984, 301, 101), std::make_pair(489, 441));
  // Larger than the area: -1/2 and -3/2 round towards zero, to 0 and -1.
  EXPECT_EQ(CenteredOrigin(10, 20, 100, 50, 101, 53), std::make_pair(10, 19));
  // A monitor left of the primary one.
  EXPECT_EQ(CenteredOrigin(-1280, 0, 1280, 1024, 301, 100), std::make_pair(-791, 462));
}

}  // namespace
}  // namespace nalo
