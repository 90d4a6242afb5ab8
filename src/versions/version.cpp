#include "versions/version.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/text.h"

namespace nalo {

namespace {

// Decimal with at least three digits, the sign before the zeros (like "%.3d").
std::wstring ThreeDigits(int32_t value) {
  const int64_t wide = value;
  std::wstring digits = std::to_wstring(wide < 0 ? -wide : wide);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
  return wide < 0 ? L"-" + digits : digits;
}

std::array<int32_t, 4> Components(const TFileVersion& v) {
  return {v.m_major, v.m_minor, v.m_revision, v.m_build};
}

// Three-way comparison of the first count components.
int CompareFirst(const std::array<int32_t, 4>& a, const std::array<int32_t, 4>& b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// Every comparison is false when either side is not valid, "<>" included.
template <typename Pred>
bool Holds(const TFileVersion& a, const TFileVersion& b, size_t count, Pred pred) {
  return a.m_isValid && b.m_isValid && pred(CompareFirst(Components(a), Components(b), count));
}

constexpr size_t kAll = 4;
constexpr size_t kRealParts = 2;  // a real number carries major and minor only

}  // namespace

// ---- TVersion ----

void InitVersion(TVersion& version, int32_t main, int32_t sub, int32_t revision, int32_t build) {
  version.nMain = main;
  version.nSub = sub;
  version.nRevision = revision;
  version.nBuild = build;
}

int CompareVersions(const TVersion& a, const TVersion& b) {
  const int32_t left[] = {a.nMain, a.nSub, a.nRevision, a.nBuild};
  const int32_t right[] = {b.nMain, b.nSub, b.nRevision, b.nBuild};
  for (int i = 0; i < 4; ++i) {
    if (left[i] != right[i]) return left[i] > right[i] ? 1 : -1;
  }
  return 0;
}

bool IsValidVersion(const TVersion& v) {
  return v.nMain != -1 && v.nSub != -1 && v.nRevision != -1 && v.nBuild != -1;
}

bool IsInvalidVersion(const TVersion& v) { return !IsValidVersion(v); }

bool StrToVersion(std::wstring_view text, TVersion& version, int32_t defaultValue) {
  InitVersion(version, defaultValue, defaultValue, defaultValue, defaultValue);
  if (text.empty()) return false;
  int32_t* const slots[] = {&version.nMain, &version.nSub, &version.nRevision, &version.nBuild};
  size_t slot = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == L'.') ++pos;
    size_t end = text.find(L'.', pos);
    if (end == std::wstring_view::npos) end = text.size();
    if (end > pos) {
      if (slot < 4) {
        // A token that is no integer (or overflows) keeps the default but still takes its slot.
        if (const auto number = TryStrToInt(text.substr(pos, end - pos))) *slots[slot] = *number;
      }
      ++slot;
    }
    pos = end;
  }
  return IsValidVersion(version);
}

std::wstring VersionToString(const TVersion& v, bool includeVersionStr) {
  std::wstring text = L"---";
  if (IsValidVersion(v)) {
    text = std::to_wstring(v.nMain) + L"." + std::to_wstring(v.nSub) + L"." + std::to_wstring(v.nRevision) +
           L"." + ThreeDigits(v.nBuild);
  }
  return includeVersionStr ? L"Version " + text : text;
}

std::wstring VersionPartsToString(const TVersion& v, bool includeVersionStr, int count, wchar_t separator) {
  const int32_t parts[] = {v.nMain, v.nSub, v.nRevision, v.nBuild};
  std::wstring text;
  for (int i = 0; i < count && i < 4; ++i) {
    if (i > 0) text.push_back(separator);
    text += std::to_wstring(parts[i]);
  }
  if (!includeVersionStr) return text;
  return text.empty() ? L"Version ---" : L"Version " + text;
}

// ---- TVersionList ----

