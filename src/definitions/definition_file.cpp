#include "definitions/definition_file.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "core/display_text.h"
#include "core/file_bytes.h"
#include "core/file_path.h"
#include "core/file_replace.h"
#include "core/text.h"

namespace nalo {

namespace fs = std::filesystem;

namespace {

// Same options as LoadXmlBytes (DTDs skipped, nothing external resolved); the parse
// result is needed here for the user's message, so the loader calls pugixml itself.
// parse_embed_pcdata: the text that comes first in an element is kept as its value instead
// of in a node of its own, which spares a node per entry of a large file; EntryText reads
// both forms, so the texts are the same.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype | pugi::parse_embed_pcdata;
constexpr char kRootName[] = "NaloZerArez";

const wchar_t kNotFound[] =
    L"Local version of the file '%s' not found!\r\n\r\nPlease perform 'Check for Update' to use this program without "
    L"problems.";
const wchar_t kNotSupported[] =
    L"Local version of file '%s' is not supported!\r\n\r\nPlease download the latest version of the program\r\n"
    L"'Nalowerk Information' to use this local file.\r\n\r\n%s";
const wchar_t kCorrupted[] =
    L"Local version of the file '%s' is corrupted!\r\n\r\nPlease perform 'Check for Update' to use this program "
    L"without problems.\r\n\r\n%s";

// Replaces each "%s" in turn (the texts above carry no other format).
std::wstring FormatText(std::wstring_view format, std::initializer_list<std::wstring_view> args) {
  std::wstring out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's' && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::wstring ExceptionDetail(std::wstring_view text, int helpContext) {
  return L"Message: " + std::wstring(text) + L"\r\nHelpContext: " + std::to_wstring(helpContext);
}

bool IsDirectory(const std::wstring& name) {
  std::error_code ec;
  return !name.empty() && fs::is_directory(FsPath(name), ec);
}

bool PathExists(const std::wstring& name) {
  std::error_code ec;
  return !name.empty() && fs::exists(FsPath(name), ec);
}

// ---- attribute values, straight from the DOM's UTF-8

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole decimal integer (optional sign), blanks around allowed. The usual form, up to nine
// plain digits, is read here directly (TryStrToInt gives the same for it).
std::optional<int32_t> ParseInt(std::string_view text) {
  if (!text.empty() && text.size() <= 9) {
    int32_t value = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i == text.size()) return value;
  }
  return TryStrToInt(TrimBytes(text));
}

// A real number with "." as decimal separator, never the process locale. Blanks around
// and a leading "+" are allowed; infinities and NaN are not numbers here.
std::optional<double> ParseRealNumber(std::string_view text) {
  text = TrimBytes(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Utf8ToWide with a shortcut for plain ASCII, by far the most common text here.
std::wstring ToWide(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return std::wstring(utf8.begin(), utf8.end());
  }
  return Utf8ToWide(utf8);
}

bool AttrText(pugi::xml_node node, const char* name, std::wstring& value) {
  const pugi::xml_attribute attr = node.attribute(name);
  if (!attr) return false;
  value = ToWide(attr.value());
  return true;
}

// The text as wide characters in a buffer that is reused, for values that are parsed or copied on.
const std::wstring& WideOf(std::string_view utf8, std::wstring& buffer) {
  // Widened in place while checking for plain ASCII, the usual case; anything else is
  // converted as a whole.
  buffer.resize(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      buffer = Utf8ToWide(utf8);
      break;
    }
    buffer[i] = static_cast<wchar_t>(c);
  }
  return buffer;
}

// StrToVersion with default -1. The usual form, four plain numbers, is read here directly
// (StrToVersion gives the same for it); anything else goes through StrToVersion.
bool ParseVersion(std::string_view text, TVersion& version) {
  int32_t parts[4] = {0, 0, 0, 0};
  size_t pos = 0;
  bool plain = true;
  for (int part = 0; part < 4 && plain; ++part) {
    const size_t start = pos;
    while (pos < text.size() && pos - start < 9 && text[pos] >= '0' && text[pos] <= '9') {
      parts[part] = parts[part] * 10 + (text[pos] - '0');
      ++pos;
    }
    plain = pos > start && (part == 3 ? pos == text.size() : pos < text.size() && text[pos++] == '.');
  }
  if (plain) {
    version = TVersion{parts[0], parts[1], parts[2], parts[3]};
    return true;
  }
  thread_local std::wstring buffer;
  return StrToVersion(WideOf(text, buffer), version, -1);
}

bool AttrVersion(pugi::xml_node node, const char* name, TVersion& version) {
  const pugi::xml_attribute attr = node.attribute(name);
  return attr && ParseVersion(attr.value(), version);
}

// Visits every node below start in document order, without recursion (the nesting depth
// of the input is not bounded); fn returns false to stop.
template <typename Fn>
void WalkTree(pugi::xml_node start, Fn&& fn) {
  pugi::xml_node node = start.first_child();
  while (node) {
    if (!fn(node)) return;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != start && !node.next_sibling()) node = node.parent();
    if (node == start) return;
    node = node.next_sibling();
  }
}

// ---- repeated attributes (pugixml keeps them; the file is corrupted then)

// The attribute names of one element; the buffer is reused from element to element.
class TAttributeNames {
 public:
  void Reset() {
    names_.clear();
    if (!many_.empty()) many_.clear();
  }
  // False when the element has this name already; otherwise remembers it. A few names are
  // compared one by one (no allocation); an element from outside may carry any number, so
  // beyond that the names go into a hash set.
  bool Add(const char* name) {
    if (names_.size() < kScanned) {
      for (const char* before : names_) {
        if (before[0] == name[0] && std::strcmp(before, name) == 0) return false;
      }
      names_.push_back(name);
      return true;
    }
    if (many_.empty()) many_.insert(names_.begin(), names_.end());
    return many_.insert(name).second;
  }
  // The node's own attributes repeat a name.
  bool Repeats(pugi::xml_node node) {
    Reset();
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
      if (!Add(a.name())) return true;
    }
    return false;
  }
  // A node below start repeats a name.
  bool RepeatsBelow(pugi::xml_node start) {
    bool repeated = false;
    WalkTree(start, [this, &repeated](pugi::xml_node node) {
      repeated = Repeats(node);
      return !repeated;
    });
    return repeated;
  }
  // Below an entry; a plain entry (its text as its value, no child or one text) is answered
  // without a walk.
  bool RepeatsBelowEntry(pugi::xml_node entry) {
    const pugi::xml_node child = entry.first_child();
    if (!child || (!child.next_sibling() && child.type() == pugi::node_pcdata)) return false;
    return RepeatsBelow(entry);
  }

