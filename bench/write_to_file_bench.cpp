// Writing the analysis file (two document builds, SHA-1, save through a temporary file) against
// pugixml's serialisation of the same document alone. Goal: the whole write takes at most three
// times the bare serialisation.
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_keys.h"
#include "analysis/file_manager.h"
#include "analysis/settings.h"
#include "core/text.h"
#include "crypto/digest.h"
#include "support/fixed_settings_system.h"

namespace {

using namespace nalo;
using Clock = std::chrono::steady_clock;

// Record counts used both by Fill and by the summary line printed at the end.
constexpr int kFiles = 20000;
constexpr int kDrivers = 300;
constexpr int kProducts = 200;
constexpr int kProductFiles = 10;
constexpr int kRegistryKeys = 500;
constexpr int kSystemRecords = 200;
constexpr int kDevices = 4;
// An odd count lets Median return a real sample: with 9 runs it is the fifth smallest.
constexpr int kRuns = 9;

// Adds file, driver, product, registry, system and advanced-data records whose texts derive from
// the index. For example, file 100 gets folder "Component 3" (100 % 97) and name "nwfile100.dll".
void Fill(TSummary& summary) {
  for (int i = 0; i < kFiles; ++i) {
    auto* file = static_cast<TFileSummary*>(summary.Add(sumFile));
    file->SetPath(L"C:\\Program Files (x86)\\Nalowerk\\Component " + std::to_wstring(i % 97) + L"\\bin\\");
    file->SetFileName(L"nwfile" + std::to_wstring(i) + L".dll");
    file->SetVersion(TVersion{1 + i % 7, i % 13, 0, i % 1000});
    file->SetDate(L"2024-05-" + std::to_wstring(10 + i % 18));
    file->SetSize(100000 + static_cast<uint64_t>(i) * 37);
    file->SetProductName(L"Nalowerk Tools");
    file->SetDescription(L"Nalowerk component " + std::to_wstring(i) + L" & helpers");
    file->SetCompany(L"Nalowerk GmbH");
    file->SetTargetPlatform(i % 2 ? L"x86" : L"x64");
    // The hash text is the 32-character hex prefix followed by an eight-digit number, for example
    // ending in 10000005 for i = 5.
    file->SetHashValue(L"0123456789abcdef0123456789abcdef" + std::to_wstring(10000000 + i));
  }
  for (int i = 0; i < kDrivers; ++i) {
    auto* driver = static_cast<TDriverSummary*>(summary.Add(sumDriver));
    driver->SetName(L"Nalowerk interface " + std::to_wstring(i));
    driver->SetInfName(L"nalo" + std::to_wstring(i) + L".inf");
    driver->SetSysName(L"C:\\Windows\\System32\\drivers\\nalo" + std::to_wstring(i) + L".sys");
    driver->SetVersion(TVersion{4, 2, 0, i});
    driver->SetSize(40960);
    driver->OemFiles() = {L"C:\\Windows\\INF\\oem" + std::to_wstring(i) + L".inf"};
  }
  for (int i = 0; i < kProducts; ++i) {
    auto* product = static_cast<TProductSummary*>(summary.Add(sumProduct));
    product->SetName(L"Nalowerk product " + std::to_wstring(i));
    product->SetProductVersion(TVersion{5, 0, 1, i});
    product->SetPath(L"C:\\Nalo\\Product" + std::to_wstring(i) + L"\\");
    product->SetDate(L"2024-03-01");
    // Files are added from number 10 down to 1, so each product's list is filled in reverse order.
    for (int f = kProductFiles; f > 0; --f) {
      product->Files().Add(L"bin\\file" + std::to_wstring(f) + L".dll")->SetVersion(TVersion{5, 0, 1, f});
    }
  }
  // A single registry record for one root holds all 500 keys, each with two values.
  auto* registry = static_cast<TRegistrySummary*>(summary.Add(sumRegistry));
  registry->SetName(L"HKEY_LOCAL_MACHINE");
  for (int i = 0; i < kRegistryKeys; ++i) {
    registry->Add(L"SOFTWARE\\Nalowerk\\Key" + std::to_wstring(i))->Values() = {L"Path = C:\\Nalo", L"Build = 17"};
  }
  for (int i = 0; i < kSystemRecords; ++i) {
    auto* record = static_cast<TSystemSummary*>(summary.Add(sumSystem));
    // i / 10 makes twenty classes of ten records each. Odd i gets a sub-name and even i an empty
    // one.
    record->SetName(L"Class " + std::to_wstring(i / 10));
    record->SetSubName(i % 2 ? L"Sub " + std::to_wstring(i) : L"");
    record->Infos() = {L"Information " + std::to_wstring(i), L"More"};
  }
  // One advanced-data record carries all four devices, with three lines each.
  auto* data = static_cast<TAdvancedDataSummary*>(summary.Add(sumAdancedData));
  for (int i = 0; i < kDevices; ++i) {
    data->AddDevice({L"Driver No=" + std::to_wstring(i), L"Name=JCAN USB", L"Serial No=00" + std::to_wstring(i)});
  }
}

// Sorts its own copy of the samples and returns the element at index size / 2, which is the median
// when the count is odd.
double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <typename F>
double Milliseconds(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  TSummary summary;
  Fill(summary);
  TSettings settings(L"Software\\NaloTest\\Bench", std::make_unique<test::FixedSettingsSystem>());
  // The writer is told all search features, the finished step and no cancel, as after a complete
  // run.
  TSummaryAnalysisWriter writer(summary, settings, kAllSearchFeatures, psFinished, false,
                                WideToUtf8(kDefaultAdvancedDataKey));
  const TFileManager manager(kDefaultChecksumKey);
  const TVersion appVersion{2, 1, 0, 7};
  const TVersion defVersion{3, 4, 12, 250};

  // All output goes into one temporary folder, which is removed after the runs.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "nalo_write_to_file_bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path target = folder / "analysis.xml";
  const std::filesystem::path bare = folder / "bare.xml";

  // The document is built once, outside the loop, so the save_file and memory timings cover
  // serialisation alone.
  pugi::xml_document doc;
  if (!TFileManager::BuildDocument(doc, writer, TFileVersion(1.4), appVersion, defVersion, L"x")) {
    std::fprintf(stderr, "the document cannot be built\n");
    return 1;
  }
  std::vector<double> writeTimes, saveFileTimes, memoryTimes, buildTimes, hashTimes;
  size_t fileBytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    writeTimes.push_back(Milliseconds([&] {
      if (!manager.WriteToFile(Utf8ToWide(target.string()), writer, appVersion, defVersion)) std::abort();
    }));
    saveFileTimes.push_back(Milliseconds([&] {
      // Saved with a four-space indent and no XML declaration.
      if (!doc.save_file(bare.c_str(), "    ", pugi::format_indent | pugi::format_no_declaration)) std::abort();
    }));
    // fileBytes keeps the size from the last run. It only feeds the size printed below.
    memoryTimes.push_back(Milliseconds([&] { fileBytes = TFileManager::Serialize(doc).size(); }));
    // Serialised outside the timed lambda, so the hash timing covers SHA-1 alone. A SHA-1 digest
    // is 20 bytes long.
    const std::string bytes = TFileManager::Serialize(doc);
    hashTimes.push_back(Milliseconds([&] {
      if (Sha1(bytes.data(), bytes.size()).size() != 20) std::abort();
    }));
    buildTimes.push_back(Milliseconds([&] {
      // A new document on every run, so each build starts from an empty tree.
      pugi::xml_document scratch;
      if (!TFileManager::BuildDocument(scratch, writer, TFileVersion(1.4), appVersion, defVersion, L"x")) std::abort();
    }));
  }
  // The error_code overload keeps a failed cleanup from throwing after the timings are taken.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  const double writeMs = Median(writeTimes);
  const double saveFileMs = Median(saveFileTimes);
  const double memoryMs = Median(memoryTimes);
  std::printf("analysis: %d files, %d drivers, %d products x %d files, %d registry keys, %d system records, "
              "%d devices; %.2f MB\n",
              kFiles, kDrivers, kProducts, kProductFiles, kRegistryKeys, kSystemRecords, kDevices,
              static_cast<double>(fileBytes) / (1024.0 * 1024.0));
  std::printf("TFileManager::WriteToFile:            %7.2f ms (median of %d)\n", writeMs, kRuns);
  std::printf("pugixml save_file of the document:    %7.2f ms (median of %d)\n", saveFileMs, kRuns);
  std::printf("pugixml save to memory:               %7.2f ms (median of %d)\n", memoryMs, kRuns);
  std::printf("one document build (for reference):   %7.2f ms (median of %d)\n", Median(buildTimes), kRuns);
  std::printf("SHA-1 of the bytes (for reference):   %7.2f ms (median of %d)\n", Median(hashTimes), kRuns);
  // Both ratios share the write median. For example, a 30 ms write against a 12 ms save_file
  // prints 2.50 x, within the goal.
  std::printf("write / save_file: %.2f x, write / save to memory: %.2f x (goal <= 3.00)\n", writeMs / saveFileMs,
              writeMs / memoryMs);
  return 0;
}
