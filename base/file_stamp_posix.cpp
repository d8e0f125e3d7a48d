/*
 * Fills the stamp from a single stat call; when that fails, the stamp keeps its defaults.
 */
#include <sys/stat.h>

#include "base/file_stamp.h"

namespace base {

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.volume = static_cast<std::uint64_t>(info.st_dev);
  stamp.index = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  // Both parts join into one count: 2 s and 5 ns give 2000000005.
  stamp.modified_ns =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  return stamp;
}

}  // namespace base
