// The update's work on real files: what each server answer leaves on disk, in the loaded
// definition and in the message; the request stands in as a function here (the Windows
// tests run the same work against a real server).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "definitions/definition_test_util.h"
#include "update/update_test_util.h"
#include "update/definition_download.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WidePath;
using test::BackupCount;
using test::Exists;
using test::WriteBytes;

// Wraps a one-entry Files list in the root element with the given attributes; the file name tells
// the served copy (served.dll) apart from the one in use (local.dll).
std::string Definition(const std::string& rootAttributes, const std::string& fileName = "served.dll") {
  return test::DefinitionXml("<Files><File Id=\"1\" Name=\"" + fileName + "\"/></Files>", rootAttributes);
}

const std::string kLocal = Definition("FormatVersion=\"1\" FileVersion=\"2.0.0.5\"", "local.dll");

// sTmpFileName and sFileName both name Data.def inside the scratch folder, so the update writes
// over the very file that is loaded.
struct UpdateScratch {
  test::ScratchFolder scratch;
  TDefFileInfo info;
  TDefinitionData data;
  DefinitionEnvironment environment;

  UpdateScratch() {
    // The trailing separator lets the file name be appended directly.
    info.sLocalPath = scratch.Path() + std::wstring(1, static_cast<wchar_t>(fs::path::preferred_separator));
    info.sTmpFileName = info.sLocalPath + L"Data.def";
    info.sFileName = info.sTmpFileName;
    info.fLocalFileExists = true;
    environment.programFolder = scratch.Folder(L"program");
    // Loading and updating share the helper's fixed dates.
    environment.fileDates = test::FixedDates();
  }
  // The ASSERT inside this void helper ends only the helper; the test goes on, with a failure
  // recorded.
  void WriteLocal(const std::string& bytes = kLocal) {
    WriteBytes(info.sTmpFileName, bytes);
    std::wstring message;
    ASSERT_TRUE(LoadDefinitionFile(info.sFileName, data, message, environment.fileDates)) << WideToUtf8(message);
  }
  // The job carries copies of info and environment but a pointer to data, so a reload shows in
  // setup.data while path changes show only in job.info. Its fetch ignores the test-server flag.
  TDefinitionUpdateJob Job(TRequestOutcome outcome) {
    TDefinitionUpdateJob job;
    job.info = info;
    job.definition = &data;
    job.environment = environment;
    job.fetch = [outcome](bool) { return outcome; };
    return job;
  }
};

// A request that succeeded, with the given body and no error text.
TRequestOutcome Served(std::string body) { return TRequestOutcome{true, std::move(body), L""}; }

