/*
 * Builds real analysis files for the reader's tests: FillSampleSummary fills a result container
 * with records of every kind, and SampleWriter passes that container through
 * TSummaryAnalysisWriter and TFileManager to a file, or computes its checksum the same way. The
 * sample values carry XML-special characters, non-ASCII text, a negative build and empty lists, so
 * that round trips exercise escaping and defaults. Only builds the feature subsets passed to
 * Write. The settings store lives in the SampleWriter and is shared by its calls.
 */
#pragma once
// Real analysis files for the reader's tests and the fuzz seeds: a filled result container
// written by the real writer.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_keys.h"
#include "analysis/file_manager.h"
#include "analysis/settings.h"
#include "core/text.h"
#include "support/fixed_settings_system.h"

namespace nalo::test {

inline TSearchFeatures Only(std::initializer_list<TSearchFeature> features) {
  TSearchFeatures set;
  // Starts from an empty set and includes each listed feature.
  for (TSearchFeature f : features) set.Include(f);
  return set;
}

// These are written as the program and definition versions of every sample file.
inline const TVersion kSampleAppVersion{2, 1, 0, 7};
inline const TVersion kSampleDefVersion{3, 4, 12, 250};

inline std::vector<std::wstring> SampleDeviceLines(int number) {
  // Lines are "key=value" text. Number 2, for example, gives Device ID=1002, Serial No=002 and
  // PID_6012, and the last line has an empty value.
  return {L"Driver No=" + std::to_wstring(number), L"Name=JCAN USB \u00c4rgerfrei",
          L"Device ID=" + std::to_wstring(1000 + number), L"Version=4.2.0.17", L"Serial No=00" + std::to_wstring(number),
          L"Hardware ID=USB\\VID_1D50&PID_60" + std::to_wstring(10 + number), L"User Location Info="};
}

// Adds one or more records of every kind.
inline void FillSampleSummary(TSummary& summary, int fileCount = 2, int deviceCount = 2) {
  for (int i = 0; i < fileCount; ++i) {
    // Add returns the base record, and the cast matches the kind that was asked for.
    auto* file = static_cast<TFileSummary*>(summary.Add(sumFile));
    file->SetPath(L"C:\\Program Files\\Nalo\\bin\\");
    file->SetFileName(L"nalo" + std::to_wstring(i) + L".dll");
    // A negative build number still makes a valid version: "1.2.3.-005".
    file->SetVersion(i == 1 ? TVersion{1, 2, 3, -5} : TVersion{1, 2, 3, i});
    // i % 9 keeps the day a single digit from 1 to 9, so the date stays valid for any fileCount.
    file->SetDate(L"2024-05-0" + std::to_wstring(1 + i % 9));
    file->SetSize(1234567 + static_cast<uint64_t>(i));
    file->SetProductName(i == 1 ? L"Nalo Werkzeug \u00c4\u00d6\u00dc \u20ac" : L"Nalo Tools");
    file->SetDescription(L"Nalo <core> & \"friends\"");
    file->SetCompany(L"Nalowerk GmbH");
    file->SetTargetPlatform(L"x86");
    // 39 fixed hex characters plus one digit give a 40-character hash.
    file->SetHashValue(L"00112233445566778899aabbccddeeff0011223" + std::to_wstring(i % 10));
  }
  auto* driver = static_cast<TDriverSummary*>(summary.Add(sumDriver));
  driver->SetName(L"NALO CAN");
  driver->SetInfName(L"nalocan.inf");
  driver->SetSysName(L"C:\\Windows\\System32\\drivers\\nalocan.sys");
  driver->SetVersion(TVersion{6, 1, 0, 3});
  driver->SetDate(L"2023-11-30");
  driver->SetSize(4096);
  // OemFiles returns a reference, so the list is assigned in place.
  driver->OemFiles() = {L"C:\\Windows\\INF\\oem3.inf", L"C:\\Windows\\INF\\oem7.inf"};
  auto* product = static_cast<TProductSummary*>(summary.Add(sumProduct));
  product->SetName(L"Nalo Tools");
  product->SetProductVersion(TVersion{5, 0, 1, 22});
  product->SetMainAppDefined(true);
  product->SetAppVersion(TVersion{5, 0, 1, 30});
  product->SetPath(L"C:\\Nalo\\");
  product->SetDate(L"2024-03-01");
  product->SetLanguage(L"1031");
  TProductFileSummary* productFile = product->Files().Add(L"Alpha.exe");
  productFile->SetVersion(TVersion{5, 0, 1, 30});
  productFile->SetSize(777);
  product->Files().Add(L"bin\\zeta.dll");
  // This second product has only a name, so readers see defaults such as MainAppDefined false.
  auto* plain = static_cast<TProductSummary*>(summary.Add(sumProduct));
  plain->SetName(L"Nalo Viewer");
  auto* registry = static_cast<TRegistrySummary*>(summary.Add(sumRegistry));
  registry->SetName(L"HKEY_LOCAL_MACHINE");
  registry->Add(L"SOFTWARE\\Nalowerk\\Tools")->Values() = {L"Path = C:\\Nalo", L"Build = 17", L"Sprache = Fran\u00e7ais"};
  // This key gets no values.
  registry->Add(L"SOFTWARE\\Nalowerk\\Empty");
  auto* user = static_cast<TRegistrySummary*>(summary.Add(sumRegistry));
  user->SetName(L"HKEY_CURRENT_USER");
  user->Add(L"Software\\Nalowerk")->Values() = {L"Language = de"};
  struct SystemRecord {
    const wchar_t* className;
    const wchar_t* subName;
    std::vector<std::wstring> infos;
  };
  const SystemRecord systemRecords[] = {
      {L"Operating System", L"", {L"Windows 10 Pro", L"Build 19045"}},
      {L"Processor", L"CPU0", {L"Cores: 4"}},
      {L"Processor", L"CPU1", {L"Cores: 8"}},
      {L"Memory", L"", {}},
  };
  for (const SystemRecord& r : systemRecords) {
    auto* record = static_cast<TSystemSummary*>(summary.Add(sumSystem));
    record->SetName(r.className);
    record->SetSubName(r.subName);
    record->Infos() = r.infos;
  }
  // With deviceCount 0 no advanced-data record is added, so the written file has no enciphered
  // section.
  if (deviceCount > 0) {
    auto* data = static_cast<TAdvancedDataSummary*>(summary.Add(sumAdancedData));
    for (int i = 0; i < deviceCount; ++i) data->AddDevice(SampleDeviceLines(i + 1));
  }
}

// The analysis file's bytes for summary, written by TFileManager through a real file.
class SampleWriter {
 public:
  // The settings take ownership of a FixedSettingsSystem under a fixed key path.
  SampleWriter() : settings_(L"Software\\NaloTest\\Report", std::make_unique<FixedSettingsSystem>()) {}
  TSettings& Settings() { return settings_; }
  // Writes fileName; false when the writer refused.
  bool Write(const std::wstring& fileName, TSummary& summary, TSearchFeatures features, double format = 1.4,
             std::string passPhrase = WideToUtf8(kDefaultAdvancedDataKey),
             std::wstring checksumKey = kDefaultChecksumKey) {
    TSummaryAnalysisWriter writer(summary, settings_, features, psFinished, false, std::move(passPhrase));
    const TFileManager manager(std::move(checksumKey));
    // The program and definition versions are always the sample constants.
    return manager.WriteToFile(fileName, writer, format, kSampleAppVersion, kSampleDefVersion);
  }
  // The checksum as defined: SHA-1 of the document built with the key text in its place.
  std::wstring Checksum(TSummary& summary, TSearchFeatures features, const std::wstring& checksumKey) {
    // The format is fixed at 1.4 and the default pass phrase is used here, so this matches Write
    // only with its default format and pass phrase.
    TSummaryAnalysisWriter writer(summary, settings_, features, psFinished, false,
                                  WideToUtf8(kDefaultAdvancedDataKey));
    return TFileManager(checksumKey).ComputeChecksum(writer, TFileVersion(1.4), kSampleAppVersion,
                                                     kSampleDefVersion);
  }

 private:
  // settings_ lives as long as the SampleWriter and is used by every Write and Checksum call.
  TSettings settings_;
};

}  // namespace nalo::test
