// The per-user copy, backups, restore and reload, on real files in scratch folders.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/text.h"
#include "definition_test_util.h"
#include "definitions/definition_file.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WidePath;
using test::WriteBytes;

// Builds minimal definition text with one file. The file name lets later tests tell which copy was
// loaded.
std::string Definition(const char* fileVersion, const char* fileName = "a.dll") {
  return test::DefinitionXml(std::string("<Files><File Id=\"1\" Name=\"") + fileName + "\"/></Files>",
                             std::string("FormatVersion=\"1\" FileVersion=\"") + fileVersion + "\"");
}

// The root element is never closed, so reading fails even though the version attributes are
// readable.
const std::string kCorrupt = "<NaloZerArez FormatVersion=\"1\" FileVersion=\"9.9.9.9\"><Files>";

// The error_code overload turns unreadable paths into false instead of throwing.
bool Exists(const std::wstring& name) {
  std::error_code ec;
  return fs::exists(WidePath(name), ec);
}

// A negative age dates the file in the future.
void SetAge(const std::wstring& name, std::chrono::minutes age) {
  fs::last_write_time(WidePath(name), fs::file_time_type::clock::now() - age);
}

std::wstring Sep() { return std::wstring(1, static_cast<wchar_t>(fs::path::preferred_separator)); }

TEST(DefinitionFiles, ReadAndCompareFileVersions) {
  test::ScratchFolder scratch;
  const struct {
    const char* name;
    std::string content;
    bool ok;
    const wchar_t* version;
  } cases[] = {
      {"plain", Definition("2.0.0.5"), true, L"2.0.0.005"},
      {"format 1.0", test::DefinitionXml("", "FormatVersion=\"1.0\" FileVersion=\"3.1.0.2\""), true, L"3.1.0.002"},
      {"format 1.1", test::DefinitionXml("", "FormatVersion=\"1.1\" FileVersion=\"3.1.0.2\""), false, L"0.0.0.000"},
      {"format missing", test::DefinitionXml("", "FileVersion=\"3.1.0.2\""), false, L"0.0.0.000"},
      {"three parts", Definition("2.0.5"), false, L"0.0.0.000"},
      {"no FileVersion", test::DefinitionXml(""), false, L"0.0.0.000"},
      {"wrong root", "<Other FormatVersion=\"1\" FileVersion=\"2.0.0.5\"/>", false, L"0.0.0.000"},
      {"corrupt", kCorrupt, false, L"0.0.0.000"},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name = scratch.File(L"f" + std::to_wstring(index++) + L".def");
    WriteBytes(name, c.content);
    TVersion version{7, 7, 7, 7};
    EXPECT_EQ(ReadDefinitionFileVersion(name, version), c.ok);
    EXPECT_EQ(VersionToString(version), c.version);
  }
  TVersion version{7, 7, 7, 7};
  EXPECT_FALSE(ReadDefinitionFileVersion(scratch.File(L"missing.def"), version));
  EXPECT_EQ(VersionToString(version), L"0.0.0.000");

  const std::wstring older = scratch.File(L"older.def"), newer = scratch.File(L"newer.def");
  WriteBytes(older, Definition("2.0.0.4"));
  WriteBytes(newer, Definition("2.0.0.10"));
  EXPECT_EQ(CompareDefinitionFiles(newer, older, 5), 1);
  EXPECT_EQ(CompareDefinitionFiles(older, newer, 5), -1);
  EXPECT_EQ(CompareDefinitionFiles(older, older, 5), 0);
  // f7.def holds the corrupt case. When either file cannot be read, the last argument is returned
  // as it is, as with the missing file at 604.
  EXPECT_EQ(CompareDefinitionFiles(older, scratch.File(L"f7.def"), 5), 5);
  EXPECT_EQ(CompareDefinitionFiles(scratch.File(L"missing.def"), older, -3), -3);
}

