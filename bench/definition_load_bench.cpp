// Definition loading against pugixml's bare parse of the same bytes, and the indexed file
// look-up. Goal: the full load takes at most twice the bare parse.
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/text.h"
#include "definitions/definition_file.h"

namespace {

using namespace nalo;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 20000;
constexpr int kDrivers = 2000;
constexpr int kProducts = 500;
constexpr int kRegistry = 1000;
constexpr int kRuns = 15;

std::string GenerateDefinition() {
  std::string xml;
  xml.reserve(8u << 20);
  xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<NaloZerArez FormatVersion=\"1\" FileVersion=\"2.0.0.5\" FileDate=\"2026-11-20T09:30:00Z\">\n";
  xml += "  <Platforms>\n";
  const char* platforms[] = {"x86", "x64", "AnyCPU", "x86x64", "ARM64"};
  for (int i = 0; i < 5; ++i) {
    xml += "    <Platform Id=\"" + std::to_string(i + 1) + "\" Name=\"" + platforms[i] + "\">" + platforms[i] +
           "</Platform>\n";
  }
  xml += "  </Platforms>\n  <Files>\n";
  const char* extensions[] = {".dll", ".sys", ".inf", ".bin", ".ppprf", ".exe"};
  for (int i = 1; i <= kFiles; ++i) {
    // Every tenth name comes twice, for two platforms.
    const int stem = i % 10 == 0 ? i - 1 : i;
    const std::string name = "nwfile" + std::to_string(stem) + extensions[stem % 6];
    xml += "    <File Id=\"" + std::to_string(i) + "\" Name=\"" + name + "\" Version=\"" + std::to_string(1 + i % 7) +
           "." + std::to_string(i % 13) + ".0." + std::to_string(i % 1000) + "\"";
    if (i % 3 == 0) xml += " OtherVersions=\"0.9.0.1, " + std::to_string(i % 7) + ".2.0.7\"";
    xml += " Platform=\"" + std::to_string(1 + i % 2) + "\"";
    if (i % 4 == 0) xml += " Company=\"Nalowerk GmbH\"";
    xml += ">Nalowerk component " + std::to_string(i) + "</File>\n";
  }
  xml += "  </Files>\n  <Drivers>\n";
  for (int i = 1; i <= kDrivers; ++i) {
    xml += "    <Driver File=\"" + std::to_string(i * 7) + "\" InfFile=\"" + std::to_string(i * 7 + 1) +
           "\" Version=\"4.2.0." + std::to_string(i) + "\">Nalowerk interface " + std::to_string(i) + "</Driver>\n";
  }
  xml += "  </Drivers>\n  <Products>\n";
  for (int i = 1; i <= kProducts; ++i) {
    char guid[64];
    std::snprintf(guid, sizeof(guid), "{%08X-8B47-4D19-9E0A-57C3B1D2E4F6}", static_cast<unsigned>(i * 2654435761u));
    xml += "    <Product Program=\"" + std::to_string(i % 5 == 0 ? 0 : i * 3) + "\" Version=\"1.2.3." +
           std::to_string(i) + "\" GUID=\"" + guid + "\" Files=\"" + std::to_string(i) + "," + std::to_string(i + 1) +
           "," + std::to_string(i + 2) + "\" RegKey=\"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
           guid + "\" RegValue=\"DisplayVersion\">Nalowerk product " + std::to_string(i) + "</Product>\n";
  }
  xml += "  </Products>\n  <Registry>\n";
  for (int i = 0; i < kRegistry; ++i) {
    xml += std::string("    <") + (i % 2 ? "Value" : "Key") + " Root=\"" + (i % 3 ? "HKLM" : "HKCU") +
           "\" SubKey=\"SOFTWARE\\Nalowerk\\Entry" + std::to_string(i) + "\" Kind=\"" + std::to_string(i % 12) +
           "\">Name" + std::to_string(i) + "</" + (i % 2 ? "Value" : "Key") + ">\n";
  }
  xml += "  </Registry>\n</NaloZerArez>\n";
  return xml;
}

// CPU time of the calling thread in ms (user and system, page faults included). On a shared
// machine the wall clock also counts the time the thread waited for a core.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Median wall time in ms; cpuMs (when given) gets the median thread CPU time.
template <typename Fn>
double MedianMs(Fn&& fn, double* cpuMs = nullptr) {
  std::vector<double> times, cpu;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMs();
    fn();
    cpu.push_back(ThreadCpuMs() - cpuStart);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (cpuMs) *cpuMs = Median(cpu);
  return Median(times);
}

}  // namespace

