/*
 * Holds the user's analysis choices and moves them between memory, the registry values reached
 * through TSettingsSystem, and the Settings element of the analysis file. The constructor builds
 * the drive list and defaults from the system, then Load overlays the stored values. Save writes
 * them back, and the destructor calls Save unless KeepStoredValues was called. Stored values are
 * checked kind by kind, so a missing, mistyped or damaged value keeps the current one.
 */
#include "analysis/settings.h"

#include "analysis/analysis_schema.h"
#include "analysis/range_text.h"
#include "core/file_path.h"
#include "core/text.h"

namespace nalo {

namespace {

constexpr const wchar_t* kQuickSearchValue = L"QuickSearch";
constexpr const wchar_t* kFeaturesValue = L"Features";
constexpr const wchar_t* kDrivesValue = L"Drives";
constexpr const wchar_t* kSaveDataValue = L"SaveData";
constexpr const wchar_t* kSendDataValue = L"SendData";
constexpr const wchar_t* kSaveTargetValue = L"SaveTarget";

// Five: ordinals 0..4 are the features, and SetFeature and HasFeature touch no higher bit.
constexpr int kFeatureCount = sfSystemInfo + 1;

const TSettingValue* ValueOf(const std::map<std::wstring, TSettingValue>& values, const wchar_t* name,
                             TSettingValue::Kind kind) {
  const auto it = values.find(name);
  // Null both for a missing name and for a value of another kind, so a text stored under a flag
  // name is ignored.
  return it != values.end() && it->second.kind == kind ? &it->second : nullptr;
}

// A stored flag is 0 or 1; anything else leaves the current value.
void ApplyFlag(const std::map<std::wstring, TSettingValue>& values, const wchar_t* name, bool& flag) {
  if (const TSettingValue* value = ValueOf(values, name, TSettingValue::Kind::Number)) {
    // number is unsigned, so <= 1 admits just 0 and 1; a stored 2 leaves flag unchanged.
    if (value->number <= 1) flag = value->number == 1;
  }
}

void SetAttribute(pugi::xml_node node, const char* name, const std::wstring& value) {
  node.append_attribute(name).set_value(WideToUtf8(value).c_str());
}

}  // namespace

std::wstring FeatureNumbersText(TSearchFeatures features) {
  std::wstring text;
  for (int ordinal = 0; ordinal < kFeatureCount; ++ordinal) {
    if (!features.Has(ordinal)) continue;
    if (!text.empty()) text += L',';
    // 1-based: features {0,2} give "1,3".
    text += std::to_wstring(ordinal + 1);
  }
  return text;
}

std::wstring ExtractFolderPart(std::wstring_view path) {
  const size_t pos = path.find_last_of(L"\\/:");
  // Keeps the delimiter: "C:\a\b.xml" gives "C:\a\", "C:b.xml" gives "C:", and a bare name gives
  // the empty text.
  return pos == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, pos + 1));
}

// ---- TLogicalDrive

TLogicalDrive::TLogicalDrive(std::wstring driveText, std::wstring_view windowsDir)
    : FcDrive(driveText.empty() ? L'\0' : driveText[0]),
      FsRoot(driveText.substr(0, 2) + L"\\"),
      FsDisplayText(std::move(driveText)),
      FfIsSystem(!windowsDir.empty() && FcDrive != L'\0' && windowsDir[0] == FcDrive),
      FfSelected(FfIsSystem) {}

// ---- TLogicalDrives

TLogicalDrives::TLogicalDrives(const std::vector<std::wstring>& driveTexts, std::wstring_view windowsDir) {
  for (const std::wstring& text : driveTexts) {
    // Each drive starts selected only when it is the system drive; SelectLetters can add to that
    // later.
    if (!text.empty()) Add(std::make_unique<TLogicalDrive>(text, windowsDir));
  }
}

int TLogicalDrives::GetSelectedRoots(std::vector<std::wstring>* roots) const {
  if (!roots) return 0;
  roots->clear();
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->Selected()) roots->push_back(Items(i)->Root());
  }
  return static_cast<int>(roots->size());
}

std::wstring TLogicalDrives::SelectedLetters() const {
  std::wstring text;
  for (int i = 0; i < Count(); ++i) {
    if (!Items(i)->Selected()) continue;
    if (!text.empty()) text += L',';
    text += Items(i)->Letter();
  }
  return text;
}

void TLogicalDrives::SelectLetters(std::wstring_view text) {
  for (const std::wstring& part : SplitText(text, L',')) {
    if (part.empty()) continue;
    // Compares the first character exactly, so "d" does not select drive D, and letters of absent
    // drives are ignored.
    if (TLogicalDrive* drive = FindDrive(part[0])) drive->SetSelected(true);
  }
}

TLogicalDrive* TLogicalDrives::FindDrive(wchar_t letter) const {
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->Letter() == letter) return Items(i);
  }
  return nullptr;
}

TLogicalDrive* TLogicalDrives::SystemDrive() const {
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->IsSystem()) return Items(i);
  }
  return nullptr;
}

// ---- TSettings

TSettings::TSettings(std::wstring regPath, std::unique_ptr<TSettingsSystem> system)
    : system_(std::move(system)), FsRegPath(std::move(regPath)) {
  // Drives and the Documents folder are set before Load, so stored letters have drives to mark and
  // a stored folder can override the default.
  FDrives = std::make_unique<TLogicalDrives>(system_->FixedDriveTexts(), system_->WindowsDir());
  FsSaveTarget = system_->DocumentsDir();
  FOsPlatform = system_->OSPlatform();
  // Nothing stored yet (or an unreadable key) leaves the defaults, which is what a first run
  // needs.
  static_cast<void>(Load());
}

