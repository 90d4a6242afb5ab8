/*
 * Reads an analysis XML file into TAnalysisFileContent and checks its two hashes. ReadAnalysisFile
 * parses once with kParseOptions and reads the root's attributes. It takes the first
 * program-version, definition-version and settings elements, and hands each section element to a
 * reader that adds records to the shared summary. CheckAnalysisChecksum parses the same bytes
 * again, in place, to find where the Checksum value sits, puts the escaped key there and hashes
 * the result with SHA-1. DecipherAdvancedData decodes the CDATA text and splits it into
 * length-prefixed records, each with its own hash.
 */
#include "report/analysis_reader.h"

#include <pugixml.hpp>

#include "analysis/analysis_schema.h"
#include "core/display_text.h"
#include "core/file_bytes.h"
#include "core/text.h"
#include "crypto/base64.h"
#include "crypto/digest.h"
#include "crypto/portable_crypto.h"
#include "versions/version.h"

namespace nalo {

namespace {

namespace xml = analysis_xml;

// A null from pugixml becomes an empty text.
std::wstring Wide(const char* utf8) { return Utf8ToWide(utf8 ? utf8 : ""); }

// pugixml holds a missing attribute as an empty handle: only then the record keeps its default.
bool AttributeText(pugi::xml_node node, const char* name, std::wstring& value) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return false;
  value = Wide(attribute.value());
  return true;
}

std::wstring NodeText(pugi::xml_node node) { return Wide(node.text().get()); }

bool IsElement(pugi::xml_node node, const char* name) {
  return node.type() == pugi::node_element && std::string_view(node.name()) == name;
}

void ReadFileFacts(pugi::xml_node node, TFileFactsPart& facts) {
  std::wstring text;
  if (AttributeText(node, xml::kVersion, text)) {
    TVersion version;
    StrToVersion(text, version, -1);  // "---" and partial texts give -1 components
    facts.SetVersion(version);
  }
  if (AttributeText(node, xml::kDate, text)) facts.SetDate(text);
  // A size that does not parse, or is 0 or negative, is stored as 0.
  if (AttributeText(node, xml::kSize, text)) {
    const auto size = TryStrToInt64(text);
    facts.SetSize(size && *size > 0 ? static_cast<uint64_t>(*size) : 0);
  }
}

void ReadFiles(pugi::xml_node section, TSummary& summary) {
  for (pugi::xml_node node : section.children()) {
    if (!IsElement(node, xml::kFile)) continue;
    auto* file = static_cast<TFileSummary*>(summary.Add(sumFile));
    ReadFileFacts(node, *file);
    std::wstring text;
    if (AttributeText(node, xml::kProductName, text)) file->SetProductName(text);
    if (AttributeText(node, xml::kDescription, text)) file->SetDescription(text);
    if (AttributeText(node, xml::kCompany, text)) file->SetCompany(text);
    if (AttributeText(node, xml::kPlatform, text)) file->SetTargetPlatform(text);
    if (AttributeText(node, xml::kHash, text)) file->SetHashValue(text);
    const std::wstring fullName = NodeText(node);
    const size_t slash = fullName.rfind(L'\\');
    if (slash == std::wstring::npos) {
      file->SetFileName(fullName);
    } else {
      file->SetPath(fullName.substr(0, slash + 1));
      file->SetFileName(fullName.substr(slash + 1));
    }
  }
}

void ReadDrivers(pugi::xml_node section, TSummary& summary) {
  for (pugi::xml_node node : section.children()) {
    if (!IsElement(node, xml::kDriver)) continue;
    auto* driver = static_cast<TDriverSummary*>(summary.Add(sumDriver));
    std::wstring text;
    if (AttributeText(node, xml::kDevice, text)) driver->SetName(text);
    if (AttributeText(node, xml::kInfFile, text)) driver->SetInfName(text);
    bool fileSeen = false;
    for (pugi::xml_node child : node.children()) {
      // Only the first file child sets the file facts and the sys name; any later file children
      // are ignored.
      if (IsElement(child, xml::kFile) && !fileSeen) {
        fileSeen = true;
        ReadFileFacts(child, *driver);
        driver->SetSysName(NodeText(child));
      } else if (IsElement(child, xml::kOem)) {
        driver->OemFiles().push_back(NodeText(child));
      }
    }
  }
}

void ReadProducts(pugi::xml_node section, TSummary& summary) {
  for (pugi::xml_node node : section.children()) {
    if (!IsElement(node, xml::kProduct)) continue;
    auto* product = static_cast<TProductSummary*>(summary.Add(sumProduct));
    std::wstring text;
    TVersion version;
    if (AttributeText(node, xml::kName, text)) product->SetName(text);
    if (AttributeText(node, xml::kProductVersion, text)) {
      StrToVersion(text, version, -1);
      product->SetProductVersion(version);
    }
    if (AttributeText(node, xml::kAppVersion, text)) {
      StrToVersion(text, version, -1);
      product->SetAppVersion(version);
      // An app-version attribute, even an empty one, marks the main application as defined.
      product->SetMainAppDefined(true);
    }
    if (AttributeText(node, xml::kInstallDate, text)) product->SetDate(text);
    if (AttributeText(node, xml::kInstallLanguage, text)) product->SetLanguage(text);
    if (AttributeText(node, xml::kLocation, text)) product->SetPath(text);
    for (pugi::xml_node child : node.children()) {
      if (!IsElement(child, xml::kFile)) continue;
      TProductFileSummary* file = product->Files().Add(NodeText(child));
      // A null from Add skips that file's facts.
      if (file) ReadFileFacts(child, *file);
    }
  }
}

void ReadRegistry(pugi::xml_node section, TSummary& summary) {
  for (pugi::xml_node rootNode : section.children()) {
    if (rootNode.type() != pugi::node_element) continue;
    auto* registry = static_cast<TRegistrySummary*>(summary.Add(sumRegistry));
    // Every element child of the section counts as a registry root, named as the element is
    // written.
    registry->SetName(Wide(rootNode.name()));
    for (pugi::xml_node keyNode : rootNode.children()) {
      if (!IsElement(keyNode, xml::kKey)) continue;
      std::wstring keyName;
      // A key without the subkey attribute is added under an empty name.
      AttributeText(keyNode, xml::kSubKey, keyName);
      TRegistryKeySummary* key = registry->Add(keyName);
      if (!key) continue;
      for (pugi::xml_node valueNode : keyNode.children()) {
        if (IsElement(valueNode, xml::kValue)) key->Values().push_back(NodeText(valueNode));
      }
    }
  }
}

// One record per class element holding values of its own (or nothing at all), one per
// subclass element. Element names stay as written: a "_" may have been a blank or not.
void ReadSystem(pugi::xml_node section, TSummary& summary) {
  for (pugi::xml_node classNode : section.children()) {
    if (classNode.type() != pugi::node_element) continue;
    const std::wstring className = Wide(classNode.name());
    TSystemSummary* classRecord = nullptr;
    bool anyRecord = false;
    for (pugi::xml_node child : classNode.children()) {
      if (child.type() != pugi::node_element) continue;
      if (IsElement(child, xml::kValue)) {
        // The class record is made at the first direct value, so a class that holds only subclass
        // elements gets no record of its own.
        if (!classRecord) {
          classRecord = static_cast<TSystemSummary*>(summary.Add(sumSystem));
          classRecord->SetName(className);
          anyRecord = true;
        }
        classRecord->Infos().push_back(NodeText(child));
        continue;
      }
      auto* record = static_cast<TSystemSummary*>(summary.Add(sumSystem));
      record->SetName(className);
      record->SetSubName(Wide(child.name()));
      anyRecord = true;
      for (pugi::xml_node valueNode : child.children()) {
        if (IsElement(valueNode, xml::kValue)) record->Infos().push_back(NodeText(valueNode));
      }
    }
    // A class with neither values nor subclasses still yields one record with just its name, so it
    // is not lost.
    if (!anyRecord) static_cast<TSystemSummary*>(summary.Add(sumSystem))->SetName(className);
  }
}

// ---- Locating the root's Checksum value in the raw bytes

// The one way the reader parses: without parse_eol a CR inside a text survives as written.
constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_eol;

// "not an XML document: ..." for a parse that failed.
std::wstring ParseFailureText(const pugi::xml_parse_result& parsed) {
  return L"not an XML document: " + Wide(parsed.description()) + L" at offset " + std::to_wstring(parsed.offset);
}

// Half-open byte range [begin, end) of the Checksum value, with the quotes excluded.
struct TAttributeSpan {
  size_t begin = 0;
  size_t end = 0;
};

// The parsed document's root element when it is the analysis file's; else none and error says
// what is wrong.
pugi::xml_node AnalysisRoot(const pugi::xml_document& doc, const pugi::xml_parse_result& parsed,
                            std::wstring& error) {
  if (!parsed) {
    error = ParseFailureText(parsed);
    return {};
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) {
    error = L"not an XML document: no root element";
    return {};
  }
  if (std::string_view(root.name()) != xml::kRoot) {
    error = L"root element is <" + QuotedText(Wide(root.name())) + L">, not " + Wide(xml::kRoot);
    return {};
  }
  return root;
}

// Finds the byte range of the root start tag's Checksum value by letting the parser itself read
// the bytes: parsed in place, pugixml leaves every attribute value where it stands in the buffer,
// so the value's first byte is known by its address, and it ends at the next quote of the kind
// that opened it (a value cannot hold that quote). The buffer is the bytes and a terminating
// null, as load_buffer builds it for ReadAnalysisFile, so the two agree on every input.
bool FindChecksumValue(std::string_view bytes, TAttributeSpan& span, std::wstring& error) {
  // This is a copy because an in-place parse writes into its buffer. Only the address where the
  // value starts is taken from it.
  std::string buffer(bytes);
  buffer.push_back('\0');
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8);
  const pugi::xml_node root = AnalysisRoot(doc, parsed, error);
  if (!root) return false;
  const pugi::xml_attribute checksum = root.attribute(xml::kChecksum);
  const char* value = checksum.value();
  // A missing attribute's value does not point into the buffer, so this range test catches it
  // along with any value outside the given bytes.
  if (!checksum || value <= buffer.data() || value >= buffer.data() + bytes.size()) {
    error = L"the root start tag has no Checksum attribute";
    return false;
  }
  span.begin = static_cast<size_t>(value - buffer.data());
  // The byte before the value is its opening quote, and the closing one is searched in the
  // original bytes. For example, in a start tag with Checksum="ab", begin is the offset of a and
  // end is the offset of the closing quote, two bytes later.
  const char quote = bytes[span.begin - 1];
  span.end = bytes.find(quote, span.begin);
  // Any other byte before the value means the value was not found where it was written in the
  // file, so no range is given.
  if ((quote != '"' && quote != '\'') || span.end == std::string_view::npos) {
    error = L"the root start tag's Checksum value cannot be located";
    return false;
  }
  return true;
}

