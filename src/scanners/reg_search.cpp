/*
 * Implements the registry engine's matching and searching over IRegistrySource and IRegKey.
 * TRegNameMatcher turns a match kind and pattern into one name test. TRegistrySearchData groups
 * the search entries by root. SearchRegistryKeys walks subkeys with an explicit stack of KeyLevel,
 * while SearchRegistryValues reads the values of a single key. ReadMatchingValue resolves one key
 * and one value, opening plain names directly when it can. Both searches poll the context's
 * continue flag between steps, and the WOW64 helpers decide and rewrite the 32-bit view paths.
 */
#include "scanners/reg_search.h"

#include <utility>

#include "core/text.h"
#include "platform_logic/registry_data.h"
#include "results/summary.h"

namespace nalo {

namespace {

constexpr std::wstring_view kSoftware = L"Software";
// The trailing backslash keeps "SoftwareX\\..." from counting as below Software.
constexpr std::wstring_view kSoftwarePrefix = L"Software\\";
constexpr std::wstring_view kWow64Software = L"Software\\WOW6432Node\\";

// The flag only asks the search to stop and publishes no data, so a relaxed load is enough.
bool Continues(const TRegSearchContext& ctx) { return ctx.continueFlag.load(std::memory_order_relaxed); }

std::wstring ValueText(std::wstring_view name, std::wstring_view data) {
  std::wstring text(name);
  text.append(L" = ").append(data);
  return text;
}

// The key of a search entry; none once the search was stopped.
std::unique_ptr<IRegKey> OpenEntryKey(const TRegSearchContext& ctx, std::wstring_view subKey) {
  if (!Continues(ctx)) return nullptr;
  return ctx.source.OpenKey(ctx.root, std::wstring(subKey), ctx.view64);
}

// One open key of the key search and where its enumeration stands. The holding path of the
// level's subkeys is the search's path cut to pathLength.
struct KeyLevel {
  std::unique_ptr<IRegKey> key;
  // pathLength is where the shared path is cut back to before each of this level's subkeys, and
  // next is the index of its next subkey.
  size_t pathLength = 0;
  uint32_t next = 0;
};

}  // namespace

bool IsRegScanKind(int ordinal) { return ordinal >= 0 && ordinal < kRegScanKindCount; }

bool IsFirstMatchKind(TRegScanKind kind) {
  return kind == rskSame || kind == rskSameSubReturn || kind == rskSubSame || kind == rskSubSameSubReturn;
}

bool IsSubKeyReturningKind(TRegScanKind kind) { return kind == rskSameSubReturn || kind == rskSubSameSubReturn; }

bool IsDescendingKind(TRegScanKind kind) {
  return kind == rskSubSame || kind == rskSubWCardPrefix || kind == rskSubWCardPostfix || kind == rskSubWCard ||
         kind == rskSubSameSubReturn;
}

TRegNameMatcher::TRegNameMatcher(TRegScanKind kind, TRegNameOf what, std::wstring_view pattern)
    : kind_(kind), what_(what), pattern_(pattern), lowerPattern_(LowerCase(pattern)) {}

bool TRegNameMatcher::Matches(std::wstring_view name, std::wstring_view valueText) const {
  const bool isKey = what_ == TRegNameOf::Key;
  switch (kind_) {
    case rskSame:
    case rskSubSame:
      return SameTextAscii(name, pattern_);
    case rskSameSubReturn:
    case rskSubSameSubReturn:
      return isKey && SameTextAscii(name, pattern_);
    case rskWCardPrefix:
    case rskSubWCardPrefix:
      // Example: pattern "Ab" matches "abc" and "ABX", but not "xab".
      return !lowerPattern_.empty() && LowerCase(name).starts_with(lowerPattern_);
    case rskWCardPostfix:
    case rskSubWCardPostfix: {
      if (lowerPattern_.empty()) return false;
      const std::wstring lower = LowerCase(name);
      // The first occurrence must be the one at the end: "ab" does not match "abab".
      const size_t at = lower.find(lowerPattern_);
      return at != std::wstring::npos && at + lowerPattern_.size() == lower.size();
    }
    case rskWCard:
    case rskSubWCard:
      return !lowerPattern_.empty() && LowerCase(name).find(lowerPattern_) != std::wstring::npos;
    case rskWCardValueContent:
      return !isKey && !lowerPattern_.empty() && LowerCase(valueText).find(lowerPattern_) != std::wstring::npos;
    case rskSubKeysOrValues:
      // Any value name matches this kind, and no key name ever does.
      return !isKey;
  }
  // Reached only for an enum value outside the twelve listed.
  return false;
}

bool MatchName(TRegScanKind Kind, TRegNameOf what, std::wstring_view Name, std::wstring_view Pattern,
               std::wstring_view valueText) {
  // The pattern is lower-cased on every call; searches that test many names build one
  // TRegNameMatcher instead.
  return TRegNameMatcher(Kind, what, Pattern).Matches(Name, valueText);
}

// ---- TRegistrySearchData

bool TRegistrySearchData::Add(TRegScanType type, RegRoot root, std::wstring subKey, std::wstring keyOrValue,
                              int kind) {
  // The kind is checked before any group is created, so a rejected entry leaves no empty group
  // behind.
  if (!IsRegScanKind(kind)) return false;
  TRegistrySearchItems* group = nullptr;
  // Groups are found by a linear scan, so each root has exactly one group, kept in first-use
  // order.
  for (int i = 0; i < Count() && !group; ++i) {
    TRegistrySearchItems* g = GetGroup(i);
    if (g && g->RootKey() == root) group = g;
  }
  if (!group) {
    auto created = std::make_unique<TRegistrySearchItems>(root);
    group = created.get();
    if (!TListObject::Add(std::move(created))) return false;
  }
  auto item = std::make_unique<TRegistrySearchItem>();
  item->FeType = type;
  item->FeKind = static_cast<TRegScanKind>(kind);
  item->FsSubKey = std::move(subKey);
  item->FsKeyOrValue = std::move(keyOrValue);
  return group->Add(std::move(item));
}

int TRegistrySearchData::ItemCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    if (const TRegistrySearchItems* g = GetGroup(i)) count += g->Count();
  }
  return count;
}

