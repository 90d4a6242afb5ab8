// The analysis settings' decisions against a machine and registry held in memory.
#include "analysis/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "analysis/range_text.h"
#include "core/file_path.h"
#include "core/text.h"

namespace nalo {
namespace {

// What the fake machine holds; shared with the test so it outlives the settings.
struct Machine {
  // Each text begins with the drive letter. The system drive is chosen by the first letter of
  // windowsDir, not by the bracketed text.
  std::vector<std::wstring> drives = {L"C: [System]", L"D: [Data]", L"E: []"};
  std::wstring windowsDir = L"C:\\Windows\\";
  std::wstring documents = L"C:\\Users\\Tester\\Documents\\";
  // The folder is listed with and without a trailing backslash, so FolderExists accepts either
  // form of the stored save target.
  std::set<std::wstring> folders = {L"C:\\Users\\Tester\\Documents\\", L"D:\\Reports\\", L"D:\\Reports"};
  // A fixed clock makes the time stamp in SaveTarget predictable.
  LocalDateTime now{2024, 9, 19, 11, 47, 16};
  TOSPlatform os = op64Bit;
  // Registry: key path -> values; writes in order.
  std::map<std::wstring, std::map<std::wstring, TSettingValue>> keys;
  // Holds only the names from the most recent WriteValues call, because each call clears it first.
  std::vector<std::wstring> writeOrder;
  // When false, WriteValues fails before any key is touched.
  bool writable = true;
};

class FakeSystem final : public TSettingsSystem {
 public:
  explicit FakeSystem(std::shared_ptr<Machine> machine) : machine_(std::move(machine)) {}
  std::vector<std::wstring> FixedDriveTexts() override { return machine_->drives; }
  std::wstring WindowsDir() override { return machine_->windowsDir; }
  std::wstring DocumentsDir() override { return machine_->documents; }
  bool FolderExists(const std::wstring& path) override { return machine_->folders.count(path) != 0; }
  LocalDateTime Now() override { return machine_->now; }
  TOSPlatform OSPlatform() override { return machine_->os; }
  // Fails only when the key is absent. Names missing from an existing key are left out of values,
  // so the caller's defaults stay.
  bool ReadValues(const std::wstring& keyPath, const std::vector<std::wstring>& names,
                  std::map<std::wstring, TSettingValue>& values) override {
    const auto key = machine_->keys.find(keyPath);
    if (key == machine_->keys.end()) return false;
    for (const std::wstring& name : names) {
      const auto value = key->second.find(name);
      if (value != key->second.end()) values[name] = value->second;
    }
    return true;
  }
  // Writes into the key in the given order, creating the key on the first write, and records that
  // order for the save test.
  bool WriteValues(const std::wstring& keyPath,
                   const std::vector<std::pair<std::wstring, TSettingValue>>& values) override {
    if (!machine_->writable) return false;
    machine_->writeOrder.clear();
    for (const auto& [name, value] : values) {
      machine_->keys[keyPath][name] = value;
      machine_->writeOrder.push_back(name);
    }
    return true;
  }

 private:
  // Shared with the fixture, so a test can change folders or the clock after the settings exist.
  std::shared_ptr<Machine> machine_;
};

const std::wstring kRegPath = L"Software\\Nalowerk\\NALO-ZerArez\\2.0";
// The settings read and write the "Analyse" subkey below the path given to TSettings.
const std::wstring kKey = kRegPath + L"\\Analyse";

class SettingsTest : public ::testing::Test {
 protected:
  // Each call loads from the current machine state. Destroying the result saves, which the save
  // tests rely on.
  std::unique_ptr<TSettings> Make() { return std::make_unique<TSettings>(kRegPath, std::make_unique<FakeSystem>(machine_)); }
  // Uses operator[], so calling this creates the key in the fake. The absence check in the first
  // test therefore never calls it.
  std::map<std::wstring, TSettingValue>& Stored() { return machine_->keys[kKey]; }
  static std::vector<bool> Selection(const TSettings& settings) {
    std::vector<bool> selected;
    for (int i = 0; i < settings.Drives().Count(); ++i) selected.push_back(settings.Drives().Items(i)->Selected());
    return selected;
  }

