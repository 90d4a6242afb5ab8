/*
 * Reads .NET installation facts from raw file bytes and keeps them in lists. ReadDotNetVersionText
 * takes the third line of a version text, and ReadRuntimeConfigVersion streams JSON through
 * RuntimeVersionFinder; both pass the result through ThreePartVersion. ReadSwidTag takes name and
 * version from an XML tag as they stand. The SDK and runtime location lists match entries by exact
 * version text: an SDK entry's path is replaced, while a runtime entry gathers distinct paths.
 * Installations get a type from their name and are ordered by TFileVersion.
 */
#include "frameworks/dotnet.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/text.h"
#include "versions/version.h"

namespace nalo {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Searching resumes after the inserted text, so a replacement that itself contains from is not
// matched again.
void ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::wstring::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The three-part text of a version read with FromString; none when it is not valid.
std::optional<std::wstring> ThreePartVersion(std::wstring_view text) {
  // An empty three-part text also gives none, not only an invalid parse.
  const TFileVersion version(text);
  if (!version.m_isValid) return std::nullopt;
  std::wstring three = version.AsString(3);
  if (three.empty()) return std::nullopt;
  return three;
}

// Finds runtimeOptions.framework.version without building the document, so that neither a
// large file nor a deep one costs more than its bytes and one small entry per open container.
class RuntimeVersionFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Set for each string value keyed version directly inside runtimeOptions.framework, so a later
  // duplicate overwrites an earlier one.
  std::optional<std::string> version;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  // Checked before Value clears key_, which still holds the name that preceded this value.
  bool string(string_t& value) override {
    if (OnPath() && key_ == "version") version = value;
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  // Returning false stops the parse, and sax_parse then returns false.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Level {
    bool isObject;
    bool onPath;  // root, root.runtimeOptions or root.runtimeOptions.framework, all objects
  };

  // The innermost open container is root.runtimeOptions.framework.
  bool OnPath() const { return levels_.size() == 3 && levels_.back().onPath; }
  // A container is on the path only if it is an object, its parent is an on-path object, and it
  // was opened under runtimeOptions at depth one or framework at depth two. For example,
  // {"runtimeOptions":{"framework":{"version":"8.0.1"}}} reaches three on-path levels. An array
  // anywhere breaks the chain.
  bool Open(bool isObject) {
    bool onPath = false;
    if (levels_.empty()) {
      onPath = isObject;
    } else if (levels_.back().onPath && levels_.back().isObject && isObject) {
      onPath = (levels_.size() == 1 && key_ == "runtimeOptions") || (levels_.size() == 2 && key_ == "framework");
    }
    levels_.push_back({isObject, onPath});
    key_.clear();
    return true;
  }
  // The empty check keeps unbalanced events from popping an empty stack.
  bool Close() {
    if (!levels_.empty()) levels_.pop_back();
    key_.clear();
    return true;
  }
  bool Value() {
    key_.clear();
    return true;
  }

  std::vector<Level> levels_;
  std::string key_;
};

}  // namespace

// Versions match by exact text with a linear search, so "8.0.100" and "8.0.0100" stay separate
// entries. A known version only gets its path replaced.
void TDotNetSdkLocations::AddOrSet(const std::wstring& Version, const std::wstring& Path) {
  for (auto& item : items_) {
    if (item->Version() == Version) {
      item->Path = Path;
      return;
    }
  }
  items_.push_back(std::make_unique<TDotNetSdkLocation>(Version, Path));
}

const TDotNetSdkLocation* TDotNetSdkLocations::TryGet(std::wstring_view Version) const {
  for (const auto& item : items_) {
    if (item->Version() == Version) return item.get();
  }
  return nullptr;
}

// Empty paths and exact duplicates are dropped, so FPath keeps first-seen order without repeats.
void TDotNetRuntimeLocation::AddPath(const std::wstring& Path) {
  if (Path.empty() || std::find(FPath.begin(), FPath.end(), Path) != FPath.end()) return;
  FPath.push_back(Path);
}

// A new version gets its entry even for an empty Path; its path list then stays empty.
void TDotNetRuntimeLocations::AddOrSet(const std::wstring& Version, const std::wstring& Path) {
  for (auto& item : items_) {
    if (item->Version() == Version) {
      item->AddPath(Path);
      return;
    }
  }
  items_.push_back(std::make_unique<TDotNetRuntimeLocation>(Version));
  items_.back()->AddPath(Path);
}

const TDotNetRuntimeLocation* TDotNetRuntimeLocations::TryGet(std::wstring_view Version) const {
  for (const auto& item : items_) {
    if (item->Version() == Version) return item.get();
  }
  return nullptr;
}