 private:
  static constexpr size_t kScanned = 16;
  std::vector<const char*> names_;
  std::unordered_set<std::string_view> many_;
};

// The entry's text content (all text below it, in order), trimmed, as UTF-8: a view of the
// entry's own value as a rule, else of scratch. An element's value is the text before its
// first child (parse_embed_pcdata).
std::string_view EntryTextUtf8(pugi::xml_node node, std::string& scratch) {
  if (!node.first_child()) return TrimBytes(node.value());  // the usual entry
  scratch = node.value();
  WalkTree(node, [&scratch](pugi::xml_node n) {
    const pugi::xml_node_type type = n.type();
    if (type == pugi::node_pcdata || type == pugi::node_cdata || type == pugi::node_element) scratch += n.value();
    return true;
  });
  return TrimBytes(scratch);
}

// The same as wide text, in buffer.
const std::wstring& EntryText(pugi::xml_node node, std::wstring& buffer) {
  std::string scratch;
  return WideOf(EntryTextUtf8(node, scratch), buffer);
}

// The values of the attributes named in keys (none where missing) from one pass over the
// element's attributes; false when the element repeats an attribute name (of these or others).
template <size_t N>
bool ReadAttributes(pugi::xml_node node, const char* const (&keys)[N], const char* (&values)[N],
                    TAttributeNames& names) {
  std::fill(std::begin(values), std::end(values), nullptr);
  names.Reset();
  for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
    const char* key = attr.name();
    size_t k = 0;
    while (k < N && !(keys[k][0] == key[0] && std::strcmp(keys[k], key) == 0)) ++k;
    if (k == N) {
      // Not one of ours: only other such names can repeat it.
      if (!names.Add(key)) return false;
    } else {
      if (values[k]) return false;
      values[k] = attr.value();
    }
  }
  return true;
}

