#include <windows.h>

#include "base/file_stamp.h"
#include "base/paths.h"

namespace base {

namespace {

constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;

}  // namespace

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  // No access rights asked: the attributes can be read even while another
  // program holds the file open for writing.
  HANDLE file = CreateFileW(PathFromText(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return stamp;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return stamp;
  stamp.exists = true;
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime;
  // 100 ns units since 1601; counted from 1970 as on POSIX systems (from
  // 1601 the nanoseconds would not fit in 64 bits).
  stamp.modified_ns = (static_cast<std::int64_t>(ticks) - kTicksFrom1601To1970) * 100;
  return stamp;
}

}  // namespace base
