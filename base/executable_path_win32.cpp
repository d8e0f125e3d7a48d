/*
 * Asks Windows for the running module's path, and resolves argv0 only when that call fails.
 */
#include <windows.h>

#include <system_error>
#include <vector>

#include "base/executable_path.h"

namespace base {

std::filesystem::path ExecutablePath(const char* argv0) {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) break;
    // A length equal to the buffer size means the path was cut off, so the buffer doubles and the
    // call repeats.
    if (length < name.size()) return std::filesystem::path(std::wstring(name.data(), length));
    name.resize(name.size() * 2);
  }
  std::error_code error;
  return std::filesystem::weakly_canonical(std::filesystem::absolute(argv0 ? argv0 : ""), error);
}

}  // namespace base
