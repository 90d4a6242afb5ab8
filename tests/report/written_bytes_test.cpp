// The writer's bytes for a fixed analysis stay what they were: a changed serialisation would
// change every checksum made before. The digests were taken from the straightforward writer
// (two full document builds).
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/file_bytes.h"
#include "core/file_path.h"
#include "core/text.h"
#include "analysis/file_manager.h"
#include "crypto/digest.h"
#include "report/analysis_reader.h"
#include "report/report_test_util.h"
#include "support/path_text.h"

namespace nalo {
namespace {

namespace fs = std::filesystem;

TEST(WrittenBytesTest, SampleAnalysesKeepTheirBytes) {
  struct Case {
    const char* name;
    TSearchFeatures features;
    double format;
    int files;
    int devices;
    const char* sha1;  // of the whole file
  };
  const Case cases[] = {
      {"all_1.4", kAllSearchFeatures, 1.4, 3, 2, "cf33b4d9e6789f4c7b0464df2d544f2bc7ef3d5a"},
      {"all_1.3", kAllSearchFeatures, 1.3, 2, 1, "b010356cdf73ea4dffb02f86e00f406d26015385"},
      {"system_1.1", test::Only({sfSystemInfo}), 1.1, 0, 1, "fee97db66880c1192bf6690f7eb8c1eee2e768f4"},
  };
  const fs::path folder = fs::temp_directory_path() / "nalo_written_bytes";
  fs::remove_all(folder);
  fs::create_directories(folder);
  test::SampleWriter writer;
  for (const Case& c : cases) {
    TSummary summary;
    test::FillSampleSummary(summary, c.files, c.devices);
    const std::wstring target = test::PathText(folder / c.name);
    ASSERT_TRUE(writer.Write(target, summary, c.features, c.format));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(target, bytes));
    EXPECT_EQ(test::Sha1Hex(bytes), c.sha1) << c.name << "\n" << bytes;
    TChecksumCheck check;
    std::wstring error;
    ASSERT_TRUE(CheckAnalysisChecksum(bytes, kDefaultChecksumKey, check, error)) << WideToUtf8(error);
    EXPECT_TRUE(check.ok) << c.name;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// The saved checksum is the one the definition gives, whatever the key looks like: with
// characters the serialiser escapes, and so long that its value does not fit the first piece
// of serialised bytes.
TEST(WrittenBytesTest, SavedChecksumIsTheDefinedOne) {
  const fs::path folder = fs::temp_directory_path() / "nalo_written_checksum";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::wstring keys[] = {kDefaultChecksumKey, L"\"quoted\" <tag> & 'single' \u00e9",
                               std::wstring(3u << 20, L'k')};
  test::SampleWriter writer;
  for (const std::wstring& key : keys) {
    TSummary summary;
    test::FillSampleSummary(summary, 2, 1);
    const std::wstring target = FsPathText(folder / "analysis.xml");
    ASSERT_TRUE(writer.Write(target, summary, kAllSearchFeatures, 1.4, WideToUtf8(kDefaultAdvancedDataKey), key));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(target, bytes));
    TChecksumCheck check;
    std::wstring error;
    ASSERT_TRUE(CheckAnalysisChecksum(bytes, key, check, error)) << WideToUtf8(error);
    EXPECT_TRUE(check.ok) << key.size();
    EXPECT_EQ(check.stored, writer.Checksum(summary, kAllSearchFeatures, key)) << key.size();
    EXPECT_LT(bytes.size(), size_t{1} << 20) << "the key never reaches the file";
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// The writer formats versions itself; every shape must read as VersionToString writes it.
TEST(WrittenBytesTest, VersionAttributesMatchTheVersionText) {
  const TVersion versions[] = {EmptyVersion,
                               TVersion{1, 2, 3, 4},
                               TVersion{0, 0, 0, 0},
                               TVersion{10, 20, 30, 1234},
                               TVersion{1, 2, 3, -5},
                               TVersion{-2, 7, -1, 0},
                               TVersion{2147483647, -2147483647 - 1, 0, -2147483647 - 1},
                               TVersion{4, 2, 0, 999}};
  TSummary summary;
  for (const TVersion& v : versions) {
    auto* file = static_cast<TFileSummary*>(summary.Add(sumFile));
    file->SetVersion(v);
    file->SetFileName(std::wstring(L"a\0b", 3));  // the text ends at a NUL
    file->SetDate(L"");
  }
  pugi::xml_document doc;
  ASSERT_TRUE(WriteFilesSection(doc.append_child("Root"), summary, TFileVersion(1.4)));
  size_t i = 0;
  for (pugi::xml_node file : doc.child("Root").child("Files").children("File")) {
    ASSERT_LT(i, std::size(versions));
    EXPECT_EQ(file.attribute("Version").value(), WideToUtf8(VersionToString(versions[i]))) << i;
    EXPECT_STREQ(file.attribute("Date").value(), "---");
    EXPECT_STREQ(file.child_value(), "a");
    ++i;
  }
  EXPECT_EQ(i, std::size(versions));
}

}  // namespace
}  // namespace nalo