// The text exactly as pugixml writes it inside a double-quoted attribute value.
std::string EscapedAttributeValue(const std::string& value) {
  // The value is written as the only attribute of a one-element document and cut out between the
  // fixed prefix and suffix. Its bytes are then what pugixml puts inside double quotes, entities
  // included.
  pugi::xml_document doc;
  doc.append_child("a").append_attribute("v").set_value(value.c_str());
  struct StringWriter final : pugi::xml_writer {
    std::string bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
  } writer;
  doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  const std::string_view prefix = "<a v=\"";
  const std::string_view suffix = "\"/>";
  const std::string& out = writer.bytes;
  // Output too short to hold prefix and suffix gives the value unescaped.
  if (out.size() < prefix.size() + suffix.size()) return value;
  return out.substr(prefix.size(), out.size() - prefix.size() - suffix.size());
}

// SHA-1 of the bytes as HashToText's hex text, converted to UTF-8 so it compares with the stored
// hashes byte for byte.
std::string HexDigest(std::string_view bytes) {
  const std::vector<uint8_t> digest = Sha1(bytes.data(), bytes.size());
  return WideToUtf8(HashToText(digest.data(), digest.size()));
}

std::wstring HexByte(uint8_t b) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  return std::wstring(L"0x") + kHex[b >> 4] + kHex[b & 15];
}

}  // namespace

