// The registry search rules over an in-memory registry: match kinds, the key search with its
// first-match, descending and subkey-returning kinds, the value search, entries refused by
// kind, and trees too deep or too wide for a recursive walk.
#include "scanners/reg_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform_logic/registry_data.h"

namespace nalo {
namespace {

// A registry of one root in insertion order. Keys are paths without a trailing delimiter;
// values carry their type and bytes.
class FakeRegistry : public IRegistrySource {
 public:
  // A value holds its registry type and raw bytes; the type defaults to string.
  struct Value {
    std::wstring name;
    uint32_t type = kRegSz;
    std::vector<uint8_t> data;
  };
  struct Key {
    std::vector<std::wstring> subKeys;
    std::vector<Value> values;
    // Open returns nullptr for a locked key, which stands in for a key that refuses access.
    bool locked = false;  // cannot be opened
  };

  // Creates the key and its parents.
  Key& AddKey(const std::wstring& path) {
    auto it = keys_.find(path);
    if (it != keys_.end()) return it->second;
    const size_t cut = path.rfind(L'\\');
    const std::wstring parent = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
    const std::wstring name = cut == std::wstring::npos ? path : path.substr(cut + 1);
    // Recursion ends at the root "", which exists from the start and has no parent of its own.
    if (!path.empty()) AddKey(parent).subKeys.push_back(name);
    return keys_[path];
  }
  // Stores the text as UTF-16 little-endian, followed by a two-byte null terminator.
  void AddText(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    AddKey(key).values.push_back(Value{name, kRegSz, bytes});
  }
  void AddData(const std::wstring& key, const std::wstring& name, uint32_t type, std::vector<uint8_t> bytes) {
    AddKey(key).values.push_back(Value{name, type, std::move(bytes)});
  }

  // Only HKEY_CURRENT_USER exists here; every other root fails to open.
  std::unique_ptr<IRegKey> OpenKey(RegRoot root, const std::wstring& path, bool) override {
    if (root != RegRoot::CurrentUser) return nullptr;
    return Open(path);
  }

  // Counts every call to Open, including calls for missing or locked keys.
  int opens = 0;
  // Values of this key vanish once the search has read its first value.
  std::wstring vanishingKey;

 private:
  class FakeKey : public IRegKey {
   public:
    FakeKey(FakeRegistry& owner, std::wstring path) : owner_(owner), path_(std::move(path)) {}
    // The search lists subkeys by index and stops at the first index that returns false.
    bool SubKeyName(uint32_t index, std::wstring& name) override {
      const Key& key = owner_.keys_.at(path_);
      if (index >= key.subKeys.size()) return false;
      name = key.subKeys[index];
      return true;
    }
    std::unique_ptr<IRegKey> OpenSubKey(const std::wstring& name) override {
      // The root's path is empty, so its children are named without a leading delimiter.
      return owner_.Open(path_.empty() ? name : path_ + L"\\" + name);
    }
    TRegValueRead Value(uint32_t index, std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) override {
      Key& key = owner_.keys_.at(path_);
      // Once the search asks for any index after the first, the values are gone, so that read and
      // every later one report the end.
      if (path_ == owner_.vanishingKey && index > 0) key.values.clear();
      if (index >= key.values.size()) return TRegValueRead::kEnd;
      const FakeRegistry::Value& v = key.values[index];
      name = v.name;
      // Over the read limit, the name is still set, but type and data stay untouched and the value
      // is reported as unreadable.
      if (v.data.size() > kRegReadBufferBytes) return TRegValueRead::kUnreadable;
      type = v.type;
      data = v.data;
      return TRegValueRead::kValue;
    }

   private:
    FakeRegistry& owner_;
    std::wstring path_;
  };

  // Letter case ignored, as the registry opens keys.
  std::unique_ptr<IRegKey> Open(const std::wstring& path) {
    ++opens;
    auto it = keys_.find(path);
    if (it == keys_.end()) {
      const std::wstring lower = LowerCase(path);
      it = std::find_if(keys_.begin(), keys_.end(), [&](const auto& k) { return LowerCase(k.first) == lower; });
    }
    if (it == keys_.end() || it->second.locked) return nullptr;
    return std::make_unique<FakeKey>(*this, it->first);
  }

