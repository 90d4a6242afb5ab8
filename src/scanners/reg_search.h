#pragma once
// The registry searches of the registry engine: match kinds, search entries, and the key and
// value searches over an abstract registry source, so that the rules are the same for the
// Windows registry and for tests. Portable.
//
// The key search keeps its path in an explicit list of open keys instead of recursing, so a
// deep subtree costs heap, not stack.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/reg_root.h"
#include "scanners/list_object.h"

namespace nalo {

enum TRegScanType { rstKey, rstValue };

// The match kinds in their ordinal order (the definition's Kind attribute).
enum TRegScanKind {
  rskSame,
  rskWCardPrefix,
  rskWCardPostfix,
  rskWCard,
  rskSameSubReturn,
  rskSubSame,
  rskSubWCardPrefix,
  rskSubWCardPostfix,
  rskSubWCard,
  rskSubSameSubReturn,
  rskWCardValueContent,
  rskSubKeysOrValues,
};
inline constexpr int kRegScanKindCount = 12;

// Ordinal 0..11.
bool IsRegScanKind(int ordinal);
// A key search ends at the first matching key name.
bool IsFirstMatchKind(TRegScanKind kind);
// The names reported are those of the matching key's subkeys.
bool IsSubKeyReturningKind(TRegScanKind kind);
// A key search also searches below every subkey.
bool IsDescendingKind(TRegScanKind kind);

// What a name passed to MatchName belongs to.
enum class TRegNameOf { Key, Value };

// Whether Name matches Pattern under Kind. Equality ignores ASCII letter case; the prefix,
// postfix and contains tests compare both texts lower-cased. An empty pattern contains
// nothing, so the wildcard kinds never match it. For rskWCardValueContent the value's data
// as display text (RegistryDataToText) is searched for the pattern instead of the name.
bool MatchName(TRegScanKind Kind, TRegNameOf what, std::wstring_view Name, std::wstring_view Pattern,
               std::wstring_view valueText = {});

// MatchName with the pattern prepared once, for searches that test many names.
class TRegNameMatcher {
 public:
  TRegNameMatcher(TRegScanKind kind, TRegNameOf what, std::wstring_view pattern);
  bool Matches(std::wstring_view name, std::wstring_view valueText = {}) const;

 private:
  TRegScanKind kind_;
  TRegNameOf what_;
  std::wstring pattern_;
  std::wstring lowerPattern_;
};

// ---- Search entries

class TRegistrySearchItem : public TObject {
 public:
  TRegScanType FeType = rstKey;
  TRegScanKind FeKind = rskSame;
  std::wstring FsSubKey;      // key path below the root
  std::wstring FsKeyOrValue;  // the name pattern
};

// The entries of one root, in the order they were added.
class TRegistrySearchItems : public TObject, public TListObject {
 public:
  explicit TRegistrySearchItems(RegRoot root) : FRootKey(root) {}
  RegRoot RootKey() const { return FRootKey; }
  TRegistrySearchItem* GetSearchItem(int index) const { return GetItemAs<TRegistrySearchItem>(index); }

