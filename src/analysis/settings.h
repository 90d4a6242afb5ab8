#pragma once
// What the user chose for an analysis: features, drives, quick search, where to save. The
// decisions are portable; the machine (drives, folders, clock, registry) comes through
// TSettingsSystem, whose Windows implementation is in settings_win.cpp.
// Used on the GUI thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "analysis/process_step.h"
#include "analysis/search_features.h"
#include "scanners/list_object.h"
#include "platform_logic/analysis_file_name.h"
#include "platform_logic/windows_generation.h"
#include "versions/version.h"

namespace nalo {

// One fixed drive, from a display text such as "C: [System]".
class TLogicalDrive : public TObject {
 public:
  // windowsDir: the Windows folder's path; the drive is the system drive when its letter
  // equals the path's first character (exact comparison).
  TLogicalDrive(std::wstring driveText, std::wstring_view windowsDir);

  wchar_t Letter() const { return FcDrive; }
  // Letter, ":" and a delimiter.
  const std::wstring& Root() const { return FsRoot; }
  const std::wstring& DisplayText() const { return FsDisplayText; }
  bool IsSystem() const { return FfIsSystem; }
  bool Selected() const { return FfSelected; }
  void SetSelected(bool value) { FfSelected = value; }

 private:
  wchar_t FcDrive;
  std::wstring FsRoot;
  std::wstring FsDisplayText;
  bool FfIsSystem;
  bool FfSelected;
};

class TLogicalDrives : public TListObject {
 public:
  // One drive per display text, in order; empty texts are skipped.
  TLogicalDrives(const std::vector<std::wstring>& driveTexts, std::wstring_view windowsDir);

  // None outside 0..Count-1.
  TLogicalDrive* Items(int index) const { return GetItemAs<TLogicalDrive>(index); }
  // Clears roots, appends the Root of every selected drive in list order; the count.
  int GetSelectedRoots(std::vector<std::wstring>* roots) const;
  // Letters of the selected drives joined by ",", e.g. "C,D".
  std::wstring SelectedLetters() const;
  // Selects each drive whose letter is the first character of a non-empty ","-part of
  // text; drives not named keep their mark.
  void SelectLetters(std::wstring_view text);
  TLogicalDrive* FindDrive(wchar_t letter) const;
  // The first system drive, or none.
  TLogicalDrive* SystemDrive() const;
};

// A registry value as the settings see it.
struct TSettingValue {
  enum class Kind { Number, Text, Other };  // 32-bit integer, string, anything else
  Kind kind = Kind::Other;
  uint32_t number = 0;
  std::wstring text;

  static TSettingValue Number(uint32_t n) { return {Kind::Number, n, {}}; }
  static TSettingValue Text(std::wstring t) { return {Kind::Text, 0, std::move(t)}; }
};

// The machine as the settings need it. Every call answers something; none raises.
class TSettingsSystem {
 public:
  virtual ~TSettingsSystem() = default;
  // "X: [label]" for every fixed drive A to Z in letter order.
  virtual std::vector<std::wstring> FixedDriveTexts() = 0;
  virtual std::wstring WindowsDir() = 0;
  // The user's Documents folder ending with a delimiter; empty when unknown.
  virtual std::wstring DocumentsDir() = 0;
  virtual bool FolderExists(const std::wstring& path) = 0;
  virtual LocalDateTime Now() = 0;
  virtual TOSPlatform OSPlatform() = 0;
  // Reads the named values of HKEY_CURRENT_USER\keyPath into values (missing ones are left
  // out). False when the key cannot be opened for reading; the key is never created.
  [[nodiscard]] virtual bool ReadValues(const std::wstring& keyPath, const std::vector<std::wstring>& names,
                          std::map<std::wstring, TSettingValue>& values) = 0;
  // Opens or creates HKEY_CURRENT_USER\keyPath and writes the values in order. False when
  // the key cannot be opened or a value cannot be written.
  [[nodiscard]] virtual bool WriteValues(const std::wstring& keyPath,
                           const std::vector<std::pair<std::wstring, TSettingValue>>& values) = 0;
};

#ifdef _WIN32
// The running machine and the current user's registry.
std::unique_ptr<TSettingsSystem> CreateWindowsSettingsSystem();
#endif

class TSettings {
 public:
  // Defaults, then the values stored below HKEY_CURRENT_USER\regPath\Analyse.
  TSettings(std::wstring regPath, std::unique_ptr<TSettingsSystem> system);
#ifdef _WIN32
  explicit TSettings(std::wstring regPath);
#endif
  // Saves unless told not to; failures are not reported.
  ~TSettings();
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  // The key below HKEY_CURRENT_USER that holds the values.
  std::wstring AnalyseKeyPath() const { return FsRegPath + L"\\Analyse"; }
  // Reads the stored values over the current ones; false when the key does not open.
  [[nodiscard]] bool Load();
  // Writes all values; false when the key cannot be opened or created.
  [[nodiscard]] bool Save();
  // Changes made from now on are for this run only: the destructor leaves the stored values.
  void KeepStoredValues() { FfSaveOnDestroy = false; }

  TSearchFeatures Features() const { return FeFeatures; }
  void SetFeatures(TSearchFeatures value) { FeFeatures = value; }
  // Index 0..4 only; false (nothing changed) for any other.
  bool SetFeature(int index, bool enabled);
  bool HasFeature(int index) const;

  TLogicalDrives& Drives() { return *FDrives; }
  const TLogicalDrives& Drives() const { return *FDrives; }

  bool QuickSearch() const { return FfQuickSearch; }
  // Turning it on selects exactly the system drive.
  void SetQuickSearch(bool value);
  bool SaveData() const { return FfSaveData; }
  void SetSaveData(bool value) { FfSaveData = value; }
  bool SendData() const { return FfSendData; }
  void SetSendData(bool value) { FfSendData = value; }

  // The stored folder plus a fresh "Analysis yyyy-mm-dd hh-nn-ssZ.xml"; when that folder no
  // longer exists the Documents folder is used and kept instead.
  std::wstring SaveTarget();
  // Keeps the folder of fileName (with a delimiter) when it exists; otherwise no change.
  void SetSaveTarget(std::wstring_view fileName);
  // The folder as stored, ending with a delimiter.
  const std::wstring& SaveFolder() const { return FsSaveTarget; }

  TOSPlatform OSPlatform() const { return FOsPlatform; }

  // Appends a "Settings" element to parentNode. False when parentNode is none or the
  // element cannot be added.
  bool WriteSettingsElement(pugi::xml_node parentNode, const TFileVersion& formatVersion, TProcessStep lastStep,
                            bool canceled) const;

 private:
  void ApplyStoredValues(const std::map<std::wstring, TSettingValue>& values);

  std::unique_ptr<TSettingsSystem> system_;
  std::wstring FsRegPath;
  TSearchFeatures FeFeatures = kAllSearchFeatures;
  std::unique_ptr<TLogicalDrives> FDrives;
  bool FfQuickSearch = false;
  bool FfSaveData = true;
  bool FfSendData = false;
  std::wstring FsSaveTarget;
  TOSPlatform FOsPlatform = opUnknown;
  bool FfSaveOnDestroy = true;
};

// "1,2,3,4,5": the 1-based numbers of the features (ordinals 0..4), ascending; empty for none.
std::wstring FeatureNumbersText(TSearchFeatures features);
// The folder part of a path (up to and including the last '\', '/' or ':').
std::wstring ExtractFolderPart(std::wstring_view path);
// path with a trailing '\' (none added to an empty path).
std::wstring WithTrailingDelimiter(std::wstring path);

}  // namespace nalo
