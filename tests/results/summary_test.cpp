// The result container: record kinds, look-ups, per-kind indexes, texts and the product-file
// order.
#include "results/summary.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fileinfo/file_facts.h"

namespace nalo {
namespace {

// Adds one record of each of the six kinds and checks, through the case's dynamic_cast predicate,
// that Add built the matching record class and that its Type() gives the kind back.
TEST(SummaryTest, AddCreatesTheRecordClassOfEachKind) {
  TSummary summary;
  struct Case {
    TSummaryType type;
    // Predicate for one case: true only when the added record is of the class expected for that
    // kind.
    bool (*is)(TSummaryData*);
  };
  const Case cases[] = {
      {sumAdancedData, [](TSummaryData* d) { return dynamic_cast<TAdvancedDataSummary*>(d) != nullptr; }},
      {sumFile, [](TSummaryData* d) { return dynamic_cast<TFileSummary*>(d) != nullptr; }},
      {sumDriver, [](TSummaryData* d) { return dynamic_cast<TDriverSummary*>(d) != nullptr; }},
      {sumProduct, [](TSummaryData* d) { return dynamic_cast<TProductSummary*>(d) != nullptr; }},
      {sumRegistry, [](TSummaryData* d) { return dynamic_cast<TRegistrySummary*>(d) != nullptr; }},
      {sumSystem, [](TSummaryData* d) { return dynamic_cast<TSystemSummary*>(d) != nullptr; }},
  };
  for (const Case& c : cases) {
    TSummaryData* item = summary.Add(c.type);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Type(), c.type);
    EXPECT_TRUE(c.is(item)) << static_cast<int>(c.type);
  }
  // One record per case, so six in all.
  EXPECT_EQ(summary.Count(), 6);
  // The advanced-data record answers the name "Data" although no SetName was called on it.
  EXPECT_EQ(summary.AdvancedItem()->Name(), L"Data");
  // A kind value outside the six listed yields null, and the count stays at six because nothing
  // was stored.
  EXPECT_EQ(summary.Add(static_cast<TSummaryType>(6)), nullptr);
  EXPECT_EQ(summary.Count(), 6);
}

// Find matches the kind first, then the name, then the sub-name, folding only ASCII letters. The
// two system records share the name "Processor", so the sub-name decides between them.
TEST(SummaryTest, FindComparesNamesAndSubNamesWithoutAsciiCase) {
  TSummary summary;
  TSummaryData* processor = summary.Add(sumSystem);
  processor->SetName(L"Processor");
  TSummaryData* cache = summary.Add(sumSystem);
  cache->SetName(L"Processor");
  cache->SetSubName(L"Cache");
  TSummaryData* file = summary.Add(sumFile);
  file->SetName(L"Processor");
  // Left without a name so that a lookup with an empty name can reach it.
  TSummaryData* unnamed = summary.Add(sumRegistry);
  TSummaryData* umlaut = summary.Add(sumSystem);
  umlaut->SetName(L"\u00c4nderung");

  EXPECT_EQ(summary.Find(sumSystem, L"Processor", L""), processor);
  EXPECT_EQ(summary.Find(sumSystem, L"PROCESSOR"), processor);
  EXPECT_EQ(summary.Find(sumSystem, L"processor", L"CACHE"), cache);
  EXPECT_EQ(summary.Find(sumSystem, L"Processor", L"Memory"), nullptr);
  // The file record carries the same name but is found only under its own kind; sumDriver has no
  // record at all.
  EXPECT_EQ(summary.Find(sumFile, L"processor"), file);
  EXPECT_EQ(summary.Find(sumDriver, L"Processor"), nullptr);
  EXPECT_EQ(summary.Find(sumRegistry, L""), unnamed);
  // A leading part of a name is not enough: the whole name must match.
  EXPECT_EQ(summary.Find(sumSystem, L"Processo"), nullptr);
  // Only ASCII letters fold.
  EXPECT_EQ(summary.Find(sumSystem, L"\u00e4nderung"), nullptr);
  // Matches because the stored and searched first letters are the same code unit and only the
  // ASCII rest "NDERUNG" folds to "nderung".
  EXPECT_EQ(summary.Find(sumSystem, L"\u00c4NDERUNG"), umlaut);
}

// Names are the insertion index as text, so the files sit at 0, 2 and 4 and GetFileItem(k) gives
// the k-th file in insertion order.
TEST(SummaryTest, ItemsOfAKindCountInInsertionOrder) {
  TSummary summary;
  const TSummaryType order[] = {sumFile, sumDriver, sumFile, sumSystem, sumFile, sumProduct, sumRegistry};
  int n = 0;
  for (TSummaryType type : order) summary.Add(type)->SetName(std::to_wstring(n++));
  EXPECT_EQ(summary.GetCountOf(sumFile), 3);
  EXPECT_EQ(summary.GetCountOf(sumAdancedData), 0);
  EXPECT_EQ(summary.GetFileItem(0)->Name(), L"0");
  EXPECT_EQ(summary.GetFileItem(1)->Name(), L"2");
  EXPECT_EQ(summary.GetFileItem(2)->Name(), L"4");
  // Indexes past either end of a kind's list give null instead of failing.
  EXPECT_EQ(summary.GetFileItem(3), nullptr);
  EXPECT_EQ(summary.GetFileItem(-1), nullptr);
  EXPECT_EQ(summary.GetDriverItem(0)->Name(), L"1");
  EXPECT_EQ(summary.GetSystemItem(0)->Name(), L"3");
  EXPECT_EQ(summary.GetProductItem(0)->Name(), L"5");
  EXPECT_EQ(summary.GetRegistryItem(0)->Name(), L"6");
  EXPECT_EQ(summary.GetRegistryItem(1), nullptr);
  // No advanced-data record was added, so its accessor has nothing to return.
  EXPECT_EQ(summary.AdvancedItem(), nullptr);

  // Clear empties the per-kind indexes as well as the main list.
  summary.Clear();
  EXPECT_EQ(summary.Count(), 0);
  EXPECT_EQ(summary.GetFileItem(0), nullptr);
}

// Unset texts show "---", and the labelled forms put "Version " or "Date: " in front; only the
// hash stays empty.
TEST(SummaryTest, FileRecordTextsShowPlaceholdersUntilFilled) {
  TFileSummary file;
  EXPECT_EQ(file.ProductName(), L"---");
  EXPECT_EQ(file.GetVersion(false), L"---");
  EXPECT_EQ(file.GetVersion(true), L"Version ---");
  EXPECT_EQ(file.GetSize(false), L"---");
  EXPECT_EQ(file.GetDate(true), L"Date: ---");
  EXPECT_EQ(file.TargetPlatform(), L"---");
  EXPECT_EQ(file.HashValue(), L"");

  file.SetVersion({5, 1, 0, 10});
  file.SetSize(1234567);
  file.SetDate(L"2024-09-19");
  // The fourth component is padded to three digits: 10 becomes "010".
  EXPECT_EQ(file.GetVersion(false), L"5.1.0.010");
  EXPECT_EQ(file.GetVersion(true), L"Version 5.1.0.010");
  // Sizes are grouped by dots every three digits, 1234567 becoming "1.234.567", and the labelled
  // form adds " Bytes".
  EXPECT_EQ(file.GetSize(false), L"1.234.567");
  EXPECT_EQ(file.GetSize(true), L"1.234.567 Bytes");
  EXPECT_EQ(file.GetDate(false), L"2024-09-19");

  // A version with an unknown component is not shown.
  file.SetVersion({5, -1, 0, 10});
  EXPECT_EQ(file.GetVersion(true), L"Version ---");
}

// With its second argument true, GetProductVersion gives all four components with the build padded
// to three digits, whatever the digit count; with false it gives as many components as
// ProductVersionDigits, unpadded.
TEST(SummaryTest, ProductVersionTexts) {
  TProductSummary product;
  product.SetProductVersion({2, 4, 1, 7});
  EXPECT_EQ(product.GetProductVersion(false, true), L"2.4.1.007");
  EXPECT_EQ(product.GetProductVersion(true, false), L"Version 2.4.1.7");
  product.SetProductVersionDigits(2);
  EXPECT_EQ(product.GetProductVersion(false, false), L"2.4");
  EXPECT_EQ(product.GetProductVersion(true, true), L"Version 2.4.1.007");
  product.SetProductVersionDigits(5);  // ignored
  // The out-of-range 5 left the earlier 2 in place.
  EXPECT_EQ(product.ProductVersionDigits(), 2);

  EXPECT_EQ(product.GetAppVersion(false), L"---");
  EXPECT_EQ(product.GetAppVersion(true), L"Application Version ---");
  // AppDefined needs both the main-application flag and a non-empty application version; setting
  // either alone, or clearing the version again, gives false.
  EXPECT_FALSE(product.AppDefined());
  product.SetAppVersion({6, 0, 2, 311});
  EXPECT_FALSE(product.AppDefined()) << "no main application in the definition";
  product.SetMainAppDefined(true);
  EXPECT_TRUE(product.AppDefined());
  EXPECT_EQ(product.GetAppVersion(true), L"Application Version 6.0.2.311");
  product.SetAppVersion(EmptyVersion);
  EXPECT_FALSE(product.AppDefined());
}

// An empty date shows "---", a valid date is shown through UserShortDateText in the labelled form,
// and text that is not a real date is passed through unchanged.
TEST(SummaryTest, ProductInstallDateAndLanguage) {
  TProductSummary product;
  EXPECT_EQ(product.GetInstallDate(true), L"Installed Date: ---");
  EXPECT_EQ(product.GetInstallLanguage(true), L"Installed Language: ---");
  product.SetDate(L"");
  EXPECT_EQ(product.GetInstallDate(false), L"---");
  product.SetDate(L"sometime");
  EXPECT_EQ(product.GetInstallDate(false), L"sometime");
  product.SetLanguage(L"German");
  EXPECT_EQ(product.GetInstallLanguage(false), L"German");
  EXPECT_EQ(product.GetInstallLanguage(true), L"Installed Language: German");
  product.SetDate(L"2024-09-19");
  EXPECT_EQ(product.GetInstallDate(true), L"Installed Date: " + UserShortDateText({2024, 9, 19}));
#ifndef _WIN32
  EXPECT_EQ(product.GetInstallDate(false), L"2024-09-19");
#endif
  // February 30 does not exist, so the stored text comes back as it is.
  product.SetDate(L"2024-02-30");
  EXPECT_EQ(product.GetInstallDate(false), L"2024-02-30");
}

TEST(SummaryTest, DriverNotFoundText) {
  EXPECT_EQ(TDriverSummary::NotFoundText(L"nwcanusb.sys"), L"Device driver file 'nwcanusb.sys' not found");
}

// Add and Exists compare paths without ASCII case, but FindByPrefix compares with case and returns
// the first key, in insertion order, whose path starts the given one; "SOFTWARE" alone is longer
// than no key's path, so nothing starts it.
TEST(SummaryTest, RegistryKeysAreFoundByPathAndPrefix) {
  TRegistrySummary root;
  TRegistryKeySummary* nalowerk = root.Add(L"SOFTWARE\\Nalowerk");
  TRegistryKeySummary* canovi = root.Add(L"SOFTWARE\\Nalowerk\\Canovi2");
  EXPECT_EQ(root.Add(L"software\\NALOWERK"), nalowerk) << "an existing path is not added again";
  EXPECT_EQ(root.Count(), 2);
  EXPECT_TRUE(root.Exists(L"Software\\Nalowerk\\CANOVI2"));
  EXPECT_FALSE(root.Exists(L"SOFTWARE\\Nalowerk\\Canovi"));

  EXPECT_EQ(root.FindByPrefix(L"SOFTWARE\\Nalowerk\\Canovi2\\Devices"), nalowerk) << "the first one that fits";
  EXPECT_EQ(root.FindByPrefix(L"SOFTWARE\\NALOWERK\\Canovi2"), nullptr) << "letter case counts";
  EXPECT_EQ(root.FindByPrefix(L"SOFTWARE"), nullptr);

  TRegistrySummary other;
  other.Add(L"SOFTWARE\\Nalowerk\\Canovi2");
  other.Add(L"SOFTWARE\\Nalowerk");
  // With the longer key added first, the same lookup now returns that one.
  EXPECT_EQ(other.FindByPrefix(L"SOFTWARE\\Nalowerk\\Canovi2\\x")->KeyName(), L"SOFTWARE\\Nalowerk\\Canovi2");
  // Values gives the list held by the record, so a value added through Add's pointer shows up
  // under GetKeyItem(1).
  canovi->Values().push_back(L"Device = 1");
  EXPECT_EQ(root.GetKeyItem(1)->Values().size(), 1u);
  // Only two keys exist, so index 2 is past the end.
  EXPECT_EQ(root.GetKeyItem(2), nullptr);
  EXPECT_EQ(root.Count(), 2);
}

// ---- Product-file order

std::vector<std::wstring> NamesOf(const TProductFilesSummary& files) {
  // Collects file names in the container's current order, by index.
  std::vector<std::wstring> names;
  for (int i = 0; i < files.Count(); ++i) names.push_back(files.GetFileItem(i)->FileName());
  return names;
}

// The order as the moving scan gives it: the first file further on that compares lower moves
// to the scanned position and the scan starts again.
std::vector<std::wstring> MovingScanOrder(std::vector<std::wstring> names) {
  // Repeats passes until a whole pass moves nothing. Example: {c, b, a}: b moves before c giving
  // {b, c, a}, the scan restarts, a moves before b giving {a, b, c}, then a pass with no move ends
  // it.
  bool moved = true;
  while (moved) {
    moved = false;
    for (size_t i = 0; i < names.size() && !moved; ++i) {
      for (size_t j = i + 1; j < names.size(); ++j) {
        // Only strictly lower names move, and erasing at j then inserting at i shifts the names in
        // between one place right, so equal names keep their relative order.
        if (CompareTextAscii(names[j], names[i]) < 0) {
          std::wstring name = names[j];
          names.erase(names.begin() + static_cast<std::ptrdiff_t>(j));
          names.insert(names.begin() + static_cast<std::ptrdiff_t>(i), name);
          moved = true;
          break;
        }
      }
    }
  }
  return names;
}

// Names equal under folding, such as "bin\\a.dll" and "BIN\\A.DLL" or the three spellings of
// "same.dll", stay in the order they were added.
TEST(ProductFilesSortTest, OrdersByNameIgnoringAsciiCase) {
  const std::vector<std::vector<std::wstring>> cases = {
      {L"b.dll", L"A.dll", L"c.dll"},
      {L"c.dll", L"b.dll", L"a.dll"},
      {L"Bin\\x.dll", L"bin\\a.dll", L"BIN\\A.DLL", L"a.dll"},
      // Upper-case folding puts "_" after the letters.
      {L"_setup.exe", L"z.dll", L"A.dll"},
      {L"same.dll", L"SAME.dll", L"Same.dll", L"a.dll"},
  };
  const std::vector<std::vector<std::wstring>> expected = {
      {L"A.dll", L"b.dll", L"c.dll"},
      {L"a.dll", L"b.dll", L"c.dll"},
      {L"a.dll", L"bin\\a.dll", L"BIN\\A.DLL", L"Bin\\x.dll"},
      {L"A.dll", L"z.dll", L"_setup.exe"},
      {L"a.dll", L"same.dll", L"SAME.dll", L"Same.dll"},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    TProductFilesSummary files;
    for (const std::wstring& name : cases[c]) files.Add(name);
    // The sorted flag stays false until Sort is run on two or more files.
    EXPECT_FALSE(files.Sorted());
    files.Sort();
    EXPECT_TRUE(files.Sorted());
    EXPECT_EQ(NamesOf(files), expected[c]) << c;
  }
}

// The fixed seed makes the 300 rounds repeatable. Lists of zero to eight names are drawn from a
// pool with case pairs, "_" and a digit, so duplicates and folding ties arise and must land
// exactly where the reference scan puts them.
TEST(ProductFilesSortTest, GivesTheOrderOfTheMovingScan) {
  std::mt19937 random(4711);
  const std::vector<std::wstring> pool = {L"a", L"A", L"b", L"B", L"_", L"a_", L"ab", L"AB", L"x.dll", L"X.DLL", L"1"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::wstring> names;
    const size_t count = random() % 9;
    for (size_t i = 0; i < count; ++i) names.push_back(pool[random() % pool.size()]);
    TProductFilesSummary files;
    for (const std::wstring& name : names) files.Add(name);
    files.Sort();
    ASSERT_EQ(NamesOf(files), MovingScanOrder(names)) << round;
  }
}

// Sorting a single file leaves the flag unset, so the next Sort still runs. Once the flag is set,
// later Sorts leave new files where they were added: "0.dll" stays last although it compares
// lowest.
TEST(ProductFilesSortTest, RunsOnceAndNotForFewerThanTwoFiles) {
  TProductFilesSummary one;
  one.Add(L"b.dll");
  one.Sort();
  EXPECT_FALSE(one.Sorted());
  one.Add(L"a.dll");
  one.Sort();
  EXPECT_EQ(NamesOf(one), (std::vector<std::wstring>{L"a.dll", L"b.dll"}));
  EXPECT_TRUE(one.Sorted());
  one.Add(L"0.dll");
  one.Sort();
  EXPECT_EQ(NamesOf(one), (std::vector<std::wstring>{L"a.dll", L"b.dll", L"0.dll"}));
}

}  // namespace
}  // namespace nalo