  // The map starts with the root key "", so AddKey always has a parent to attach to.
  std::map<std::wstring, Key> keys_{{L"", Key{}}};
};

// Turns finds into the "keyPath|text" strings the expectations are written in.
std::vector<std::wstring> Texts(const std::vector<TRegFind>& finds) {
  std::vector<std::wstring> out;
  for (const TRegFind& f : finds) out.push_back(f.keyPath + L"|" + f.text);
  return out;
}

class RegSearchTest : public ::testing::Test {
 protected:
  std::vector<std::wstring> Keys(const std::wstring& subKey, TRegScanKind kind, const std::wstring& pattern) {
    return Texts(SearchRegistryKeys(Context(), subKey, kind, pattern));
  }
  std::vector<std::wstring> Values(const std::wstring& subKey, TRegScanKind kind, const std::wstring& pattern) {
    return Texts(SearchRegistryValues(Context(), subKey, kind, pattern));
  }
  // Every search shares running_, so clearing it stops the next walk.
  TRegSearchContext Context() { return TRegSearchContext{registry_, running_, RegRoot::CurrentUser, false}; }

  FakeRegistry registry_;
  std::atomic<bool> running_{true};
};

// One row checks the same name and pattern once as a key and once as a value, since some kinds
// behave differently for each.
struct MatchCase {
  TRegScanKind kind;
  const wchar_t* name;
  const wchar_t* pattern;
  bool keyMatches;
  bool valueMatches;
};

// Notable rows: the subkey-returning kinds never match values, rskSubKeysOrValues matches every
// value but no key, and a wildcard with an empty pattern matches nothing.
TEST(RegMatchName, TableOfKinds) {
  const MatchCase cases[] = {
      {rskSame, L"foo", L"Foo", true, true},
      {rskSame, L"Foo2", L"Foo", false, false},
      {rskSubSame, L"FOO", L"foo", true, true},
      {rskSameSubReturn, L"foo", L"Foo", true, false},
      {rskSubSameSubReturn, L"Foo", L"Foo", true, false},
      {rskWCardPrefix, L"NwCan", L"nw", true, true},
      {rskWCardPrefix, L"xNw", L"nw", false, false},
      {rskSubWCardPrefix, L"NWLin", L"nW", true, true},
      {rskWCardPostfix, L"xab", L"AB", true, true},
      {rskWCardPostfix, L"abab", L"ab", false, false},  // the first occurrence is not at the end
      {rskSubWCardPostfix, L"canusb", L"usb", true, true},
      {rskWCard, L"CANovi Monitor", L"ovi", true, true},
      {rskWCard, L"Monitor", L"ovi", false, false},
      {rskSubWCard, L"LINovi", L"NOV", true, true},
      {rskWCardValueContent, L"nwcan", L"nwcan", false, false},  // data, not the name, decides
      {rskSubKeysOrValues, L"anything", L"", false, true},
      // Wildcards with an empty pattern find nothing.
      {rskWCard, L"abc", L"", false, false},
      {rskWCardPrefix, L"abc", L"", false, false},
      {rskWCardPostfix, L"abc", L"", false, false},
      // Letters beyond ASCII: lower-cased for the wildcards, compared as they are for equality.
      {rskWCard, L"Gr\u00d6\u00dfe", L"\u00f6", true, true},
      {rskSame, L"\u00c4pfel", L"\u00e4pfel", false, false},
      {rskSame, L"\u00e4pfel", L"\u00e4PFEL", true, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(WideToUtf8(std::wstring(L"kind ") + std::to_wstring(c.kind) + L" " + c.name + L" / " + c.pattern));
    EXPECT_EQ(MatchName(c.kind, TRegNameOf::Key, c.name, c.pattern), c.keyMatches);
    EXPECT_EQ(MatchName(c.kind, TRegNameOf::Value, c.name, c.pattern), c.valueMatches);
  }
}

// Only the data text counts: a match in the name alone fails, and a key never matches this kind.
TEST(RegMatchName, ValueContentSearchesTheDataText) {
  EXPECT_TRUE(MatchName(rskWCardValueContent, TRegNameOf::Value, L"Path", L"NWCAN", L"C:\\drivers\\nwcan.sys"));
  EXPECT_FALSE(MatchName(rskWCardValueContent, TRegNameOf::Value, L"nwcan", L"nwcan", L"C:\\other.sys"));
  EXPECT_FALSE(MatchName(rskWCardValueContent, TRegNameOf::Key, L"Path", L"nwcan", L"nwcan"));
}

// Kinds are valid from 0 to 11. The first-match and descending sets share rskSubSame and
// rskSubSameSubReturn.
TEST(RegScanKinds, SetsAndOrdinals) {
  for (int k = -2; k < 15; ++k) EXPECT_EQ(IsRegScanKind(k), k >= 0 && k <= 11) << k;
  const TRegScanKind firstMatch[] = {rskSame, rskSameSubReturn, rskSubSame, rskSubSameSubReturn};
  const TRegScanKind descending[] = {rskSubSame, rskSubWCardPrefix, rskSubWCardPostfix, rskSubWCard,
                                     rskSubSameSubReturn};
  for (int k = 0; k < kRegScanKindCount; ++k) {
    const auto kind = static_cast<TRegScanKind>(k);
    EXPECT_EQ(IsFirstMatchKind(kind), std::find(std::begin(firstMatch), std::end(firstMatch), kind) != std::end(firstMatch));
    EXPECT_EQ(IsDescendingKind(kind), std::find(std::begin(descending), std::end(descending), kind) != std::end(descending));
    EXPECT_EQ(IsSubKeyReturningKind(kind), kind == rskSameSubReturn || kind == rskSubSameSubReturn);
  }
}

// Entries go into one group per root, kept in the order each root first appeared; refused entries
// make no group.
TEST(RegSearchData, GroupsByRootInFirstOrderAndRefusesUnknownKinds) {
  TRegistrySearchData data;
  EXPECT_TRUE(data.Add(rstKey, RegRoot::LocalMachine, L"A", L"1", 0));
  EXPECT_TRUE(data.Add(rstValue, RegRoot::CurrentUser, L"B", L"2", 11));
  EXPECT_TRUE(data.Add(rstKey, RegRoot::LocalMachine, L"C", L"3", 5));
  EXPECT_FALSE(data.Add(rstKey, RegRoot::LocalMachine, L"D", L"4", 12));
  EXPECT_FALSE(data.Add(rstKey, RegRoot::Users, L"E", L"5", -1));
  ASSERT_EQ(data.Count(), 2) << "a refused entry makes no group";
  EXPECT_EQ(data.ItemCount(), 3);
  EXPECT_EQ(data.GetGroup(0)->RootKey(), RegRoot::LocalMachine);
  // C is the second LocalMachine entry, so it lands at index 1 of group 0 even though a
  // CurrentUser entry was added between them.
  EXPECT_EQ(data.GetGroup(0)->GetSearchItem(1)->FsSubKey, L"C");
  EXPECT_EQ(data.GetGroup(0)->GetSearchItem(1)->FeKind, rskSubSame);
  EXPECT_EQ(data.GetGroup(1)->RootKey(), RegRoot::CurrentUser);
  EXPECT_EQ(data.GetGroup(1)->GetSearchItem(0)->FeType, rstValue);
}

// foo was added before FOO, so it is the one reported, and the search stops there; Foo2 is not
// equal.
TEST_F(RegSearchTest, SameFindsTheFirstEqualNameOnly) {
  registry_.AddKey(L"S\\Foo2");
  registry_.AddKey(L"S\\foo");
  registry_.AddKey(L"S\\FOO");
  EXPECT_EQ(Keys(L"S", rskSame, L"Foo"), (std::vector<std::wstring>{L"S\\|foo"}));
  EXPECT_TRUE(Keys(L"S", rskSame, L"Fo").empty());
  // A subkey that does not exist yields no finds and no error.
  EXPECT_TRUE(Keys(L"Missing", rskSame, L"Foo").empty());
}

TEST_F(RegSearchTest, WildcardsReportEveryMatchingDirectSubkey) {
  registry_.AddKey(L"S\\abab");
  registry_.AddKey(L"S\\xab");
  registry_.AddKey(L"S\\AB");
  registry_.AddKey(L"S\\xab\\deepab");  // not searched: the kind does not descend
  // abab contains ab, but its first occurrence is not at the end; AB matches without regard to
  // case.
  EXPECT_EQ(Keys(L"S", rskWCardPostfix, L"ab"), (std::vector<std::wstring>{L"S\\|xab", L"S\\|AB"}));
  EXPECT_EQ(Keys(L"S", rskWCard, L"ab"), (std::vector<std::wstring>{L"S\\|abab", L"S\\|xab", L"S\\|AB"}));
  EXPECT_EQ(Keys(L"S", rskWCardPrefix, L"ab"), (std::vector<std::wstring>{L"S\\|abab", L"S\\|AB"}));
}

// S's subkeys are walked in order and each subtree is searched before the next sibling, so the
// search ends in a\b before it reaches S\Target.
TEST_F(RegSearchTest, DescendingSameEndsAtTheFirstMatchDepthFirst) {
  registry_.AddKey(L"S\\a\\b\\Target");
  registry_.AddKey(L"S\\Target");  // listed after a: the deeper match comes first
  registry_.AddKey(L"S\\c\\target");
  EXPECT_EQ(Keys(L"S", rskSubSame, L"TARGET"), (std::vector<std::wstring>{L"S\\a\\b\\|Target"}));
}

// The descent goes on below a match too: Lin2 under Lin1 is found, and each find names its own
// parent key.
TEST_F(RegSearchTest, DescendingWildcardsReportEveryMatchUnderItsOwnKey) {
  registry_.AddKey(L"S\\Lin1\\Lin2");
  registry_.AddKey(L"S\\x\\LinX");
  registry_.AddKey(L"S\\y");
  EXPECT_EQ(Keys(L"S", rskSubWCardPrefix, L"lin"),
            (std::vector<std::wstring>{L"S\\|Lin1", L"S\\Lin1\\|Lin2", L"S\\x\\|LinX"}));
}

// The parent path carries the pattern as written, "DEVICES", not the stored spelling "Devices".
TEST_F(RegSearchTest, SubkeyReturningKindsReportTheMatchSubkeysUnderThePatternAsWritten) {
  registry_.AddKey(L"S\\Devices\\Dev1");
  registry_.AddKey(L"S\\Devices\\Dev2");
  EXPECT_EQ(Keys(L"S", rskSameSubReturn, L"DEVICES"),
            (std::vector<std::wstring>{L"S\\DEVICES\\|Dev1", L"S\\DEVICES\\|Dev2"}));
}

TEST_F(RegSearchTest, SubkeyReturningMatchWithoutSubkeysEndsOnlyItsLevel) {
  // S\a\Devices has no subkeys: a's level ends there (b is never looked at), and S goes on
  // with its next subkey, whose Devices key has one.
  registry_.AddKey(L"S\\a\\Devices");
  registry_.AddKey(L"S\\a\\b\\Devices\\Hidden");
  registry_.AddKey(L"S\\c\\Devices\\Dev");
  EXPECT_EQ(Keys(L"S", rskSubSameSubReturn, L"Devices"), (std::vector<std::wstring>{L"S\\c\\Devices\\|Dev"}));
  // Without descending, an empty match finds nothing at all.
  registry_.AddKey(L"T\\Devices");
  registry_.AddKey(L"T\\x");
  // T\Devices has no subkeys, and x is never looked at, so nothing is reported.
  EXPECT_TRUE(Keys(L"T", rskSameSubReturn, L"Devices").empty());
}

TEST_F(RegSearchTest, ValueKindsAndTheReadLimit) {
  registry_.AddText(L"S", L"nwcan", L"1.0");
  registry_.AddText(L"S", L"Path", L"C:\\nwcan\\bin");
  registry_.AddData(L"S", L"Big", kRegBinary, std::vector<uint8_t>(kRegReadBufferBytes + 1, 0xAB));
  registry_.AddData(L"S", L"Exact", kRegBinary, std::vector<uint8_t>(kRegReadBufferBytes, 0x01));
  // 07 04 00 00 read as a little-endian DWORD is 0x0407 = 1031.
  registry_.AddData(L"S", L"Count", kRegDword, {0x07, 0x04, 0x00, 0x00});
  // A value with an empty name, holding the single character d and its null.
  registry_.AddData(L"S", L"", kRegSz, {'d', 0, 0, 0});
  registry_.AddText(L"S\\Sub", L"nwcan", L"below");  // subkeys are not searched for values

  EXPECT_EQ(Values(L"S", rskSame, L"NWCAN"), (std::vector<std::wstring>{L"S\\|nwcan = 1.0"}));
  EXPECT_EQ(Values(L"S", rskWCardValueContent, L"nwcan"), (std::vector<std::wstring>{L"S\\|Path = C:\\nwcan\\bin"}));
  EXPECT_EQ(Values(L"S", rskSameSubReturn, L"nwcan"), std::vector<std::wstring>{}) << "never for values";
  const std::vector<std::wstring> all = Values(L"S", rskSubKeysOrValues, L"");
  // Exactly at kRegReadBufferBytes is still read; Big, one byte over, is left out. The rest keep
  // insertion order.
  ASSERT_EQ(all.size(), 5u) << "the value of 1025 bytes is left out";
  EXPECT_EQ(all[0], L"S\\|nwcan = 1.0");
  EXPECT_EQ(all[2].substr(0, 16), L"S\\|Exact = 01 01");
  EXPECT_EQ(all[3], L"S\\|Count = 1031");
  EXPECT_EQ(all[4], L"S\\| = d");
}

// The read of index 1 empties S, so only a1 is reported, and the search ends without an error.
TEST_F(RegSearchTest, ValuesThatVanishMidwayEndTheSearchCleanly) {
  registry_.AddText(L"S", L"a1", L"x");
  registry_.AddText(L"S", L"a2", L"y");
  registry_.AddText(L"S", L"a3", L"z");
  registry_.vanishingKey = L"S";
  EXPECT_EQ(Values(L"S", rskWCardPrefix, L"a"), (std::vector<std::wstring>{L"S\\|a1 = x"}));
}

// A locked key yields no finds in any kind: no descent into it, no subkeys returned from it, and
// no values read from it.
TEST_F(RegSearchTest, LockedKeysContributeNothing) {
  registry_.AddKey(L"S\\Locked\\Target");
  registry_.AddKey(L"S\\Open\\Target");
  registry_.AddKey(L"S\\Locked").locked = true;
  EXPECT_EQ(Keys(L"S", rskSubSame, L"Target"), (std::vector<std::wstring>{L"S\\Open\\|Target"}));
  EXPECT_EQ(Keys(L"S", rskSameSubReturn, L"Locked"), std::vector<std::wstring>{});
  registry_.AddText(L"S\\Locked", L"v", L"1");
  EXPECT_TRUE(Values(L"S\\Locked", rskSubKeysOrValues, L"").empty());
}

// With an empty subKey, the find path is empty and has no leading delimiter, as in "|Top".
TEST_F(RegSearchTest, EmptySubKeySearchesTheRootItself) {
  registry_.AddKey(L"Top");
  registry_.AddText(L"", L"v", L"1");
  EXPECT_EQ(Keys(L"", rskSame, L"top"), (std::vector<std::wstring>{L"|Top"}));
  EXPECT_EQ(Values(L"", rskSame, L"V"), (std::vector<std::wstring>{L"|v = 1"}));
}

// The flag is cleared before the search starts, so neither walk reports anything.
TEST_F(RegSearchTest, AStopEndsTheWalk) {
  for (int i = 0; i < 50; ++i) registry_.AddKey(L"S\\k" + std::to_wstring(i) + L"\\leaf");
  running_ = false;
  EXPECT_TRUE(Keys(L"S", rskSubWCard, L"k").empty());
  EXPECT_TRUE(Values(L"S", rskSubKeysOrValues, L"").empty());
}

// 600 levels exceeds the 512 the registry allows; the find still names the full path.
TEST_F(RegSearchTest, DeepAndWideSubtreesEnd) {
  // Deeper than the registry allows (512 levels): the walk keeps its path on the heap.
  std::wstring path = L"S";
  for (int i = 0; i < 600; ++i) path += L"\\d";
  registry_.AddKey(path + L"\\Bottom");
  EXPECT_EQ(Keys(L"S", rskSubSame, L"bottom"), (std::vector<std::wstring>{path + L"\\|Bottom"}));

  // 100,001 keys, no match: every key is opened once.
  for (int i = 0; i < 1000; ++i) {
    const std::wstring branch = L"W\\b" + std::to_wstring(i);
    for (int j = 0; j < 99; ++j) registry_.AddKey(branch + L"\\k" + std::to_wstring(j));
  }
  registry_.opens = 0;
  EXPECT_TRUE(Keys(L"W", rskSubSame, L"none").empty());
  EXPECT_EQ(registry_.opens, 100001);
  // No key is named k100, so nothing matches; k98 ends exactly one leaf in each branch, giving
  // 1000 finds.
  EXPECT_TRUE(Keys(L"W", rskSubWCardPostfix, L"k100").empty());
  EXPECT_EQ(Keys(L"W", rskSubWCardPostfix, L"k98").size(), 1000u);
}

// Checks that the found value's bytes become the text as raw UTF-16, and that a failed read clears
// the text.
TEST_F(RegSearchTest, ReadMatchingValueReadsRawUtf16) {
  registry_.AddText(L"U\\{App}", L"DisplayVersion", L"4.2.0.118");
  registry_.AddData(L"U\\{App}", L"Language", kRegDword, {0x07, 0x04, 0x00, 0x00});
  registry_.AddData(L"U\\{App}", L"Huge", kRegBinary, std::vector<uint8_t>(kRegReadBufferBytes + 1, 0x41));
  std::wstring text = L"old";
  // Both names match without regard to case, and the earlier text "old" is replaced.
  EXPECT_TRUE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"{app}", rskSame, L"displayversion",
                                rskSame, text));
  EXPECT_EQ(text, L"4.2.0.118");
  EXPECT_TRUE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"{APP}", rskSame, L"LANGUAGE", rskSame,
                                text));
  // The DWORD bytes 07 04 00 00 give one UTF-16 character, 0x0407.
  EXPECT_EQ(text, std::wstring(1, static_cast<wchar_t>(0x0407)));
  EXPECT_FALSE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"{App}", rskSame, L"Huge", rskSame,
                                 text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"{Other}", rskSame, L"DisplayVersion",
                                 rskSame, text));
  EXPECT_FALSE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"{App}", rskSame, L"Missing", rskSame,
                                 text));
}

