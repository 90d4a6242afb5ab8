// The object model built by hand: adding, the indexed look-ups, names resolved at call time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "definitions/definition_data.h"
#include "definitions/guid_text.h"
#include "core/reg_root.h"

namespace nalo {
namespace {

// A duplicate id returns the existing entry and keeps its first name. Name matching ignores case,
// since "X86" answers fpX86.
TEST(DefinitionData, PlatformAddKeepsTheFirstAndFindsByFilePlatform) {
  TDefinitionData data;
  TPlatforms& platforms = data.Platforms();
  TPlatform* first = platforms.Add(1, L"X86");
  EXPECT_EQ(platforms.Add(1, L"x64"), first);
  EXPECT_EQ(first->Name, L"X86");
  platforms.Add(2, L"x64");
  platforms.Add(3, L"anycpu");
  platforms.Add(4, L"x86x64");
  platforms.Add(5, L"arm64");
  platforms.Add(6, L"ARM64X");
  EXPECT_EQ(platforms.Count(), 6);
  EXPECT_EQ(platforms.Find(4)->Name, L"x86x64");
  // An id never added gives null.
  EXPECT_EQ(platforms.Find(7), nullptr);
  // Each added entry points back at the list that owns it.
  EXPECT_EQ(first->FParent, &platforms);

  const struct {
    TFilePlatform platform;
    int32_t id;  // 0: none
  } cases[] = {{fpX86, 1},   {fpX64, 2},   {fpAnyCPU, 3}, {fpARM64, 5}, {fpARM64Compatible, 5},
               {fpARM64X, 6}, {fpNone, 0}, {fpARM, 0},    {fpEBC, 0},   {fpRISCV64, 0}};
  for (const auto& c : cases) {
    const TPlatform* found = platforms.Find(c.platform);
    // A missing match is mapped to id 0, so absent and found cases share one comparison.
    // fpARM64Compatible is answered by the arm64 entry.
    EXPECT_EQ(found ? found->ID : 0, c.id) << static_cast<int>(c.platform);
  }
  // x86x64 also stands for Any CPU; the first fitting entry wins.
  TDefinitionData other;
  other.Platforms().Add(9, L"x86x64");
  other.Platforms().Add(3, L"AnyCPU");
  EXPECT_EQ(other.Platforms().Find(fpAnyCPU)->ID, 9);
}

// Unlike platforms, a duplicate file id is refused with null. Names match ignoring case, also for
// non-ASCII letters such as Ä and ä.
TEST(DefinitionData, FilesIndexFollowsAddAndClear) {
  TDefinitionData data;
  TFiles& files = data.Files();
  TFile* a = files.Add(1, L"\u00c4bc.dll");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(files.Add(1, L"other.dll"), nullptr);
  TFile* b = files.Add(2, L"\u00e4BC.DLL");
  a->SetVersion(TVersion{1, 0, 0, 0});
  a->SetPlatform_(1);
  b->SetVersion(TVersion{1, 0, 0, 1});
  b->SetPlatform_(2);
  // Two files share one name, and the platform picks between them. Without a platform the first
  // added wins.
  EXPECT_EQ(files.Find(L"\u00e4bc.dll", 2), b);
  EXPECT_EQ(files.Find(L"\u00c4BC.dll"), a);
  EXPECT_EQ(files.FindById(2), b);
  // No accent folding: the plain a does not match Ä.
  EXPECT_EQ(files.Find(L"abc.dll"), nullptr);
  // Clear empties both the name index and the id index, so id 1 can be added again afterwards.
  files.Clear();
  EXPECT_EQ(files.Count(), 0);
  EXPECT_EQ(files.Find(L"\u00e4bc.dll"), nullptr);
  EXPECT_EQ(files.FindById(1), nullptr);
  EXPECT_NE(files.Add(1, L"again.dll"), nullptr);
}

// The index against a plain scan of the list, across many growths and repeated names.
TEST(DefinitionData, FilesIndexAgreesWithAScan) {
  TDefinitionData data;
  TFiles& files = data.Files();
  // 5000 files share 700 names, about seven entries per name, and odd entries are uppercased so
  // the index must fold case.
  for (int i = 0; i < 5000; ++i) {
    std::wstring name = L"f" + std::to_wstring(i % 700) + L".dll";
    if (i % 2) name = UpperCase(name);
    TFile* file = files.Add(i * 65536 + i, name);  // ids with large strides
    ASSERT_NE(file, nullptr);
    // Every fifth file (i % 5 == 0) stays without a version, and such a file matches any platform.
    if (i % 5) file->SetVersion(TVersion{1, 0, 0, i});
    file->SetPlatform_(i % 3);
  }
  // This id belongs to the file added at i = 3, so adding it again is refused.
  EXPECT_EQ(files.Add(3 * 65536 + 3, L"again.dll"), nullptr);
  // The reference rule is the first file in list order whose name matches ignoring case and that
  // has no version, or is asked for with a negative platform, or has the same platform.
  auto scan = [&files](const std::wstring& name, int32_t platform) -> TFile* {
    for (int i = 0; i < files.Count(); ++i) {
      TFile* f = files.GetItem(i);
      if (SameText(f->Name(), name) && (!f->VersionUsed() || platform < 0 || f->Platform_() == platform)) return f;
    }
    return nullptr;
  };
  // Names 700 and 701 were never added and must give null. Platform 3 matches no file's platform,
  // so only files without a version can answer it.
  for (int n = 0; n < 702; ++n) {
    const std::wstring name = L"F" + std::to_wstring(n) + L".Dll";
    for (int32_t platform = -1; platform <= 3; ++platform) {
      ASSERT_EQ(files.Find(name, platform), scan(name, platform)) << n << " " << platform;
    }
  }
  // List order is insertion order, so the i-th id finds the i-th item. Id 1 was never used, since
  // i = 1 gave 65537.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(files.FindById(i * 65536 + i), files.GetItem(i));
  EXPECT_EQ(files.FindById(1), nullptr);
}

TEST(DefinitionData, FileVersionsAndCompany) {
  TDefinitionData data;
  TFile* f = data.Files().Add(1, L"nwcan32.dll");
  EXPECT_FALSE(f->VersionUsed());
  f->SetVersion(TVersion{5, 1, 0, 10});
  f->AddVersion(TVersion{4, 4, 0, 2}, false);
  f->AddVersion(TVersion{4, 3, 0, 9}, false);
  f->AddVersion(TVersion{5, 0, 0, 1}, false);
  EXPECT_EQ(f->Versions().Count(), 2);
  // The last part is padded to three digits: 10 prints as 010.
  EXPECT_EQ(VersionToString(f->Version()), L"5.1.0.010");
  f->AddVersion(TVersion{6, 0, 0, 0}, false);
  // Adding a higher main number raises Version() as well.
  EXPECT_EQ(VersionToString(f->Version()), L"6.0.0.000");
  EXPECT_EQ(VersionToString(f->GetVersionOf(4)), L"4.4.0.002");
  EXPECT_EQ(f->GetVersionAsString(5, false), L"5.1.0.010");
  // A main number with no entry prints as three dashes.
  EXPECT_EQ(f->GetVersionAsString(3, false), L"---");

  // An empty company does not count as set.
  f->SetCompany(L"");
  EXPECT_FALSE(f->CompanyUsed());
  f->SetCompany(L"Nalowerk GmbH");
  // Only the first non-empty company is kept; the second is ignored.
  f->SetCompany(L"Someone else");
  EXPECT_EQ(f->Company(), L"Nalowerk GmbH");
  EXPECT_TRUE(f->CompanyUsed());
}

TEST(DefinitionData, DriversResolveNamesAtCallTime) {
  TDefinitionData data;
  // A driver needs an existing file with the same id, so this add is refused.
  EXPECT_EQ(data.Drivers().Add(1), nullptr);
  data.Files().Add(1, L"nwcanusb.sys");
  TDriver* d = data.Drivers().Add(1);
  ASSERT_NE(d, nullptr);
  // The INF id is stored without a check; id 2 does not exist yet.
  d->SetInfFileId(2);
  EXPECT_EQ(d->Version().nMain, 0);
  // With true the text is prefixed with "Version ". A driver with no version prints zeros.
  EXPECT_EQ(d->GetVersionAsString(true), L"Version 0.0.0.000");
  EXPECT_EQ(d->InfFileName(), L"");
  data.Files().Add(2, L"nwcanusb.inf");  // the INF id is not checked: it resolves once the file exists
  EXPECT_EQ(d->InfFileName(), L"nwcanusb.inf");
  EXPECT_EQ(data.Drivers().Find(L"NWCANUSB.sys"), d);
  // Drivers are found by their own file name only, not by their INF name.
  EXPECT_EQ(data.Drivers().Find(L"nwcanusb.inf"), nullptr);
}

TEST(DefinitionData, ProductsAddRulesAndFiles) {
  TDefinitionData data;
  data.Files().Add(1, L"CanoviMon.exe")->SetDisplayName(L"CANovi Monitor");
  data.Files().Add(2, L"CanoviMonRes.dll");
  const struct {
    int32_t program;
    bool added;
  } cases[] = {{0, true}, {1, true}, {-1, false}, {3, false}, {INT32_MIN, false}};
  for (const auto& c : cases) EXPECT_EQ(data.Products().Add(c.program) != nullptr, c.added) << c.program;
  ASSERT_EQ(data.GetProductCount(), 2);
  TProduct* none = data.Products().GetItem(0);
  TProduct* monitor = data.Products().GetItem(1);
  monitor->SetName(L"CANovi Monitor");
  none->SetName(L"CANovi Monitor");  // a second product of the same name comes later in the list
  EXPECT_EQ(none->ProgramName(), L"");
  EXPECT_EQ(monitor->ProgramName(), L"CanoviMon.exe");
  EXPECT_TRUE(monitor->AddFileId(1));
  // A file id with no file behind it is refused, and the product's list does not grow.
  EXPECT_FALSE(monitor->AddFileId(7));
  EXPECT_TRUE(monitor->AddFileId(2));
  EXPECT_EQ(monitor->FileCount(), 2);
  EXPECT_EQ(monitor->GetFileName(1), L"CanoviMonRes.dll");
  EXPECT_EQ(monitor->GetFileDisplayName(0), L"CANovi Monitor");
  // Indexes past either end give empty text.
  EXPECT_EQ(monitor->GetFileName(2), L"");
  EXPECT_EQ(monitor->GetFileDisplayName(-1), L"");
  EXPECT_EQ(monitor->GetVersionAsString(false), L"0.0.0.000");

  // FindProduct takes the first of the name: the one without a program.
  EXPECT_EQ(data.Products().FindProduct(L"canovi MONITOR"), none);
  // This is false because the first product of that name has no program.
  EXPECT_FALSE(data.IsProductMainApp(L"CANovi Monitor", L"C:\\x\\CanoviMon.exe"));
  // NameOfFile looks further, to the first product so named that lists the file.
  EXPECT_EQ(data.NameOfFile(L"CANovi Monitor", L"C:\\x\\canovimon.EXE"), L"CANovi Monitor");
  EXPECT_EQ(data.NameOfFile(L"CANovi Monitor", L"C:/x/CanoviMonRes.dll"), L"");
  // With no product of that name, the bare file name of the path comes back.
  EXPECT_EQ(data.NameOfFile(L"Other", L"C:\\x\\CanoviMon.exe"), L"CanoviMon.exe");
}

TEST(DefinitionData, RegValuesAndClear) {
  TDefinitionData data;
  // rvtNone and values outside the enumeration are refused.
  EXPECT_EQ(data.RegValues().Add(rvtNone), nullptr);
  EXPECT_EQ(data.RegValues().Add(static_cast<TRegValueType>(7)), nullptr);
  TRegValue* key = data.RegValues().Add(rvtKey);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->_Type, rvtKey);
  // A new entry starts with no registry root.
  EXPECT_EQ(key->Root, RegRoot::None);
  EXPECT_EQ(data.RegValues().Add(rvtValue)->_Type, rvtValue);

