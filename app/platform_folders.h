// Folders whose place the platform decides. One implementation per platform
// (platform_folders_posix.cpp, platform_folders_win32.cpp).
#pragma once

#include <filesystem>

namespace app {

// The platform's folder for one user's data of this program (on POSIX
// systems $XDG_DATA_HOME/quorvex, else ~/.local/share/quorvex; on Windows
// %LOCALAPPDATA%\Quorvex); empty when
// the platform cannot tell. Nothing is created.
std::filesystem::path PlatformUserDataFolder();

// POSIX builds only: the rule on given values, for the tests: `xdg_data_home` counts
// only when it is an absolute path (relative ones are to be ignored), then
// `home`; either may be null.
std::filesystem::path XdgUserDataFolder(const char* xdg_data_home, const char* home);

}  // namespace app
