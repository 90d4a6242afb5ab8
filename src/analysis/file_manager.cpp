/*
 * Turns an analysis into its XML file and writes it. BuildDocument lays down the declaration, the
 * root with FormatVersion and Checksum, and the two version elements, then lets the
 * IAnalysisWriter append its settings and result sections; TSummaryAnalysisWriter does this
 * through the Write*Section functions, one per selected feature plus the advanced data. The
 * checksum is the SHA-1 of the document serialised with the key text in the Checksum attribute.
 * WriteToFile serialises once, hashes while buffering, swaps the hash into the buffered bytes and
 * saves them through a replacing write that throws NaloError on failure.
 */
#include "analysis/file_manager.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "analysis/analysis_schema.h"
#include "analysis/settings.h"
#include "core/error.h"
#include "core/file_replace.h"
#include "core/text.h"
#include "crypto/digest.h"

namespace nalo {

namespace {

namespace xml = analysis_xml;

// Four spaces per nesting level; the serialised bytes, and so the checksum, depend on this exact
// indent.
constexpr const char* kIndent = "    ";
// The hashing writer starts its pieces at this size (1 MiB); a single larger write gets a piece
// reserved to its own size.
constexpr size_t kSavePieceBytes = size_t{1} << 20;

std::string Utf8(std::wstring_view text) { return WideToUtf8(std::wstring(text)); }

// The UTF-8 of text in a buffer reused by every call on the thread: the writer converts some
// hundred thousand short, mostly ASCII texts per large analysis. Ends at a NUL character, as
// the C string the DOM takes would.
std::string_view Utf8View(std::wstring_view text) {
  // Both buffers live per thread, so a returned view stays valid only until the next call on the
  // same thread; mixed is used only once a non-ASCII character appears.
  thread_local std::string ascii;
  thread_local std::string mixed;
  const size_t count = text.size();
  if (ascii.size() < count) ascii.resize(count);  // grows only, so no refill per call
  char* const out = ascii.data();
  size_t i = 0;
  for (; i < count; ++i) {
    // Unsigned, so a wchar_t that is signed on some platform cannot slip past the 0x80 test as a
    // negative value.
    const auto c = static_cast<std::make_unsigned_t<wchar_t>>(text[i]);
    if (c == 0 || c >= 0x80) break;
    out[i] = static_cast<char>(c);
  }
  // All ASCII: e.g. L"abc" gives a view of the three bytes already in ascii, with no allocation.
  if (i == count) return std::string_view(out, count);
  // A NUL before any non-ASCII character ends the text there: L"ab\0c" gives "ab".
  if (text[i] == 0) return std::string_view(out, i);
  // The ASCII prefix is copied and only the rest converted; the result is cut at the first NUL,
  // which the converted tail may hold.
  mixed.assign(out, i);
  mixed += WideToUtf8(text.substr(i));
  return std::string_view(mixed).substr(0, mixed.find('\0'));
}

// A per-thread string that WriteFilesSection reuses to join folder and file name without a new
// allocation per record.
std::string& JoinBuffer() {
  thread_local std::string buffer;
  return buffer;
}

void SetAttribute(pugi::xml_node node, const char* name, std::wstring_view value) {
  const std::string_view utf8 = Utf8View(value);
  node.append_attribute(name).set_value(utf8.data(), utf8.size());
}

// VersionToString(version, false) without wide texts: "%d.%d.%d.%0.3d" or "---".
void SetVersionAttribute(pugi::xml_node node, const TVersion& version) {
  // An invalid version is written as the three characters ---, the same text an empty date gets.
  if (!IsValidVersion(version)) {
    node.append_attribute(xml::kVersion).set_value("---", 3);
    return;
  }
  char buffer[64];
  char* p = buffer;
  char* const end = buffer + sizeof(buffer);
  // Main, sub and revision each followed by a dot: 1, 2, 3 gives "1.2.3.".
  for (const int32_t part : {version.nMain, version.nSub, version.nRevision}) {
    p = std::to_chars(p, end, part).ptr;
    *p++ = '.';
  }
  // Widened to 64 bits so that negating the most negative 32-bit build cannot overflow.
  const int64_t build = version.nBuild;
  if (build < 0) *p++ = '-';
  char digits[24];
  char* const digitsEnd = std::to_chars(digits, digits + sizeof(digits), build < 0 ? -build : build).ptr;
  // The build is padded with zeros to at least three digits after any sign: 7 gives "007", -7
  // gives "-007", 1234 stays "1234".
  for (ptrdiff_t pad = 3 - (digitsEnd - digits); pad > 0; --pad) *p++ = '0';
  for (const char* d = digits; d < digitsEnd; ++d) *p++ = *d;
  node.append_attribute(xml::kVersion).set_value(buffer, static_cast<size_t>(p - buffer));
}

// Decimal through std::to_chars: never the process locale.
template <typename T>
std::string DecimalText(T value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

// SummaryDateText(date, false) without a copy.
std::wstring_view DateText(const std::wstring& date) { return date.empty() ? std::wstring_view(L"---") : date; }

void SetSizeAttribute(pugi::xml_node node, uint64_t size) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), size);
  node.append_attribute(xml::kSize).set_value(buffer, static_cast<size_t>(result.ptr - buffer));
}

