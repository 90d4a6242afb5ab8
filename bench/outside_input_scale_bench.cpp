// How the readers of outside input scale: each reader on inputs of 1x, 10x and 100x size, with
// the time it takes and the process's peak memory. Every run is a child process of its own, so
// one run's peak does not hide the next one's. Linear readers take ~10x the time and memory per
// step; a look-up by scan inside a loop shows as ~100x.
//   build/bench/bench/outside_input_scale_bench [factor...]   (default 1 10 100)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis_keys.h"
#include "core/text.h"
#include "definitions/definition_file.h"
#include "fileinfo/version_resource.h"
#include "report/analysis_reader.h"
#include "report/analysis_report.h"
#include "results/summary.h"
#include "support/outside_input_builders.h"

namespace {

using namespace nalo;
using Clock = std::chrono::steady_clock;
using namespace nalo::test;

struct ScaleCase {
  const char* name;
  int baseCount;
  // Builds the input of count records; answers its size in bytes and the work to time.
  std::function<size_t(int count, std::function<void()>& work)> prepare;
};

void ShowAndDiff(const std::string& xml) {
  TAnalysisFileContent a, b;
  std::wstring error;
  if (!ReadAnalysisFile(xml, a, error) || !ReadAnalysisFile(xml, b, error)) std::abort();
  TChecksumCheck check;
  (void)CheckAnalysisChecksum(xml, TAnalysisFileKeys{}.checksumKey, check, error);
  volatile size_t sink = AnalysisReportText(a, nullptr).size() + AnalysisDiffText(a, b, nullptr).size();
  (void)sink;
}

// The reader alone: its own peak against the file's size.
void ReadOnly(const std::string& xml) {
  TAnalysisFileContent content;
  std::wstring error;
  if (!ReadAnalysisFile(xml, content, error)) std::abort();
}

void LoadDefinition(const std::string& xml) {
  TDefinitionData data;
  std::wstring message;
  if (!LoadDefinitionBytes(xml.data(), xml.size(), L"Data.def", data, message, PortableFileDateServices())) std::abort();
}

// A case whose input is an XML text made by build and handed to read.
ScaleCase XmlCase(const char* name, int baseCount, std::string (*build)(int), void (*read)(const std::string&)) {
  return {name, baseCount, [build, read](int n, std::function<void()>& work) {
            auto xml = std::make_shared<std::string>(build(n));
            work = [xml, read] { read(*xml); };
            return xml->size();
          }};
}

std::vector<ScaleCase> Cases() {
  return {
      XmlCase("analysis file: registry keys under one root (read, checksum, show, diff)",
              1000, &RegistryKeysFile, &ShowAndDiff),
      XmlCase("analysis file: attributes of one element (read, checksum, show, diff)",
              1000, &SettingsAttributesFile, &ShowAndDiff),
      XmlCase("analysis file: file records (read, checksum, show, diff)", 1000, &FilesFile, &ShowAndDiff),
      XmlCase("analysis file: registry keys under one root (read only)", 1000, &RegistryKeysFile, &ReadOnly),
      XmlCase("analysis file: file records (read only)", 1000, &FilesFile, &ReadOnly),
      XmlCase("definition: platform entries", 1000, &PlatformsDefinition, &LoadDefinition),
      XmlCase("definition: other versions of one file", 500, &OtherVersionsDefinition, &LoadDefinition),
      XmlCase("definition: attributes of one element", 1000, &AttributesDefinition, &LoadDefinition),
      {"device section: tiny records (decipher and check)", 10000,
       [](int n, std::function<void()>& work) {
         auto text = std::make_shared<std::string>(DeviceSection(n));
         work = [text] {
           std::vector<TDeviceRecord> records;
           std::wstring error;
           if (!DecipherAdvancedData(*text, WideToUtf8(TAnalysisFileKeys{}.advancedDataKey), records, error)) {
             std::abort();
           }
         };
         return text->size();
       }},
      {"version resource: strings of one table (4 look-ups)", 10,
       [](int n, std::function<void()>& work) {
         auto block = std::make_shared<std::vector<uint8_t>>(VersionBlock(n));
         work = [block] {
           for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"ProductName", L"Missing"}) {
             std::wstring value;
             (void)VersionBlockString(*block, key, value);
           }
         };
         return block->size();
       }},
  };
}

// CPU time of this process (user and system): steadier than the wall clock on a shared machine.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> factors;
  for (int i = 1; i < argc; ++i) factors.push_back(std::atoi(argv[i]));
  if (factors.empty()) factors = {1, 10, 100};
  std::printf("%-72s %9s %10s %10s %10s %12s %12s\n", "reader and input", "records", "input MiB", "time ms",
              "cpu ms", "peak MiB", "peak growth");
  for (const ScaleCase& c : Cases()) {
    for (int factor : factors) {
      std::fflush(stdout);
      const pid_t child = fork();
      if (child == 0) {
        const int count = c.baseCount * factor;
        std::function<void()> work;
        const size_t inputBytes = c.prepare(count, work);
        const double before = PeakMiB();
        const double cpuBefore = CpuMs();
        const auto start = Clock::now();
        work();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double cpu = CpuMs() - cpuBefore;
        const double after = PeakMiB();
        // The growth of the peak while the reader ran, against the input: the memory multiple.
        std::printf("%-72s %9d %10.2f %10.1f %10.1f %12.1f %11.1fx\n", c.name, count, inputBytes / 1048576.0, ms, cpu, after,
                    (after - before) / (inputBytes / 1048576.0));
        std::fflush(stdout);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("%-72s failed\n", c.name);
    }
  }
  return 0;
}
