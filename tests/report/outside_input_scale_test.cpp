// The outside inputs whose readers once took minutes (a look-up by scan inside a loop over the
// same records), at those sizes: each is read completely and correctly. Their time and memory
// at 1x, 10x and 100x are printed by bench/outside_input_scale_bench; here the test's time
// limit is the only bound, generous enough never to trip on a linear reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_keys.h"
#include "core/text.h"
#include "definitions/definition_file.h"
#include "fileinfo/version_resource.h"
#include "report/analysis_reader.h"
#include "report/analysis_report.h"
#include "results/summary.h"
#include "support/outside_input_builders.h"

namespace nalo {
namespace {

TEST(OutsideInputScale, AnalysisFilesAreReadReportedAndComparedWhole) {
  const struct {
    const char* name;
    std::string xml;
    TSummaryType kind;
    int records;
    const char* lastText;
  } cases[] = {
      {"10,000 registry keys under one root", test::RegistryKeysFile(10000), sumRegistry, -1, "Key9999"},
      {"100,000 attributes of one element", test::SettingsAttributesFile(100000), sumFile, 0, "A99999"},
      {"10,000 file records", test::FilesFile(10000), sumFile, 10000, "f9999.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAnalysisFileContent a, b;
    std::wstring error;
    ASSERT_TRUE(ReadAnalysisFile(c.xml, a, error)) << WideToUtf8(error);
    ASSERT_TRUE(ReadAnalysisFile(c.xml, b, error)) << WideToUtf8(error);
    if (c.records >= 0) EXPECT_EQ(a.summary.GetCountOf(c.kind), c.records);
    TChecksumCheck check;
    EXPECT_TRUE(CheckAnalysisChecksum(c.xml, TAnalysisFileKeys{}.checksumKey, check, error)) << WideToUtf8(error);
    const std::wstring report = AnalysisReportText(a, nullptr);
    if (c.kind == sumRegistry || c.records > 0) {
      EXPECT_NE(report.find(Utf8ToWide(c.lastText)), std::wstring::npos);
    } else {
      ASSERT_FALSE(a.settings.empty());
      EXPECT_EQ(WideToUtf8(a.settings.back().first), c.lastText);
    }
    EXPECT_EQ(AnalysisDiffText(a, b, nullptr), L"No differences.\n");
  }
}

TEST(OutsideInputScale, DefinitionsAreLoadedWhole) {
  std::wstring message;
  {
    TDefinitionData data;
    const std::string xml = test::PlatformsDefinition(100000);
    ASSERT_TRUE(LoadDefinitionBytes(xml.data(), xml.size(), L"Data.def", data, message, PortableFileDateServices()))
        << WideToUtf8(message);
    EXPECT_EQ(data.Platforms().Count(), 100000);
    ASSERT_NE(data.Platforms().Find(99999), nullptr);
    EXPECT_EQ(data.Platforms().Find(99999)->Name, L"p99999");
  }
  {
    TDefinitionData data;
    const std::string xml = test::OtherVersionsDefinition(50000);
    ASSERT_TRUE(LoadDefinitionBytes(xml.data(), xml.size(), L"Data.def", data, message, PortableFileDateServices()))
        << WideToUtf8(message);
    ASSERT_EQ(data.Files().Count(), 1);
    // The current version and 50,000 others, of which the last main version is 50,001.
    const TVersionList& versions = data.Files().GetItem(0)->Versions();
    EXPECT_EQ(versions.Count(), 50001);
    EXPECT_NE(versions.Find(50001), nullptr);
  }
  {
    TDefinitionData data;
    const std::string xml = test::AttributesDefinition(100000);
    ASSERT_TRUE(LoadDefinitionBytes(xml.data(), xml.size(), L"Data.def", data, message, PortableFileDateServices()))
        << WideToUtf8(message);
    EXPECT_EQ(data.Files().Count(), 1);
  }
}

TEST(OutsideInputScale, DeviceSectionAndVersionResourceAreReadWhole) {
  const std::string section = test::DeviceSection(20000);
  std::vector<TDeviceRecord> records;
  std::wstring error;
  ASSERT_TRUE(DecipherAdvancedData(section, WideToUtf8(TAnalysisFileKeys{}.advancedDataKey), records, error))
      << WideToUtf8(error);
  EXPECT_EQ(records.size(), 20000u);

  // 1,000 keys ahead of the usual ones in the string table.
  const std::vector<uint8_t> block = test::VersionBlock(1000);
  std::wstring value;
  EXPECT_TRUE(VersionBlockString(block, L"CompanyName", value));
  EXPECT_FALSE(value.empty());
  EXPECT_TRUE(VersionBlockString(block, L"Key0", value));
  EXPECT_EQ(value, L"v");
  EXPECT_TRUE(VersionBlockString(block, L"Missing", value));
  EXPECT_EQ(value, L"");
}

}  // namespace
}  // namespace nalo