bool ReadAnalysisFile(std::string_view bytes, TAnalysisFileContent& content, std::wstring& error) {
  // Every field is cleared first, so a failed read never leaves content from an earlier file
  // behind.
  content.formatVersion.clear();
  content.checksum.clear();
  content.programVersion.clear();
  content.definitionVersion.clear();
  content.settings.clear();
  content.sections.clear();
  content.summary.Clear();
  content.hasAdvancedData = false;
  content.advancedDataText.clear();

  // The size is checked before parsing, so an oversized input is refused without building a tree.
  if (bytes.size() > kMaxAnalysisFileBytes) {
    error = L"file too large (" + std::to_wstring(bytes.size()) + L" bytes, at most " +
            std::to_wstring(kMaxAnalysisFileBytes) + L")";
    return false;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8);
  const pugi::xml_node root = AnalysisRoot(doc, parsed, error);
  if (!root) return false;

  // Absent root attributes leave the just-cleared empty values.
  AttributeText(root, xml::kFormatVersion, content.formatVersion);
  AttributeText(root, xml::kChecksum, content.checksum);
  bool programSeen = false;
  bool definitionSeen = false;
  bool settingsSeen = false;
  for (pugi::xml_node node : root.children()) {
    // Only the root's first CDATA child is kept as the advanced data; later ones are skipped.
    if (node.type() == pugi::node_cdata) {
      if (!content.hasAdvancedData) {
        content.hasAdvancedData = true;
        content.advancedDataText = node.value();
      }
      continue;
    }
    if (node.type() != pugi::node_element) continue;
    const std::string_view name = node.name();
    // Only the first of each of these three elements counts. Section elements may repeat, and each
    // one adds its name to sections and its records to the same summary.
    if (name == xml::kProgramVersion && !programSeen) {
      programSeen = true;
      content.programVersion = NodeText(node);
    } else if (name == xml::kDefinitionVersion && !definitionSeen) {
      definitionSeen = true;
      content.definitionVersion = NodeText(node);
    } else if (name == xml::kSettings && !settingsSeen) {
      settingsSeen = true;
      for (pugi::xml_attribute a : node.attributes()) content.settings.emplace_back(Wide(a.name()), Wide(a.value()));
    } else if (name == xml::kFiles) {
      content.sections.push_back(Wide(xml::kFiles));
      ReadFiles(node, content.summary);
    } else if (name == xml::kDrivers) {
      content.sections.push_back(Wide(xml::kDrivers));
      ReadDrivers(node, content.summary);
    } else if (name == xml::kProducts) {
      content.sections.push_back(Wide(xml::kProducts));
      ReadProducts(node, content.summary);
    } else if (name == xml::kRegistry) {
      content.sections.push_back(Wide(xml::kRegistry));
      ReadRegistry(node, content.summary);
    } else if (name == xml::kSystem) {
      content.sections.push_back(Wide(xml::kSystem));
      ReadSystem(node, content.summary);
    }
  }
  return true;
}