// The records of one kind in insertion order, in one pass: indexed access by kind walks the
// whole container each time, which is quadratic over a large file list.
template <typename T>
std::vector<T*> RecordsOf(const TSummary& summary, TSummaryType type) {
  // One pass over all items; items of other kinds and null items are skipped, and the cast relies
  // on Type() matching the concrete class.
  std::vector<T*> records;
  for (int i = 0; i < summary.Count(); ++i) {
    TSummaryData* item = summary.GetItem(i);
    if (item && item->Type() == type) records.push_back(static_cast<T*>(item));
  }
  return records;
}

void SetText(pugi::xml_node node, std::wstring_view text) {
  const std::string_view utf8 = Utf8View(text);
  node.text().set(utf8.data(), utf8.size());
}

// A child whose name was formed from free text; none when the name is not a valid XML name.
pugi::xml_node AppendNamedChild(pugi::xml_node parent, std::wstring_view name) {
  // A name that fails the check yields a null node, which every caller here treats as a failed
  // section.
  if (!IsValidXmlName(name)) return {};
  return parent.append_child(Utf8(name).c_str());
}

// Code points are checked after surrogate pairs are joined; digits, '-', '.' and combining marks
// are allowed only after the first character, through IsNameChar.
bool IsNameStartChar(char32_t c) {
  return c == U':' || (c >= U'A' && c <= U'Z') || c == U'_' || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The next code point of a wide text (UTF-16 on Windows, UTF-32 elsewhere); 0xFFFFFFFF for a
// lone surrogate.
char32_t NextCodePoint(std::wstring_view text, size_t& pos) {
  const char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[pos++]));
  if (c < 0xD800 || c > 0xDFFF) return c;
  // Only UTF-16 has surrogate pairs: a high surrogate followed by a low one is joined, e.g. 0xD83D
  // 0xDE00 gives 0x1F600.
  if constexpr (sizeof(wchar_t) == 2) {
    if (c <= 0xDBFF && pos < text.size()) {
      const char32_t low = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[pos]));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++pos;
        return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      }
    }
  }
  // A lone surrogate, or any surrogate value with a 32-bit wchar_t, maps to a value no name range
  // contains, so the name is rejected.
  return 0xFFFFFFFF;
}

// The one serialisation of the analysis file. The declaration node is part of the document;
// pugixml must not add its own.
void SaveInto(const pugi::xml_document& doc, pugi::xml_writer& writer) {
  // Checksum and saved file both come from this call, so the hashed bytes and the written bytes
  // are formatted alike.
  doc.save(writer, kIndent, pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
}

// The Checksum value in the root start tag as the serialiser writes it: after the
// declaration, "<NaloSysAnalyse FormatVersion=\"...\" Checksum=\"...\"". An escaped value
// holds no quote character.
bool FindRootChecksumValue(const std::string& bytes, size_t& begin, size_t& end) {
  const size_t root = bytes.find("<" + std::string(xml::kRoot) + " ");
  if (root == std::string::npos) return false;
  // The attribute search is bounded by the first '>' after the root's opening, so a Checksum text
  // elsewhere in the document is not matched.
  const size_t tagEnd = bytes.find('>', root);
  const std::string attribute = " " + std::string(xml::kChecksum) + "=\"";
  const size_t at = bytes.find(attribute, root);
  if (at == std::string::npos || at > tagEnd) return false;
  begin = at + attribute.size();
  end = bytes.find('"', begin);
  return end != std::string::npos && end < tagEnd;
}

}  // namespace