TEST(DefinitionFiles, CopyReplacesOnlyWhenComplete) {
  test::ScratchFolder scratch;
  const std::wstring source = scratch.File(L"source.def"), target = scratch.File(L"target.def");
  WriteBytes(source, "new content");
  WriteBytes(target, "old content");
  // The copy goes through a .~tmp~ file, which must be gone after success.
  EXPECT_TRUE(CopyFileReplacing(source, target));
  EXPECT_EQ(ReadBytes(target), "new content");
  EXPECT_FALSE(Exists(target + L".~tmp~"));

  // A missing source leaves the target as it was.
  EXPECT_FALSE(CopyFileReplacing(scratch.File(L"missing.def"), target));
  EXPECT_EQ(ReadBytes(target), "new content");

  // A target that cannot be replaced (a folder of that name) stays, and no temporary file is left.
  const std::wstring folder = scratch.Folder(L"folder.def");
  EXPECT_FALSE(CopyFileReplacing(source, folder));
  EXPECT_TRUE(fs::is_directory(WidePath(folder)));
  EXPECT_FALSE(Exists(folder + L".~tmp~"));

  // Into a folder that does not exist: nothing is written.
  EXPECT_FALSE(CopyFileReplacing(source, scratch.File(L"no" + Sep() + L"target.def")));

  // An empty source still copies, as an empty file.
  WriteBytes(source, "");
  EXPECT_TRUE(CopyFileReplacing(source, target));
  EXPECT_EQ(ReadBytes(target), "");
}

TEST(DefinitionFiles, BackupsRotateThroughTenSlotsThenOverwriteTheOldest) {
  test::ScratchFolder scratch;
  const std::wstring file = scratch.File(L"Data.def");
  // Free slots are filled in order, and slot k is named file plus .~k~.
  for (int slot = 1; slot <= 10; ++slot) {
    WriteBytes(file, "content " + std::to_string(slot));
    std::wstring name;
    ASSERT_TRUE(BackupDefinitionFile(file, kDefinitionBackupSlots, name));
    EXPECT_EQ(name, file + L".~" + std::to_wstring(slot) + L"~");
    EXPECT_EQ(ReadBytes(name), "content " + std::to_string(slot));
  }
  // Slot k is k hours old except slot 4, the oldest, and slot 7, dated in the future.
  for (int slot = 1; slot <= 10; ++slot) SetAge(BackupFileName(file, slot), std::chrono::minutes(60 * slot));
  // Slot 4 is made 48 hours old, older than any other.
  SetAge(BackupFileName(file, 4), std::chrono::minutes(60 * 48));
  // Slot 7 gets a date in the future.
  SetAge(BackupFileName(file, 7), std::chrono::minutes(-60 * 100));
  EXPECT_EQ(FindOldestBackup(file, 10), BackupFileName(file, 4));

  WriteBytes(file, "content 11");
  std::wstring name;
  // With every slot taken, the eleventh backup overwrites the oldest, slot 4, and slot 10 keeps
  // its content.
  ASSERT_TRUE(BackupDefinitionFile(file, kDefinitionBackupSlots, name));
  EXPECT_EQ(name, BackupFileName(file, 4));
  EXPECT_EQ(ReadBytes(name), "content 11");
  EXPECT_EQ(ReadBytes(BackupFileName(file, 10)), "content 10");
  // Slot 4 is now the newest; slot 10 (ten hours) is the oldest.
  EXPECT_EQ(FindOldestBackup(file, 10), BackupFileName(file, 10));
  // Equal times: the lower slot.
  const auto sameTime = fs::file_time_type::clock::now() - std::chrono::hours(200);
  // Slots 8 and 3 get the same time, older than all others, so only the tie rule decides.
  fs::last_write_time(WidePath(BackupFileName(file, 8)), sameTime);
  fs::last_write_time(WidePath(BackupFileName(file, 3)), sameTime);
  EXPECT_EQ(FindOldestBackup(file, 10), BackupFileName(file, 3));
  // Fewer slots looked at: only those count.
  EXPECT_EQ(FindOldestBackup(file, 2), BackupFileName(file, 2));

  // A missing slot is taken first, wherever it is.
  fs::remove(WidePath(BackupFileName(file, 6)));
  EXPECT_EQ(FindOldestBackup(file, 10), BackupFileName(file, 6));
  ASSERT_TRUE(BackupDefinitionFile(file, kDefinitionBackupSlots, name));
  EXPECT_EQ(name, BackupFileName(file, 6));
}

TEST(DefinitionFiles, NoBackupWhenEverySlotIsDatedNowOrLater) {
  test::ScratchFolder scratch;
  const std::wstring file = scratch.File(L"Data.def");
  WriteBytes(file, "current");
  // Every slot is dated an hour ahead, so none counts as old enough to overwrite.
  for (int slot = 1; slot <= 10; ++slot) {
    WriteBytes(BackupFileName(file, slot), "old");
    SetAge(BackupFileName(file, slot), std::chrono::minutes(-60));
  }
  EXPECT_EQ(FindOldestBackup(file, 10), L"");
  // The preset shows that a refused backup clears the returned name.
  std::wstring name = L"stale";
  EXPECT_FALSE(BackupDefinitionFile(file, kDefinitionBackupSlots, name));
  EXPECT_EQ(name, L"");
  for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(ReadBytes(BackupFileName(file, slot)), "old");
}

