// The installed layout: bin/ beside share/quorvex/, else everything beside
// the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/demo.h"
#include "app/install_layout.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

TEST(InstallLayout, BinBesideShareQuorvex) {
  struct Case {
    const char* what;
    const char* program;    // the program folder, relative
    const char* made;       // a folder made first, relative ("" for none)
    const char* made_file;  // a plain file made first ("" for none)
    bool installed;
    const char* data;  // the data folder, relative
  };
  const Case cases[] = {
      {"prefix install", "usr/bin", "usr/share/quorvex", "", true, "usr/share/quorvex"},
      {"build folder", "build", "build/demo", "", false, "build"},
      {"bin without share/quorvex", "opt/bin", "opt/share", "", false, "opt/bin"},
      {"share/quorvex is a file", "p/bin", "p/share", "p/share/quorvex", false, "p/bin"},
      {"another name than bin", "p/games", "p/share/quorvex", "", false, "p/games"},
      {"the folder name only counts whole", "p/sbin", "p/share/quorvex", "", false, "p/sbin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder root;
    fs::create_directories(root.path / c.program);
    if (c.made[0] != '\0') fs::create_directories(root.path / c.made);
    if (c.made_file[0] != '\0') WriteTextFile((root.path / c.made_file).string(), "x");
    const app::InstallLayout layout = app::FindInstallLayout(root.path / c.program);
    EXPECT_EQ(layout.installed, c.installed);
    EXPECT_EQ(layout.data_folder, root.path / c.data);
  }
}

TEST(InstallLayout, DemoDiskInTheDataFolder) {
  EXPECT_EQ(app::DemoDiskPath("/usr/share/quorvex"),
            fs::path("/usr/share/quorvex/demo/quorvex-demo.msa"));
}

}  // namespace