// Each row gives the server's answer, the expected result and message, and whether the saved file
// loads again.
TEST(DefinitionDownload, ServerAnswersTable) {
  const std::wstring kNotSupported =
      L"New version of file 'Data.def' is not supported!\r\n\r\nPlease download the latest version of the "
      L"program\r\n'Nalowerk Information' to use the new file.";
  const struct {
    const char* name;
    TRequestOutcome outcome;
    bool result;
    std::wstring message;
    // A saved file that the loader refuses (it reads names exactly as written) is replaced by
    // the backup again; the update still counts as done.
    bool loads = true;
  } cases[] = {
      {"newer", Served(Definition("FormatVersion=\"1\" FileVersion=\"2.0.0.6\"")), true, L""},
      {"newer, format 1.0", Served(Definition("FormatVersion=\"1.0\" FileVersion=\"2.1.0.0\"")), true, L""},
      {"newer, names in other case", Served(Definition("formatversion=\"1\" FILEVERSION=\"3.0.0.0\"")), true, L"",
       false},
      {"newer, element not at the top",
       Served("<Wrapper><NaloZerArez FormatVersion=\"1\" FileVersion=\"2.0.0.9\"/></Wrapper>"), true, L"", false},
      {"equal", Served(Definition("FormatVersion=\"1\" FileVersion=\"2.0.0.5\"")), false, L""},
      {"older", Served(Definition("FormatVersion=\"1\" FileVersion=\"1.9.9.9\"")), false, L""},
      {"format 2", Served(Definition("FormatVersion=\"2\" FileVersion=\"9.0.0.0\"")), false, kNotSupported},
      {"format 0.9", Served(Definition("FormatVersion=\"0.9\" FileVersion=\"9.0.0.0\"")), false, L""},
      {"format not a number", Served(Definition("FormatVersion=\"abc\" FileVersion=\"9.0.0.0\"")), false, L""},
      {"no format", Served(Definition("FileVersion=\"9.0.0.0\"")), false, L""},
      {"no file version", Served(Definition("FormatVersion=\"1\"")), false, L""},
      {"three-part file version", Served(Definition("FormatVersion=\"1\" FileVersion=\"9.0.0\"")), false, L""},
      {"other root", Served("<Other FormatVersion=\"1\" FileVersion=\"9.0.0.0\"/>"), false, L""},
      {"not XML", Served("<html><body>Service unavailable"), false, L""},
      {"empty body", Served(""), false, L""},
      {"external entity stays unresolved",
       Served("<?xml version=\"1.0\"?><!DOCTYPE NaloZerArez [<!ENTITY v SYSTEM \"file:///etc/hostname\">]>"
              "<NaloZerArez FormatVersion=\"1\" FileVersion=\"&v;\"/>"),
       false, L""},
      {"request error", TRequestOutcome{false, "", L"The connection was refused."}, false,
       L"An error occurred while updating.\r\n\r\nMessage:\r\nThe connection was refused."},
      {"no document, nothing said", TRequestOutcome{false, "", L""}, false, L""},
  };
  // Each row gets a fresh folder. The error starts as "stale" so that an empty expected message
  // proves RunDefinitionUpdate cleared it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateScratch setup;
    setup.WriteLocal();
    TDefinitionUpdateJob job = setup.Job(c.outcome);
    std::wstring error = L"stale";
    EXPECT_EQ(RunDefinitionUpdate(job, error), c.result);
    EXPECT_EQ(error, c.message);
    if (c.result && !c.loads) {
      EXPECT_EQ(ReadBytes(setup.info.sTmpFileName), kLocal) << "backup restored";
      EXPECT_EQ(BackupCount(setup.info.sFileName), 0);
      EXPECT_TRUE(setup.data.Loaded);
      EXPECT_EQ(VersionToString(setup.data.FileVersion), L"2.0.0.005");
    } else if (c.result) {
      EXPECT_EQ(ReadBytes(setup.info.sTmpFileName), c.outcome.sBody) << "saved as received";
      EXPECT_EQ(job.info.sLastBackup, BackupFileName(setup.info.sFileName, 1));
      EXPECT_EQ(ReadBytes(job.info.sLastBackup), kLocal);
      EXPECT_TRUE(setup.data.Loaded);
      EXPECT_EQ(job.info.sFileName, setup.info.sTmpFileName);
    } else {
      EXPECT_EQ(ReadBytes(setup.info.sTmpFileName), kLocal) << "copy in use untouched";
      EXPECT_EQ(BackupCount(setup.info.sFileName), 0) << "the run's backup is deleted again";
      EXPECT_EQ(VersionToString(setup.data.FileVersion), L"2.0.0.005");
    }
    // No row may leave the temporary .partial file beside the target.
    EXPECT_FALSE(Exists(setup.info.sTmpFileName + L".partial"));
  }
}

// onReloaded receives the same TDefinitionData the job points at, now holding the served
// document's entries.
TEST(DefinitionDownload, NewerFileIsReloadedAndHandedOn) {
  UpdateScratch setup;
  setup.WriteLocal();
  TDefinitionUpdateJob job = setup.Job(Served(Definition("FormatVersion=\"1\" FileVersion=\"2.0.0.7\"")));
  TDefinitionData* handed = nullptr;
  job.onReloaded = [&handed](TDefinitionData* d) { handed = d; };
  std::wstring error;
  ASSERT_TRUE(RunDefinitionUpdate(job, error));
  EXPECT_EQ(handed, &setup.data);
  EXPECT_EQ(VersionToString(setup.data.FileVersion), L"2.0.0.007");
  ASSERT_NE(setup.data.Files().Find(L"served.dll"), nullptr);
}

