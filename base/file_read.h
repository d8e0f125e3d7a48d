// Reading a whole file into memory, for the program files, disk images, save
// states and the tools' inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace base {

struct FileBytes {
  // kNotRegular: a folder, FIFO or device, refused without reading.
  enum Status { kRead, kCannotOpen, kNotRegular, kCannotRead, kTooLarge };
  Status status = kCannotOpen;
  std::vector<uint8_t> bytes;  // the whole file when kRead, else empty
  // The system's error number and text when the file could not be opened or
  // read; "not a regular file" (error number 0) for kNotRegular.
  int error_number = 0;
  std::string reason;

  bool ok() const { return status == kRead; }
};

// The file's bytes, when it is a regular file (base/file_open.h), refused
// as kTooLarge without reading further once it
// passes `max_size` (so a huge or endless file never fills memory).
FileBytes ReadFileBytes(const std::string& path, size_t max_size = SIZE_MAX);

// ReadFileBytes without the why: nothing when it cannot be read whole.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                                  size_t max_size = SIZE_MAX);

}  // namespace base
