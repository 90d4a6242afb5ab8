/*
 * Checks how TNuGetPackage::Read turns a folder path and manifest text into name, owners, version
 * text, validity and error. With false as the third argument even a complete manifest is not
 * valid. A missing owner or a prerelease version leaves a package listed but not valid, with no
 * error, while text that does not parse also sets an error. Further cases feed in a DTD with
 * entity declarations, an 8 MiB description and every prefix of a full manifest.
 */
#include "frameworks/nuget.h"

#include <gtest/gtest.h>

#include <string>

namespace nalo {
namespace {

const char kManifest[] = R"(<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://schemas.microsoft.com/packaging/2013/05/nuspec.xsd">
  <metadata>
    <id>Nalo.Can</id>
    <version>4.2.0</version>
    <authors>Nalowerk GmbH</authors>
    <owners>Nalowerk GmbH</owners>
    <description>CAN access for .NET</description>
  </metadata>
</package>)";

TEST(NuGet, ReadsIdVersionAndOwners) {
  TNuGetPackage p;
  p.Read(L"C:\\u\\.nuget\\packages\\nalo.can\\4.2.0\\", kManifest, true);
  EXPECT_EQ(p.m_name, L"Nalo.Can");
  EXPECT_EQ(p.m_owners, L"Nalowerk GmbH");
  EXPECT_EQ(p.m_path, L"C:\\u\\.nuget\\packages\\nalo.can\\4.2.0\\");
  EXPECT_TRUE(p.m_valid);
  EXPECT_EQ(p.NuGetVersionText(), L"Version: 4.2.0.0");
  EXPECT_EQ(p.m_error, L"");
  p.Read(L"C:\\gone\\", kManifest, false);
  EXPECT_FALSE(p.m_valid);
}

TEST(NuGet, IncompleteOrBrokenManifestsAreListedNotValid) {
  struct Case {
    std::string xml;
    const wchar_t* name;
    const wchar_t* version;
    bool error;
  } cases[] = {
      {"<package><metadata><id>nalo.lin</id><version>1.0.0</version></metadata></package>", L"nalo.lin",
       L"Version: 1.0.0.0", false},
      {"<package><metadata><id>nalo.lin</id><version>1.0.0-beta</version><owners>N</owners></metadata></package>",
       L"nalo.lin", L"Version: N/A", false},
      {"<package><id>nalo.lin</id></package>", L"", L"Version: N/A", false},
      {"<package><metadata><id>nalo.lin</id>", L"", L"Version: N/A", true},
      {"not xml at all", L"", L"Version: N/A", true},
  };
  for (const Case& c : cases) {
    TNuGetPackage p;
    p.Read(L"C:\\p\\", c.xml, true);
    // In the case with the id outside metadata the name stays empty, even though the text parses
    // without error.
    EXPECT_EQ(p.m_name, c.name) << c.xml;
    EXPECT_EQ(p.NuGetVersionText(), c.version) << c.xml;
    EXPECT_FALSE(p.m_valid) << c.xml;
    EXPECT_EQ(!p.m_error.empty(), c.error) << c.xml;
  }
}

TEST(NuGet, ADtdIsNeverResolved) {
  const std::string xml = R"(<?xml version="1.0"?>
<!DOCTYPE package [<!ENTITY owner SYSTEM "file:///etc/hostname"><!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">]>
<package><metadata><id>nalo.can</id><version>1.0.0</version><owners>&owner;&lol2;</owners></metadata></package>)";
  TNuGetPackage p;
  p.Read(L"C:\\p\\", xml, true);
  // The id is still read next to the DOCTYPE. "lollol" below could only appear if lol2 were
  // expanded into four copies of lol.
  EXPECT_EQ(p.m_name, L"nalo.can");
  // The references stay unexpanded text or are dropped; nothing from outside comes in.
  EXPECT_EQ(p.m_owners.find(L"lollol"), std::wstring::npos);
}

TEST(NuGet, HugeManifestAndEveryCut) {
  std::string huge = "<package><metadata><id>nalo.big</id><version>2.0.0</version><owners>N</owners><description>";
  // 8u << 20 is 8,388,608 bytes of description, and the manifest is still expected to be valid at
  // that size.
  huge.append(8u << 20, 'd');
  huge += "</description></metadata></package>";
  TNuGetPackage p;
  p.Read(L"C:\\p\\", huge, true);
  EXPECT_TRUE(p.m_valid);
  const std::string manifest = kManifest;
  // Every prefix, from the empty text at n = 0 to one character short of the full manifest, must
  // come out not valid.
  for (size_t n = 0; n < manifest.size(); ++n) {
    TNuGetPackage cut;
    cut.Read(L"C:\\p\\", manifest.substr(0, n), true);
    EXPECT_FALSE(cut.m_valid) << n;
  }
}

}  // namespace
}  // namespace nalo