// ---- Searches

std::wstring HoldingKeyPath(std::wstring_view subKey) {
  std::wstring path(subKey);
  // Example: "Software\\X" becomes "Software\\X\\", a path that already ends in a backslash is
  // kept, and "" stays empty.
  if (!path.empty() && path.back() != L'\\') path.push_back(L'\\');
  return path;
}

std::vector<TRegFind> SearchRegistryKeys(const TRegSearchContext& ctx, std::wstring_view subKey,
                                         TRegScanKind kindKey, std::wstring_view pattern) {
  std::vector<TRegFind> finds;
  std::unique_ptr<IRegKey> top = OpenEntryKey(ctx, subKey);
  if (!top) return finds;

  const TRegNameMatcher matcher(kindKey, TRegNameOf::Key, pattern);
  const bool firstMatch = IsFirstMatchKind(kindKey);
  const bool subKeyReturning = IsSubKeyReturningKind(kindKey);
  const bool descending = IsDescendingKind(kindKey);
  const std::wstring topPath = HoldingKeyPath(subKey);

  // One path for all levels: a level appends its name on entry and is cut back on leaving.
  std::wstring path = topPath;
  std::vector<KeyLevel> levels;
  levels.push_back(KeyLevel{std::move(top), path.size(), 0});
  std::wstring name;
  while (!levels.empty()) {
    if (!Continues(ctx)) break;
    KeyLevel& level = levels.back();
    // Deeper levels have appended their names to the shared path, so it is cut back to this level
    // before each subkey.
    path.resize(level.pathLength);
    // The index advances even when no name comes back, and that level is then popped.
    if (!level.key->SubKeyName(level.next++, name)) {
      levels.pop_back();
      continue;
    }
    if (matcher.Matches(name)) {
      const size_t before = finds.size();
      if (subKeyReturning) {
        if (std::unique_ptr<IRegKey> matched = level.key->OpenSubKey(name)) {
          // The holding path uses the pattern as written: pattern "Foo" matching "FOO" under "A\\"
          // reports the children held by "A\\Foo\\".
          const std::wstring holding = path + std::wstring(pattern) + L"\\";
          std::wstring child;
          for (uint32_t i = 0; Continues(ctx) && matched->SubKeyName(i, child); ++i) {
            finds.push_back(TRegFind{holding, child});
          }
        }
      } else {
        finds.push_back(TRegFind{path, name});
      }
      if (firstMatch) {
        // Leaving the loop with break ends every level at once, which ends the whole search.
        if (finds.size() > before) break;
        // Nothing under the match: this level ends, the one above goes on.
        levels.pop_back();
        continue;
      }
    }
    // Kinds that are not first-match still descend below a matching subkey, so a match at one
    // depth does not hide deeper ones.
    if (!descending) continue;
    std::unique_ptr<IRegKey> sub = level.key->OpenSubKey(name);
    if (!sub) continue;
    path.append(name).push_back(L'\\');
    levels.push_back(KeyLevel{std::move(sub), path.size(), 0});
  }
  return finds;
}