 private:
  RegRoot FRootKey;
};

// One group per root, in the order the roots first occur.
class TRegistrySearchData : public TListObject {
 public:
  // Appends an entry to the group of root (created when missing). False, and nothing added,
  // for a kind outside 0..11.
  [[nodiscard]] bool Add(TRegScanType type, RegRoot root, std::wstring subKey, std::wstring keyOrValue, int kind);
  TRegistrySearchItems* GetGroup(int index) const { return GetItemAs<TRegistrySearchItems>(index); }
  int ItemCount() const;
};

// ---- Registry source

// Result of reading one value by index.
enum class TRegValueRead { kValue, kUnreadable, kEnd };

// An open key. Indices count from 0 in registry order.
class IRegKey {
 public:
  virtual ~IRegKey() = default;
  // The index-th subkey's name; false when there is none (also when the key can no longer be
  // enumerated, so a vanished key ends the enumeration).
  virtual bool SubKeyName(uint32_t index, std::wstring& name) = 0;
  // The subkey opened with the key's own rights and view; null when it cannot be opened.
  virtual std::unique_ptr<IRegKey> OpenSubKey(const std::wstring& name) = 0;
  // The index-th value with at most kRegReadBufferBytes of data. kUnreadable for a value
  // whose data cannot be read (larger, vanished meanwhile); kEnd after the last value and
  // when the key can no longer be enumerated.
  virtual TRegValueRead Value(uint32_t index, std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) = 0;
  // The value named name (letter case ignored, as the registry compares names) with at most
  // kRegReadBufferBytes of data: kUnreadable when it cannot be read, kEnd when there is none.
  // By default the values are enumerated; a source that can ask for one by name does so.
  virtual TRegValueRead NamedValue(const std::wstring& name, uint32_t& type, std::vector<uint8_t>& data);
};

class IRegistrySource {
 public:
  virtual ~IRegistrySource() = default;
  // root\path with rights to query values and enumerate subkeys, in the 64-bit view when
  // view64 (on 64-bit Windows), else in the process's own view; null when it cannot be opened.
  // An empty path opens the root itself.
  virtual std::unique_ptr<IRegKey> OpenKey(RegRoot root, const std::wstring& path, bool view64) = 0;
};

// ---- Searches

// One find: the path of the key that holds it (below the root, ending with a delimiter, or
// empty for the root itself) and the key name or the "%s = %s" value text.
struct TRegFind {
  std::wstring keyPath;
  std::wstring text;
};

// What one search runs with. continueFlag is the engine's FContinue, tested before each entry.
struct TRegSearchContext {
  IRegistrySource& source;
  const std::atomic<bool>& continueFlag;
  RegRoot root = RegRoot::None;
  bool view64 = false;
};

// The key path of a search entry as the holding path of its finds: subKey with a trailing
// delimiter; empty for an empty subKey.
std::wstring HoldingKeyPath(std::wstring_view subKey);

// The key search of an rstKey entry below subKey with kindKey:
//  - each subkey of a level is compared in registry order; a match of a subkey-returning kind
//    finds the matching key's own subkeys, held by the level's key\pattern\ (as written),
//    any other match finds the name itself, held by the level's key;
//  - a first-match kind ends the whole search at its first match that finds something; a
//    match that finds nothing (a subkey-returning match on a key without subkeys) ends only
//    the search of that level, and the level above goes on with its next subkey;
//  - descending kinds search below every subkey whose match did not end the level, depth
//    first, before the next subkey; the descending wildcard kinds walk the whole subtree and
//    report every matching key under its own holding key;
//  - without a descending kind only the direct subkeys are compared.
// Keys that cannot be opened or enumerated contribute nothing.
std::vector<TRegFind> SearchRegistryKeys(const TRegSearchContext& ctx, std::wstring_view subKey,
                                         TRegScanKind kindKey, std::wstring_view pattern);

// The value search of an rstValue entry: the values of subKey itself (never of its subkeys)
// whose names match with kindValue, in registry order, each as "name = data text". A value
// whose data cannot be read (more than kRegReadBufferBytes, vanished) is left out.
std::vector<TRegFind> SearchRegistryValues(const TRegSearchContext& ctx, std::wstring_view subKey,
                                           TRegScanKind kindValue, std::wstring_view pattern);

// The first subkey of root\parentPath whose name matches keyName with kindKey, and in it the
// first value whose name matches valueName with kindValue: true and its data (at most
// kRegReadBufferBytes) read as UTF-16 text up to the first zero character, so texts come
// back as they are and numbers as their raw bytes. False when nothing matches or the data
// cannot be read; text is left empty then.
bool ReadMatchingValue(IRegistrySource& source, RegRoot root, bool view64, const std::wstring& parentPath,
                       std::wstring_view keyName, TRegScanKind kindKey, std::wstring_view valueName,
                       TRegScanKind kindValue, std::wstring& text);

// The path a find in the 32-bit view of HKEY_LOCAL_MACHINE really has on 64-bit Windows: a
// first "Software\" (any case) becomes "Software\WOW6432Node\"; other paths are unchanged.
std::wstring Wow64ViewPath(std::wstring_view path);
// A search entry of root and subKey is searched in the 64-bit view too (by a 32-bit process on
// 64-bit Windows): HKEY_LOCAL_MACHINE and a first path element "SOFTWARE" (any case).
bool SearchesBothViews(RegRoot root, std::wstring_view subKey);

}  // namespace nalo