// Comma-separated items, blanks around each trimmed.
template <typename Fn>
void ForEachListItem(const char* list, Fn&& fn) {
  std::string_view rest(list);
  while (true) {
    const size_t comma = rest.find(',');
    fn(TrimBytes(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
}

// ---- sections

// kRepeatedAttribute: found while reading; the load then ends as kCorrupted.
enum class Outcome { kLoaded, kCorrupted, kNotSupported, kTooOld, kRepeatedAttribute };

// The readers check every entry of their section for repeated attributes (before anything
// else, also entries they skip) and answer false at the first.
bool ReadPlatforms(pugi::xml_node section, TDefinitionData& data, TAttributeNames& names) {
  enum { kId, kName };
  static constexpr const char* kKeys[] = {"Id", "Name"};
  const char* values[std::size(kKeys)];
  for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
    if (!ReadAttributes(node, kKeys, values, names) || names.RepeatsBelowEntry(node)) return false;
    const std::optional<int32_t> id = values[kId] ? ParseInt(values[kId]) : std::nullopt;
    if (!id || !values[kName]) continue;
    data.Platforms().Add(*id, ToWide(values[kName]));
  }
  return true;
}

bool ReadFiles(pugi::xml_node section, TDefinitionData& data, TAttributeNames& names) {
  std::string scratch;
  size_t count = 0;
  for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) ++count;
  data.Files().Reserve(count);
  // The hot loop of a large definition: one pass over the attributes, the texts converted
  // straight into the entries' pool.
  enum { kId, kName, kVersion, kOthers, kPlatform, kCompany };
  static constexpr const char* kKeys[] = {"Id", "Name", "Version", "OtherVersions", "Platform", "Company"};
  const char* values[std::size(kKeys)];
  for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
    if (!ReadAttributes(node, kKeys, values, names) || names.RepeatsBelowEntry(node)) return false;
    const std::optional<int32_t> id = values[kId] ? ParseInt(values[kId]) : std::nullopt;
    const char* name = values[kName];
    if (!id || !name || !*name) continue;
    TFile* file = data.Files().AddUtf8(*id, name);
    if (!file) continue;
    TVersion version;
    if (values[kVersion] && ParseVersion(values[kVersion], version)) file->AddVersion(version, true);
    if (values[kOthers]) {
      ForEachListItem(values[kOthers], [file](std::string_view item) {
        TVersion other;
        if (ParseVersion(item, other)) file->AddVersion(other, false);
      });
    }
    if (const std::optional<int32_t> platform = values[kPlatform] ? ParseInt(values[kPlatform]) : std::nullopt;
        platform && *platform >= 0 && *platform <= 6) {
      file->SetPlatform_(*platform);
    }
    if (values[kCompany]) file->SetCompanyUtf8(values[kCompany]);
    file->SetDisplayNameUtf8(EntryTextUtf8(node, scratch));
  }
  return true;
}

bool ReadDrivers(pugi::xml_node section, TDefinitionData& data, TAttributeNames& names) {
  std::wstring buffer;
  enum { kFile, kInfFile, kVersion };
  static constexpr const char* kKeys[] = {"File", "InfFile", "Version"};
  const char* values[std::size(kKeys)];
  for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
    if (!ReadAttributes(node, kKeys, values, names) || names.RepeatsBelowEntry(node)) return false;
    const std::optional<int32_t> fileId = values[kFile] ? ParseInt(values[kFile]) : std::nullopt;
    if (!fileId) continue;
    TDriver* driver = data.Drivers().Add(*fileId);
    if (!driver) continue;
    TVersion version;
    if (values[kVersion] && ParseVersion(values[kVersion], version)) driver->SetVersion(version);
    if (const std::optional<int32_t> inf = values[kInfFile] ? ParseInt(values[kInfFile]) : std::nullopt) {
      driver->SetInfFileId(*inf);
    }
    driver->SetName(EntryText(node, buffer));
  }
  return true;
}

