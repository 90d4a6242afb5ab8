/*
 * Builds outside inputs of a chosen size by joining strings. Each text function starts from a
 * fixed analysis or definition head, repeats one record count times with the index worked in so
 * the records differ, and closes the root element. The device section and the version block
 * instead fill the program's summary and version-plan types and return their serialised forms.
 */
#include "support/outside_input_builders.h"

#include "analysis/analysis_keys.h"
#include "core/text.h"
#include "results/summary.h"
#include "support/version_resource_builder.h"

namespace nalo::test {

namespace {

// Shared opening of every analysis file; the root element stays open for the caller to close.
std::string AnalysisHead() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<NaloSysAnalyse FormatVersion=\"1.4\" Checksum=\"0000000000000000000000000000000000000000\">\n"
         "<ProgramVersion>2.0.0.001</ProgramVersion><DefinitionVersion>2.0.0.005</DefinitionVersion>\n";
}

std::string DefinitionHead() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<NaloZerArez FormatVersion=\"1\" FileVersion=\"2.0.0.5\" FileDate=\"2026-11-20T09:30:00Z\">\n";
}

}  // namespace

std::string RegistryKeysFile(int count) {
  std::string xml = AnalysisHead() + "<Settings Features=\"8\" Platform=\"64-bit\"/>\n<Registry><HKEY_LOCAL_MACHINE>\n";
  for (int i = 0; i < count; ++i) {
    // The index appears in both the key and the value, e.g. Key0 with Path = C:\Nalo\0, so no two
    // keys are the same.
    xml += "<Key SubKey=\"SOFTWARE\\Nalowerk\\Key" + std::to_string(i) + "\"><Value>Path = C:\\Nalo\\" +
           std::to_string(i) + "</Value></Key>\n";
  }
  return xml + "</HKEY_LOCAL_MACHINE></Registry></NaloSysAnalyse>\n";
}

std::string SettingsAttributesFile(int count) {
  std::string xml = AnalysisHead() + "<Settings";
  for (int i = 0; i < count; ++i) xml += " A" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return xml + "/>\n</NaloSysAnalyse>\n";
}

std::string FilesFile(int count) {
  std::string xml = AnalysisHead() + "<Settings Features=\"1\" Platform=\"64-bit\"/>\n<Files>\n";
  for (int i = 0; i < count; ++i) {
    xml += "<File Version=\"1.2.3.4\" Date=\"2026-12-13\" Size=\"25\" ProductName=\"P\" Description=\"D\" "
           "Company=\"C\" Platform=\"x86\" Hash=\"9b031fe7abb18c3c090888fce3ffd3fa17ebb042\">C:\\Nalo\\f" +
           std::to_string(i) + ".dll</File>\n";
  }
  return xml + "</Files></NaloSysAnalyse>\n";
}

std::string PlatformsDefinition(int count) {
  std::string xml = DefinitionHead() + "<Platforms>\n";
  for (int i = 0; i < count; ++i) xml += "<Platform Id=\"" + std::to_string(i) + "\" Name=\"p" + std::to_string(i) + "\"/>\n";
  return xml + "</Platforms></NaloZerArez>\n";
}

std::string OtherVersionsDefinition(int count) {
  std::string xml = DefinitionHead() + "<Files><File Id=\"1\" Name=\"a.dll\" Version=\"1.0.0.0\" OtherVersions=\"";
  for (int i = 0; i < count; ++i) xml += (i ? ", " : "") + std::to_string(i + 2) + ".0.0." + std::to_string(i % 1000);
  return xml + "\">A</File></Files></NaloZerArez>\n";
}

std::string AttributesDefinition(int count) {
  std::string xml = DefinitionHead() + "<Files><File Id=\"1\" Name=\"a.dll\"";
  for (int i = 0; i < count; ++i) xml += " A" + std::to_string(i) + "=\"x\"";
  return xml + ">A</File></Files></NaloZerArez>\n";
}

std::string DeviceSection(int count) {
  TAdvancedDataSummary data;
  // Names cycle through n=0 to n=9, so the records repeat every ten.
  for (int i = 0; i < count; ++i) data.AddDevice({L"n=" + std::to_wstring(i % 10)});
  return WideToUtf8(data.GetDataAsString(TFileVersion(1.4), WideToUtf8(TAnalysisFileKeys{}.advancedDataKey)));
}

std::vector<uint8_t> VersionBlock(int count) {
  VersionInfoPlan plan = EnglishVersionPlan();
  for (int i = 0; i < count; ++i) {
    const std::string key = "Key" + std::to_string(i);
    // Each key goes to the front of the first table, so the new keys come before the usual entries
    // in reverse order, Key(count-1) first. The ASCII key widens byte by byte to UTF-16.
    plan.tables[0].strings.emplace(plan.tables[0].strings.begin(), std::u16string(key.begin(), key.end()), u"v");
  }
  return VersionInfoBytes(plan);
}

}  // namespace nalo::test
