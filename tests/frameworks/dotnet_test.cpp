/*
 * Checks the helpers that find installed .NET versions, each test feeding a fixed input and
 * expecting a fixed result. The inputs are version text files, runtime configuration JSON, SWID
 * tag XML, installation names and framework release numbers. The tests also cover the installation
 * objects, their sorting, and the maps from a version to its folders. No test touches the disk or
 * the registry; every input is an in-memory string, so the expectations hold on any machine.
 */
#include "frameworks/dotnet.h"

#include <gtest/gtest.h>

#include <string>

namespace nalo {
namespace {

TEST(DotNet, VersionFilesGiveTheirThirdPartByCrAndLfAlike) {
  struct Case {
    const char* bytes;
    const wchar_t* version;  // nullptr: none
  } cases[] = {
      {"3c2f4b62a9f8a2c6b4d0b5e5c0d1e9f8a7b6c5d4\r\n8.0.4\r\nwin-x64\r\n", L"8.0.4"},
      {"3c2f4b62\n\n8.0.204\n", L"8.0.204"},
      {"hash\nsomething\n6.0.29.5\n", L"6.0.29"},
      {"8.0.4", nullptr},
      {"hash\n8.0.4", nullptr},
      {"hash\r\n8.0.4", L"8.0.4"},
      {"a\nb\n8.0.4-rc.1\n", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::wstring> v = ReadDotNetVersionText(c.bytes);
    if (c.version) {
      ASSERT_TRUE(v.has_value()) << c.bytes;
      EXPECT_EQ(*v, c.version);
    } else {
      EXPECT_FALSE(v.has_value()) << c.bytes;
    }
  }
}

// Only the top-level object's runtimeOptions.framework.version counts, and only as a string of
// numbers. A four-part value is cut to three, and the deeper framework entry under "other" is
// ignored. The following are all rejected: a number, a frameworks array, a missing or nested
// runtimeOptions, an array root, broken JSON and a non-numeric part.
TEST(DotNet, RuntimeConfigurationFiles) {
  struct Case {
    std::string json;
    const wchar_t* version;
  } cases[] = {
      {R"({"runtimeOptions":{"tfm":"net8.0","framework":{"name":"Microsoft.NETCore.App","version":"8.0.4"}}})", L"8.0.4"},
      {R"({"runtimeOptions":{"framework":{"version":"6.0.0.7"},"other":[{"framework":{"version":"1.0.0"}}]}})", L"6.0.0"},
      {R"({"runtimeOptions":{"framework":{"version":8.0}}})", nullptr},
      {R"({"runtimeOptions":{"frameworks":[{"version":"8.0.4"}]}})", nullptr},
      {R"({"framework":{"version":"8.0.4"}})", nullptr},
      {R"({"x":{"runtimeOptions":{"framework":{"version":"8.0.4"}}}})", nullptr},
      {R"([{"runtimeOptions":{"framework":{"version":"8.0.4"}}}])", nullptr},
      {R"({"runtimeOptions":{"framework":{"version":"8.0.4"}})", nullptr},  // broken: one brace short
      {R"({"runtimeOptions":{"framework":{"version":"8.x.4"}}})", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::wstring> v = ReadRuntimeConfigVersion(c.json);
    if (c.version) {
      ASSERT_TRUE(v.has_value()) << c.json;
      EXPECT_EQ(*v, c.version);
    } else {
      EXPECT_FALSE(v.has_value()) << c.json;
    }
  }
}

TEST(DotNet, RuntimeConfigurationCutAtEveryLengthFailsCleanly) {
  const std::string json =
      R"({"runtimeOptions":{"tfm":"net8.0","framework":{"name":"Microsoft.NETCore.App","version":"8.0.4"},)"
      R"("configProperties":{"System.GC.Server":false,"n":[1,2.5,null,true]}}})";
  // Every proper prefix fails, including those that already hold the full version string, because
  // the document must parse to its end first.
  for (size_t n = 0; n < json.size(); ++n) EXPECT_FALSE(ReadRuntimeConfigVersion(json.substr(0, n)).has_value()) << n;
  EXPECT_EQ(ReadRuntimeConfigVersion(json).value_or(L""), L"8.0.4");
}

TEST(DotNet, HugeAndDeepRuntimeConfigurationsDoNotHurt) {
  std::string deep = R"({"runtimeOptions":{"framework":{"version":"8.0.4"}},"x":)";
  // 10000 nested arrays after the version must neither hide it nor stop the read; 10000 unclosed
  // objects below give no value.
  for (int i = 0; i < 10000; ++i) deep += "[";
  for (int i = 0; i < 10000; ++i) deep += "]";
  deep += "}";
  EXPECT_EQ(ReadRuntimeConfigVersion(deep).value_or(L""), L"8.0.4");
  std::string objects;
  for (int i = 0; i < 10000; ++i) objects += R"({"runtimeOptions":)";
  EXPECT_FALSE(ReadRuntimeConfigVersion(objects).has_value());

  std::string big = R"({"runtimeOptions":{"framework":{"version":"7.0.1"}},"pad":")";
  // A string of 1 MiB (1u << 20) lies after the version, which must still be found.
  big.append(1u << 20, 'x');
  big += "\"}";
  EXPECT_EQ(ReadRuntimeConfigVersion(big).value_or(L""), L"7.0.1");
}

TEST(DotNet, SwidTags) {
  static const char kTag[] =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SoftwareIdentity "
      "xmlns=\"http://standards.iso.org/iso/19770/-2/2015/schema.xsd\" name=\"Microsoft .NET Runtime - 8.0.4 (x64)\" "
      "version=\"8.0.4.33403\" tagId=\"x\"><Entity name=\"Microsoft Corporation\"/></SoftwareIdentity>";
  std::wstring name, version;
  EXPECT_TRUE(ReadSwidTag(kTag, name, version));
  EXPECT_EQ(name, L"Microsoft .NET Runtime - 8.0.4 (x64)");
  EXPECT_EQ(version, L"8.0.4.33403");
  // A tag fails when it lacks version, has another root element or is left unclosed.
  EXPECT_FALSE(ReadSwidTag(R"(<SoftwareIdentity name="x"/>)", name, version));
  EXPECT_FALSE(ReadSwidTag(R"(<Other name="x" version="1.0.0"/>)", name, version));
  EXPECT_FALSE(ReadSwidTag(R"(<SoftwareIdentity name="x" version="1.0.0")", name, version));
  // An external entity is never fetched: the DTD is skipped and the reference stays unknown.
  static const char kEntity[] =
      R"(<!DOCTYPE s [<!ENTITY e SYSTEM "file:///etc/passwd">]><SoftwareIdentity name="&e;" version="1.0.0"/>)";
  name.clear();
  ReadSwidTag(kEntity, name, version);
  // Only the absence of the referenced file's text is checked, since the call's own result for
  // this input is not asserted.
  EXPECT_EQ(name.find(L"root"), std::wstring::npos);
}

TEST(DotNet, InstallationsTheirKindsNamesAndValidity) {
  const TDotNetInstallation runtime(L"Microsoft .NET Runtime - 8.0.4 (x64)", L"8.0.4", dnpX64);
  EXPECT_TRUE(runtime.TypeRuntime());
  EXPECT_TRUE(runtime.IsValid());
  // DisplayName drops the dash and moves the platform to the end.
  EXPECT_EQ(runtime.DisplayName(), L"Microsoft .NET Runtime 8.0.4 - x64");
  EXPECT_EQ(runtime.VersionText(), L"Version: 8.0.4");
  const TDotNetInstallation sdk(L".NET SDK 8.0.204 (x64)", L"8.0.204", dnpX86);
  EXPECT_TRUE(sdk.TypeSDK());
  // The SDK was built with dnpX86, yet its display name says x64, the platform written in its
  // name.
  EXPECT_EQ(sdk.DisplayName(), L"Microsoft .NET SDK 8.0.204 - x64");
  // A name that matches neither kind gives dntNone; a pre-release version makes an otherwise valid
  // runtime invalid.
  EXPECT_EQ(TDotNetInstallation(L"Windows Desktop runtime", L"8.0.4", dnpX86).Type_(), dntNone);
  EXPECT_FALSE(TDotNetInstallation(L"Microsoft .NET Runtime - 8.0.4", L"8.0.4-rc.1", dnpX86).IsValid());
}

TEST(DotNet, FirstThreePartVersion) {
  EXPECT_EQ(FirstThreePartVersion(L"Microsoft .NET Runtime - 8.0.4 (x64)"), L"8.0.4");
  EXPECT_EQ(FirstThreePartVersion(L"SDK 10.0.100.5 x"), L"10.0.100");
  // The first run of three numbers wins: "1.2" has only two, so 3.4.5 is taken; "1.2." gives
  // empty, as its third part holds no digits.
  EXPECT_EQ(FirstThreePartVersion(L"v1.2 and 3.4.5"), L"3.4.5");
  EXPECT_EQ(FirstThreePartVersion(L"Microsoft .NET Runtime"), L"");
  EXPECT_EQ(FirstThreePartVersion(L"1.2."), L"");
}

// Sorting compares numbers part by part, so 8.0.4 precedes 8.0.204 (4 < 204), unlike text order.
TEST(DotNet, SortsByVersionAscending) {
  std::vector<std::unique_ptr<TDotNetInstallation>> list;
  list.push_back(std::make_unique<TDotNetInstallation>(L"b", L"8.0.204", dnpX64));
  list.push_back(std::make_unique<TDotNetInstallation>(L"c", L"8.0.4", dnpX64));
  list.push_back(std::make_unique<TDotNetInstallation>(L"a", L"6.0.29", dnpX86));
  SortByVersion(list);
  EXPECT_EQ(list[0]->Version(), L"6.0.29");
  EXPECT_EQ(list[1]->Version(), L"8.0.4");
  EXPECT_EQ(list[2]->Version(), L"8.0.204");
}

TEST(DotNet, LocationsHoldEachFolderOnce) {
  TDotNetRuntimeLocations runtimes;
  runtimes.AddOrSet(L"8.0.4", L"C:\\dotnet\\shared\\Microsoft.NETCore.App\\8.0.4");
  runtimes.AddOrSet(L"8.0.4", L"C:\\dotnet\\shared\\Microsoft.NETCore.App\\8.0.4");
  runtimes.AddOrSet(L"8.0.4", L"C:\\dotnet\\shared\\Microsoft.AspNetCore.App\\8.0.4");
  // The same folder given twice is kept once and an empty one is ignored, leaving the two distinct
  // folders; lookups need the exact version text, so "8.0" finds nothing.
  runtimes.AddOrSet(L"8.0.4", L"");
  ASSERT_NE(runtimes.TryGet(L"8.0.4"), nullptr);
  EXPECT_EQ(runtimes.TryGet(L"8.0.4")->Paths().size(), 2u);
  EXPECT_EQ(runtimes.TryGet(L"8.0"), nullptr);
  TDotNetSdkLocations sdks;
  sdks.AddOrSet(L"8.0.204", L"C:\\a");
  // An SDK version keeps a single path, and the later call replaces it.
  sdks.AddOrSet(L"8.0.204", L"C:\\b");
  EXPECT_EQ(sdks.Count(), 1u);
  EXPECT_EQ(sdks.TryGet(L"8.0.204")->Path, L"C:\\b");
}

TEST(DotNet, FrameworkNamesByReleaseNumber) {
  struct Case {
    int release;
    const wchar_t* key;
    const wchar_t* name;
  } cases[] = {
      {-1, L"v1.1.4322", L"Microsoft .NET Framework 1.1.4322"},
      {-1, L"v2.0.50727", L"Microsoft .NET Framework 2.0.50727"},
      {-1, L"v3.5", L"Microsoft .NET Framework 3.5"},
      {-1, L"v4", L"Microsoft .NET Framework 4"},
      {378389, L"v4", L"Microsoft .NET Framework 4.5"},
      {378675, L"v4", L"Microsoft .NET Framework 4.5.1"},
      {379893, L"v4", L"Microsoft .NET Framework 4.5.2"},
      {393295, L"v4", L"Microsoft .NET Framework 4.6"},
      {394254, L"v4", L"Microsoft .NET Framework 4.6.1"},
      {394802, L"v4", L"Microsoft .NET Framework 4.6.2"},
      {460798, L"v4", L"Microsoft .NET Framework 4.7"},
      {461308, L"v4", L"Microsoft .NET Framework 4.7.1"},
      {461808, L"v4", L"Microsoft .NET Framework 4.7.2"},
      {528040, L"v4", L"Microsoft .NET Framework 4.8 or later"},
      {533320, L"v4", L"Microsoft .NET Framework 4.8 or later"},  // 4.8.1
      {378388, L"v4", L"Microsoft .NET Framework 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(DotNetFrameworkName(c.release, c.key), c.name) << c.release;
}

}  // namespace
}  // namespace nalo
