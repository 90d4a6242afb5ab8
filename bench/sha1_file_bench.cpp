// SHA-1 of a 512 MB file: the portable code against `sha1sum` of the same file.
// Usage: sha1_file_bench [FILE]   (without FILE a test file is made in the temp folder and removed)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/text.h"
#include "crypto/portable_crypto.h"
#include "sha1_file_common.h"

using namespace nalo;

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path scratch;
  // scratch is set only when a test file has to be made, so the removal at the end deletes a
  // generated file and never a FILE named on the command line.
  const fs::path file = bench::TestFileFromArguments(argc, argv, scratch);
  if (file.empty()) return 1;
  const uint64_t bytes = fs::file_size(file, error);
  const std::wstring wideName = Utf8ToWide(file.string());
  // A random suffix from std::random_device gives each run its own output file for sha1sum in the
  // temp folder.
  const fs::path sumOut = fs::temp_directory_path() / ("nalo_sha1sum_" + std::to_string(std::random_device()()));

  std::wstring portableHash;
  const double portableSeconds = bench::BestSeconds([&] { return portable::THash::CreateSHAFileHash(wideName); },
                                                    portableHash);
  int rc = 0;
  const std::string command = "sha1sum '" + file.string() + "' > '" + sumOut.string() + "'";
  const double sumSeconds = bench::BestSeconds([&] { return std::system(command.c_str()); }, rc);
  std::string sumHash;
  // sha1sum writes the hash, then the file name; >> reads only the first whitespace-separated
  // word, which is the hash.
  std::ifstream(sumOut) >> sumHash;
  fs::remove(sumOut, error);

  std::printf("SHA-1 of %llu bytes\n", static_cast<unsigned long long>(bytes));
  bench::PrintFigure("portable", portableSeconds, bytes);
  bench::PrintFigure("sha1sum", sumSeconds, bytes);
  std::printf("portable / sha1sum time: %.2f\n", portableSeconds / sumSeconds);
  // rc holds the exit code of the last of the timed sha1sum runs. Agreement needs that code to be
  // 0 and the widened text to match the portable hash character for character.
  const bool same = rc == 0 && Utf8ToWide(sumHash) == portableHash;
  std::printf("hashes %s: %s\n", same ? "agree" : "DIFFER", WideToUtf8(portableHash).c_str());
  if (!scratch.empty()) fs::remove_all(scratch, error);
  // The exit code is 1 when the hashes differ.
  return same ? 0 : 1;
}