// Checks the text by code points: the first must be a name start character, the rest name
// characters; an empty name fails.
bool IsValidXmlName(std::wstring_view name) {
  if (name.empty()) return false;
  size_t pos = 0;
  bool first = true;
  while (pos < name.size()) {
    const char32_t c = NextCodePoint(name, pos);
    if (first ? !IsNameStartChar(c) : !IsNameChar(c)) return false;
    first = false;
  }
  return true;
}

// Only spaces become underscores: "Operating System" gives "Operating_System". Any other invalid
// character remains and is caught by IsValidXmlName in AppendNamedChild.
std::wstring XmlElementName(std::wstring_view name) {
  std::wstring result(name);
  for (wchar_t& c : result) {
    if (c == L' ') c = L'_';
  }
  return result;
}

// Returns false at the first element that cannot be appended; the records appended before it stay
// in the tree.
bool WriteFilesSection(pugi::xml_node root, const TSummary& summary, const TFileVersion& formatVersion) {
  if (!root) return false;
  pugi::xml_node section = root.append_child(xml::kFiles);
  if (!section) return false;
  // The Hash attribute is written only for format 1.4 and later, so older formats keep their
  // attribute set.
  const bool withHash = formatVersion >= 1.4;
  for (const TFileSummary* file : RecordsOf<const TFileSummary>(summary, sumFile)) {
    pugi::xml_node node = section.append_child(xml::kFile);
    if (!node) return false;
    SetVersionAttribute(node, file->Version());
    SetAttribute(node, xml::kDate, DateText(file->Date()));
    SetSizeAttribute(node, file->Size());
    SetAttribute(node, xml::kProductName, file->ProductName());
    SetAttribute(node, xml::kDescription, file->Description());
    SetAttribute(node, xml::kCompany, file->Company());
    SetAttribute(node, xml::kPlatform, file->TargetPlatform());
    if (withHash) SetAttribute(node, xml::kHash, file->HashValue());
    const std::wstring& path = file->Path();
    // The join without a wide copy is taken only when the folder ends in a backslash and holds no
    // NUL; otherwise the joined wide text is converted once.
    if (!path.empty() && path.back() == L'\\' && path.find(L'\0') == std::wstring::npos) {
      // Folder and name converted in turn, no joined wide copy per file; after the delimiter
      // no character pair can straddle the two.
      std::string& fullName = JoinBuffer();
      fullName.assign(Utf8View(file->Path()));
      fullName.append(Utf8View(file->FileName()));
      // The length stops at a NUL coming from the file name, or is the whole size when find
      // returns npos.
      node.text().set(fullName.c_str(), std::min(fullName.size(), fullName.find('\0')));
    } else {
      SetText(node, file->Path() + file->FileName());
    }
  }
  return true;
}

bool WriteDriversSection(pugi::xml_node root, const TSummary& summary) {
  if (!root) return false;
  pugi::xml_node section = root.append_child(xml::kDrivers);
  if (!section) return false;
  for (const TDriverSummary* driver : RecordsOf<const TDriverSummary>(summary, sumDriver)) {
    pugi::xml_node node = section.append_child(xml::kDriver);
    if (!node) return false;
    SetAttribute(node, xml::kDevice, driver->Name());
    SetAttribute(node, xml::kInfFile, driver->InfName());
    pugi::xml_node file = node.append_child(xml::kFile);
    if (!file) return false;
    SetVersionAttribute(file, driver->Version());
    SetAttribute(file, xml::kDate, DateText(driver->Date()));
    SetSizeAttribute(file, driver->Size());
    SetText(file, driver->SysName());
    for (const std::wstring& oem : driver->OemFiles()) {
      pugi::xml_node oemNode = node.append_child(xml::kOem);
      if (!oemNode) return false;
      SetText(oemNode, oem);
    }
  }
  return true;
}

