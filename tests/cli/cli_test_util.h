#pragma once
// A console that keeps what the commands write, and paths as the running system sees them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_console.h"
#include "core/text.h"
#include "support/scratch_dir.h"

namespace nalo::test {

class CaptureConsole final : public TCliConsole {
 public:
  void Out(std::wstring_view text) override { out += text; }
  void Err(std::wstring_view text) override { err += text; }
  void Status(std::wstring_view text) override { status.emplace_back(text); }

  std::wstring out;
  std::wstring err;
  std::vector<std::wstring> status;
};

struct CliRun {
  int code = -1;
  std::wstring out;
  std::wstring err;
};

inline CliRun RunCliCaptured(const std::vector<std::wstring>& args) {
  CaptureConsole console;
  CliRun run;
  run.code = RunCli(args, console);
  run.out = console.out;
  run.err = console.err;
  return run;
}

// A path CMake gives (a Linux path) as this process sees it: unchanged natively, on drive Z:
// under Wine.
inline std::wstring HostPath(const char* path) {
  std::wstring wide = Utf8ToWide(path);
#ifdef _WIN32
  if (!wide.empty() && wide[0] == L'/') wide = L"Z:" + wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
#endif
  return wide;
}

inline std::wstring SourcePath(const char* relative) { return HostPath((std::string(NALO_SOURCE_DIR) + "/" + relative).c_str()); }

// The lines of a text (CR LF or LF), without their breaks.
inline std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring line;
  for (wchar_t c : text) {
    if (c == L'\r') continue;
    if (c == L'\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

inline bool Contains(const std::wstring& text, std::wstring_view part) { return text.find(part) != std::wstring::npos; }

}  // namespace nalo::test
