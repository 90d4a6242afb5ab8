#pragma once
// The CAN access layer's optional debug log: lines to the debugger output and, while a log
// directory is set, to "JcanDrv.log" in that directory (never anywhere else).
#include <cstdint>
#include <string>

#include "bus/jcan_system.h"

namespace nalo {

// printf into an 8-bit text.
std::string JcanFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

class JcanLog {
 public:
  uint32_t Level() const { return level_; }
  const std::wstring& Directory() const { return directory_; }
  // 0 = off, 1 to 3 = more detail. Switching on starts the log, switching off ends it.
  void SetLevel(JcanSystem& system, uint32_t level);
  // Moves the log file to another directory ("" = no file, debugger output only).
  void SetDirectory(JcanSystem& system, const std::wstring& directory);
  // One line, tagged with the family's device-object name in the file ("" for none).
  void Line(JcanSystem& system, const char* deviceName, const std::string& text);
  // Program end: ends an active log and closes its file.
  void End(JcanSystem& system);

  // The log file's path for a directory: the directory, a delimiter when it lacks one, "JcanDrv.log".
  static std::wstring FilePath(const std::wstring& directory);

 private:
  void Start(JcanSystem& system, const std::wstring& previousDirectory);
  void CloseFile(JcanSystem& system);

  uint32_t level_ = 0;
  std::wstring directory_;
  bool fileOpen_ = false;
};

}  // namespace nalo