// Non-const because each product's file list is sorted in place before it is written.
bool WriteProductsSection(pugi::xml_node root, TSummary& summary) {
  if (!root) return false;
  pugi::xml_node section = root.append_child(xml::kProducts);
  if (!section) return false;
  for (TProductSummary* product : RecordsOf<TProductSummary>(summary, sumProduct)) {
    pugi::xml_node node = section.append_child(xml::kProduct);
    if (!node) return false;
    SetAttribute(node, xml::kName, product->Name());
    SetAttribute(node, xml::kProductVersion, product->GetProductVersion(false, true));
    if (product->AppDefined()) SetAttribute(node, xml::kAppVersion, product->GetAppVersion(false));
    // The stored "yyyy-mm-dd": the file must not depend on the user's date format.
    SetAttribute(node, xml::kInstallDate, product->Date());
    SetAttribute(node, xml::kInstallLanguage, product->GetInstallLanguage(false));
    SetAttribute(node, xml::kLocation, product->Path());
    TProductFilesSummary& files = product->Files();
    files.Sort();
    for (int f = 0; f < files.Count(); ++f) {
      const TProductFileSummary* file = files.GetFileItem(f);
      if (!file) continue;
      pugi::xml_node fileNode = node.append_child(xml::kFile);
      if (!fileNode) return false;
      SetVersionAttribute(fileNode, file->Version());
      SetAttribute(fileNode, xml::kDate, DateText(file->Date()));
      SetSizeAttribute(fileNode, file->Size());
      SetText(fileNode, file->FileName());
    }
  }
  return true;
}

// Each registry root becomes an element named after the root, holding one Key per sub-key with its
// Values; a root name that is not a valid XML name fails the section.
bool WriteRegistrySection(pugi::xml_node root, const TSummary& summary) {
  if (!root) return false;
  pugi::xml_node section = root.append_child(xml::kRegistry);
  if (!section) return false;
  for (const TRegistrySummary* registry : RecordsOf<const TRegistrySummary>(summary, sumRegistry)) {
    pugi::xml_node rootNode = AppendNamedChild(section, registry->Name());
    if (!rootNode) return false;
    for (int k = 0; k < registry->Count(); ++k) {
      const TRegistryKeySummary* key = registry->GetKeyItem(k);
      if (!key) continue;
      pugi::xml_node keyNode = rootNode.append_child(xml::kKey);
      if (!keyNode) return false;
      SetAttribute(keyNode, xml::kSubKey, key->KeyName());
      for (const std::wstring& value : key->Values()) {
        pugi::xml_node valueNode = keyNode.append_child(xml::kValue);
        if (!valueNode) return false;
        SetText(valueNode, value);
      }
    }
  }
  return true;
}

// Consecutive records of one class share a class element; a class that reappears after another
// class gets a second element.
bool WriteSystemSection(pugi::xml_node root, const TSummary& summary) {
  if (!root) return false;
  pugi::xml_node section = root.append_child(xml::kSystem);
  if (!section) return false;
  pugi::xml_node classNode;
  const TSystemSummary* previous = nullptr;
  for (const TSystemSummary* record : RecordsOf<const TSystemSummary>(summary, sumSystem)) {
    // Class names are compared ignoring ASCII case, so "Usb" after "USB" stays under the element
    // spelled "USB".
    if (!previous || !SameTextAscii(previous->Name(), record->Name())) {
      classNode = AppendNamedChild(section, XmlElementName(record->Name()));
      if (!classNode) return false;
    }
    previous = record;
    pugi::xml_node target = classNode;
    // A record without a subclass writes its values straight under the class element.
    if (!record->SubName().empty()) {
      target = AppendNamedChild(classNode, XmlElementName(record->SubName()));
      if (!target) return false;
    }
    for (const std::wstring& info : record->Infos()) {
      pugi::xml_node valueNode = target.append_child(xml::kValue);
      if (!valueNode) return false;
      SetText(valueNode, info);
    }
  }
  return true;
}

// Without advanced data nothing is written and true is returned; otherwise the data text, built
// with the pass phrase, goes into one CDATA node under the root.
bool WriteAdvancedDataSection(pugi::xml_node root, const TSummary& summary, const TFileVersion& formatVersion,
                              std::string_view passPhrase) {
  if (!root) return false;
  const TAdvancedDataSummary* data = summary.AdvancedItem();
  if (!data) return true;
  pugi::xml_node cdata = root.append_child(pugi::node_cdata);
  if (!cdata) return false;
  return cdata.set_value(Utf8(data->GetDataAsString(formatVersion, passPhrase)).c_str());
}

