#pragma once
// Shared by the SHA-1 file benchmarks: the test file (pseudo-random, written in 1 MB pieces) and
// a timer that keeps the best of a few runs.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace nalo::bench {

constexpr uint64_t kFileBytes = 512ull << 20;
constexpr int kRuns = 3;

inline bool WriteTestFile(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  std::mt19937 engine(20261213);
  std::vector<uint32_t> piece((1u << 20) / sizeof(uint32_t));
  for (uint64_t written = 0; written < kFileBytes && out; written += piece.size() * sizeof(uint32_t)) {
    for (auto& word : piece) word = engine();
    out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size() * sizeof(uint32_t)));
  }
  return static_cast<bool>(out.flush());
}

// Writes the test file into a fresh scratch folder (returned in scratch, for removal by the
// caller); empty path when it cannot be written (the folder is removed then).
inline std::filesystem::path MakeScratchTestFile(std::filesystem::path& scratch) {
  namespace fs = std::filesystem;
  std::error_code error;
  scratch = fs::temp_directory_path() / ("nalo_sha1_bench_" + std::to_string(std::random_device()()));
  fs::create_directories(scratch, error);
  const fs::path file = scratch / "bench.bin";
  if (!error && WriteTestFile(file)) return file;
  std::fprintf(stderr, "cannot write the test file\n");
  fs::remove_all(scratch, error);
  scratch.clear();
  return {};
}

// The file named by the first argument, else a fresh test file in a scratch folder (see
// MakeScratchTestFile); empty path when none could be made.
template <typename Char>
std::filesystem::path TestFileFromArguments(int argc, Char** argv, std::filesystem::path& scratch) {
  if (argc > 1) return std::filesystem::path(argv[1]);
  return MakeScratchTestFile(scratch);
}

// Best wall-clock seconds of kRuns calls; the result of the last call goes to result.
template <typename F, typename R>
double BestSeconds(F&& run, R& result) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    result = run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  return best;
}

// One figure per line, "name seconds MB/s", for people and for the driver script alike.
inline void PrintFigure(const char* name, double seconds, uint64_t bytes) {
  std::printf("%-24s %8.3f s  %8.1f MB/s\n", name, seconds, static_cast<double>(bytes) / (1 << 20) / seconds);
}

}  // namespace nalo::bench
