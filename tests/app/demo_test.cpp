// The demo disk's place beside the program, that the disk search never takes
// it for the player's disk, and the choice start-up makes when no game disk
// is found.
#include "app/demo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/folders.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoDisk, LivesInTheDemoFolderBesideTheProgram) {
  EXPECT_EQ(app::DemoDiskPath("/opt/quorvex"), fs::path("/opt/quorvex/demo/quorvex-demo.msa"));
  // The build puts it there, next to the executable the tests run.
  EXPECT_TRUE(fs::is_regular_file(app::DemoDiskPath(QUORVEX_BINARY_DIR)));
}

TEST(DemoDisk, TheDiskSearchNeverFindsIt) {
  // A program folder holding nothing but the real demo disk in its place:
  // no game disk is found.
  TempFolder folder;
  fs::create_directories(folder.path / "demo");
  fs::copy_file(app::DemoDiskPath(QUORVEX_BINARY_DIR), app::DemoDiskPath(folder.path));
  EXPECT_TRUE(app::ListDiskImages(folder.path).empty());
  EXPECT_EQ(app::FindGameDisk(folder.path).path, "");
  for (const fs::path& searched : app::DiskSearchFolders(folder.path))
    EXPECT_NE(searched, folder.path / "demo");
}

TEST(MissingDisk, WindowedRunsAskAndMayPlayTheDemo) {
  struct Case {
    const char* what;
    bool headless;
    bool demo_present;
    int button;  // what the box returns
    bool asked;
    bool offered;
    app::MissingDiskOutcome outcome;
  };
  const app::MissingDiskOutcome quit = app::MissingDiskOutcome::kQuit;
  const app::MissingDiskOutcome demo = app::MissingDiskOutcome::kPlayDemo;
  const app::MissingDiskOutcome noticed = app::MissingDiskOutcome::kPlayDemoWithNotice;
  const Case cases[] = {
      {"headless, demo there", true, true, app::kMissingDiskDemoButton, false, false, quit},
      {"headless, no demo", true, false, app::kMissingDiskDemoButton, false, false, quit},
      {"play the demo", false, true, app::kMissingDiskDemoButton, true, true, demo},
      {"quit", false, true, app::kMissingDiskQuitButton, true, true, quit},
      {"box closed", false, true, -1, true, true, quit},
      {"box not shown", false, true, app::kMissingDiskBoxNotShown, true, true, noticed},
      {"box not shown, no demo disk", false, false, app::kMissingDiskBoxNotShown, true, false,
       quit},
      {"no demo disk: one button", false, false, app::kMissingDiskQuitButton, true, false, quit},
      {"no demo disk, stray button id", false, false, app::kMissingDiskDemoButton, true, false,
       quit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool asked = false, offered = false;
    app::MissingDiskOutcome outcome =
        app::DecideMissingDisk(c.headless, c.demo_present, [&](bool offer) {
          asked = true;
          offered = offer;
          return c.button;
        });
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(outcome, c.outcome);
  }
}

TEST(MissingDisk, TheTextNamesTheDemoOnlyWhenOffered) {
  EXPECT_EQ(app::MissingDiskText(false), app::kDiskNotFoundText);
  std::string offered = app::MissingDiskText(true);
  EXPECT_EQ(offered.rfind(app::kDiskNotFoundText, 0), 0u);
  EXPECT_NE(offered.find("demo"), std::string::npos);
  EXPECT_EQ(app::DemoDiskMissingText("/p/demo/quorvex-demo.msa"),
            "/p/demo/quorvex-demo.msa:\ndemo disk not found");
}

}  // namespace