TEST(DefinitionFiles, RestoreBackup) {
  test::ScratchFolder scratch;
  const std::wstring file = scratch.File(L"Data.def"), backup = BackupFileName(file, 3);
  WriteBytes(file, kCorrupt);
  WriteBytes(backup, Definition("2.0.0.4"));
  // An empty backup name and an absent slot are both refused.
  EXPECT_FALSE(RestoreDefinitionBackup(file, L""));
  EXPECT_FALSE(RestoreDefinitionBackup(file, BackupFileName(file, 1)));
  // A backup is restored only onto the file it was taken from, and the other name is not created.
  EXPECT_FALSE(RestoreDefinitionBackup(scratch.File(L"Other.def"), backup));
  EXPECT_FALSE(Exists(scratch.File(L"Other.def")));
  EXPECT_EQ(ReadBytes(file), kCorrupt);

  // On success the backup's content replaces the file, and the backup is removed, so a second
  // restore fails.
  EXPECT_TRUE(RestoreDefinitionBackup(file, backup));
  EXPECT_EQ(ReadBytes(file), Definition("2.0.0.4"));
  EXPECT_FALSE(Exists(backup));
  EXPECT_FALSE(RestoreDefinitionBackup(file, backup));
}

// ---- LocateDefinitionFile

enum class Copy { kAbsent, kV4, kV5, kV6, kUnreadable };

// Each version names its own file, so loaded data show which copy was used. kAbsent gives empty
// content.
std::string ContentOf(Copy copy) {
  switch (copy) {
    case Copy::kV4: return Definition("2.0.0.4", "v4.dll");
    case Copy::kV5: return Definition("2.0.0.5", "v5.dll");
    case Copy::kV6: return Definition("2.0.0.6", "v6.dll");
    case Copy::kUnreadable: return kCorrupt;
    case Copy::kAbsent: break;
  }
  return {};
}

// A scratch layout of a program folder, with trailing separator, and a per-user folder. The É in
// its name exercises non-ASCII paths. localFolder mirrors where the local copy is expected.
struct Folders {
  test::ScratchFolder scratch;
  DefinitionEnvironment env;
  std::wstring shipped, localFolder, local;

  Folders() {
    env.programFolder = scratch.Folder(L"Program Files") + Sep();
    env.applicationDataFolder = scratch.Folder(L"AppData \u00c9");
    env.fileDates = test::FixedDates();
    shipped = env.programFolder + L"Data.def";
    localFolder = env.applicationDataFolder + Sep() + L"Nalowerk" + Sep() + L"Nalowerk Information" + Sep() + L"2.0" +
                  Sep();
    local = localFolder + L"Data.def";
  }
  void Place(Copy shippedCopy, Copy localCopy) {
    if (shippedCopy != Copy::kAbsent) WriteBytes(shipped, ContentOf(shippedCopy));
    if (localCopy != Copy::kAbsent) {
      fs::create_directories(WidePath(localFolder));
      WriteBytes(local, ContentOf(localCopy));
    }
  }
};