TVersionItem* TVersionList::Add(const TVersion& version, bool isCurrent) {
  // An existing item only re-checks its flag when the caller's wish differs from it;
  // the flag itself always follows IsNewest, so the highest item stays the current one.
  const auto updateCurrent = [&](TVersionItem* item) {
    if (item->IsCurrent() != isCurrent) item->SetCurrent(IsNewestForAdd(item->Version()));
    return item;
  };
  // One item per main version, so the item of version's main is the only one that can hold it.
  if (TVersionItem* item = Find(version.nMain)) {
    if (CompareVersions(version, item->Version()) > 0) {
      item->SetVersion(version);
      if (CompareVersions(version, FHighest->Version()) > 0) FHighest = item;
    }
    return updateCurrent(item);
  }
  // IsNewest runs even when the caller asks for a current item: it clears the flags of the
  // lower items, and a lower version never becomes current beside a higher one.
  const bool newest = IsNewestForAdd(version);
  TVersionItem* item = &FList.Emplace(version, newest);
  if (FByMain) {
    FByMain->emplace(version.nMain, item);
  } else if (Count() >= kIndexedFrom) {
    FByMain = std::make_unique<std::unordered_map<int32_t, TVersionItem*>>();
    for (TVersionItem& each : FList) FByMain->emplace(each.Version().nMain, &each);
  }
  if (newest) FHighest = item;
  return item;
}

bool TVersionList::Exists(const TVersion& version) const { return Find(version) != nullptr; }

bool TVersionList::IsNewest(const TVersion& version) {
  for (TVersionItem& item : FList) {
    if (CompareVersions(version, item.Version()) < 0) return false;
    item.SetCurrent(false);
  }
  return true;
}

// Add keeps the current flag on the highest item alone, so for its own items clearing that one
// flag does what the walk of IsNewest does, without walking a list of any length.
bool TVersionList::IsNewestForAdd(const TVersion& version) {
  if (FHighest == nullptr) return true;
  if (CompareVersions(version, FHighest->Version()) < 0) return false;
  FHighest->SetCurrent(false);
  return true;
}

void TVersionList::Clear() {
  FByMain.reset();
  FHighest = nullptr;
  FList.Clear();
}

TVersionItem* TVersionList::Find(const TVersion& version) const {
  TVersionItem* item = Find(version.nMain);
  return item && CompareVersions(item->Version(), version) == 0 ? item : nullptr;
}

TVersionItem* TVersionList::Find(std::wstring_view versionText) const {
  TVersion version;
  if (!StrToVersion(versionText, version, -1)) return nullptr;
  return Find(version);
}

TVersionItem* TVersionList::Find(int32_t mainVersion) const {
  if (!FByMain) {
    for (TVersionItem& item : FList) {
      if (item.Version().nMain == mainVersion) return &item;
    }
    return nullptr;
  }
  const auto it = FByMain->find(mainVersion);
  return it == FByMain->end() ? nullptr : it->second;
}

TVersionItem* TVersionList::FindNextOf(int32_t mainVersion) const {
  if (TVersionItem* exact = Find(mainVersion)) return exact;
  TVersionItem* next = nullptr;
  for (TVersionItem& item : FList) {
    const int32_t main = item.Version().nMain;
    if (main > mainVersion && (next == nullptr || main < next->Version().nMain)) next = &item;
  }
  return next;
}

TVersionItem* TVersionList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &FList[static_cast<size_t>(index)];
}

TVersion TVersionList::GetVersion(int index) const {
  const TVersionItem* item = GetItem(index);
  return item ? item->Version() : EmptyVersion;
}

// ---- TFileVersion ----

TFileVersion::TFileVersion(int32_t major, int32_t minor, int32_t revision, int32_t build)
    : m_isValid(major >= 0 && minor >= 0 && revision >= 0 && build >= 0),
      m_major(major),
      m_minor(minor),
      m_revision(revision),
      m_build(build) {}

void TFileVersion::Clear() {
  m_isValid = false;
  m_major = m_minor = m_revision = m_build = -1;
}

