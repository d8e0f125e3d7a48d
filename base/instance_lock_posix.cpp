/*
 * Keeps the lock as an open descriptor with flock on it; handle_ is set only after both succeed.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/instance_lock.h"

namespace base {

InstanceLock::Result InstanceLock::Take(const std::string& path, std::string& error) {
  Release();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return Result::kFailed;
  }
  // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because close may change errno.
    const int e = errno;
    close(fd);
    if (e == EWOULDBLOCK) return Result::kHeld;
    error = std::strerror(e);
    return Result::kFailed;
  }
  handle_ = fd;
  return Result::kTaken;
}

void InstanceLock::Release() {
  if (handle_ == kNone) return;
  close(static_cast<int>(handle_));
  handle_ = kNone;
}

}  // namespace base
