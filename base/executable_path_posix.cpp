/*
 * Asks the kernel through the /proc/self/exe link first; argv0 is resolved only when that gives no
 * absolute path.
 */
#include <system_error>

#include "base/executable_path.h"

namespace base {

std::filesystem::path ExecutablePath(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && self.is_absolute()) return self;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(argv0 ? argv0 : ""), error);
}

}  // namespace base