// Only the program folder's path is named and no file exists there, so nothing is backed up. The
// download is still saved to the per-user path, which then becomes sFileName.
TEST(DefinitionDownload, FirstRunWithoutAnyCopyMakesNoBackup) {
  UpdateScratch setup;  // neither the per-user copy nor a shipped one exists
  setup.info.sFileName = setup.environment.programFolder + L"/Data.def";
  setup.info.fLocalFileExists = false;
  const std::string served = Definition("FormatVersion=\"1\" FileVersion=\"1.0.0.1\"");
  TDefinitionUpdateJob job = setup.Job(Served(served));
  std::wstring error;
  ASSERT_TRUE(RunDefinitionUpdate(job, error));
  EXPECT_EQ(error, L"");
  EXPECT_EQ(job.info.sLastBackup, L"");
  EXPECT_EQ(ReadBytes(setup.info.sTmpFileName), served);
  EXPECT_EQ(job.info.sFileName, setup.info.sTmpFileName);
  EXPECT_TRUE(setup.data.Loaded);
  EXPECT_EQ(BackupCount(setup.info.sTmpFileName), 0);
}

// Every backup slot is filled first, with ages one hour apart.
TEST(DefinitionDownload, TenSlotsTakenTheRunsBackupGoesAgain) {
  UpdateScratch setup;
  setup.WriteLocal();
  for (int slot = 1; slot <= kDefinitionBackupSlots; ++slot) {
    const std::wstring name = BackupFileName(setup.info.sFileName, slot);
    WriteBytes(name, "backup " + std::to_string(slot));
    // Slot 1 ends up the oldest at 99 hours, and each higher slot is an hour younger.
    fs::last_write_time(WidePath(name), fs::file_time_type::clock::now() - std::chrono::hours(100 - slot));
  }
  // An equal version means nothing newer arrived, so the run must undo its backup.
  TDefinitionUpdateJob job = setup.Job(Served(Definition("FormatVersion=\"1\" FileVersion=\"2.0.0.5\"")));
  std::wstring error;
  EXPECT_FALSE(RunDefinitionUpdate(job, error));
  // The oldest slot took this run's backup, which goes again when nothing newer came.
  EXPECT_EQ(job.info.sLastBackup, BackupFileName(setup.info.sFileName, 1));
  EXPECT_FALSE(Exists(BackupFileName(setup.info.sFileName, 1)));
  for (int slot = 2; slot <= kDefinitionBackupSlots; ++slot) {
    EXPECT_EQ(ReadBytes(BackupFileName(setup.info.sFileName, slot)), "backup " + std::to_string(slot));
  }
}

// The backup comes before the request, so a backup failure ends the run before anything is
// fetched.
TEST(DefinitionDownload, BackupThatCannotBeWrittenStopsBeforeTheDownload) {
  UpdateScratch setup;
  setup.WriteLocal();
  // Every slot is a folder: the oldest one cannot take a copy.
  for (int slot = 1; slot <= kDefinitionBackupSlots; ++slot) {
    fs::create_directories(WidePath(BackupFileName(setup.info.sFileName, slot)));
  }
  bool fetched = false;
  TDefinitionUpdateJob job = setup.Job(Served(Definition("FormatVersion=\"1\" FileVersion=\"3.0.0.0\"")));
  // Replaces the canned answer to record whether a request was made at all.
  job.fetch = [&fetched](bool) {
    fetched = true;
    return TRequestOutcome{};
  };
  std::wstring error;
  EXPECT_FALSE(RunDefinitionUpdate(job, error));
  EXPECT_FALSE(fetched);
  EXPECT_EQ(error, FormatUpdateText(kUpdateBackupFailedFormat, setup.info.sFileName));
  EXPECT_EQ(ReadBytes(setup.info.sTmpFileName), kLocal);
  for (int slot = 1; slot <= kDefinitionBackupSlots; ++slot) {
    EXPECT_TRUE(fs::is_directory(WidePath(BackupFileName(setup.info.sFileName, slot))));
  }
}

