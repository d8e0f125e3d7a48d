// The per-user data folder on Windows: %LOCALAPPDATA%\Quorvex, through the
// known-folder call.
#include <shlobj.h>
#include <windows.h>

#include "app/platform_folders.h"

namespace fs = std::filesystem;

namespace app {

fs::path PlatformUserDataFolder() {
  PWSTR folder = nullptr;
  fs::path result;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK &&
      folder && folder[0] != L'\0') {
    result = fs::path(folder) / "Quorvex";
  }
  CoTaskMemFree(folder);
  return result;
}

}  // namespace app