// A GUID that is not one fails the whole load: kCorrupted with the detail.
Outcome ReadProducts(pugi::xml_node section, TDefinitionData& data, TAttributeNames& names, std::wstring& detail) {
  std::wstring buffer;
  enum { kProgram, kVersion, kGuid, kFiles, kRegKey, kRegValue, kUpgradeCode };
  static constexpr const char* kKeys[] = {"Program", "Version", "GUID", "Files", "RegKey", "RegValue", "UpgrdCode"};
  const char* values[std::size(kKeys)];
  for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
    if (!ReadAttributes(node, kKeys, values, names) || names.RepeatsBelowEntry(node)) {
      return Outcome::kRepeatedAttribute;
    }
    const std::optional<int32_t> programId = values[kProgram] ? ParseInt(values[kProgram]) : std::nullopt;
    if (!programId) continue;
    TProduct* product = data.Products().Add(*programId);
    if (!product) continue;
    TVersion version;
    if (values[kVersion] && ParseVersion(values[kVersion], version)) product->SetVersion(version);
    if (values[kGuid] && *values[kGuid]) {
      TGUID guid;
      std::wstring error;
      if (!TryStringToGUID(WideOf(values[kGuid], buffer), guid, error)) {
        detail = ExceptionDetail(error, 0);
        return Outcome::kCorrupted;
      }
      product->SetGUID(guid);
    }
    if (values[kFiles]) {
      ForEachListItem(values[kFiles], [product](std::string_view item) {
        if (const std::optional<int32_t> id = ParseInt(item)) (void)product->AddFileId(*id);
      });
    }
    if (values[kRegKey]) product->SetRegKey(ToWide(values[kRegKey]));
    if (values[kRegValue]) product->SetRegKeyValue(ToWide(values[kRegValue]));
    if (values[kUpgradeCode]) product->SetUpgradeCode(ToWide(values[kUpgradeCode]));
    product->SetName(EntryText(node, buffer));
  }
  return Outcome::kLoaded;
}

bool ReadRegistry(pugi::xml_node section, TDefinitionData& data, TAttributeNames& names) {
  std::wstring buffer;
  enum { kRoot, kSubKey, kKind };
  static constexpr const char* kKeys[] = {"Root", "SubKey", "Kind"};
  const char* values[std::size(kKeys)];
  for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
    if (!ReadAttributes(node, kKeys, values, names) || names.RepeatsBelowEntry(node)) return false;
    if (node.type() != pugi::node_element) continue;
    TRegValueType type = rvtNone;
    if (SameTextAscii(node.name(), "Key")) type = rvtKey;
    else if (SameTextAscii(node.name(), "Value")) type = rvtValue;
    else continue;
    RegRoot root = RegRoot::None;
    if (!values[kRoot] || !ParseRegRoot(WideOf(values[kRoot], buffer), root)) continue;
    TRegValue* entry = data.RegValues().Add(type);
    entry->Root = root;
    if (values[kSubKey]) entry->SubKey = ToWide(values[kSubKey]);
    entry->Kind = (values[kKind] ? ParseInt(values[kKind]) : std::nullopt).value_or(0);
    entry->KeyOrValue = EntryText(node, buffer);
  }
  return true;
}

// Well-formed XML with one document element; else false and the parser's text.
bool ParseDocument(const void* bytes, size_t size, pugi::xml_document& doc, std::wstring& error) {
  if (!bytes && size != 0) {
    error = L"No data";
    return false;
  }
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes, size, kParseOptions, pugi::encoding_auto);
  if (!parsed) {
    error = Utf8ToWide(parsed.description()) + L" at offset " + std::to_wstring(parsed.offset);
    return false;
  }
  // pugixml is lenient where XML is not: several top-level elements, repeated attributes (the
  // latter are the callers' to check, see TAttributeNames).
  int elements = 0;
  for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
    elements += node.type() == pugi::node_element;
  }
  if (elements != 1) {
    error = L"Only one top level element is allowed in an XML document";
    return false;
  }
  return true;
}