// A folder in the way of the .partial file makes the save fail. The message names the per-user
// file, and the backup taken earlier is removed again.
TEST(DefinitionDownload, RefusedSaveLosesNothing) {
  UpdateScratch setup;
  setup.WriteLocal();
  // The temporary file beside the target cannot be made.
  fs::create_directories(WidePath(setup.info.sTmpFileName + L".partial"));
  TDefinitionUpdateJob job = setup.Job(Served(Definition("FormatVersion=\"1\" FileVersion=\"3.0.0.0\"")));
  std::wstring error;
  EXPECT_FALSE(RunDefinitionUpdate(job, error));
  EXPECT_EQ(error, FormatUpdateText(kUpdateSaveFailedFormat, setup.info.sTmpFileName));
  EXPECT_EQ(ReadBytes(setup.info.sTmpFileName), kLocal);
  EXPECT_EQ(BackupCount(setup.info.sFileName), 0);
  EXPECT_EQ(VersionToString(setup.data.FileVersion), L"2.0.0.005");
}

// mayWrite is asked once, just before anything is written. A refusal gives no message and leaves
// no backup.
TEST(DefinitionDownload, ClosedGateWritesNothing) {
  UpdateScratch setup;
  setup.WriteLocal();
  TDefinitionUpdateJob job = setup.Job(Served(Definition("FormatVersion=\"1\" FileVersion=\"3.0.0.0\"")));
  int asked = 0;
  job.mayWrite = [&asked] {
    ++asked;
    return false;
  };
  std::wstring error;
  EXPECT_FALSE(RunDefinitionUpdate(job, error));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(error, L"");
  EXPECT_EQ(ReadBytes(setup.info.sTmpFileName), kLocal);
  EXPECT_EQ(BackupCount(setup.info.sFileName), 0);
}

// The job's testServer flag must reach fetch unchanged.
TEST(DefinitionDownload, TestLocationIsPassedOn) {
  for (const bool test : {false, true}) {
    UpdateScratch setup;
    setup.WriteLocal();
    TDefinitionUpdateJob job = setup.Job({});
    job.testServer = test;
    // asked starts as the opposite of the expected value, so a fetch that never runs fails the
    // check.
    bool asked = !test;
    job.fetch = [&asked](bool testServer) {
      asked = testServer;
      return TRequestOutcome{};
    };
    std::wstring error;
    EXPECT_FALSE(RunDefinitionUpdate(job, error));
    EXPECT_EQ(asked, test);
  }
}

// Every cut of a newer document fails cleanly; only the whole one (and cuts that lose no more
// than the text after the document element) is judged newer.
TEST(DefinitionDownload, EveryCutOfTheDocument) {
  // end is the offset just past the closing root tag; any cut at or beyond it keeps the whole
  // element.
  const std::string whole = Definition("FormatVersion=\"1\" FileVersion=\"2.0.0.6\"");
  const size_t end = whole.rfind("</NaloZerArez>") + std::string("</NaloZerArez>").size();
  for (size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE(length);
    int asked = 0;
    std::wstring message = L"stale";
    // DownloadDefinition is called directly with local version 2.0.0.5. The gate refuses every
    // time, so nothing is written; asked counts how many cuts got as far as a write.
    const bool saved = DownloadDefinition(
        L"/nonexistent/Data.def", TVersion{2, 0, 0, 5}, false, message,
        [&](bool) { return TRequestOutcome{true, whole.substr(0, length), L""}; },
        [&asked] {
          ++asked;
          return false;
        });
    EXPECT_FALSE(saved);
    EXPECT_EQ(message, L"");
    // Shorter cuts fail without any message and never reach the gate, and every cut from end
    // onwards reaches it exactly once.
    EXPECT_EQ(asked, length >= end ? 1 : 0);
  }
}

// A missing attribute or a null node returns false and leaves value alone. Names match in any
// case, and an empty attribute counts as found with empty text.
TEST(DefinitionDownload, DomAttributeTextIgnoresCase) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<a FileVersion=\"1.2.3.4\" Other=\"\"/>"));
  std::wstring value = L"untouched";
  EXPECT_FALSE(GetDomAttributeText(doc.child("a"), L"Missing", value));
  EXPECT_EQ(value, L"untouched");
  EXPECT_FALSE(GetDomAttributeText(pugi::xml_node(), L"FileVersion", value));
  EXPECT_TRUE(GetDomAttributeText(doc.child("a"), L"fileversion", value));
  EXPECT_EQ(value, L"1.2.3.4");
  EXPECT_TRUE(GetDomAttributeText(doc.child("a"), L"OTHER", value));
  EXPECT_EQ(value, L"");
}

}  // namespace
}  // namespace nalo