bool ReadAnalysisFileBytes(const std::wstring& fileName, std::string& bytes, std::wstring& error) {
  if (fileName.empty()) {
    error = L"(no file name): cannot be opened";
    return false;
  }
  // The read is bounded by the same limit that ReadAnalysisFile enforces, so an oversized file
  // fails here with ReadFailureText's wording.
  const TFileRead read = ReadWholeFile(fileName, kMaxAnalysisFileBytes, bytes);
  if (read) return true;
  error = fileName + L": " + ReadFailureText(read, kMaxAnalysisFileBytes);
  return false;
}

// Read errors already carry the file name from ReadAnalysisFileBytes; a parse error gets it
// prefixed here.
bool LoadAnalysisFile(const std::wstring& fileName, TAnalysisFileContent& content, std::wstring& error) {
  std::string bytes;
  if (!ReadAnalysisFileBytes(fileName, bytes, error)) return false;
  std::wstring parseError;
  if (!ReadAnalysisFile(bytes, content, parseError)) {
    error = fileName + L": " + parseError;
    return false;
  }
  return true;
}

bool CheckAnalysisChecksum(std::string_view bytes, std::wstring_view checksumKey, TChecksumCheck& result,
                           std::wstring& error) {
  if (bytes.size() > kMaxAnalysisFileBytes) {
    error = L"file too large (" + std::to_wstring(bytes.size()) + L" bytes, at most " +
            std::to_wstring(kMaxAnalysisFileBytes) + L")";
    return false;
  }
  TAttributeSpan span;
  if (!FindChecksumValue(bytes, span, error)) return false;
  // The key replaces the stored value in a copy of the bytes, and everything else, quotes
  // included, stays byte for byte. For example, Checksum="abc" with key k is hashed as the file
  // with Checksum="k" in that place.
  const std::string key = EscapedAttributeValue(WideToUtf8(checksumKey));
  std::string sealed;
  sealed.reserve(bytes.size() - (span.end - span.begin) + key.size());
  sealed.append(bytes.substr(0, span.begin));
  sealed.append(key);
  sealed.append(bytes.substr(span.end));
  result.stored = Utf8ToWide(bytes.substr(span.begin, span.end - span.begin));
  result.computed = Utf8ToWide(HexDigest(sealed));
  // A mismatch is still a completed check: the answer is true with ok false. False comes only from
  // a size or locating failure.
  result.ok = result.stored == result.computed;
  return true;
}