// Everything the section readers do not check for repeated attributes: the nodes beside the
// document element and their contents, the document element's own attributes, the read
// sections' own attributes and every other child of the document element with its contents.
bool RepeatsOutsideEntries(const pugi::xml_document& doc, pugi::xml_node root, const pugi::xml_node (&sections)[5],
                           TAttributeNames& names) {
  for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling()) {
    if (top != root && (names.Repeats(top) || names.RepeatsBelow(top))) return true;
  }
  if (names.Repeats(root)) return true;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
    if (names.Repeats(child)) return true;
    const bool read = std::find(std::begin(sections), std::end(sections), child) != std::end(sections);
    if (!read && names.RepeatsBelow(child)) return true;
  }
  return false;
}

Outcome ReadDocument(const void* bytes, size_t size, TDefinitionData& data, std::wstring& detail,
                     const FileDateServices& fileDates) {
  pugi::xml_document doc;
  std::wstring error;
  if (!ParseDocument(bytes, size, doc, error)) {
    detail = ExceptionDetail(error, 0);
    return Outcome::kCorrupted;
  }
  // A repeated attribute anywhere makes the file corrupted, before any other finding about
  // its contents. The sections' entries are checked as they are read and the rest of the
  // document afterwards (one pass over a large file instead of two); a finding made before
  // everything was checked gives way to a repetition anywhere, and the data are then left as
  // if nothing had been read.
  TAttributeNames names;
  const std::wstring previousDate = data.FileDate;
  const auto repeated = [&] {
    data.Clear();
    data.FileDate = previousDate;
    detail = ExceptionDetail(L"Duplicate attribute", 0);
    return Outcome::kCorrupted;
  };
  const auto finding = [&](Outcome outcome) { return names.RepeatsBelow(doc) ? repeated() : outcome; };

  const pugi::xml_node root = doc.document_element();
  if (!root || std::strcmp(root.name(), kRootName) != 0) {
    detail = L"Message: Wrong or invalid file";
    return finding(Outcome::kCorrupted);
  }
  const pugi::xml_attribute formatAttr = root.attribute("FormatVersion");
  if (!formatAttr) {
    detail = L"Message: Format version not defined in file";
    return finding(Outcome::kCorrupted);
  }
  const std::optional<double> format = ParseRealNumber(formatAttr.value());
  if (!format) {
    detail = L"Message: Invalid format version '" + QuotedText(Utf8ToWide(formatAttr.value())) + L"'";
    return finding(Outcome::kCorrupted);
  }
  if (*format > 1.0) {
    detail = L"Message: Format version '" + QuotedText(Utf8ToWide(formatAttr.value())) + L"'";
    return finding(Outcome::kNotSupported);
  }
  if (*format < 1.0) return finding(Outcome::kTooOld);

  TVersion fileVersion;
  if (AttrVersion(root, "FileVersion", fileVersion)) data.FileVersion = fileVersion;
  std::wstring dateText;
  data.FileDate = AttrText(root, "FileDate", dateText) ? FileDateToDisplayText(dateText, fileDates) : std::wstring();

  const pugi::xml_node sections[5] = {root.child("Platforms"), root.child("Files"), root.child("Drivers"),
                                      root.child("Products"), root.child("Registry")};
  if (!ReadPlatforms(sections[0], data, names) || !ReadFiles(sections[1], data, names) ||
      !ReadDrivers(sections[2], data, names)) {
    return repeated();
  }
  switch (ReadProducts(sections[3], data, names, detail)) {
    case Outcome::kLoaded: break;
    case Outcome::kRepeatedAttribute: return repeated();
    default: return finding(Outcome::kCorrupted);
  }
  if (!ReadRegistry(sections[4], data, names) || RepeatsOutsideEntries(doc, root, sections, names)) return repeated();
  return Outcome::kLoaded;
}