TEST(DefinitionFiles, LocateEveryCombination) {
  const Copy kinds[] = {Copy::kAbsent, Copy::kV4, Copy::kV5, Copy::kV6, Copy::kUnreadable};
  for (Copy shippedCopy : kinds) {
    for (Copy localCopy : kinds) {
      SCOPED_TRACE(testing::Message() << "shipped " << static_cast<int>(shippedCopy) << " local "
                                      << static_cast<int>(localCopy));
      // Every one of the 25 pairs gets fresh folders, so no case sees files left by another.
      Folders s;
      s.Place(shippedCopy, localCopy);
      TDefFileInfo info;
      // The stale value shows that sLastBackup is cleared when no backup is made.
      info.sLastBackup = L"stale";
      LocateDefinitionFile(info, s.env);

      const bool bothExist = shippedCopy != Copy::kAbsent && localCopy != Copy::kAbsent;
      const bool eitherUnreadable = shippedCopy == Copy::kUnreadable || localCopy == Copy::kUnreadable;
      // With both copies present, an unreadable copy on either side counts as the shipped copy
      // being newer, so two unreadable copies also lead to a replacement.
      const bool shippedNewer = bothExist && (eitherUnreadable || static_cast<int>(shippedCopy) > static_cast<int>(localCopy));
      // Any existing copy yields a local file, because a lone shipped copy is copied into the
      // per-user folder.
      const bool useLocal = localCopy != Copy::kAbsent || shippedCopy != Copy::kAbsent;
      EXPECT_EQ(info.sLocalPath, s.localFolder);
      EXPECT_EQ(info.sTmpFileName, s.local);
      EXPECT_EQ(info.fLocalFileExists, useLocal);
      EXPECT_EQ(info.sFileName, useLocal ? s.local : s.shipped);
      // The local copy ends up with the shipped content when that was newer or it was the only one.
      const Copy expectedLocal = shippedNewer || localCopy == Copy::kAbsent ? shippedCopy : localCopy;
      EXPECT_EQ(ReadBytes(s.local), ContentOf(expectedLocal));
      if (shippedCopy != Copy::kAbsent) {
        EXPECT_EQ(ReadBytes(s.shipped), ContentOf(shippedCopy));
      }
      // The old local copy is saved in slot 1 only when it is replaced.
      if (shippedNewer) {
        EXPECT_EQ(info.sLastBackup, s.local + L".~1~");
        EXPECT_EQ(ReadBytes(info.sLastBackup), ContentOf(localCopy));
      } else {
        EXPECT_EQ(info.sLastBackup, L"");
        EXPECT_FALSE(Exists(s.local + L".~1~"));
      }
    }
  }
}

TEST(DefinitionFiles, LocateTakesTheNextFreeBackupSlot) {
  Folders s;
  s.Place(Copy::kV5, Copy::kV4);
  // Slots 1 and 2 are taken, so the backup goes to slot 3 and leaves them untouched.
  WriteBytes(s.local + L".~1~", "one");
  WriteBytes(s.local + L".~2~", "two");
  TDefFileInfo info;
  LocateDefinitionFile(info, s.env);
  EXPECT_EQ(info.sLastBackup, s.local + L".~3~");
  EXPECT_EQ(ReadBytes(s.local + L".~3~"), ContentOf(Copy::kV4));
  EXPECT_EQ(ReadBytes(s.local + L".~1~"), "one");
}

TEST(DefinitionFiles, LocateKeepsTheLocalCopyWhenNoBackupCanBeMade) {
  Folders s;
  s.Place(Copy::kV5, Copy::kV4);
  // With no slot free, the older local copy is kept rather than overwritten without a backup.
  for (int slot = 1; slot <= 10; ++slot) {
    WriteBytes(BackupFileName(s.local, slot), "old");
    SetAge(BackupFileName(s.local, slot), std::chrono::minutes(-60));
  }
  TDefFileInfo info;
  LocateDefinitionFile(info, s.env);
  EXPECT_EQ(ReadBytes(s.local), ContentOf(Copy::kV4));
  EXPECT_TRUE(info.fLocalFileExists);
  EXPECT_EQ(info.sFileName, s.local);
  EXPECT_EQ(info.sLastBackup, L"");
  for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(ReadBytes(BackupFileName(s.local, slot)), "old");
}

TEST(DefinitionFiles, LocateWithoutApplicationDataOrWithAFailedCopy) {
  {
    Folders s;
    s.Place(Copy::kV5, Copy::kAbsent);
    for (const std::wstring& appData : {std::wstring(), s.scratch.File(L"missing")}) {
      s.env.applicationDataFolder = appData;
      TDefFileInfo info;
      info.sLocalPath = L"stale";
      info.sTmpFileName = L"untouched";
      info.fLocalFileExists = true;
      LocateDefinitionFile(info, s.env);
      EXPECT_EQ(info.sFileName, s.shipped);
      EXPECT_EQ(info.sLocalPath, L"");
      EXPECT_EQ(info.sTmpFileName, L"untouched");
      EXPECT_FALSE(info.fLocalFileExists);
    }
    EXPECT_FALSE(Exists(s.scratch.File(L"missing")));
  }
  {
    // The per-user folder cannot be made (a file is in the way).
    Folders s;
    s.Place(Copy::kV5, Copy::kAbsent);
    WriteBytes(s.env.applicationDataFolder + Sep() + L"Nalowerk", "a file");
    TDefFileInfo info;
    info.sTmpFileName = L"untouched";
    LocateDefinitionFile(info, s.env);
    EXPECT_EQ(info.sFileName, s.shipped);
    // Here the local path is still reported, though the folder could not be made.
    EXPECT_EQ(info.sLocalPath, s.localFolder);
    EXPECT_EQ(info.sTmpFileName, L"untouched");
    EXPECT_FALSE(info.fLocalFileExists);
  }
  {
    // The copy into the per-user folder fails (a folder named Data.def is in the way).
    Folders s;
    s.Place(Copy::kV5, Copy::kAbsent);
    fs::create_directories(WidePath(s.local));
    TDefFileInfo info;
    LocateDefinitionFile(info, s.env);
    EXPECT_EQ(info.sFileName, s.shipped);
    EXPECT_FALSE(info.fLocalFileExists);
    EXPECT_EQ(info.sTmpFileName, s.local);
    // The failed copy leaves no temporary file behind.
    EXPECT_FALSE(Exists(s.local + L".~tmp~"));
  }
}