std::vector<TRegFind> SearchRegistryValues(const TRegSearchContext& ctx, std::wstring_view subKey,
                                           TRegScanKind kindValue, std::wstring_view pattern) {
  std::vector<TRegFind> finds;
  std::unique_ptr<IRegKey> key = OpenEntryKey(ctx, subKey);
  if (!key) return finds;
  const TRegNameMatcher matcher(kindValue, TRegNameOf::Value, pattern);
  const std::wstring path = HoldingKeyPath(subKey);
  std::wstring name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  for (uint32_t i = 0; Continues(ctx); ++i) {
    const TRegValueRead read = key->Value(i, name, type, data);
    if (read == TRegValueRead::kEnd) break;
    if (read == TRegValueRead::kUnreadable) continue;
    // The data text is built for every readable value, since both the content kind and the
    // reported "name = data" need it.
    const std::wstring text = RegistryDataToText(type, data.data(), data.size());
    if (matcher.Matches(name, text)) finds.push_back(TRegFind{path, ValueText(name, text)});
  }
  return finds;
}

TRegValueRead IRegKey::NamedValue(const std::wstring& name, uint32_t& type, std::vector<uint8_t>& data) {
  std::wstring found;
  for (uint32_t i = 0;; ++i) {
    const TRegValueRead read = Value(i, found, type, data);
    // The result for the first matching name is returned, kUnreadable included, so a later value
    // with the same name is never reached.
    if (read == TRegValueRead::kEnd || SameTextAscii(found, name)) return read;
  }
}

namespace {

// A name the registry finds by itself exactly as the rskSame search would: plain ASCII, no
// delimiter. Asking for it directly spares enumerating every subkey or value to find it.
bool NamedDirectly(TRegScanKind kind, std::wstring_view name) {
  if (kind != rskSame || name.empty()) return false;
  for (wchar_t c : name) {
    // Control characters, non-ASCII characters and backslashes go the matcher's way: the
    // registry's own lookup could treat them otherwise than the ASCII-only comparison does.
    if (c < 0x20 || c > 0x7E || c == L'\\') return false;
  }
  return true;
}

}  // namespace

bool ReadMatchingValue(IRegistrySource& source, RegRoot root, bool view64, const std::wstring& parentPath,
                       std::wstring_view keyName, TRegScanKind kindKey, std::wstring_view valueName,
                       TRegScanKind kindValue, std::wstring& text) {
  text.clear();
  std::unique_ptr<IRegKey> parent = source.OpenKey(root, parentPath, view64);
  if (!parent) return false;
  std::wstring name;
  std::unique_ptr<IRegKey> key;
  if (NamedDirectly(kindKey, keyName)) {
    key = parent->OpenSubKey(std::wstring(keyName));
  } else {
    const TRegNameMatcher keyMatcher(kindKey, TRegNameOf::Key, keyName);
    for (uint32_t i = 0; !key && parent->SubKeyName(i, name); ++i) {
      if (keyMatcher.Matches(name)) {
        key = parent->OpenSubKey(name);
        // Only the first matching subkey is used; when it cannot be opened the lookup fails
        // instead of trying the next one.
        if (!key) return false;
      }
    }
  }
  if (!key) return false;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (NamedDirectly(kindValue, valueName)) {
    if (key->NamedValue(std::wstring(valueName), type, data) != TRegValueRead::kValue) return false;
  } else {
    const TRegNameMatcher valueMatcher(kindValue, TRegNameOf::Value, valueName);
    // The data is turned into text only for the content kind; other kinds compare names alone.
    const bool byContent = kindValue == rskWCardValueContent;
    for (uint32_t i = 0;; ++i) {
      const TRegValueRead read = key->Value(i, name, type, data);
      if (read == TRegValueRead::kEnd) return false;
      if (read == TRegValueRead::kUnreadable) {
        // The first value of that name decides, also when its data cannot be read.
        if (valueMatcher.Matches(name)) return false;
        continue;
      }
      if (valueMatcher.Matches(name, byContent ? RegistryDataToText(type, data.data(), data.size()) : std::wstring()))
        break;
    }
  }
  // An odd last byte is dropped. Example: REG_DWORD 1031 is stored as bytes 07 04 00 00, which
  // gives the unit 0x0407 followed by a zero unit, so the text is one character.
  size_t units = data.size() / 2;
  for (size_t u = 0; u < units; ++u) {
    if (data[2 * u] == 0 && data[2 * u + 1] == 0) {
      units = u;
      break;
    }
  }
  text = Utf16LeBytesToWide(data.data(), units);
  return true;
}

std::wstring Wow64ViewPath(std::wstring_view path) {
  // Example: "SOFTWARE\\Classes\\" becomes "Software\\WOW6432Node\\Classes\\", with the replaced
  // prefix in kWow64Software's spelling.
  if (!StartsWithText(path, kSoftwarePrefix)) return std::wstring(path);
  std::wstring result(kWow64Software);
  result.append(path.substr(kSoftwarePrefix.size()));
  return result;
}

bool SearchesBothViews(RegRoot root, std::wstring_view subKey) {
  if (root != RegRoot::LocalMachine || !StartsWithText(subKey, kSoftware)) return false;
  // Only "Software" itself or "Software\\..." counts, so "SoftwareX" does not.
  return subKey.size() == kSoftware.size() || subKey[kSoftware.size()] == L'\\';
}

}  // namespace nalo
