/*
 * Builds the licence page: a read-only RichEdit holding RTF streamed from a program resource (a
 * plain EDIT when riched20.dll cannot load), and an accept and a decline radio button whose clicks
 * enable Next. Initialize reads EULAAccepted from the given registry path. A stored 1 skips the
 * page; otherwise the texts are loaded and the page is made active. Finalize writes the 1 back
 * when the user accepts. Changes of pixels per inch go through ChangePPI, which zooms the edit; a
 * posted private message applies the window's current value again once queued messages are
 * handled.
 */
#include "app/eula_frame.h"

#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "analysis/settings.h"
#include "app/resources.h"
#include "platform/system_library.h"

namespace nalo {

namespace {

// A read cursor over the RTF bytes. It points to the caller's string rather than copying it, and
// at counts the bytes already handed to the control.
struct StreamSource {
  const std::string* bytes;
  size_t at = 0;
};

// Hands out at most wanted bytes per call. Returning 0 with *given 0 tells the control the data
// has ended. For example, 5000 bytes asked for in calls of 4096 give 4096, then 904, then 0. A
// negative wanted is treated as 0.
DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  const size_t left = source->bytes->size() - source->at;
  const size_t n = std::min(left, static_cast<size_t>(std::max<LONG>(wanted, 0)));
  std::memcpy(buffer, source->bytes->data() + source->at, n);
  source->at += n;
  *given = static_cast<LONG>(n);
  return 0;
}

}  // namespace

const wchar_t* RichEditClass() {
  // Loaded once for the process; the class stays registered while the module is loaded.
  static const bool loaded = LoadSystemLibrary(L"riched20.dll") != nullptr;
  return loaded ? RICHEDIT_CLASSW : L"EDIT";
}