void TFileVersion::FromString(std::wstring_view text) {
  Clear();
  int32_t* const slots[] = {&m_major, &m_minor, &m_revision, &m_build};
  // Only the first four parts matter; the rest of a long text is never split.
  size_t start = 0;
  bool more = true;
  for (int32_t* slot : slots) {
    if (!more) {
      *slot = 0;
      continue;
    }
    size_t end = text.find(L'.', start);
    if (end == std::wstring_view::npos) {
      end = text.size();
      more = false;
    }
    *slot = TryStrToInt(text.substr(start, end - start)).value_or(-1);
    start = end + 1;
  }
  m_isValid = m_major >= 0 && m_minor >= 0 && m_revision >= 0 && m_build >= 0;
}

void TFileVersion::FromDouble(double value) {
  if (std::isnan(value)) {
    FromString(L"");
    return;
  }
  // Fixed notation keeps 1e6 as "1000000" (a version, not an exponent); the longest
  // shortest-round-trip fixed text of a double is about 330 characters.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
  if (ec != std::errc()) {
    FromString(L"");
    return;
  }
  FromString(std::wstring(buffer, end));
}

std::wstring TFileVersion::AsString(int numbers) const {
  if (!m_isValid) return L"?";
  const auto parts = Components(*this);
  std::wstring text;
  for (int i = 0; i < numbers && i < 4; ++i) {
    if (i > 0) text.push_back(L'.');
    text += std::to_wstring(parts[static_cast<size_t>(i)]);
  }
  return text;
}

bool TFileVersion::CheckVersion(int32_t major, int32_t minor) const {
  return m_isValid && CompareFirst(Components(*this), {major, minor, 0, 0}, 2) >= 0;
}

bool TFileVersion::CheckVersion(int32_t major, int32_t minor, int32_t revision) const {
  return m_isValid && CompareFirst(Components(*this), {major, minor, revision, 0}, 3) >= 0;
}

bool TFileVersion::CheckVersion(int32_t major, int32_t minor, int32_t revision, int32_t build) const {
  return m_isValid && CompareFirst(Components(*this), {major, minor, revision, build}, 4) >= 0;
}

bool TFileVersion::CheckVersion(std::wstring_view value, bool defaultValue) const {
  const std::vector<std::wstring> parts = SplitText(value, L'.');
  if (parts.size() < 2 || parts.size() > 4) return defaultValue;
  std::array<int32_t, 4> wanted{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto number = TryStrToInt(parts[i]);
    if (!number) return defaultValue;
    wanted[i] = *number;
  }
  return m_isValid && CompareFirst(Components(*this), wanted, parts.size()) >= 0;
}

bool operator==(const TFileVersion& a, const TFileVersion& b) {
  return Holds(a, b, kAll, [](int c) { return c == 0; });
}
bool operator!=(const TFileVersion& a, const TFileVersion& b) {
  return Holds(a, b, kAll, [](int c) { return c != 0; });
}
bool operator>(const TFileVersion& a, const TFileVersion& b) {
  return Holds(a, b, kAll, [](int c) { return c > 0; });
}
bool operator>=(const TFileVersion& a, const TFileVersion& b) {
  return Holds(a, b, kAll, [](int c) { return c >= 0; });
}
bool operator<(const TFileVersion& a, const TFileVersion& b) {
  return Holds(a, b, kAll, [](int c) { return c < 0; });
}
bool operator<=(const TFileVersion& a, const TFileVersion& b) {
  return Holds(a, b, kAll, [](int c) { return c <= 0; });
}

bool operator==(const TFileVersion& a, double b) {
  return Holds(a, TFileVersion(b), kRealParts, [](int c) { return c == 0; });
}
bool operator!=(const TFileVersion& a, double b) {
  return Holds(a, TFileVersion(b), kRealParts, [](int c) { return c != 0; });
}
bool operator>(const TFileVersion& a, double b) {
  return Holds(a, TFileVersion(b), kRealParts, [](int c) { return c > 0; });
}
bool operator>=(const TFileVersion& a, double b) {
  return Holds(a, TFileVersion(b), kRealParts, [](int c) { return c >= 0; });
}
bool operator<(const TFileVersion& a, double b) {
  return Holds(a, TFileVersion(b), kRealParts, [](int c) { return c < 0; });
}
bool operator<=(const TFileVersion& a, double b) {
  return Holds(a, TFileVersion(b), kRealParts, [](int c) { return c <= 0; });
}

}  // namespace nalo
