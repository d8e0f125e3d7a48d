// The installed layout: bin/ beside share/quorvex/.
#include "app/install_layout.h"

#include <system_error>

namespace fs = std::filesystem;

namespace app {

// Tells an installed program from a self-contained folder by two tests, both required: /usr/bin
// beside an existing /usr/share/quorvex counts as installed, and a failed lookup counts as absent.
InstallLayout FindInstallLayout(const fs::path& program_folder) {
  InstallLayout layout;
  layout.data_folder = program_folder;
  if (program_folder.filename() != "bin") return layout;
  const fs::path shared = program_folder.parent_path() / "share" / "quorvex";
  std::error_code error;
  if (!fs::is_directory(shared, error)) return layout;
  layout.installed = true;
  layout.data_folder = shared;
  return layout;
}

}  // namespace app
