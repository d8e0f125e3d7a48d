// Saving a file so that a crash or a full disk never leaves it truncated:
// the bytes go to a temporary file in the same folder, which is flushed to
// the disk and then renamed over the target.
//
// Two things a player sets up on purpose are respected. A file whose own
// permission bits deny writing (for the superuser: a file without any write
// bit) is left alone; the rename alone would replace it all the same, since
// only the folder's permission counts for that. A symbolic link is written
// through: the temporary file goes beside the link's final target and is
// renamed onto it, so the link stays a link.
#pragma once

#include <cstddef>
#include <string>

namespace base {

struct WriteResult {
  bool written = false;
  // The target's permission bits deny writing; nothing was touched.
  bool read_only = false;
  // Why it was not written ("read-only file" or the system's error text).
  std::string reason;
};

WriteResult ReplaceFile(const std::string& path, const void* data, std::size_t size);

// ReplaceFile without the reason: false (and the target untouched) when any
// step fails.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size);

// The file a write to `path` lands in: `path` with every symbolic link
// followed (a link to a missing file gives that missing file). Empty, with
// `error` set, when the links go round in a loop or cannot be read.
std::string ResolveLinks(const std::string& path, std::string& error);

}  // namespace base
