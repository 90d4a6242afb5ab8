#pragma once
// Version values and their comparison: TVersion (definition data, found items) with its
// free routines and TVersionList, and TFileVersion (format, device, framework versions).
// Portable: no Windows header.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/block_list.h"

namespace nalo {

struct TVersion {
  int32_t nMain = 0;
  int32_t nSub = 0;
  int32_t nRevision = 0;
  int32_t nBuild = 0;
  bool operator==(const TVersion&) const = default;  // same as CompareVersions(...) == 0
};

inline constexpr TVersion EmptyVersion{-1, -1, -1, -1};

void InitVersion(TVersion& version, int32_t main, int32_t sub, int32_t revision, int32_t build);
// 1 when a is higher, -1 when lower, 0 when equal; components compare as signed numbers.
int CompareVersions(const TVersion& a, const TVersion& b);
bool IsValidVersion(const TVersion& v);    // no component is -1
bool IsInvalidVersion(const TVersion& v);
// Parses dotted text; every component starts at defaultValue. True when the result is valid.
bool StrToVersion(std::wstring_view text, TVersion& version, int32_t defaultValue);
// "%d.%d.%d.%0.3d" or "---"; in "Version %s" when includeVersionStr.
std::wstring VersionToString(const TVersion& v, bool includeVersionStr = false);
// The first count components joined by separator; "Version %s" / "Version ---" when includeVersionStr.
std::wstring VersionPartsToString(const TVersion& v, bool includeVersionStr, int count, wchar_t separator);

class TVersionItem {
 public:
  TVersionItem(const TVersion& version, bool isCurrent) : FvVersion(version), FfCurrent(isCurrent) {}
  const TVersion& Version() const { return FvVersion; }
  void SetVersion(const TVersion& v) { FvVersion = v; }
  bool IsCurrent() const { return FfCurrent; }
  void SetCurrent(bool value) { FfCurrent = value; }

 private:
  TVersion FvVersion;
  bool FfCurrent;
};

// The versions one definition entry names: one item per main version, holding the
// highest added for it; the highest item overall is the current one.
class TVersionList {
 public:
  explicit TVersionList(const void* parent = nullptr) : FParent(parent) {}
  TVersionList(const TVersionList&) = delete;
  TVersionList& operator=(const TVersionList&) = delete;

  int Count() const { return static_cast<int>(FList.Count()); }
  const void* Parent() const { return FParent; }

  // Keeps one item per main version holding the highest version added for it, and the
  // current flag on the highest item only. Returns the item that holds (or held) version.
  TVersionItem* Add(const TVersion& version, bool isCurrent);
  bool Exists(const TVersion& version) const;
  // No item holds a higher version. Clears the current flag of every item visited
  // before the answer is known.
  bool IsNewest(const TVersion& version);
  void Clear();
  TVersionItem* Find(const TVersion& version) const;
  TVersionItem* Find(std::wstring_view versionText) const;
  TVersionItem* Find(int32_t mainVersion) const;
  // The item of mainVersion, else the one with the smallest greater main version; nullptr when none.
  TVersionItem* FindNextOf(int32_t mainVersion) const;
  TVersionItem* GetItem(int index) const;  // nullptr outside 0..Count-1
  TVersion GetVersion(int index) const;    // EmptyVersion outside 0..Count-1

 private:
  // IsNewest for Add, which relies on the current flag being changed through the list only.
  bool IsNewestForAdd(const TVersion& version);

  const void* FParent;
  // A definition entry names one to three versions as a rule (Version and up to two
  // OtherVersions): those live in the list itself, more in small blocks. Items never move, so
  // the pointers handed out stay valid. The look-ups are const but hand out changeable items,
  // as they always have.
  mutable TBlockList<TVersionItem, 4, 3> FList;
  // A definition from outside may name any number of versions for one entry, so Add finds
  // the item of a main version and the highest item without walking the list: a few items
  // are compared one by one, beyond kIndexedFrom the items are found through this index (a
  // definition holds tens of thousands of lists, nearly all of one or two items).
  static constexpr int kIndexedFrom = 8;
  std::unique_ptr<std::unordered_map<int32_t, TVersionItem*>> FByMain;
  TVersionItem* FHighest = nullptr;
};

// A four-part version with its own validity flag; comparisons with an invalid side are false.
class TFileVersion {
 public:
  TFileVersion() { Clear(); }
  // Valid when all four numbers are 0 or more.
  TFileVersion(int32_t major, int32_t minor, int32_t revision, int32_t build);
  TFileVersion(double value) { FromDouble(value); }                 // NOLINT: implicit by design
  TFileVersion(std::wstring_view text) { FromString(text); }        // NOLINT: implicit by design
  TFileVersion(const wchar_t* text) { FromString(text ? text : L""); }  // NOLINT

  // Reads the fixed part of a file's version resource; only the first 260 characters of
  // the name are used. On any failure the value is 0.0.0.0 and not valid. Windows only
  // (file_version_win.cpp).
  static TFileVersion Create(const std::wstring& fileName);

  void Clear();  // all components -1, not valid
  // Parts after the fourth are ignored, missing parts are 0, a part that is not an integer is -1.
  void FromString(std::wstring_view text);
  // Shortest "." text of the number (locale independent), then FromString; NaN gives the empty text.
  void FromDouble(double value);
  // The first numbers components (at most 4) joined by "."; "" for numbers <= 0; "?" when not valid.
  std::wstring AsString(int numbers) const;
  std::wstring ToString(int numbers) const { return AsString(numbers); }

  // Valid and at least the given version, comparing only the components given.
  bool CheckVersion(int32_t major, int32_t minor) const;
  bool CheckVersion(int32_t major, int32_t minor, int32_t revision) const;
  bool CheckVersion(int32_t major, int32_t minor, int32_t revision, int32_t build) const;
  // value of 2, 3 or 4 integer parts: the CheckVersion of that many; any other text: defaultValue.
  bool CheckVersion(std::wstring_view value, bool defaultValue) const;

  friend bool operator==(const TFileVersion& a, const TFileVersion& b);
  friend bool operator!=(const TFileVersion& a, const TFileVersion& b);
  friend bool operator>(const TFileVersion& a, const TFileVersion& b);
  friend bool operator>=(const TFileVersion& a, const TFileVersion& b);
  friend bool operator<(const TFileVersion& a, const TFileVersion& b);
  friend bool operator<=(const TFileVersion& a, const TFileVersion& b);
  // Against a real number only major and minor take part.
  friend bool operator==(const TFileVersion& a, double b);
  friend bool operator!=(const TFileVersion& a, double b);
  friend bool operator>(const TFileVersion& a, double b);
  friend bool operator>=(const TFileVersion& a, double b);
  friend bool operator<(const TFileVersion& a, double b);
  friend bool operator<=(const TFileVersion& a, double b);

  bool m_isValid = false;
  int32_t m_major = -1;
  int32_t m_minor = -1;
  int32_t m_revision = -1;
  int32_t m_build = -1;
};

}  // namespace nalo
