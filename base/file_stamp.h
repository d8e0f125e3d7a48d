// What tells one version of a file from another without reading it: which
// file it is (volume and file number, so a file renamed over it counts as
// new), its size and its last write time to the platform's finest unit
// (nanoseconds on POSIX systems, 100 ns on Windows), counted from 1970.
// One implementation per platform (file_stamp_posix.cpp,
// file_stamp_win32.cpp).
#pragma once

#include <cstdint>
#include <string>

namespace base {

struct FileStamp {
  bool exists = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (UTF-8; links followed); `exists` false
// when there is none or it cannot be looked at.
FileStamp StampOf(const std::string& path);

}  // namespace base
