// Opening a file that came from outside the program (a disk image, the
// settings, saved files, save states) for reading. Only a regular file, or
// a link to one, is opened: a FIFO, a device or a folder is refused at once
// with "not a regular file", so nothing a player's folder holds can stall
// the program in the open or in a read that never ends. The type is checked
// on the open handle, never by name before opening, so the file cannot be
// swapped between the look and the open.
#pragma once

#include <cstdio>
#include <string>

namespace base {

struct OpenedFile {
  std::FILE* file = nullptr;  // binary, for reading; the caller closes it
  // The system's error number when the open itself failed (0 when the
  // file opened but is not a regular file), and the reason in words.
  int error_number = 0;
  std::string reason;
  bool not_regular = false;
};

inline constexpr char kNotRegularFile[] = "not a regular file";

OpenedFile OpenRegularFile(const std::string& path);

}  // namespace base
