// How the program sits on the machine: installed (the executable in a bin/
// folder beside share/quorvex/, as `cmake --install`, the Debian package and
// the Windows installer lay it out) or in one folder with its data (a build
// folder, an unpacked zip). The same rule on every platform.
#pragma once

#include <filesystem>

namespace app {

struct InstallLayout {
  // bin/ beside share/quorvex/: the program folder is no place to write
  // into, the per-user data folder is the user folder.
  bool installed = false;
  // Where the data that comes with the program lies (the demo disk):
  // share/quorvex/ when installed, else the program folder.
  std::filesystem::path data_folder;
};

// The layout of the program in `program_folder`: installed when that
// folder is named "bin" and its parent holds the folder share/quorvex.
InstallLayout FindInstallLayout(const std::filesystem::path& program_folder);

}  // namespace app
