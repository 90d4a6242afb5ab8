#pragma once
// The analysis file: an XML document of the run's settings and results, sealed with a SHA-1
// checksum over its own serialised bytes. Portable: no Windows header; the keys come in as
// parameters (analysis_keys.h reads them on Windows).
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "analysis/process_step.h"
#include "analysis/search_features.h"
#include "results/summary.h"
#include "versions/version.h"

namespace nalo {

class TSettings;

// Whatever can append its settings and result sections to the analysis file's root.
class IAnalysisWriter {
 public:
  virtual ~IAnalysisWriter() = default;
  // False when root is none or any part could not be written.
  [[nodiscard]] virtual bool WriteToFile(pugi::xml_node root, const TFileVersion& formatVersion) = 0;
};

// True when name matches the XML 1.0 Name production (pugixml accepts any element name).
bool IsValidXmlName(std::wstring_view name);
// name with every blank turned into "_".
std::wstring XmlElementName(std::wstring_view name);

// The result sections, each false when root is none or an element cannot be formed.
[[nodiscard]] bool WriteFilesSection(pugi::xml_node root, const TSummary& summary, const TFileVersion& formatVersion);
[[nodiscard]] bool WriteDriversSection(pugi::xml_node root, const TSummary& summary);
// Sorts every product's files first, as the views do.
[[nodiscard]] bool WriteProductsSection(pugi::xml_node root, TSummary& summary);
[[nodiscard]] bool WriteRegistrySection(pugi::xml_node root, const TSummary& summary);
[[nodiscard]] bool WriteSystemSection(pugi::xml_node root, const TSummary& summary);
// Appends the CDATA section when the summary holds an advanced-data record; true otherwise.
[[nodiscard]] bool WriteAdvancedDataSection(pugi::xml_node root, const TSummary& summary, const TFileVersion& formatVersion,
                              std::string_view passPhrase);
// The sections of the selected features in file order, then the advanced data. Every
// section is written even after one failed; the answer is false then.
[[nodiscard]] bool WriteResultSections(pugi::xml_node root, TSummary& summary, TSearchFeatures features,
                         const TFileVersion& formatVersion, std::string_view passPhrase);

// Settings and results of a finished run, as the analysis driver keeps them.
class TSummaryAnalysisWriter final : public IAnalysisWriter {
 public:
  TSummaryAnalysisWriter(TSummary& summary, const TSettings& settings, TSearchFeatures features,
                         TProcessStep lastStep, bool canceled, std::string advancedDataKey);
  [[nodiscard]] bool WriteToFile(pugi::xml_node root, const TFileVersion& formatVersion) override;

 private:
  TSummary& summary_;
  const TSettings& settings_;
  TSearchFeatures features_;
  TProcessStep lastStep_;
  bool canceled_;
  std::string advancedDataKey_;
};

class TFileManager {
 public:
  static constexpr double kFormatVersion = 1.4;

  explicit TFileManager(std::wstring checksumKey) : checksumKey_(std::move(checksumKey)) {}

  // Writes format version 1.4.
  [[nodiscard]] bool WriteToFile(const std::wstring& FileName, IAnalysisWriter& Analyse, const TVersion& AppVersion,
                   const TVersion& DefVersion) const;
  // False with nothing written when FileName is empty or the document cannot be built; true
  // once saved. The file is written beside the target and moved over it only when complete.
  // Raises NaloError when the file system refuses the save; any earlier file stays then.
  [[nodiscard]] bool WriteToFile(const std::wstring& FileName, IAnalysisWriter& Analyse, double FormatVersion,
                   const TVersion& AppVersion, const TVersion& DefVersion) const;

  // Fills doc afresh; false when any part failed.
  [[nodiscard]] static bool BuildDocument(pugi::xml_document& doc, IAnalysisWriter& Analyse, const TFileVersion& FormatVersion,
                            const TVersion& AppVersion, const TVersion& DefVersion,
                            const std::wstring& ChecksumText);
  // The bytes exactly as saved.
  static std::string Serialize(const pugi::xml_document& doc);
  // SHA-1 (40 lower-case hex digits) of the document built with the key text as checksum;
  // empty when that build fails. The key stands in the bytes as an attribute value ("&" as
  // "&amp;"), which is what a checker puts back in place of the saved checksum.
  std::wstring ComputeChecksum(IAnalysisWriter& Analyse, const TFileVersion& FormatVersion,
                               const TVersion& AppVersion, const TVersion& DefVersion) const;

 private:
  std::wstring checksumKey_;
};

// Writes bytes to a temporary file beside fileName and moves it over fileName. Raises
// NaloError on failure, leaving no temporary file and any earlier file unchanged.
void SaveFileReplacing(const std::wstring& fileName, const std::string& bytes);
// The same for bytes in pieces, written in order.
void SavePiecesReplacing(const std::wstring& fileName, const std::vector<std::string>& pieces);
void SavePiecesReplacing(const std::wstring& fileName, const std::vector<std::string_view>& pieces);

}  // namespace nalo
