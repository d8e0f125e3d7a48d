/*
 * Reduces the result of ReplaceFile to its written flag alone.
 */
#include "base/file_write.h"

namespace base {

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size) {
  return ReplaceFile(path, data, size).written;
}

}  // namespace base