// Each selected section is attempted even after an earlier one fails, and the result is false when
// any failed; the advanced data does not depend on the features.
bool WriteResultSections(pugi::xml_node root, TSummary& summary, TSearchFeatures features,
                         const TFileVersion& formatVersion, std::string_view passPhrase) {
  if (!root) return false;
  bool ok = true;
  if (features.Has(sfFiles)) ok = WriteFilesSection(root, summary, formatVersion) && ok;
  if (features.Has(sfDrivers)) ok = WriteDriversSection(root, summary) && ok;
  if (features.Has(sfProducts)) ok = WriteProductsSection(root, summary) && ok;
  if (features.Has(sfRegistry)) ok = WriteRegistrySection(root, summary) && ok;
  if (features.Has(sfSystemInfo)) ok = WriteSystemSection(root, summary) && ok;
  return WriteAdvancedDataSection(root, summary, formatVersion, passPhrase) && ok;
}

// ---- TSummaryAnalysisWriter

TSummaryAnalysisWriter::TSummaryAnalysisWriter(TSummary& summary, const TSettings& settings,
                                               TSearchFeatures features, TProcessStep lastStep, bool canceled,
                                               std::string advancedDataKey)
    : summary_(summary),
      settings_(settings),
      features_(features),
      lastStep_(lastStep),
      canceled_(canceled),
      advancedDataKey_(std::move(advancedDataKey)) {}

bool TSummaryAnalysisWriter::WriteToFile(pugi::xml_node root, const TFileVersion& formatVersion) {
  if (!root) return false;
  const bool settingsOk = settings_.WriteSettingsElement(root, formatVersion, lastStep_, canceled_);
  const bool sectionsOk = WriteResultSections(root, summary_, features_, formatVersion, advancedDataKey_);
  return settingsOk && sectionsOk;
}

// ---- TFileManager

bool TFileManager::BuildDocument(pugi::xml_document& doc, IAnalysisWriter& Analyse,
                                 const TFileVersion& FormatVersion, const TVersion& AppVersion,
                                 const TVersion& DefVersion, const std::wstring& ChecksumText) {
  // No locale is consulted anywhere below (to_chars, integer versions), so no decimal
  // separator needs to be set and restored.
  doc.reset();
  // The reset above drops any earlier build, so one document can be built again; the declaration
  // is added here because SaveInto turns off pugixml's own.
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");

  // The root is appended even for an invalid format version; false is then returned before any
  // attribute is set.
  pugi::xml_node root = doc.append_child(xml::kRoot);
  if (!root || !FormatVersion.m_isValid) return false;
  // Major and minor joined by a dot: 1 and 4 give "1.4".
  const std::string formatText = DecimalText(FormatVersion.m_major) + "." + DecimalText(FormatVersion.m_minor);
  root.append_attribute(xml::kFormatVersion).set_value(formatText.c_str());
  // ChecksumText is the key text when hashing and the hex digest when the file is rebuilt for
  // saving.
  SetAttribute(root, xml::kChecksum, ChecksumText);
  SetText(root.append_child(xml::kProgramVersion), VersionToString(AppVersion, false));
  SetText(root.append_child(xml::kDefinitionVersion), VersionToString(DefVersion, false));
  return Analyse.WriteToFile(root, FormatVersion);
}

std::string TFileManager::Serialize(const pugi::xml_document& doc) {
  struct StringWriter final : pugi::xml_writer {
    std::string bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
  } writer;
  SaveInto(doc, writer);
  return std::move(writer.bytes);
}

std::wstring TFileManager::ComputeChecksum(IAnalysisWriter& Analyse, const TFileVersion& FormatVersion,
                                           const TVersion& AppVersion, const TVersion& DefVersion) const {
  pugi::xml_document doc;
  if (!BuildDocument(doc, Analyse, FormatVersion, AppVersion, DefVersion, checksumKey_)) return {};
  const std::string bytes = Serialize(doc);
  // The digest covers the exact serialised bytes, including the key text in the Checksum attribute
  // and the indent.
  const std::vector<uint8_t> digest = Sha1(bytes.data(), bytes.size());
  return HashToText(digest.data(), digest.size());
}