bool FinishLoad(Outcome outcome, const std::wstring& fileName, const std::wstring& detail, TDefinitionData& data,
                std::wstring& message) {
  const std::wstring shortName = ExtractFileNamePart(fileName);
  switch (outcome) {
    case Outcome::kLoaded:
      data.Loaded = true;
      data.FileName = fileName;
      return true;
    case Outcome::kNotSupported: message = FormatText(kNotSupported, {shortName, detail}); return false;
    case Outcome::kTooOld: return false;
    case Outcome::kCorrupted:
    case Outcome::kRepeatedAttribute: break;
  }
  message = FormatText(kCorrupted, {shortName, detail});
  return false;
}

}  // namespace

bool LoadDefinitionBytes(const void* bytes, size_t size, const std::wstring& fileName, TDefinitionData& data,
                         std::wstring& message, const FileDateServices& fileDates) {
  message.clear();
  data.Clear();
  std::wstring detail;
  Outcome outcome = Outcome::kCorrupted;
  try {
    outcome = ReadDocument(bytes, size, data, detail, fileDates);
  } catch (const std::exception& e) {
    outcome = Outcome::kCorrupted;
    detail = ExceptionDetail(Utf8ToWide(e.what()), 0);
  }
  return FinishLoad(outcome, fileName, detail, data, message);
}

bool LoadDefinitionFile(const std::wstring& fileName, TDefinitionData& data, std::wstring& message,
                        const FileDateServices& fileDates) {
  message.clear();
  std::string bytes;
  try {
    if (const TFileRead read = ReadWholeFile(fileName, kMaxDefinitionFileBytes, bytes); !read) {
      if (read.failure == TReadFailure::kNotFound) {
        message = FormatText(kNotFound, {ExtractFileNamePart(fileName)});
        return false;
      }
      data.Clear();
      message = FormatText(kCorrupted, {ExtractFileNamePart(fileName),
                                        ExceptionDetail(L"Cannot open file \"" + fileName + L"\": " +
                                                            ReadFailureText(read, kMaxDefinitionFileBytes),
                                                        0)});
      return false;
    }
  } catch (const std::exception& e) {
    data.Clear();
    message = FormatText(kCorrupted, {ExtractFileNamePart(fileName), ExceptionDetail(Utf8ToWide(e.what()), 0)});
    return false;
  }
  return LoadDefinitionBytes(bytes.data(), bytes.size(), fileName, data, message, fileDates);
}

bool ReadDefinitionFileVersion(const std::wstring& fileName, TVersion& version) {
  version = TVersion{0, 0, 0, 0};
  try {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes, kMaxDefinitionFileBytes)) return false;
    pugi::xml_document doc;
    std::wstring error;
    TAttributeNames names;
    if (!ParseDocument(bytes.data(), bytes.size(), doc, error) || names.RepeatsBelow(doc)) return false;
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), kRootName) != 0) return false;
    const std::optional<double> format = ParseRealNumber(root.attribute("FormatVersion").value());
    if (!format || *format != 1.0) return false;
    TVersion parsed;
    if (!AttrVersion(root, "FileVersion", parsed)) return false;
    version = parsed;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int CompareDefinitionFiles(const std::wstring& fileA, const std::wstring& fileB, int defaultValue) {
  TVersion a, b;
  if (!ReadDefinitionFileVersion(fileA, a) || !ReadDefinitionFileVersion(fileB, b)) return defaultValue;
  return CompareVersions(a, b);
}

// ---- files and backups