TSettings::~TSettings() {
  // KeepStoredValues clears this flag, so changes meant for one run are not written back.
  if (!FfSaveOnDestroy) return;
  try {
    // A destructor has nobody to tell: a failed save keeps the stored values as they were.
    static_cast<void>(Save());
  } catch (...) {
    // Saving is best effort and must not leave a destructor.
  }
}

bool TSettings::Load() {
  std::map<std::wstring, TSettingValue> values;
  // Asks for just these six names; a false return leaves every setting at its current value.
  if (!system_->ReadValues(AnalyseKeyPath(),
                           {kQuickSearchValue, kFeaturesValue, kDrivesValue, kSaveDataValue, kSendDataValue,
                            kSaveTargetValue},
                           values)) {
    return false;
  }
  ApplyStoredValues(values);
  return true;
}

void TSettings::ApplyStoredValues(const std::map<std::wstring, TSettingValue>& values) {
  using Kind = TSettingValue::Kind;
  ApplyFlag(values, kQuickSearchValue, FfQuickSearch);
  if (const TSettingValue* features = ValueOf(values, kFeaturesValue, Kind::Text)) {
    // The empty text is a stored choice of no feature; a text of which nothing can be read
    // is damage and keeps the default.
    const TSearchFeatures parsed = RangeTextToFeatures(features->text);
    // For example, "0-4" gives bits 0x1F. "abc" parses to no bits and, being non-empty, is treated
    // as damage and ignored.
    if (features->text.empty() || parsed.bits != 0) FeFeatures = parsed;
  }
  // Only adds selections, so a stored "D" on a machine whose system drive is C leaves both C and D
  // selected.
  if (const TSettingValue* drives = ValueOf(values, kDrivesValue, Kind::Text)) FDrives->SelectLetters(drives->text);
  ApplyFlag(values, kSaveDataValue, FfSaveData);
  ApplyFlag(values, kSendDataValue, FfSendData);
  if (const TSettingValue* target = ValueOf(values, kSaveTargetValue, Kind::Text)) {
    // A stored folder that no longer exists is dropped, leaving the current folder.
    if (system_->FolderExists(target->text)) FsSaveTarget = WithTrailingDelimiter(target->text, L'\\');
  }
}

bool TSettings::Save() {
  // All six values go in one call, with flags as 0 or 1 so ApplyFlag accepts them on the next
  // Load.
  return system_->WriteValues(AnalyseKeyPath(),
                              {
                                  {kQuickSearchValue, TSettingValue::Number(FfQuickSearch ? 1 : 0)},
                                  {kFeaturesValue, TSettingValue::Text(FeaturesToRangeText(FeFeatures))},
                                  {kDrivesValue, TSettingValue::Text(FDrives->SelectedLetters())},
                                  {kSaveDataValue, TSettingValue::Number(FfSaveData ? 1 : 0)},
                                  {kSendDataValue, TSettingValue::Number(FfSendData ? 1 : 0)},
                                  {kSaveTargetValue, TSettingValue::Text(FsSaveTarget)},
                              });
}

bool TSettings::SetFeature(int index, bool enabled) {
  if (index < 0 || index >= kFeatureCount) return false;
  if (enabled) {
    FeFeatures.Include(index);
  } else {
    FeFeatures.Exclude(index);
  }
  return true;
}

bool TSettings::HasFeature(int index) const { return index >= 0 && index < kFeatureCount && FeFeatures.Has(index); }

void TSettings::SetQuickSearch(bool value) {
  // The early return keeps a repeated true from undoing drive choices made since; turning it off
  // leaves the drive marks as they are.
  if (value == FfQuickSearch) return;
  FfQuickSearch = value;
  if (!value) return;
  for (int i = 0; i < FDrives->Count(); ++i) {
    TLogicalDrive* drive = FDrives->Items(i);
    drive->SetSelected(drive->IsSystem());
  }
}

std::wstring TSettings::SaveTarget() {
  // The fallback replaces the stored folder, so the next Save writes the Documents folder.
  if (!system_->FolderExists(FsSaveTarget)) FsSaveTarget = system_->DocumentsDir();
  return FormatAnalysisFileName(FsSaveTarget, system_->Now());
}

void TSettings::SetSaveTarget(std::wstring_view fileName) {
  const std::wstring folder = ExtractFolderPart(fileName);
  // A bare name such as "report.xml" has no folder part, so the save target stays as it was.
  if (!folder.empty() && system_->FolderExists(folder)) FsSaveTarget = WithTrailingDelimiter(folder, L'\\');
}

bool TSettings::WriteSettingsElement(pugi::xml_node parentNode, const TFileVersion& formatVersion,
                                     TProcessStep lastStep, bool canceled) const {
  if (!parentNode) return false;
  pugi::xml_node node = parentNode.append_child(analysis_xml::kSettings);
  if (!node) return false;
  const TLogicalDrive* systemDrive = FDrives->SystemDrive();
  SetAttribute(node, "Features", FeatureNumbersText(FeFeatures));
  SetAttribute(node, "Platform", OSPlatformText(FOsPlatform));
  SetAttribute(node, "Drives", FDrives->SelectedLetters());
  SetAttribute(node, "System",
               systemDrive && systemDrive->Selected() ? std::wstring(1, systemDrive->Letter()) : std::wstring());
  SetAttribute(node, "QuickSearch", FfQuickSearch ? L"1" : L"0");
  // The Step attribute appears only for a canceled run and only in format 1.3 or later.
  if (canceled && formatVersion >= 1.3) SetAttribute(node, "Step", TProcessStepID::GetID(lastStep));
  return true;
}

}  // namespace nalo
