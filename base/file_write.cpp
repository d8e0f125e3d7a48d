// Replacing a file in one step: temporary file in the target's folder
// (rename is only atomic within one file system), written, synced, renamed.
#include "base/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size) {
  std::vector<char> temp_name(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  temp_name.insert(temp_name.end(), suffix, suffix + sizeof suffix);  // with the final zero
  int fd = mkstemp(temp_name.data());
  if (fd < 0) return false;

  // mkstemp makes the file private; keep the old file's permissions, or the
  // usual ones for a new file.
  struct stat old_info;
  mode_t mode = stat(path.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644;
  bool ok = fchmod(fd, mode) == 0;

  const char* bytes = static_cast<const char*>(data);
  std::size_t left = size;
  while (ok && left > 0) {
    ssize_t written = write(fd, bytes, left);
    if (written <= 0) {
      ok = false;
      break;
    }
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp_name.data(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(temp_name.data());
  return ok;
}