// ---- ReloadDefinition

TEST(DefinitionFiles, ReloadFallbacks) {
  {
    // The download loads.
    Folders s;
    s.Place(Copy::kV4, Copy::kV5);
    TDefFileInfo info;
    LocateDefinitionFile(info, s.env);
    // A newer download lands in the local copy. sFileName is pointed elsewhere, so reload is shown
    // to reset it to the local copy.
    WriteBytes(s.local, ContentOf(Copy::kV6));
    info.sFileName = s.shipped;
    TDefinitionData data;
    EXPECT_TRUE(ReloadDefinition(info, data, s.env));
    EXPECT_EQ(info.sFileName, s.local);
    EXPECT_EQ(data.Files().GetItem(0)->Name(), L"v6.dll");
  }
  {
    // A broken download: the last backup comes back and is removed.
    Folders s;
    s.Place(Copy::kV4, Copy::kV5);
    TDefFileInfo info;
    LocateDefinitionFile(info, s.env);
    std::wstring backup;
    // v5 is backed up and then the download corrupts the local copy. Reload restores that backup
    // and deletes it.
    ASSERT_TRUE(BackupDefinitionFile(s.local, 10, backup));
    info.sLastBackup = backup;
    WriteBytes(s.local, kCorrupt);
    TDefinitionData data;
    EXPECT_TRUE(ReloadDefinition(info, data, s.env));
    EXPECT_EQ(info.sFileName, s.local);
    EXPECT_EQ(data.Files().GetItem(0)->Name(), L"v5.dll");
    EXPECT_FALSE(Exists(backup));
  }
  {
    // Broken download and no backup: located again, the shipped copy replaces the broken one.
    Folders s;
    s.Place(Copy::kV4, Copy::kV5);
    TDefFileInfo info;
    LocateDefinitionFile(info, s.env);
    WriteBytes(s.local, kCorrupt);
    TDefinitionData data;
    EXPECT_TRUE(ReloadDefinition(info, data, s.env));
    EXPECT_EQ(data.Files().GetItem(0)->Name(), L"v4.dll");
    EXPECT_EQ(info.sFileName, s.local);
    EXPECT_EQ(ReadBytes(info.sLastBackup), kCorrupt);  // saved before it was replaced
  }
  {
    // Nothing loads anywhere.
    Folders s;
    // With both copies unreadable, reload fails and the data stay unloaded.
    s.Place(Copy::kUnreadable, Copy::kUnreadable);
    TDefFileInfo info;
    LocateDefinitionFile(info, s.env);
    TDefinitionData data;
    EXPECT_FALSE(ReloadDefinition(info, data, s.env));
    EXPECT_FALSE(data.Loaded);
  }
  {
    // No copies at all: the data of an earlier load stay (every load reports a missing file).
    Folders s;
    TDefFileInfo info;
    LocateDefinitionFile(info, s.env);
    TDefinitionData data;
    std::wstring message;
    // Text loaded beforehand stays in place, because a failed reload does not clear the data.
    ASSERT_TRUE(test::LoadText(ContentOf(Copy::kV5), data, message));
    EXPECT_FALSE(ReloadDefinition(info, data, s.env));
    EXPECT_TRUE(data.Loaded);
    EXPECT_EQ(data.Files().GetItem(0)->Name(), L"v5.dll");
  }
}

}  // namespace
}  // namespace nalo
