#include "base/file_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/file_open.h"

namespace base {

FileBytes ReadFileBytes(const std::string& path, size_t max_size) {
  FileBytes result;
  OpenedFile opened = OpenRegularFile(path);
  FILE* file = opened.file;
  if (!file) {
    result.status = opened.not_regular ? FileBytes::kNotRegular : FileBytes::kCannotOpen;
    result.error_number = opened.error_number;
    result.reason = std::move(opened.reason);
    return result;
  }
  // Read in pieces rather than by the size the system reports: a pipe or a
  // file in /proc has none, and a file may change size while it is read.
  uint8_t buffer[65536];
  size_t got;
  result.status = FileBytes::kRead;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (got > max_size - result.bytes.size()) {
      result.status = FileBytes::kTooLarge;
      break;
    }
    result.bytes.insert(result.bytes.end(), buffer, buffer + got);
  }
  if (result.status == FileBytes::kRead && std::ferror(file)) {
    result.status = FileBytes::kCannotRead;
    result.error_number = errno;
    result.reason = std::strerror(errno);
  }
  std::fclose(file);
  if (!result.ok()) result.bytes.clear();
  return result;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, size_t max_size) {
  FileBytes file = ReadFileBytes(path, max_size);
  if (!file.ok()) return std::nullopt;
  return std::move(file.bytes);
}

}  // namespace base
