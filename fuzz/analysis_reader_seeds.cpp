// Writes the seed corpus of analysis_reader_fuzzer: analysis files the real writer made from
// sample records (several feature sets and format versions) and bare advanced-data sections.
// Usage: analysis_reader_seeds <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/text.h"
#include "report/report_test_util.h"

// Exits with 2 unless exactly one folder is given, and with 1 on the first failed write. On
// success it prints how many seed files were written.
int main(int argc, char** argv) {
  using namespace nalo;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // One row per seed: file name, the search features the writer records, format version, and how
  // many file and device records the sample summary gets.
  const struct {
    const char* name;
    TSearchFeatures features;
    double format;
    int files;
    int devices;
  } seeds[] = {
      {"all_1.4.xml", kAllSearchFeatures, 1.4, 2, 2},
      {"all_1.3.xml", kAllSearchFeatures, 1.3, 1, 1},
      {"system_1.1.xml", test::Only({sfSystemInfo}), 1.1, 0, 1},
      {"registry.xml", test::Only({sfRegistry}), 1.4, 0, 0},
      {"files_devices.xml", test::Only({sfFiles}), 1.4, 3, 3},
  };
  test::SampleWriter writer;
  int count = 0;
  for (const auto& s : seeds) {
    TSummary summary;
    test::FillSampleSummary(summary, s.files, s.devices);
    const std::filesystem::path file = folder / s.name;
    if (!writer.Write(Utf8ToWide(file.string()), summary, s.features, s.format)) {
      std::fprintf(stderr, "cannot write %s\n", s.name);
      return 1;
    }
    ++count;
  }
  // Bare sections for one and two devices: the UTF-8 bytes of the enciphered text for format 1.4
  // with the default key, the same input the fuzzer deciphers directly.
  for (int devices = 1; devices <= 2; ++devices) {
    TAdvancedDataSummary data;
    for (int i = 0; i < devices; ++i) data.AddDevice(test::SampleDeviceLines(i + 1));
    std::ofstream(folder / ("section_" + std::to_string(devices) + ".txt"), std::ios::binary)
        << WideToUtf8(data.GetDataAsString(TFileVersion(1.4), WideToUtf8(kDefaultAdvancedDataKey)));
    ++count;
  }
  std::printf("%d seeds in %s\n", count, folder.string().c_str());
  return 0;
}
