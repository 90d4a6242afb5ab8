// The CAN access layer's system outside Windows: no CAN driver can exist, the request
// mutex is a process-local one and the debug log goes to a plain file.
#include "bus/jcan_system_posix.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "bus/jcan_log.h"
#include "core/text.h"

namespace nalo {

namespace {

// Supplies the layer's system outside Windows by inheriting NoDriverJcanSystem's behaviour, so no
// device ever opens and the request mutex is a process-local recursive one. It replaces only the
// log file, time, process id and program name. LinuxJcanSystem hands out one function-local static
// instance, built on first call and destroyed at program end, when its destructor closes any open
// file. OpenLogFile closes a previous file first, so at most one is open. Appending mode "ab"
// creates a missing file, and each write is flushed so the file stays current.
class PosixJcanSystem final : public NoDriverJcanSystem {
 public:
  ~PosixJcanSystem() override { CloseLogFile(); }

  bool OpenLogFile(const std::wstring& path, std::string* errorText) override {
    CloseLogFile();
    file_ = std::fopen(WideToUtf8(path).c_str(), "ab");
    if (!file_ && errorText) *errorText = "cannot open";
    return file_ != nullptr;
  }
  void AppendLogFile(const std::string& text) override {
    if (file_) {
      std::fwrite(text.data(), 1, text.size(), file_);
      std::fflush(file_);
    }
  }
  void CloseLogFile() override {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::string LocalTimeText() override {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // Nanoseconds divided by 1000000 give milliseconds 0 to 999. An example result is "Mon Jan 05
    // 09:03:07.042".
    return JcanFormat("%s %s %.2d %.2d:%.2d:%.2d.%.3ld", kDays[local.tm_wday], kMonths[local.tm_mon], local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec, now.tv_nsec / 1000000);
  }
  uint32_t ProcessId() override { return static_cast<uint32_t>(getpid()); }
  std::string ProgramFileName() override {
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure (-1) or a zero length gives an empty name.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
  }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace

JcanSystem& LinuxJcanSystem() {
  static PosixJcanSystem system;
  return system;
}

}  // namespace nalo