TEulaFrame::TEulaFrame(WinControl* parent) : Panel(parent) {
  SetBounds(0, 0, 582, 420);
  reLicenseAgreement = New<SystemControl>(*this, this, RichEditClass(),
                                          WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                          WS_EX_CLIENTEDGE);
  reLicenseAgreement->SetBounds(16, 16, 550, 330);
  reLicenseAgreement->SetAnchors(akLeft | akTop | akRight | akBottom);
  reLicenseAgreement->GetFont().SetName(L"Tahoma");
  reLicenseAgreement->GetFont().SetHeight(-11);
  rbAgreementAccept = New<SystemControl>(*this, this, L"BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP);
  rbAgreementAccept->SetBounds(16, 358, 550, 17);
  rbAgreementAccept->SetAnchors(akLeft | akRight | akBottom);
  rbAgreementDecline = New<SystemControl>(*this, this, L"BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON);
  rbAgreementDecline->SetBounds(16, 384, 550, 17);
  rbAgreementDecline->SetAnchors(akLeft | akRight | akBottom);
  // Both radios share one handler that reacts only to BN_CLICKED and reads the accept button's
  // state.
  for (SystemControl* radio : {rbAgreementAccept, rbAgreementDecline}) {
    radio->OnCommand = [this](SystemControl&, WORD code) {
      if (code == BN_CLICKED) OnAgreementChoose();
    };
  }
}

void TEulaFrame::Initialize(TNaloWizard* wizard, TNaloWizardPage* wizardPage, const std::wstring& regPath) {
  SetAlign(alClient);
  m_Wizard = wizard;
  m_WizardPage = wizardPage;
  m_RegPath = regPath;
  std::map<std::wstring, TSettingValue> values;
  // The value counts only as the number 1. A 2, a string or a missing value leaves the frame not
  // accepted, and so does a failed read, which keeps the initial false.
  if (CreateWindowsSettingsSystem()->ReadValues(m_RegPath, {kEulaAcceptedValue}, values)) {
    const auto it = values.find(kEulaAcceptedValue);
    m_Accepted = it != values.end() && it->second.kind == TSettingValue::Kind::Number && it->second.number == 1;
  }
  if (!m_Accepted) {
    // TranslationChanged ignores its argument and always loads the English texts.
    TranslationChanged(1033);
    if (m_Wizard) m_Wizard->SetActivePage(m_WizardPage);
    const int ppi = PixelsPerInch();
    // The posted message needs a window handle. Away from 96 the zoom is first reset to 100 %, and
    // the queued message then zooms to the window's actual value.
    if (ppi != 96 && HandleAllocated()) {
      ChangePPI(96);
      ::PostMessageW(Handle(), kEulaChangePpiMessage, static_cast<WPARAM>(ppi), 0);
    }
  } else if (m_Wizard && m_Wizard->ActivePage() == m_WizardPage) {
    // The page is already accepted and would be shown, so the wizard steps one page further.
    m_Wizard->SetPageIndex(m_Wizard->PageIndex() + 1);
  }
}

void TEulaFrame::Finalize(bool accepted) {
  m_Accepted = accepted;
  // Declining writes nothing, so an earlier stored acceptance stays in place.
  if (!accepted) return;
  // An unwritable key only means the licence is shown again next time.
  (void)CreateWindowsSettingsSystem()->WriteValues(m_RegPath, {{kEulaAcceptedValue, TSettingValue::Number(1)}});
}

void TEulaFrame::TranslationChanged(int) {
  if (m_WizardPage) {
    m_WizardPage->SetTitle(L"End User License Agreement");
    m_WizardPage->SetSubTitle(L"Please read our End User License Agreement.");
  }
  // The English resource is loaded whatever language was passed.
  LoadLicenseText(kEulaResourceEnglish);
  rbAgreementAccept->SetCaption(L"I accept the terms in the license agreement");
  rbAgreementDecline->SetCaption(L"I do NOT accept the terms in the license agreement");
  // Each translation change selects decline again, but only once the button windows exist.
  if (rbAgreementDecline->HandleAllocated()) {
    rbAgreementDecline->Send(BM_SETCHECK, BST_CHECKED);
    rbAgreementAccept->Send(BM_SETCHECK, BST_UNCHECKED);
  }
}

void TEulaFrame::LoadLicenseText(const wchar_t* resourceName) {
  const std::string document = ProgramResource(resourceName);
  // Without an edit window the resource has been read but is not shown.
  if (!reLicenseAgreement->HandleAllocated()) return;
  StreamSource source{&document, 0};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &ReadStream;
  // SF_RTF without SFF_SELECTION replaces the whole content of the edit.
  reLicenseAgreement->Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

void TEulaFrame::ChangePPI(int newPpi) {
  // For example, 144 ppi gives 100 * 144 / 96 = 150, which becomes EM_SETZOOM 150/100. 120 ppi
  // gives 125, and 96 ppi gives exactly 100, which takes the reset branch.
  const int zoom = static_cast<int>(100LL * newPpi / 96);
  // EM_SETZOOM 0/0 switches the zoom off, which is 100 %.
  if (zoom == 100) {
    reLicenseAgreement->Send(EM_SETZOOM, 0, 0);
  } else {
    reLicenseAgreement->Send(EM_SETZOOM, static_cast<WPARAM>(zoom), 100);
  }
  Invalidate();
}

int TEulaFrame::ZoomPercent() {
  int numerator = 0, denominator = 0;
  reLicenseAgreement->Send(EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator));
  // A zoom that is off reports 0/0, which counts as 100 %.
  if (numerator <= 0 || denominator <= 0) return 100;
  // For example, 3/2 gives 150.
  return numerator * 100 / denominator;
}

void TEulaFrame::OnAgreementChoose() {
  if (!m_WizardPage) return;
  const bool accept = rbAgreementAccept->Send(BM_GETCHECK) == BST_CHECKED;
  // Next follows the accept button alone, so checking decline disables it.
  m_WizardPage->EnableButton(bkNext, accept);
}

LRESULT TEulaFrame::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kEulaChangePpiMessage) {
    // wParam is not read; the frame's current pixels per inch is used instead.
    ChangePPI(PixelsPerInch());
    return 0;
  }
  return Panel::WndProc(message, wParam, lParam);
}

}  // namespace nalo
