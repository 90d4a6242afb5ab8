#pragma once
// Reading a saved analysis file back: its contents as records, its checksum, and its
// enciphered advanced data. Portable: no Windows header. Nothing here raises; every routine
// answers false with a one-line error text on bad input, whatever the bytes are.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "results/summary.h"

namespace nalo {

// Larger files are refused before parsing.
inline constexpr size_t kMaxAnalysisFileBytes = 256u * 1024u * 1024u;

struct TAnalysisFileContent {
  std::wstring formatVersion;
  std::wstring checksum;
  std::wstring programVersion;
  std::wstring definitionVersion;
  // The Settings element's attributes in file order.
  std::vector<std::pair<std::wstring, std::wstring>> settings;
  // Names of the feature sections present ("Files", "Drivers", "Products", "Registry", "System"),
  // in file order.
  std::vector<std::wstring> sections;
  // The records read back; attributes that are missing leave the records' defaults.
  TSummary summary;
  // The root holds a CDATA section; its text (may be empty).
  bool hasAdvancedData = false;
  std::string advancedDataText;
};

// Parses the bytes of an analysis file into content (cleared first). False with a one-line
// error naming the problem when the bytes are not an XML document with the root
// NaloSysAnalyse, or are larger than kMaxAnalysisFileBytes. Unknown elements are ignored.
[[nodiscard]] bool ReadAnalysisFile(std::string_view bytes, TAnalysisFileContent& content, std::wstring& error);
// The file's bytes, refused above kMaxAnalysisFileBytes; the error text starts with the file name.
[[nodiscard]] bool ReadAnalysisFileBytes(const std::wstring& fileName, std::string& bytes, std::wstring& error);
// Reads the file and parses it; the error text starts with the file name.
[[nodiscard]] bool LoadAnalysisFile(const std::wstring& fileName, TAnalysisFileContent& content,
                                    std::wstring& error);

struct TChecksumCheck {
  std::wstring stored;    // the root's Checksum value as found in the bytes
  std::wstring computed;  // 40 lower-case hex digits
  bool ok = false;        // stored equals computed
};

// Puts the key text (escaped as the writer escapes attribute values) in place of the root's
// Checksum value in the raw bytes and hashes them with SHA-1. True when the check could be
// made (result.ok tells whether the file is intact); false with an error when the bytes have
// no root start tag with a Checksum attribute.
[[nodiscard]] bool CheckAnalysisChecksum(std::string_view bytes, std::wstring_view checksumKey,
                                         TChecksumCheck& result, std::wstring& error);

// One device record of the advanced data.
struct TDeviceRecord {
  std::vector<std::wstring> lines;  // the name=value lines, without line breaks
  std::string storedHash;           // the 40 characters stored after the lines
  std::string computedHash;         // SHA-1 of the stored line bytes, lower-case hex
  bool hashOk = false;              // storedHash equals computedHash
};

// Base64-decodes sectionText (line breaks and blanks between characters allowed), deciphers it
// with the RC4 key derived from passPhrase and splits it into device records. False with a
// one-line error (naming the record number and byte offset for a broken record) on any fault;
// records then holds the records read before it. An empty text gives no record and true.
[[nodiscard]] bool DecipherAdvancedData(std::string_view sectionText, std::string_view passPhrase,
                                        std::vector<TDeviceRecord>& records, std::wstring& error);

}  // namespace nalo