// SDK is checked first, so a name holding both words is dntSDK; both matches are case-sensitive.
// FValid records whether TFileVersion accepts the version text.
TDotNetInstallation::TDotNetInstallation(std::wstring NewName, std::wstring NewVersion, TDotNetPlatform NewPlatform)
    : FName(std::move(NewName)), FPlatform(NewPlatform) {
  FVersion = std::move(NewVersion);
  if (FName.find(L"SDK") != std::wstring::npos) {
    FType = dntSDK;
  } else if (FName.find(L"Runtime") != std::wstring::npos) {
    FType = dntRuntime;
  } else {
    FType = dntNone;
  }
  FValid = TFileVersion(FVersion).m_isValid;
}

// The order matters: ".NET Runtime - 8.0.1 (x64)" becomes "Microsoft .NET Runtime 8.0.1 (x64)",
// then "Microsoft .NET Runtime 8.0.1 - x64)", then "Microsoft .NET Runtime 8.0.1 - x64". Replacing
// " - " last would remove the dash just added.
std::wstring TDotNetInstallation::DisplayName() const {
  std::wstring name = FName;
  if (!name.empty() && name.front() == L'.') name = L"Microsoft " + name;
  ReplaceAll(name, L" - ", L" ");
  ReplaceAll(name, L" (", L" - ");
  ReplaceAll(name, L")", L"");
  return name;
}

// Stable, so installations with equal versions keep their input order. Each comparison parses both
// texts anew.
void SortByVersion(std::vector<std::unique_ptr<TDotNetInstallation>>& installations) {
  std::stable_sort(installations.begin(), installations.end(), [](const auto& a, const auto& b) {
    return TFileVersion(a->Version()) < TFileVersion(b->Version());
  });
}

// Returns the third line only. i == size acts as a last separator, so fewer than three parts gives
// none. CRLF yields an empty part: "a\r\nb\r\nc" splits into a, empty, b, and gives b.
std::optional<std::wstring> ReadDotNetVersionText(std::string_view bytes) {
  // Each of CR and LF separates on its own.
  int part = 0;
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
    if (part == 2) return ThreePartVersion(Utf8ToWide(bytes.substr(start, i - start)));
    ++part;
    start = i + 1;
  }
  return std::nullopt;
}

// Malformed JSON, a parser exception or a missing version all give none.
std::optional<std::wstring> ReadRuntimeConfigVersion(std::string_view bytes) {
  RuntimeVersionFinder finder;
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &finder);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!parsed || !finder.version) return std::nullopt;
  return ThreePartVersion(Utf8ToWide(*finder.version));
}

// SoftwareIdentity must be a top-level element whose name matches exactly, prefix included. name
// and version are written only when both attributes exist.
bool ReadSwidTag(std::string_view bytes, std::wstring& name, std::wstring& version) {
  pugi::xml_document document;
  // Without parse_doctype a DTD is skipped, never resolved.
  if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default)) return false;
  const pugi::xml_node identity = document.child("SoftwareIdentity");
  const pugi::xml_attribute nameAttribute = identity.attribute("name");
  const pugi::xml_attribute versionAttribute = identity.attribute("version");
  if (!nameAttribute || !versionAttribute) return false;
  name = Utf8ToWide(nameAttribute.value());
  version = Utf8ToWide(versionAttribute.value());
  return true;
}

// The first row at or below release wins, so 461900 gives 4.7.2. Below 378389 the name is keyName
// without its first character, e.g. "v4.0" gives "Microsoft .NET Framework 4.0".
std::wstring DotNetFrameworkName(int release, std::wstring_view keyName) {
  // Release numbers as the framework's maker publishes them, newest first.
  static const struct {
    int release;
    const wchar_t* name;
  } kReleases[] = {
      {528040, L"Microsoft .NET Framework 4.8 or later"}, {461808, L"Microsoft .NET Framework 4.7.2"},
      {461308, L"Microsoft .NET Framework 4.7.1"},        {460798, L"Microsoft .NET Framework 4.7"},
      {394802, L"Microsoft .NET Framework 4.6.2"},        {394254, L"Microsoft .NET Framework 4.6.1"},
      {393295, L"Microsoft .NET Framework 4.6"},          {379893, L"Microsoft .NET Framework 4.5.2"},
      {378675, L"Microsoft .NET Framework 4.5.1"},        {378389, L"Microsoft .NET Framework 4.5"},
  };
  for (const auto& row : kReleases) {
    if (release >= row.release) return row.name;
  }
  return L"Microsoft .NET Framework " + std::wstring(keyName.empty() ? keyName : keyName.substr(1));
}

std::wstring FirstThreePartVersion(std::wstring_view text) {
  for (size_t start = 0; start < text.size(); ++start) {
    size_t i = start;
    bool matched = true;
    for (int group = 0; group < 3 && matched; ++group) {
      const size_t digits = i;
      while (i < text.size() && IsDigit(text[i])) ++i;
      // An empty digit run fails this start. A dot is needed only between groups, so the third
      // group may end at any non-digit.
      if (i == digits) matched = false;
      if (matched && group < 2) {
        if (i < text.size() && text[i] == L'.') {
          ++i;
        } else {
          matched = false;
        }
      }
    }
    if (matched) return std::wstring(text.substr(start, i - start));
  }
  return {};
}

}  // namespace nalo