  data.Files().Add(1, L"a.dll");
  data.Drivers().Add(1);
  data.Products().Add(1);
  data.Platforms().Add(1, L"x86");
  data.FileVersion = TVersion{2, 0, 0, 5};
  data.Loaded = true;
  // Clear empties all five lists and also resets FileVersion and Loaded.
  data.Clear();
  EXPECT_EQ(data.Platforms().Count() + data.Files().Count() + data.GetDriverCount() + data.GetProductCount() +
                data.RegValues().Count(),
            0);
  EXPECT_EQ(VersionToString(data.FileVersion), L"0.0.0.000");
  EXPECT_FALSE(data.Loaded);
}

TEST(DefinitionData, RegRootNames) {
  const struct {
    const wchar_t* text;
    RegRoot root;
  } cases[] = {{L"HKCR", RegRoot::ClassesRoot}, {L"hkcu", RegRoot::CurrentUser},   {L"HkLm", RegRoot::LocalMachine},
               {L"HKUS", RegRoot::Users},       {L"hkcc", RegRoot::CurrentConfig}, {L"HKDD", RegRoot::DynData},
               {L"HKPD", RegRoot::PerformanceData}, {L"HKEY_LOCAL_MACHINE", RegRoot::None}, {L"HKU", RegRoot::None},
               {L"", RegRoot::None},            {L" HKLM", RegRoot::None}};
  for (const auto& c : cases) {
    // The preset is Users, so the test shows that a failed parse writes None over it.
    RegRoot root = RegRoot::Users;
    EXPECT_EQ(ParseRegRoot(c.text, root), c.root != RegRoot::None);
    EXPECT_EQ(root, c.root);
    if (c.root != RegRoot::None) {
      // Short names compare ignoring case, since the inputs mix cases.
      EXPECT_TRUE(SameText(RegRootShortName(c.root), c.text));
    }
  }
  EXPECT_EQ(RegRootShortName(RegRoot::None), L"");
}

TEST(DefinitionData, GuidTextRoundTrip) {
  TGUID guid;
  std::wstring error;
  // Lowercase hex is accepted, and the output at 427 is uppercase in braces.
  ASSERT_TRUE(TryStringToGUID(L"{0c5e7a91-2f3b-4e68-a4d7-19b8c6e5f203}", guid, error));
  EXPECT_EQ(guid.D1, 0x0C5E7A91u);
  EXPECT_EQ(guid.D2, 0x2F3Bu);
  EXPECT_EQ(guid.D3, 0x4E68u);
  EXPECT_EQ(guid.D4[0], 0xA4);
  EXPECT_EQ(guid.D4[7], 0x03);
  EXPECT_EQ(GUIDToString(guid), L"{0C5E7A91-2F3B-4E68-A4D7-19B8C6E5F203}");
  const TGUID before = guid;
  // One hex digit short is rejected. The message quotes the input, and the GUID keeps its earlier
  // value.
  EXPECT_FALSE(TryStringToGUID(L"{0C5E7A91-2F3B-4E68-A4D7-19B8C6E5F20}", guid, error));
  EXPECT_EQ(error, L"'{0C5E7A91-2F3B-4E68-A4D7-19B8C6E5F20}' is not a valid GUID value");
  EXPECT_EQ(guid, before);
}

TEST(DefinitionData, FileNamePart) {
  // Backslash, slash and a drive colon all end the folder part. A trailing separator leaves empty
  // text.
  EXPECT_EQ(ExtractFileNamePart(L"C:\\a\\b\\Data.def"), L"Data.def");
  EXPECT_EQ(ExtractFileNamePart(L"/tmp/x/Data.def"), L"Data.def");
  EXPECT_EQ(ExtractFileNamePart(L"C:Data.def"), L"Data.def");
  EXPECT_EQ(ExtractFileNamePart(L"Data.def"), L"Data.def");
  EXPECT_EQ(ExtractFileNamePart(L"C:\\a\\"), L"");
}

}  // namespace
}  // namespace nalo
