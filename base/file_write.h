// Saving a file so that a crash or a full disk never leaves it truncated:
// the bytes go to a temporary file in the same folder, which is flushed to
// the disk and then renamed over the target.
#pragma once

#include <cstddef>
#include <string>

// False (and the target untouched) when any step fails.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size);