  std::shared_ptr<Machine> machine_ = std::make_shared<Machine>();
};

TEST_F(SettingsTest, FirstStartHasTheDefaults) {
  auto settings = Make();
  EXPECT_EQ(settings->Features(), kAllSearchFeatures);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(settings->HasFeature(i));
  EXPECT_FALSE(settings->QuickSearch());
  EXPECT_TRUE(settings->SaveData());
  EXPECT_FALSE(settings->SendData());
  // By default only the system drive, C, is selected.
  EXPECT_EQ(Selection(*settings), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(settings->SaveFolder(), machine_->documents);
  // The target is the save folder, then "Analysis ", then the fake clock's time with 'Z', then
  // ".xml".
  EXPECT_EQ(settings->SaveTarget(), L"C:\\Users\\Tester\\Documents\\Analysis 2024-09-19 11-47-16Z.xml");
  EXPECT_EQ(settings->OSPlatform(), op64Bit);
  // Checked while settings is still alive, because its destruction saves and would create the key.
  EXPECT_EQ(machine_->keys.count(kKey), 0u) << "loading never creates the key";
}

TEST_F(SettingsTest, DrivesComeFromTheTexts) {
  // An empty drive text is skipped, so the count stays at three.
  machine_->drives.push_back(L"");
  auto settings = Make();
  const TLogicalDrives& drives = settings->Drives();
  ASSERT_EQ(drives.Count(), 3);
  EXPECT_EQ(drives.Items(0)->Letter(), L'C');
  EXPECT_EQ(drives.Items(0)->Root(), L"C:\\");
  EXPECT_EQ(drives.Items(0)->DisplayText(), L"C: [System]");
  EXPECT_TRUE(drives.Items(0)->IsSystem());
  EXPECT_EQ(drives.Items(2)->Root(), L"E:\\");
  EXPECT_FALSE(drives.Items(2)->IsSystem());
  EXPECT_EQ(drives.Items(3), nullptr);
  // An index out of range on either side gives nullptr rather than failing.
  EXPECT_EQ(drives.Items(-1), nullptr);
  EXPECT_EQ(drives.FindDrive(L'D'), drives.Items(1));
  // Letters are compared exactly, so lowercase finds nothing.
  EXPECT_EQ(drives.FindDrive(L'd'), nullptr);
  EXPECT_EQ(drives.SystemDrive(), drives.Items(0));
}

TEST(LogicalDriveTest, SystemDriveIsTheWindowsFoldersLetterExactly) {
  // The system drive starts out selected.
  EXPECT_TRUE(TLogicalDrive(L"D: [Win]", L"D:\\WINNT\\").IsSystem());
  EXPECT_TRUE(TLogicalDrive(L"D: [Win]", L"D:\\WINNT\\").Selected());
  // The comparison with the Windows folder's letter is case-sensitive, and an empty Windows folder
  // makes no drive the system drive.
  EXPECT_FALSE(TLogicalDrive(L"D: [Win]", L"d:\\winnt\\").IsSystem());
  EXPECT_FALSE(TLogicalDrive(L"C: []", L"").IsSystem());
  EXPECT_FALSE(TLogicalDrive(L"C: []", L"").Selected());
  const TLogicalDrive shortText(L"F", L"C:\\Windows\\");
  EXPECT_EQ(shortText.Letter(), L'F');
  // A one-character text still yields its letter, but the root then has no colon.
  EXPECT_EQ(shortText.Root(), L"F\\");
}

TEST(LogicalDrivesTest, SelectedRootsAndLetters) {
  TLogicalDrives drives({L"C: [System]", L"D: [Data]", L"E: []"}, L"C:\\Windows\\");
  // SelectLetters adds to the selection: C stays selected beside E.
  drives.SelectLetters(L"E");
  // The stale entry shows that GetSelectedRoots replaces the vector's contents rather than
  // appending.
  std::vector<std::wstring> roots = {L"stale"};
  EXPECT_EQ(drives.GetSelectedRoots(&roots), 2);
  EXPECT_EQ(roots, (std::vector<std::wstring>{L"C:\\", L"E:\\"}));
  // Without a vector the call returns 0, even though two drives are selected.
  EXPECT_EQ(drives.GetSelectedRoots(nullptr), 0);
  // Letters are joined by commas in drive order.
  EXPECT_EQ(drives.SelectedLetters(), L"C,E");
  drives.Items(0)->SetSelected(false);
  drives.Items(2)->SetSelected(false);
  EXPECT_EQ(drives.SelectedLetters(), L"");
  EXPECT_EQ(drives.GetSelectedRoots(&roots), 0);
  // With nothing selected, the vector is emptied as well.
  EXPECT_TRUE(roots.empty());
}

TEST(LogicalDrivesTest, SelectLettersOnlyAddsNamedDrivesThatExist) {
  struct Case {
    const wchar_t* text;
    const wchar_t* selected;
  };
  // Only the first character of each comma piece counts, so "Data,Extra" names D and E and " D"
  // names a space. Lowercase letters and unknown letters add nothing, and C always stays.
  const Case cases[] = {
      {L"D", L"C,D"},          {L"D,E", L"C,D,E"},       {L"E,D", L"C,D,E"},  {L"", L"C"},
      {L",,", L"C"},           {L"Q,Z,#", L"C"},         {L"d", L"C"},        {L"Data,Extra", L"C,D,E"},
      {L" D", L"C"},           {L"C", L"C"},
  };
  for (const Case& c : cases) {
    TLogicalDrives drives({L"C: [System]", L"D: [Data]", L"E: []"}, L"C:\\Windows\\");
    drives.SelectLetters(c.text);
    EXPECT_EQ(drives.SelectedLetters(), c.selected) << WideToUtf8(c.text);
  }
}

TEST_F(SettingsTest, StoredDrivesAddToTheSystemDrive) {
  // A stored drive list adds to the system drive instead of replacing it.
  Stored()[L"Drives"] = TSettingValue::Text(L"D");
  auto settings = Make();
  EXPECT_EQ(Selection(*settings), (std::vector<bool>{true, true, false}));
}

TEST_F(SettingsTest, StoredFeaturesSurviveASave) {
  Stored()[L"Features"] = TSettingValue::Text(L"0|2-4");
  {
    auto settings = Make();
    EXPECT_TRUE(settings->HasFeature(sfFiles));
    EXPECT_FALSE(settings->HasFeature(sfDrivers));
    EXPECT_TRUE(settings->HasFeature(sfProducts));
    EXPECT_TRUE(settings->HasFeature(sfRegistry));
    EXPECT_TRUE(settings->HasFeature(sfSystemInfo));
    pugi::xml_document doc;
    ASSERT_TRUE(settings->WriteSettingsElement(doc, TFileVersion(1.4), psFinished, false));
    // The element lists features as 1-based numbers: members 0, 2, 3 and 4 become "1,3,4,5".
    EXPECT_STREQ(doc.child("Settings").attribute("Features").value(), "1,3,4,5");
    // Clearing the store before the scope ends shows that the destructor's save writes the
    // features back.
    Stored().clear();
  }
  EXPECT_EQ(Stored()[L"Features"].text, L"0|2-4");
}

TEST_F(SettingsTest, FeaturesTexts) {
  struct Case {
    const wchar_t* text;
    uint8_t bits;
  };
  // Empty text gives no features, and any readable piece is kept ("0|junk" is 0x01; "2-|3" keeps
  // only 3, since "2-" runs from 2 down to -1). "6-9" keeps bits 6 and 7 (0xC0).
  const Case cases[] = {
      {L"0-4", 0x1F},   {L"0|3-4", 0x19}, {L"1", 0x02},    {L"", 0x00},     {L"4|0", 0x11},
      {L"0|junk", 0x01}, {L"2-|3", 0x08}, {L"0-7", 0xFF},  {L"6-9", 0xC0},
      // Nothing readable: damage, the default stays.
      {L"junk", 0x1F},  {L"9", 0x1F},     {L"4-2", 0x1F},  {L"4-x", 0x1F},  {L"|||", 0x1F},
      {L"-1--5", 0x1F}, {L"99999999999999999999", 0x1F},
  };
  for (const Case& c : cases) {
    Stored()[L"Features"] = TSettingValue::Text(c.text);
    auto settings = Make();
    EXPECT_EQ(settings->Features().bits, c.bits) << WideToUtf8(c.text);
  }
}

TEST_F(SettingsTest, WrongTypesAndAbsurdValuesKeepTheDefaults) {
  // Every value is stored with the wrong kind, and each is ignored in favour of its default.
  Stored() = {
      {L"QuickSearch", TSettingValue::Text(L"1")}, {L"Features", TSettingValue::Number(3)},
      {L"Drives", TSettingValue::Number(4)},       {L"SaveData", TSettingValue::Number(2)},
      {L"SendData", TSettingValue{}},              {L"SaveTarget", TSettingValue::Number(1)},
  };
  auto settings = Make();
  EXPECT_FALSE(settings->QuickSearch());
  EXPECT_EQ(settings->Features(), kAllSearchFeatures);
  EXPECT_EQ(settings->Drives().SelectedLetters(), L"C");
  EXPECT_TRUE(settings->SaveData());
  EXPECT_FALSE(settings->SendData());
  EXPECT_EQ(settings->SaveFolder(), machine_->documents);

  // Flag numbers other than 0 and 1 do not switch a flag on.
  Stored()[L"QuickSearch"] = TSettingValue::Number(0xFFFFFFFFu);
  Stored()[L"SendData"] = TSettingValue::Number(7);
  // A save folder that does not exist falls back to the documents folder.
  Stored()[L"SaveTarget"] = TSettingValue::Text(L"Q:\\Gone\\");
  auto again = Make();
  EXPECT_FALSE(again->QuickSearch());
  EXPECT_FALSE(again->SendData());
  EXPECT_EQ(again->SaveFolder(), machine_->documents);
}

TEST_F(SettingsTest, StoredFlagsAndFolderApply) {
  Stored() = {
      {L"QuickSearch", TSettingValue::Number(1)}, {L"SaveData", TSettingValue::Number(0)},
      {L"SendData", TSettingValue::Number(1)},    {L"SaveTarget", TSettingValue::Text(L"D:\\Reports")},
  };
  auto settings = Make();
  EXPECT_TRUE(settings->QuickSearch());
  EXPECT_FALSE(settings->SaveData());
  EXPECT_TRUE(settings->SendData());
  EXPECT_EQ(settings->SaveFolder(), L"D:\\Reports\\");
  EXPECT_EQ(settings->SaveTarget(), L"D:\\Reports\\Analysis 2024-09-19 11-47-16Z.xml");
}

// No explicit Save call: leaving the scope saves.
TEST_F(SettingsTest, SaveWritesEveryValueInOrderAndDestructionSaves) {
  {
    auto settings = Make();
    settings->SetQuickSearch(true);
    settings->SetFeature(sfDrivers, false);
    settings->Drives().SelectLetters(L"E");
    settings->SetSaveData(false);
    settings->SetSendData(true);
    settings->SetSaveTarget(L"D:\\Reports\\old.xml");
  }
  // Values are written in this fixed order in one call.
  EXPECT_EQ(machine_->writeOrder,
            (std::vector<std::wstring>{L"QuickSearch", L"Features", L"Drives", L"SaveData", L"SendData", L"SaveTarget"}));
  const auto& stored = Stored();
  // Flags are stored as numbers; features, drives and target are stored as text.
  EXPECT_EQ(stored.at(L"QuickSearch").kind, TSettingValue::Kind::Number);
  EXPECT_EQ(stored.at(L"QuickSearch").number, 1u);
  EXPECT_EQ(stored.at(L"Features").text, L"0|2-4");
  EXPECT_EQ(stored.at(L"Drives").text, L"C,E");
  EXPECT_EQ(stored.at(L"SaveData").number, 0u);
  EXPECT_EQ(stored.at(L"SendData").number, 1u);
  // Only the folder of the target is stored, so "old.xml" is dropped.
  EXPECT_EQ(stored.at(L"SaveTarget").text, L"D:\\Reports\\");

  // Loads what the destructor wrote, closing the round trip.
  auto loaded = Make();
  EXPECT_TRUE(loaded->QuickSearch());
  EXPECT_FALSE(loaded->HasFeature(sfDrivers));
  EXPECT_EQ(loaded->Drives().SelectedLetters(), L"C,E");
  EXPECT_FALSE(loaded->SaveData());
  EXPECT_TRUE(loaded->SendData());
  EXPECT_EQ(loaded->SaveFolder(), L"D:\\Reports\\");
}

TEST_F(SettingsTest, NothingIsWrittenWhenTheKeyCannotBeOpened) {
  machine_->writable = false;
  {
    auto settings = Make();
    // The explicit save fails. The destructor's save fails too, so the store stays empty.
    EXPECT_FALSE(settings->Save());
  }
  EXPECT_TRUE(machine_->keys.empty());
}

TEST_F(SettingsTest, SetFeatureAcceptsOnlyTheFiveFeatures) {
  auto settings = Make();
  // Indexes 5..7 fit in the byte of bits but are still refused, and nothing changes.
  for (int index : {-1, 5, 7, 8, 100}) {
    EXPECT_FALSE(settings->SetFeature(index, false)) << index;
    EXPECT_FALSE(settings->SetFeature(index, true)) << index;
    EXPECT_FALSE(settings->HasFeature(index)) << index;
  }
  EXPECT_EQ(settings->Features(), kAllSearchFeatures);
  for (int index = 0; index < 5; ++index) {
    EXPECT_TRUE(settings->SetFeature(index, false));
    EXPECT_FALSE(settings->HasFeature(index));
  }
  EXPECT_EQ(settings->Features().bits, 0);
  EXPECT_TRUE(settings->SetFeature(sfRegistry, true));
  // sfRegistry is member 3, bit value 0x08.
  EXPECT_EQ(settings->Features().bits, 0x08);
}

TEST_F(SettingsTest, QuickSearchOnLeavesOnlyTheSystemDrive) {
  auto settings = Make();
  settings->Drives().SelectLetters(L"D");
  // Switching quick search from off to on drops every drive except the system drive.
  settings->SetQuickSearch(true);
  EXPECT_EQ(settings->Drives().SelectedLetters(), L"C");
  settings->Drives().SelectLetters(L"D,E");
  // Setting it on while it is already on changes nothing, so the added drives stay.
  settings->SetQuickSearch(true);  // no change: selection stays
  EXPECT_EQ(settings->Drives().SelectedLetters(), L"C,D,E");
  settings->SetQuickSearch(false);
  EXPECT_EQ(settings->Drives().SelectedLetters(), L"C,D,E");
  settings->Drives().Items(0)->SetSelected(false);
  settings->SetQuickSearch(true);
  // Switching on again selects the system drive even though it was deselected, and drops the
  // others.
  EXPECT_EQ(settings->Drives().SelectedLetters(), L"C");
}

TEST_F(SettingsTest, SaveTargetFallsBackToDocuments) {
  auto settings = Make();
  // Only the folder part is kept, and only if the folder exists.
  settings->SetSaveTarget(L"D:\\Reports\\Analysis.xml");
  EXPECT_EQ(settings->SaveFolder(), L"D:\\Reports\\");
  settings->SetSaveTarget(L"Q:\\Missing\\Analysis.xml");
  EXPECT_EQ(settings->SaveFolder(), L"D:\\Reports\\") << "a missing folder keeps the previous one";
  // A bare file name has an empty folder part, which keeps the previous folder.
  settings->SetSaveTarget(L"Analysis.xml");
  EXPECT_EQ(settings->SaveFolder(), L"D:\\Reports\\");
  EXPECT_EQ(settings->SaveTarget(), L"D:\\Reports\\Analysis 2024-09-19 11-47-16Z.xml");

  // The folder is checked again on each SaveTarget call. Once it is gone, the target falls back to
  // the documents folder with the clock's new time.
  machine_->folders.erase(L"D:\\Reports\\");
  machine_->now = {2025, 1, 2, 3, 4, 5};
  EXPECT_EQ(settings->SaveTarget(), L"C:\\Users\\Tester\\Documents\\Analysis 2025-01-02 03-04-05Z.xml");
  EXPECT_EQ(settings->SaveFolder(), machine_->documents);
}

TEST(FolderPartTest, Paths) {
  // The folder part runs up to and including the last backslash or colon; with neither, it is
  // empty.
  EXPECT_EQ(ExtractFolderPart(L"C:\\a\\b.xml"), L"C:\\a\\");
  EXPECT_EQ(ExtractFolderPart(L"C:b.xml"), L"C:");
  EXPECT_EQ(ExtractFolderPart(L"b.xml"), L"");
  EXPECT_EQ(WithTrailingDelimiter(L"C:\\a", L'\\'), L"C:\\a\\");
  EXPECT_EQ(WithTrailingDelimiter(L"C:\\a\\", L'\\'), L"C:\\a\\");
  // An empty path gets no delimiter added.
  EXPECT_EQ(WithTrailingDelimiter(L"", L'\\'), L"");
}

// ---- The settings element

struct ElementCase {
  double format;
  bool canceled;
  // Whether a Step attribute is expected.
  bool hasStep;
};

TEST_F(SettingsTest, SettingsElementForEachFormatVersion) {
  // Step appears only when the run was canceled and the format is 1.3 or later. The other
  // attributes always appear, in this order.
  const ElementCase cases[] = {
      {1.0, true, false}, {1.2, true, false}, {1.3, true, true},   {1.4, true, true},
      {1.3, false, false}, {1.4, false, false}, {2.0, true, true},
  };
  auto settings = Make();
  settings->SetFeature(sfDrivers, false);
  settings->Drives().SelectLetters(L"E");
  for (const ElementCase& c : cases) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("NaloSysAnalyse");
    ASSERT_TRUE(settings->WriteSettingsElement(root, TFileVersion(c.format), psDrivers, c.canceled));
    const pugi::xml_node node = root.child("Settings");
    ASSERT_TRUE(node);
    std::vector<std::string> names;
    for (pugi::xml_attribute a : node.attributes()) names.push_back(a.name());
    std::vector<std::string> expected = {"Features", "Platform", "Drives", "System", "QuickSearch"};
    if (c.hasStep) expected.push_back("Step");
    EXPECT_EQ(names, expected) << c.format << " " << c.canceled;
    EXPECT_STREQ(node.attribute("Features").value(), "1,3,4,5");
    EXPECT_STREQ(node.attribute("Platform").value(), "64-bit");
    EXPECT_STREQ(node.attribute("Drives").value(), "C,E");
    // System names the system drive's letter, here while C is selected.
    EXPECT_STREQ(node.attribute("System").value(), "C");
    EXPECT_STREQ(node.attribute("QuickSearch").value(), "0");
    if (c.hasStep) {
      EXPECT_STREQ(node.attribute("Step").value(), "{4513DB97-E038-4F6B-ACCC-CBC7429E774A}");
    }
  }
}

TEST_F(SettingsTest, SettingsElementValues) {
  machine_->os = op64BitARM;
  auto settings = Make();
  settings->SetQuickSearch(true);
  for (int i = 0; i < 5; ++i) settings->SetFeature(i, false);
  settings->Drives().SelectLetters(L"D");
  // Deselecting C after selecting D leaves System empty, so it lists the system drive only while
  // that drive is selected.
  settings->Drives().Items(0)->SetSelected(false);
  pugi::xml_document doc;
  ASSERT_TRUE(settings->WriteSettingsElement(doc, TFileVersion(1.4), psFinalizeFailed, true));
  const pugi::xml_node node = doc.child("Settings");
  EXPECT_STREQ(node.attribute("Features").value(), "");
  EXPECT_STREQ(node.attribute("Platform").value(), "64-bit ARM");
  EXPECT_STREQ(node.attribute("Drives").value(), "D");
  EXPECT_STREQ(node.attribute("System").value(), "") << "the system drive is not selected";
  EXPECT_STREQ(node.attribute("QuickSearch").value(), "1");
  EXPECT_STREQ(node.attribute("Step").value(), "{FC6FE8E1-6849-4AA2-9A23-92410BDFE682}");
}

TEST_F(SettingsTest, SettingsElementNeedsAParentThatTakesIt) {
  auto settings = Make();
  // A null node and a text node both refuse the child element, and the call reports failure.
  EXPECT_FALSE(settings->WriteSettingsElement(pugi::xml_node(), TFileVersion(1.4), psFinished, false));
  pugi::xml_document doc;
  pugi::xml_node text = doc.append_child(pugi::node_pcdata);
  EXPECT_FALSE(settings->WriteSettingsElement(text, TFileVersion(1.4), psFinished, false));
}

TEST(FeatureNumbersTest, OneBasedAscending) {
  EXPECT_EQ(FeatureNumbersText(kAllSearchFeatures), L"1,2,3,4,5");
  EXPECT_EQ(FeatureNumbersText(TSearchFeatures{0x02}), L"2");
  EXPECT_EQ(FeatureNumbersText(TSearchFeatures{0x00}), L"");
  // 0xE1 is bit 0 plus bits 5, 6 and 7; only bit 0 names a feature.
  EXPECT_EQ(FeatureNumbersText(TSearchFeatures{0xE1}), L"1") << "bits above the features name none";
}

TEST(ProcessStepIdTest, IdentifiersAreDistinctGuids) {
  std::set<std::wstring> ids;
  // The nine steps from psInitialize to psFinished each give a distinct 38-character braced
  // identifier, and a value past them gives an empty text.
  for (int step = psInitialize; step <= psFinished; ++step) {
    const std::wstring id = TProcessStepID::GetID(static_cast<TProcessStep>(step));
    EXPECT_EQ(id.size(), 38u);
    EXPECT_EQ(id.front(), L'{');
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 9u);
  EXPECT_EQ(TProcessStepID::GetID(psInitialize), L"{E6EE76B5-33C2-475E-BC84-78F10990D375}");
  EXPECT_EQ(TProcessStepID::GetID(psFinished), L"{637D551A-CC5D-42A9-8C6B-AC52E6DCA070}");
  EXPECT_EQ(TProcessStepID::GetID(static_cast<TProcessStep>(9)), L"");
}

}  // namespace
}  // namespace nalo
