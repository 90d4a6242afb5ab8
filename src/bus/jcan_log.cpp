// The CAN access layer's debug log.
#include "bus/jcan_log.h"

#include <cstdarg>
#include <cstdio>

#include "core/file_path.h"
#include "core/text.h"

namespace nalo {

namespace {

// Writes the layer's debug log through a JcanSystem: every line goes to debugger output, and also
// to a file while one is open. SetLevel and SetDirectory drive level_, directory_ and fileOpen_. A
// level change away from 0 starts the log, opening the file when a directory is set and writing a
// header; a change to 0 writes a footer and closes it. A directory change writes a hand-over line,
// closes the old file and restarts in the new one.
const std::string kRule(36, '-');

}  // namespace

std::string JcanFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first vsnprintf only measures and consumes its list, so it works on a copy and args stays
  // usable for the real write.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  // An empty result or a formatting error (n of 0 or less) returns an empty string.
  if (n > 0) {
    // One extra byte holds the zero vsnprintf writes; the resize after it trims that byte off.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return text;
}

std::wstring JcanLog::FilePath(const std::wstring& directory) {
  return JoinPath(directory, L"JcanDrv.log", L'\\');
}

void JcanLog::Line(JcanSystem& system, const char* deviceName, const std::string& text) {
  system.DebugOutput(text + "\r\n");
  if (!fileOpen_) return;
  std::string line = system.LocalTimeText();
  if (!text.empty()) {
    // For example, process 42, device "usb" and text "open" give "<time> [42] usb: open"; empty
    // text leaves a line with only the time.
    line += JcanFormat(" [%u] %s: ", system.ProcessId(), deviceName ? deviceName : "") + text;
  }
  system.AppendLogFile(line + "\r\n");
}

void JcanLog::Start(JcanSystem& system, const std::wstring& previousDirectory) {
  // The file is opened at most once per start. On failure, the error goes only to debugger output
  // and logging continues there.
  if (!directory_.empty() && !fileOpen_) {
    std::string error;
    const std::wstring path = FilePath(directory_);
    fileOpen_ = system.OpenLogFile(path, &error);
    if (!fileOpen_) {
      system.DebugOutput(
          JcanFormat("\"JcanDrv - Cannot open Debug Log file %s, error = %s\\n", WideToUtf8(path).c_str(), error.c_str()));
    }
  }
  Line(system, "", kRule);
  Line(system, "", "JcanDrv (VCL) Debug Log start");
  // "Continued from" appears only after a move from a different, non-empty directory.
  if (!previousDirectory.empty() && previousDirectory != directory_) {
    Line(system, "", "Continued from " + WideToUtf8(FilePath(previousDirectory)));
  }
  Line(system, "", JcanFormat("Process id=%u (%s)", system.ProcessId(), system.ProgramFileName().c_str()));
  Line(system, "", JcanFormat("LogLevel=%u", level_));
  Line(system, "", kRule);
}

void JcanLog::CloseFile(JcanSystem& system) {
  if (fileOpen_) system.CloseLogFile();
  fileOpen_ = false;
}

void JcanLog::SetLevel(JcanSystem& system, uint32_t level) {
  const uint32_t old = level_;
  level_ = level;
  // Only changes between off and on start or end the log; a change from 1 to 3 just stores the
  // level.
  if (old == 0 && level != 0) {
    Start(system, {});
  } else if (old != 0 && level == 0) {
    // The footer is written before CloseFile so that it still reaches the file; the empty text
    // adds a time-only line.
    Line(system, "", kRule);
    Line(system, "", "JcanDrv Debug Log end");
    Line(system, "", kRule);
    Line(system, "", "");
    CloseFile(system);
  }
}

void JcanLog::SetDirectory(JcanSystem& system, const std::wstring& directory) {
  if (directory == directory_) return;
  if (fileOpen_) {
    // This hand-over line goes into the old file before it is closed.
    Line(system, "", directory.empty() ? std::string("Logging to file switched off")
                                       : "Continued in " + WideToUtf8(FilePath(directory)));
    CloseFile(system);
  }
  const std::wstring previous = directory_;
  directory_ = directory;
  // With level 0 the directory is only stored; the file opens on the next change to a non-zero
  // level.
  if (level_ != 0) Start(system, previous);
}

void JcanLog::End(JcanSystem& system) {
  // Ending an active log writes its footer; CloseFile then leaves fileOpen_ false in every case.
  if (level_ != 0) SetLevel(system, 0);
  CloseFile(system);
}

}  // namespace nalo
