// The verify command: is an analysis file as it was written?
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_platform.h"
#include "core/text.h"
#include "report/analysis_reader.h"

namespace nalo {
namespace {

constexpr wchar_t kVerifyHelp[] =
    L"Usage: NaloZerArezCli verify FILE\n"
    L"\n"
    L"Recomputes the checksum of an analysis file, deciphers its device section when present,\n"
    L"checks every device record and prints the devices. Exit code 0 only when everything checks.\n";

}  // namespace

int RunVerifyCommand(const std::vector<std::wstring>& args, TCliConsole& console) {
  constexpr wchar_t kCommand[] = L"verify";
  TCliArgs parsed;
  // Exactly one positional argument, and no options are declared.
  if (int code = ParseCommandLine(args, {}, kCommand, kVerifyHelp, 1, 1, console, parsed); code >= 0) return code;
  const std::wstring& fileName = parsed.positional.front();

  std::string bytes;
  std::wstring error;
  // Read failures are reported without the file name; parse and checksum failures below carry it.
  if (!ReadAnalysisFileBytes(fileName, bytes, error)) return CliFailure(console, {}, error);
  TAnalysisFileContent content;
  // The raw bytes are kept, because the checksum is recomputed over them rather than over the
  // parsed content.
  if (!ReadAnalysisFile(bytes, content, error)) return CliFailure(console, fileName, error);
  const TAnalysisFileKeys keys = CliAnalysisFileKeys();
  TChecksumCheck check;
  // False here means the check itself could not run. A mismatch returns true with check.ok false
  // and is reported below rather than ending the command.
  if (!CheckAnalysisChecksum(bytes, keys.checksumKey, check, error)) return CliFailure(console, fileName, error);

  bool allOk = check.ok;
  std::wstring report = L"File: " + fileName + L"\n";
  report += check.ok ? L"Checksum: OK\n"
                     : L"Checksum: MISMATCH (stored " + (check.stored.empty() ? L"nothing" : check.stored) +
                           L", computed " + check.computed + L")\n";
  if (!content.hasAdvancedData) {
    report += L"Advanced data: none\n";
  } else {
    std::vector<TDeviceRecord> records;
    // Records deciphered before a failure are still listed. A false result only adds the BROKEN
    // line after them.
    const bool readable = DecipherAdvancedData(content.advancedDataText, WideToUtf8(keys.advancedDataKey), records, error);
    // Plural by count: 1 gives "1 device record", while 0 or 3 give "device records".
    report += L"Advanced data: " + std::to_wstring(records.size()) +
              (records.size() == 1 ? L" device record\n" : L" device records\n");
    for (size_t i = 0; i < records.size(); ++i) {
      const TDeviceRecord& record = records[i];
      report += L"Device " + std::to_wstring(i + 1) + (record.hashOk ? L": OK\n" : L": HASH MISMATCH\n");
      for (const std::wstring& line : record.lines) report += L"  " + line + L"\n";
      // A single hash mismatch fails the result, but every device is still printed.
      allOk = allOk && record.hashOk;
    }
    if (!readable) {
      report += L"Advanced data: BROKEN (" + error + L")\n";
      allOk = false;
    }
  }
  // Any failed part gives kCliExitFailed, yet the full report is printed first.
  report += allOk ? L"Result: OK\n" : L"Result: FAILED\n";
  console.Out(report);
  return allOk ? kCliExitOk : kCliExitFailed;
}

}  // namespace nalo
