// SHA-1 of a 512 MB file on Windows: THash::CreateSHAFileHash through CryptoAPI against the
// portable code. Usage: sha1_file_win_bench [FILE]   (without FILE a test file is made in the temp
// folder and removed). bench/sha1_file_bench.sh runs it under Wine beside `sha1sum`.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "core/text.h"
#include "crypto/portable_crypto.h"
#include "crypto/rsa_win.h"
#include "sha1_file_common.h"

using namespace nalo;

int wmain(int argc, wchar_t** argv) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path scratch;
  const fs::path file = bench::TestFileFromArguments(argc, argv, scratch);
  if (file.empty()) return 1;
  const uint64_t bytes = fs::file_size(file, error);
  const std::wstring name = file.wstring();

  std::wstring systemHash, portableHash;
  const double systemSeconds = bench::BestSeconds([&] { return THash::CreateSHAFileHash(name); }, systemHash);
  const double portableSeconds =
      bench::BestSeconds([&] { return portable::THash::CreateSHAFileHash(name); }, portableHash);

  std::printf("SHA-1 of %llu bytes\n", static_cast<unsigned long long>(bytes));
  bench::PrintFigure("CryptoAPI", systemSeconds, bytes);
  bench::PrintFigure("portable (Windows)", portableSeconds, bytes);
  std::printf("CryptoAPI / portable time: %.2f\n", systemSeconds / portableSeconds);
  const bool same = !systemHash.empty() && systemHash == portableHash;
  std::printf("hashes %s: %s\n", same ? "agree" : "DIFFER", WideToUtf8(systemHash).c_str());
  if (!scratch.empty()) fs::remove_all(scratch, error);
  return same ? 0 : 1;
}