TEST_F(RegSearchTest, ReadMatchingValueFoldsOnlyAsciiLetters) {
  // A plain ASCII name is asked for directly; any other name is looked for among the subkeys,
  // where only ASCII letters compare without case.
  registry_.AddText(L"U\\\u00C4rger", L"Stra\u00DFe", L"1");
  std::wstring text;
  // Ä is upper-case in both names and RGER folds as ASCII, so the key matches; STRAßE matches
  // Straße in the same way.
  EXPECT_TRUE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"\u00C4RGER", rskSame,
                                L"STRA\u00DFE", rskSame, text));
  EXPECT_EQ(text, L"1");
  // ä and Ä differ outside ASCII, so this lookup fails.
  EXPECT_FALSE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"\u00E4rger", rskSame, L"Stra\u00DFe",
                                 rskSame, text));
  // An empty product name finds no key.
  EXPECT_FALSE(ReadMatchingValue(registry_, RegRoot::CurrentUser, false, L"U", L"", rskSame, L"Stra\u00DFe", rskSame,
                                 text));
}

// Only a leading SOFTWARE segment, in any letter case, is rewritten to Software\WOW6432Node. Both
// views are searched only for HKEY_LOCAL_MACHINE paths whose first segment is exactly that word.
TEST(RegViews, Wow64PathAndBothViews) {
  EXPECT_EQ(Wow64ViewPath(L"SOFTWARE\\X\\"), L"Software\\WOW6432Node\\X\\");
  EXPECT_EQ(Wow64ViewPath(L"software\\"), L"Software\\WOW6432Node\\");
  EXPECT_EQ(Wow64ViewPath(L"SYSTEM\\X\\"), L"SYSTEM\\X\\");
  EXPECT_EQ(Wow64ViewPath(L"SoftwareX\\"), L"SoftwareX\\");
  EXPECT_TRUE(SearchesBothViews(RegRoot::LocalMachine, L"SOFTWARE\\Nalowerk"));
  EXPECT_TRUE(SearchesBothViews(RegRoot::LocalMachine, L"software"));
  EXPECT_FALSE(SearchesBothViews(RegRoot::LocalMachine, L"SoftwareX\\Y"));
  EXPECT_FALSE(SearchesBothViews(RegRoot::LocalMachine, L"SYSTEM\\CurrentControlSet"));
  EXPECT_FALSE(SearchesBothViews(RegRoot::CurrentUser, L"Software\\Nalowerk"));
}

}  // namespace
}  // namespace nalo