bool TFileManager::WriteToFile(const std::wstring& FileName, IAnalysisWriter& Analyse, const TVersion& AppVersion,
                               const TVersion& DefVersion) const {
  return WriteToFile(FileName, Analyse, kFormatVersion, AppVersion, DefVersion);
}

bool TFileManager::WriteToFile(const std::wstring& FileName, IAnalysisWriter& Analyse, double FormatVersion,
                               const TVersion& AppVersion, const TVersion& DefVersion) const {
  if (FileName.empty()) return false;
  const TFileVersion formatVersion(FormatVersion);
  pugi::xml_document doc;
  if (!BuildDocument(doc, Analyse, formatVersion, AppVersion, DefVersion, checksumKey_)) return false;
  // The bytes hashed while they are fresh in the cache and gathered in pieces of 1 MiB: no
  // contiguous copy of the whole file is grown, and the file gets a few large writes rather
  // than many of the serialiser's small ones.
  struct HashingPieceWriter final : pugi::xml_writer {
    std::vector<std::string> pieces;
    Sha1Digest sha1;
    // Every byte is hashed in the order the serialiser emits it, before it is buffered.
    void write(const void* data, size_t size) override {
      sha1.Update(data, size);
      // A new piece starts when the current one would pass 1 MiB: 1,048,000 bytes in a piece plus
      // a 1,000-byte write opens a new piece.
      if (pieces.empty() || pieces.back().size() + size > kSavePieceBytes) {
        pieces.emplace_back();
        pieces.back().reserve(std::max(kSavePieceBytes, size));
      }
      pieces.back().append(static_cast<const char*>(data), size);
    }
  } writer;
  SaveInto(doc, writer);
  // The digest of the document with the key text in place is the checksum.
  const std::vector<uint8_t> digest = writer.sha1.Final();
  const std::string checksum = WideToUtf8(HashToText(digest.data(), digest.size()));
  // A second build with the checksum in place of the key serialises to these very bytes with
  // only the Checksum value changed, so the value is replaced in place; the hex digits need no
  // escaping. The root start tag lies in the first piece.
  size_t valueBegin = 0;
  size_t valueEnd = 0;
  // When the Checksum value is found in the first piece, only that value is swapped and the
  // buffered bytes are saved without a second serialisation.
  if (!writer.pieces.empty() && FindRootChecksumValue(writer.pieces.front(), valueBegin, valueEnd)) {
    writer.pieces.front().replace(valueBegin, valueEnd - valueBegin, checksum);
    SavePiecesReplacing(FileName, writer.pieces);
    return true;
  }
  // When the value is not found there, the document is rebuilt with the checksum as the attribute
  // text and serialised whole.
  if (!BuildDocument(doc, Analyse, formatVersion, AppVersion, DefVersion, Utf8ToWide(checksum))) return false;
  SaveFileReplacing(FileName, Serialize(doc));
  return true;
}

void SaveFileReplacing(const std::wstring& fileName, const std::string& bytes) {
  SavePiecesReplacing(fileName, std::vector<std::string_view>{bytes});
}

namespace {

template <typename Piece>
void SavePiecesReplacingImpl(const std::wstring& fileName, const std::vector<Piece>& pieces) {
  // Each failure kind reported by WriteFileReplacing becomes a NaloError naming the file.
  const TFileWrite written = WriteFileReplacing(fileName, std::span<const Piece>(pieces), L".partial");
  switch (written.failure) {
    case TWriteFailure::kNone: return;
    case TWriteFailure::kCreate: throw NaloError(L"The analysis file \"" + fileName + L"\" cannot be created.");
    case TWriteFailure::kWrite: throw NaloError(L"The analysis file \"" + fileName + L"\" cannot be written.");
    // A replace failure falls through to the throw below, which adds the system's error text.
    case TWriteFailure::kReplace: break;
  }
  throw NaloError(L"The analysis file \"" + fileName + L"\" cannot be replaced: " + written.systemError);
}

}  // namespace

void SavePiecesReplacing(const std::wstring& fileName, const std::vector<std::string>& pieces) {
  SavePiecesReplacingImpl(fileName, pieces);
}

void SavePiecesReplacing(const std::wstring& fileName, const std::vector<std::string_view>& pieces) {
  SavePiecesReplacingImpl(fileName, pieces);
}

}  // namespace nalo