bool DecipherAdvancedData(std::string_view sectionText, std::string_view passPhrase,
                          std::vector<TDeviceRecord>& records, std::wstring& error) {
  // Records are appended one by one, so after a failure this holds the records read before the bad
  // one.
  records.clear();
  std::vector<uint8_t> data;
  if (!Base64Decode(sectionText, data, error)) return false;
  // The decoded bytes are transformed in place with the pass phrase, and a wrong phrase shows up
  // below as a bad marker byte.
  portable::TRSA::CryptStream(&data, &data, false, passPhrase);

  constexpr size_t kHashChars = TAdvancedDataSummary::kHashChars;
  size_t pos = 0;
  // Each record is a marker byte, a 2-byte big-endian text length, the text, a 2-byte big-endian
  // hash length (always 40) and the hash. For example, a 5-byte text takes 1 + 2 + 5 + 2 + 40 = 50
  // bytes.
  for (size_t number = 1; pos < data.size(); ++number) {
    const size_t recordStart = pos;
    const std::wstring where = L"advanced data record " + std::to_wstring(number) + L" at offset " +
                               std::to_wstring(recordStart) + L": ";
    if (data[pos] != TAdvancedDataSummary::kRecordMarker) {
      error = where + L"marker " + HexByte(data[pos]) + L", not 0xFE (wrong pass phrase?)";
      return false;
    }
    ++pos;
    // The bytes left are compared as data.size() - pos, which cannot wrap because pos never passes
    // data.size() here.
    if (data.size() - pos < 2) {
      error = where + L"ends inside the text length";
      return false;
    }
    // Big-endian: the bytes 01 2C give 300.
    const size_t textBytes = (size_t{data[pos]} << 8) | data[pos + 1];
    pos += 2;
    if (data.size() - pos < textBytes) {
      error = where + L"text length " + std::to_wstring(textBytes) + L" runs past the end (" +
              std::to_wstring(data.size() - pos) + L" bytes left)";
      return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(data.data()) + pos, textBytes);
    pos += textBytes;
    if (data.size() - pos < 2) {
      error = where + L"ends inside the hash length";
      return false;
    }
    const size_t hashBytes = (size_t{data[pos]} << 8) | data[pos + 1];
    pos += 2;
    // The length is checked before the bytes, so a wrong length is reported as such and not as
    // running past the end.
    if (hashBytes != kHashChars) {
      error = where + L"hash length " + std::to_wstring(hashBytes) + L", not 40";
      return false;
    }
    if (data.size() - pos < hashBytes) {
      error = where + L"hash runs past the end (" + std::to_wstring(data.size() - pos) + L" bytes left)";
      return false;
    }
    TDeviceRecord record;
    record.storedHash.assign(reinterpret_cast<const char*>(data.data()) + pos, hashBytes);
    pos += hashBytes;
    // The hash covers the text bytes before they are split into lines, and a record whose hash
    // differs is still kept.
    record.computedHash = HexDigest(text);
    record.hashOk = record.storedHash == record.computedHash;
    // Every line ends with CR LF; a last line without one is kept as well.
    size_t lineStart = 0;
    // For example, "a\r\nb" gives "a" and "b", "a\r\n" gives only "a", and an empty text gives no
    // lines; a lone CR stays inside its line.
    while (lineStart < text.size()) {
      size_t lineEnd = text.find("\r\n", lineStart);
      const size_t next = lineEnd == std::string_view::npos ? text.size() : lineEnd + 2;
      if (lineEnd == std::string_view::npos) lineEnd = text.size();
      record.lines.push_back(Utf8ToWide(text.substr(lineStart, lineEnd - lineStart)));
      lineStart = next;
    }
    records.push_back(std::move(record));
  }
  return true;
}

}  // namespace nalo
