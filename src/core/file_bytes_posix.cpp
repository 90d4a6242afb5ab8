// Reading a whole file on Linux: opened without blocking and checked to be a regular file before
// a byte is read, so a FIFO, a device or a socket given as input is refused at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_bytes.h"
#include "core/native_name.h"

namespace nalo {
namespace {

class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

TReadFailure FailureOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return TReadFailure::kNotFound;
    case EACCES:
    case EPERM: return TReadFailure::kAccessDenied;
    case ELOOP: return TReadFailure::kTooManyLinks;
    case EISDIR: return TReadFailure::kIsDirectory;
    case ENXIO:
    case ENODEV: return TReadFailure::kNotRegular;
    default: return TReadFailure::kOpen;
  }
}

// Opens the file for reading when it is a regular file; result tells why not otherwise.
int OpenRegularFile(const std::wstring& fileName, TFileRead& result) {
  if (fileName.empty()) {
    result.failure = TReadFailure::kNotFound;
    return -1;
  }
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for ever.
  const int fd = ::open(WideToNativeName(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    result.failure = FailureOfErrno(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.failure = TReadFailure::kRead;
  } else if (S_ISDIR(info.st_mode)) {
    result.failure = TReadFailure::kIsDirectory;
  } else if (!S_ISREG(info.st_mode)) {
    result.failure = TReadFailure::kNotRegular;
  } else {
    result.sizeBytes = static_cast<uint64_t>(info.st_size);
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

TFileRead ProbeRegularFile(const std::wstring& fileName) {
  TFileRead result;
  const TFileDescriptor file(OpenRegularFile(fileName, result));
  if (file.get() < 0) return result;
  // A file that opens may still refuse its bytes (a folder on some file systems, a broken disk).
  char byte = 0;
  while (::read(file.get(), &byte, 1) < 0) {
    if (errno == EINTR) continue;
    result.failure = errno == EISDIR ? TReadFailure::kIsDirectory : TReadFailure::kRead;
    break;
  }
  return result;
}

TFileRead ReadWholeFile(const std::wstring& fileName, uint64_t maxBytes, std::string& bytes) {
  TFileRead result;
  const TFileDescriptor file(OpenRegularFile(fileName, result));
  if (file.get() < 0) return result;
  if (result.sizeBytes > maxBytes) {
    result.failure = TReadFailure::kTooLarge;
    return result;
  }
  std::string data(static_cast<size_t>(result.sizeBytes), '\0');
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t got = ::read(file.get(), data.data() + done, data.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.failure = errno == EISDIR ? TReadFailure::kIsDirectory : TReadFailure::kRead;
      return result;
    }
    if (got == 0) break;  // the file shrank meanwhile: what is there
    done += static_cast<size_t>(got);
  }
  data.resize(done);
  bytes = std::move(data);
  return result;
}

}  // namespace nalo
