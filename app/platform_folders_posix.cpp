// The per-user data folder after the XDG base directory rules, with the
// password database standing in for an unset HOME (a service or a cron job).
#include "app/platform_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace app {

fs::path XdgUserDataFolder(const char* xdg_data_home, const char* home) {
  if (xdg_data_home && fs::path(xdg_data_home).is_absolute()) {
    return fs::path(xdg_data_home) / "quorvex";
  }
  if (home && home[0] != '\0') return fs::path(home) / ".local" / "share" / "quorvex";
  return {};
}

fs::path PlatformUserDataFolder() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') {
    if (const passwd* entry = getpwuid(geteuid())) home = entry->pw_dir;
  }
  return XdgUserDataFolder(std::getenv("XDG_DATA_HOME"), home);
}

}  // namespace app
