#pragma once
// The licence page's frame: the licence text (RTF from the program's resources) and the
// accept / decline choice, which enables Next on its wizard page. GUI thread only.
#include <string>

#include "controls/panel.h"
#include "controls/wizard.h"

namespace nalo {

// The RichEdit window class (riched20.dll loaded once for the process), or EDIT without it.
const wchar_t* RichEditClass();

// Resource names of the licence documents (raw data).
inline constexpr const wchar_t* kEulaResourceEnglish = L"EULA_ENG";
inline constexpr const wchar_t* kEulaResourceGerman = L"EULA_DEU";
inline constexpr const wchar_t* kEulaAcceptedValue = L"EULAAccepted";
// The frame's private message: wParam is a pixels-per-inch value for ChangePPI.
inline constexpr UINT kEulaChangePpiMessage = WM_USER + 1;

class TEulaFrame : public Panel {
 public:
  explicit TEulaFrame(WinControl* parent);

  // Reads the stored acceptance; not accepted: fills the texts and shows the page; accepted
  // while the page is active: moves the wizard on to the next page.
  void Initialize(TNaloWizard* wizard, TNaloWizardPage* wizardPage, const std::wstring& regPath);
  // Accepted: stores 1 under EULAAccepted (failures are not reported).
  void Finalize(bool accepted);
  bool Accepted() const { return m_Accepted; }

  void TranslationChanged(int language);
  void ChangePPI(int newPpi);
  // The licence edit's zoom in percent (100 when it cannot be read).
  int ZoomPercent();

  SystemControl& LicenseAgreement() const { return *reLicenseAgreement; }
  SystemControl& AcceptButton() const { return *rbAgreementAccept; }
  SystemControl& DeclineButton() const { return *rbAgreementDecline; }

  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnAgreementChoose();
  void LoadLicenseText(const wchar_t* resourceName);

  SystemControl* reLicenseAgreement = nullptr;
  SystemControl* rbAgreementAccept = nullptr;
  SystemControl* rbAgreementDecline = nullptr;
  std::wstring m_RegPath;
  bool m_Accepted = false;
  TNaloWizard* m_Wizard = nullptr;
  TNaloWizardPage* m_WizardPage = nullptr;
};

}  // namespace nalo