int main() {
  const std::string xml = GenerateDefinition();
  std::printf("definition: %d files, %d drivers, %d products, %d registry entries, %.2f MB\n", kFiles, kDrivers,
              kProducts, kRegistry, xml.size() / 1048576.0);

  double parseAloneCpuMs = 0;
  const double parseAloneMs = MedianMs(
      [&] {
        pugi::xml_document doc;
        (void)doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
      },
      &parseAloneCpuMs);

  // Parse and load alternate run by run, so that the load on the machine weighs on both
  // alike. The bare parse builds the DOM and frees it, as the loader does; the loader's
  // result is kept (each run fills a fresh definition, freed outside the timing).
  std::wstring message;
  const FileDateServices dates = PortableFileDateServices();
  std::vector<double> parseTimes, loadTimes, parseCpu, loadCpu;
  {
    std::vector<std::unique_ptr<TDefinitionData>> all;
    for (int i = 0; i < kRuns; ++i) all.push_back(std::make_unique<TDefinitionData>());
    for (int run = 0; run < kRuns; ++run) {
      auto start = Clock::now();
      double cpu = ThreadCpuMs();
      {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto)) {
          std::puts("bare parse failed");
        }
      }
      parseCpu.push_back(ThreadCpuMs() - cpu);
      parseTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      start = Clock::now();
      cpu = ThreadCpuMs();
      if (!LoadDefinitionBytes(xml.data(), xml.size(), L"Data.def", *all[static_cast<size_t>(run)], message, dates)) {
        std::puts("load failed");
      }
      loadCpu.push_back(ThreadCpuMs() - cpu);
      loadTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  const double parseMs = Median(parseTimes);
  const double loadMs = Median(loadTimes);
  const double parseCpuMs = Median(parseCpu);
  const double loadCpuMs = Median(loadCpu);
  TDefinitionData data;
  // Reloading a loaded definition also frees the old entries first.
  const double reloadMs = MedianMs([&] { (void)LoadDefinitionBytes(xml.data(), xml.size(), L"Data.def", data, message, dates); });
  std::printf("loaded: %d files, %d drivers, %d products, %d registry entries\n", data.Files().Count(),
              data.GetDriverCount(), data.GetProductCount(), data.RegValues().Count());

  // Look-ups as the file scanner makes them: names in other case, both platforms, some misses.
  std::vector<std::wstring> names;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back(i % 20 == 19 ? L"missing" + std::to_wstring(i) + L".dll"
                                 : UpperCase(data.Files().GetItem(i)->Name()));
  }
  int found = 0;
  const double findMs = MedianMs([&] {
    found = 0;
    for (int i = 0; i < kFiles; ++i) found += data.Files().Find(names[static_cast<size_t>(i)], 1 + (i + 1) % 2) != nullptr;
  });

  // The heap's state moves the bare parse a lot: back to back, glibc hands the freed DOM back
  // to the system and every run faults its pages in again; alternating with loads it reuses
  // warm memory. Both are shown, with the ratio to each.
  std::printf("bare pugixml parse, back to back:        %6.2f ms (median of %d)\n", parseAloneMs, kRuns);
  std::printf("bare pugixml parse, alternating:         %6.2f ms (median of %d)\n", parseMs, kRuns);
  std::printf("full definition load, alternating:       %6.2f ms (median of %d)\n", loadMs, kRuns);
  std::printf("load / parse: %.2f x back to back, %.2f x alternating (goal <= 2.00)\n", loadMs / parseAloneMs,
              loadMs / parseMs);
  std::printf("thread CPU time: parse %.2f ms back to back, %.2f ms alternating; load %.2f ms\n", parseAloneCpuMs,
              parseCpuMs, loadCpuMs);
  std::printf("load / parse in thread CPU time: %.2f x back to back, %.2f x alternating (goal <= 2.00)\n",
              loadCpuMs / parseAloneCpuMs, loadCpuMs / parseCpuMs);
  std::printf("reload over a loaded definition:         %6.2f ms (median of %d)\n", reloadMs, kRuns);
  std::printf("Find(Name, Platform_) x %d: %.2f ms (%.0f ns each, %d found)\n", kFiles, findMs,
              findMs * 1e6 / kFiles, found);
  return 0;
}
