// The open is made without blocking: a FIFO with no writer would otherwise
// hold open() itself until one comes. Blocking reads are switched back on
// once the handle is known to be a regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/file_open.h"

namespace base {

OpenedFile OpenRegularFile(const std::string& path) {
  OpenedFile result;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.error_number = errno;
    result.reason = std::strerror(errno);
    return result;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    result.error_number = errno;
    result.reason = std::strerror(errno);
    close(fd);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.not_regular = true;
    result.reason = kNotRegularFile;
    close(fd);
    return result;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
      !(result.file = fdopen(fd, "rb"))) {
    result.error_number = errno;
    result.reason = std::strerror(errno);
    close(fd);
  }
  return result;
}

}  // namespace base