bool DefinitionFileExists(const std::wstring& fileName) {
  std::error_code ec;
  if (fileName.empty()) return false;
  const fs::file_status status = fs::status(FsPath(fileName), ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool CopyFileReplacing(const std::wstring& source, const std::wstring& target) {
  if (source.empty() || target.empty()) return false;
  try {
    std::string bytes;
    if (!ReadFileBytes(source, bytes)) return false;
    return static_cast<bool>(WriteFileReplacing(target, std::span<const std::string>(&bytes, 1), L".~tmp~"));
  } catch (const std::exception&) {
    return false;
  }
}

std::wstring BackupFileName(const std::wstring& fileName, int slot) {
  return fileName + L".~" + std::to_wstring(slot) + L"~";
}

std::wstring FindOldestBackup(const std::wstring& fileName, int slots) {
  const fs::file_time_type now = fs::file_time_type::clock::now();
  int oldest = 0;
  fs::file_time_type oldestTime{};
  for (int slot = 1; slot <= slots; ++slot) {
    const fs::path path = FsPath(BackupFileName(fileName, slot));
    std::error_code ec;
    if (!fs::exists(path, ec) || ec) return BackupFileName(fileName, slot);
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) return BackupFileName(fileName, slot);
    if (time < now && (oldest == 0 || time < oldestTime)) {
      oldest = slot;
      oldestTime = time;
    }
  }
  return oldest == 0 ? std::wstring() : BackupFileName(fileName, oldest);
}

bool BackupDefinitionFile(const std::wstring& fileName, int slots, std::wstring& backupName) {
  backupName.clear();
  for (int slot = 1; slot <= slots; ++slot) {
    if (!PathExists(BackupFileName(fileName, slot))) {
      backupName = BackupFileName(fileName, slot);
      break;
    }
  }
  if (backupName.empty()) backupName = FindOldestBackup(fileName, slots);
  if (backupName.empty()) return false;
  return CopyFileReplacing(fileName, backupName);
}

bool RestoreDefinitionBackup(const std::wstring& fileName, const std::wstring& backupName) {
  if (!DefinitionFileExists(fileName) || !DefinitionFileExists(backupName)) return false;
  if (!CopyFileReplacing(backupName, fileName)) return false;
  std::error_code ec;
  fs::remove(FsPath(backupName), ec);
  return true;
}

void LocateDefinitionFile(TDefFileInfo& info, const DefinitionEnvironment& environment) {
  info.fLocalFileExists = false;
  info.sLocalPath.clear();
  const std::wstring shipped = JoinPath(environment.programFolder, kDefinitionFileName);
  info.sFileName = shipped;
  if (!IsDirectory(environment.applicationDataFolder)) return;

  std::wstring folder = environment.applicationDataFolder;
  for (const wchar_t* part : {L"Nalowerk", L"Nalowerk Information", L"2.0"}) {
    folder = JoinPath(folder, part);
    std::error_code ec;
    if (!fs::exists(FsPath(folder), ec)) fs::create_directory(FsPath(folder), ec);  // failure shows below
  }
  info.sLocalPath = WithTrailingDelimiter(folder);
  info.sLastBackup.clear();
  if (!IsDirectory(folder)) return;

  const std::wstring local = info.sLocalPath + kDefinitionFileName;
  std::wstring backupName;
  bool useLocal = false;
  const bool shippedExists = DefinitionFileExists(shipped);
  const bool localExists = DefinitionFileExists(local);
  if (shippedExists && localExists) {
    if (CompareDefinitionFiles(shipped, local, 1) > 0) {
      // The local copy is only replaced once it is safe in a backup slot; without one it stays in use.
      if (BackupDefinitionFile(local, kDefinitionBackupSlots, backupName)) {
        useLocal = CopyFileReplacing(shipped, local);
      } else {
        backupName.clear();
        useLocal = true;
      }
    } else {
      useLocal = true;
    }
  } else if (shippedExists) {
    useLocal = CopyFileReplacing(shipped, local);
  } else if (localExists) {
    useLocal = true;
  }
  info.sFileName = useLocal ? local : shipped;
  info.sTmpFileName = local;
  info.fLocalFileExists = useLocal;
  info.sLastBackup = backupName;
}

bool ReloadDefinition(TDefFileInfo& info, TDefinitionData& data, const DefinitionEnvironment& environment) {
  std::wstring message;
  if (LoadDefinitionFile(info.sTmpFileName, data, message, environment.fileDates)) {
    info.sFileName = info.sTmpFileName;
    return true;
  }
  bool loaded = false;
  if (RestoreDefinitionBackup(info.sFileName, info.sLastBackup)) {
    loaded = LoadDefinitionFile(info.sFileName, data, message, environment.fileDates);
  }
  if (!loaded) {
    LocateDefinitionFile(info, environment);
    loaded = LoadDefinitionFile(info.sFileName, data, message, environment.fileDates);
  }
  return loaded;
}

std::optional<double> ParseFormatVersionText(std::string_view text) { return ParseRealNumber(text); }

}  // namespace nalo
