// Replacing a file in one step on POSIX systems: temporary file in the
// target's folder (rename is only atomic within one file system), written,
// synced, renamed.
#include "base/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace base {

namespace {

// Linux gives up after 40 links in one path; so do we.
constexpr int kMaxLinks = 40;

bool InGroup(gid_t group) {
  if (group == getegid()) return true;
  int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  count = getgroups(count, groups.data());
  for (int i = 0; i < count; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

// The permission class the kernel would check (owner, group, others), read
// the way a player sets the bits with chmod a-w. The superuser may write
// whatever the bits say, so for it only a file without any write bit counts
// as read-only.
bool ModeDeniesWriting(const struct stat& info) {
  const uid_t user = geteuid();
  if (user == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (info.st_uid == user) return (info.st_mode & S_IWUSR) == 0;
  if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) == 0;
  return (info.st_mode & S_IWOTH) == 0;
}

}  // namespace

std::string ResolveLinks(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  fs::path current = path;
  for (int links = 0;; ++links) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
    if (links == kMaxLinks) {
      error = std::strerror(ELOOP);
      return {};
    }
    std::error_code read_error;
    fs::path target = fs::read_symlink(current, read_error);
    if (read_error) {
      error = read_error.message();
      return {};
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
}

WriteResult ReplaceFile(const std::string& path, const void* data, std::size_t size) {
  WriteResult result;
  if (path.empty()) {
    result.reason = std::strerror(ENOENT);
    return result;
  }
  const std::string target = ResolveLinks(path, result.reason);
  if (target.empty()) return result;
  struct stat old_info;
  const bool exists = stat(target.c_str(), &old_info) == 0;
  if (exists && ModeDeniesWriting(old_info)) {
    result.read_only = true;
    result.reason = "read-only file";
    return result;
  }

  std::vector<char> temp_name(target.begin(), target.end());
  const char suffix[] = ".tmp-XXXXXX";
  temp_name.insert(temp_name.end(), suffix, suffix + sizeof suffix);  // with the final zero
  int fd = mkstemp(temp_name.data());
  if (fd < 0) {
    result.reason = std::strerror(errno);
    return result;
  }

  // mkstemp makes the file private; keep the old file's permissions, or the
  // usual ones for a new file.
  const mode_t mode = exists ? (old_info.st_mode & 07777) : 0644;
  int failure = fchmod(fd, mode) == 0 ? 0 : errno;

  const char* bytes = static_cast<const char*>(data);
  std::size_t left = size;
  while (failure == 0 && left > 0) {
    ssize_t written = write(fd, bytes, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure = written < 0 ? errno : ENOSPC;
      break;
    }
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && std::rename(temp_name.data(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    unlink(temp_name.data());
    result.reason = std::strerror(failure);
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace base
