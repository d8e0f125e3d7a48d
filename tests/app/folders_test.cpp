// The user folder and the disk image search.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/folders.h"
#include "app/platform_folders.h"
#include "disk/disk_image.h"
#include "tests/support/run_process.h"

namespace fs = std::filesystem;

namespace {

// Checks where start-up looks for the game disk and where it keeps the player's files, mostly
// against real trees built in temporary folders. The disk tests lay out files and small FAT12
// images, call FindGameDisk, and compare the chosen path, its file list and the images passed
// over. The user folder tests go from resolving a path, through creating it and trying it out, to
// falling back on the per-user folder. Each table case builds its own tree, while the search order
// test grows a single tree and depends on the order of its steps.
void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  WriteTextFile(path.string(), "x");
}

TEST(DiskSearchFolders, GameThenProgramThenPrivateUpToTheRoot) {
  EXPECT_EQ(app::DiskSearchFolders("/opt/q/bin"),
            (std::vector<fs::path>{"/opt/q/bin/game", "/opt/q/bin", "/opt/q/bin/Private",
                                   "/opt/q/Private", "/opt/Private", "/Private"}));
  EXPECT_EQ(app::DiskSearchFolders("/"), (std::vector<fs::path>{"/game", "/", "/Private"}));
  // An installed program's game/ in the user folder comes first.
  EXPECT_EQ(app::DiskSearchFolders("/usr/bin", "/home/p/.local/share/quorvex/game"),
            (std::vector<fs::path>{"/home/p/.local/share/quorvex/game", "/usr/bin/game", "/usr/bin",
                                   "/usr/bin/Private", "/usr/Private", "/Private"}));
}

TEST(IsDiskImageName, ExtensionOnlyAnyCase) {
  // Something must stand before the last dot: ".msa" is refused, while "..st" has a dot in front
  // of its extension and passes.
  const std::pair<const char*, bool> cases[] = {
      {"QUORVEX.MSA", true}, {"x.St", true},          {"disk.msa", true},  {"a.b.st", true},
      {"..st", true},        {"disk.msa.zip", false}, {"disk.stx", false}, {".msa", false},
      {"msa", false},        {"disk.ms", false},      {"disk.", false},    {"disk_st", false},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(app::IsDiskImageName(name), expected) << name;
}

TEST(FindGameDisk, SearchOrder) {
  TempFolder root;
  fs::path program = root.path / "a" / "b";
  // Files are added from the last place searched to the first, so each new one must take over from
  // the one before. In the opposite order the first file would hide the rest and prove nothing.
  fs::create_directories(program);
  // The climb goes on above the temporary folder up to the root, so this needs a machine with no
  // image in a Private folder on that way.
  EXPECT_EQ(app::FindGameDisk(program).path, "");

  Touch(root.path / "Private" / "z.msa");
  EXPECT_EQ(app::FindGameDisk(program).path, (root.path / "Private" / "z.msa").string());
  Touch(root.path / "a" / "Private" / "y.st");
  EXPECT_EQ(app::FindGameDisk(program).path, (root.path / "a" / "Private" / "y.st").string());
  Touch(program / "Private" / "x.MSA");
  EXPECT_EQ(app::FindGameDisk(program).path, (program / "Private" / "x.MSA").string());
  Touch(program / "readme.txt");
  Touch(program / "disk.st");
  EXPECT_EQ(app::FindGameDisk(program).path, (program / "disk.st").string());
  // A game folder that exists but holds no image does not end the search; the disk beside the
  // program is still found.
  Touch(program / "game" / "notes.stx");
  EXPECT_EQ(app::FindGameDisk(program).path, (program / "disk.st").string());
  Touch(program / "game" / "disk.msa");
  EXPECT_EQ(app::FindGameDisk(program).path, (program / "game" / "disk.msa").string());
  // Within one folder the first by name wins, whatever the listing order.
  Touch(program / "game" / "b.st");
  Touch(program / "game" / "C.msa");
  // Capitals sort before small letters, so C.msa comes ahead of b.st and disk.msa. An order that
  // ignored case would give b.st.
  EXPECT_EQ(app::FindGameDisk(program).path, (program / "game" / "C.msa").string());
  // Only the name counts: a folder called like an image is taken too.
  fs::create_directories(program / "game" / "A old.st");
  EXPECT_EQ(app::FindGameDisk(program).path, (program / "game" / "A old.st").string());
}

TEST(FindGameDisk, AFileNamedGameIsNoFolder) {
  TempFolder root;
  Touch(root.path / "game");
  Touch(root.path / "disk.msa");
  // The plain file cannot be listed as a folder, and that must count as nothing found there
  // instead of ending the search.
  EXPECT_EQ(app::FindGameDisk(root.path).path, (root.path / "disk.msa").string());
}

// A FAT12 image holding files of the given names, raw or MSA by extension.
void MakeImage(const fs::path& path, const std::vector<std::string>& names) {
  std::vector<disk::DiskEntry> entries;
  for (const std::string& name : names) entries.push_back({name, {'p', 'r', 'g'}, 0});
  std::string error;
  // With no names this still gives a complete formatted disk without files. An empty result means
  // failure, with the reason in error.
  std::vector<uint8_t> image = disk::MakeFat12Image(entries, disk::DiskGeometry(), error);
  // A failed ASSERT leaves just this helper; the calling test carries on without the image.
  ASSERT_FALSE(image.empty()) << error;
  // The comparison is exact, so a name ending in .MSA would get a raw image.
  if (path.extension() == ".msa") image = disk::EncodeMsa(image, disk::DiskGeometry());
  fs::create_directories(path.parent_path());
  // Building the string from both ends of the vector keeps the zero bytes, which a plain C string
  // would cut off.
  WriteTextFile(path.string(), std::string(image.begin(), image.end()));
}

// The first image that holds the main program wins; those before it are
// passed over with a reason. When none holds it, the first is the one
// start-up refuses.
TEST(FindGameDisk, TheFirstImageHoldingTheMainProgramWins) {
  struct Image {
    const char* path;                // relative to the case's folder; the program lives in bin/
    std::vector<std::string> files;  // empty: a blank disk
  };
  const std::string lost = "QVRX1MEG.PRG not found";
  struct Case {
    const char* what;
    std::vector<Image> images;
    std::vector<const char*> junk;  // not disks at all, though named like one
    const char* chosen;             // "" for none
    bool is_game;
    size_t files;
    std::vector<std::pair<const char*, std::string>> skipped;
  };
  const Case cases[] = {
      {"a blank disk named before the game disk",
       {{"bin/game/A-blank.st", {}}, {"bin/game/B-game.st", {"QVRX1MEG.PRG", "DATA.DAT"}}},
       {},
       "bin/game/B-game.st",
       true,
       2,
       {{"bin/game/A-blank.st", lost}}},
      {"the game disk named first",
       {{"bin/game/A-game.msa", {"QVRX1MEG.PRG"}}, {"bin/game/B-blank.st", {}}},
       {},
       "bin/game/A-game.msa",
       true,
       1,
       {}},
      {"another game's disk in game/, the game disk beside the program",
       {{"bin/game/other.msa", {"VELKSPAR.PRG", "qvrx1meg.prg"}},
        {"bin/disk.st", {"QVRX1MEG.PRG"}}},
       {},
       "bin/disk.st",
       true,
       1,
       {{"bin/game/other.msa", lost}}},
      {"unreadable files before the game disk in a Private folder higher up",
       {{"Private/game.msa", {"QVRX1MEG.PRG", "A", "B"}}},
       {"bin/game/a.st", "bin/game/b old.st/", "bin/game/c fifo.st|"},
       "Private/game.msa",
       true,
       3,
       {{"bin/game/a.st", lost + " (can't read @/bin/game/a.st)"},
        {"bin/game/b old.st", lost + " (can't read @/bin/game/b old.st: not a regular file)"},
        {"bin/game/c fifo.st", lost + " (can't read @/bin/game/c fifo.st: not a regular file)"}}},
      {"no game disk anywhere: the first is refused",
       {{"bin/game/B.st", {"OTHER.PRG"}}, {"bin/game/A.msa", {}}, {"bin/0.st", {}}},
       {},
       "bin/game/A.msa",
       false,
       0,
       {}},
      {"nothing readable: the first is refused with the reader's reason",
       {},
       {"bin/z.st", "bin/y.MSA"},
       "bin/y.MSA",
       false,
       0,
       {}},
      {"no image at all", {}, {"bin/game/readme.txt"}, "", false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder root;
    const auto here = [&](std::string text) {
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
        text.replace(at, 1, root.path.string());
      return text;
    };
    fs::create_directories(root.path / "bin");
    for (const Image& image : c.images) MakeImage(root.path / image.path, image.files);
    for (const char* junk : c.junk) {
      const std::string name = junk;
      if (name.back() == '/') {
        fs::create_directories(root.path / name);
      } else if (name.back() == '|') {  // a FIFO: no writer will ever come
        ASSERT_EQ(mkfifo((root.path / name.substr(0, name.size() - 1)).c_str(), 0644), 0);
      } else {
        Touch(root.path / name);
      }
    }
    const app::DiskChoice choice = app::FindGameDisk(root.path / "bin");
    EXPECT_EQ(choice.path, c.chosen[0] ? (root.path / c.chosen).string() : "");
    EXPECT_EQ(choice.is_game, c.is_game);
    EXPECT_EQ(choice.files.size(), c.files);
    // The reader's reason comes along for a chosen file that is no disk.
    bool chosen_is_junk = false;
    for (const char* junk : c.junk) chosen_is_junk |= std::string(junk) == c.chosen;
    EXPECT_EQ(choice.error, chosen_is_junk ? "can't read " + choice.path : "");
    std::vector<std::pair<std::string, std::string>> skipped, expected;
    for (const app::DiskChoice::Skipped& s : choice.skipped) skipped.push_back({s.path, s.reason});
    for (const auto& [path, reason] : c.skipped)
      expected.push_back({(root.path / path).string(), here(reason)});
    EXPECT_EQ(skipped, expected);
  }
}

TEST(UserFolder, GivenOrBesideTheProgram) {
  settings::RunOptions options;
  // Fresh options name no folder, which selects userdata beside the program.
  EXPECT_EQ(app::ResolveUserFolder(options, "/opt/q"), fs::path("/opt/q/userdata"));
  options.user_dir = "rel/dir";
  // A folder the player names is used as given; a relative one is not joined to the program
  // folder.
  EXPECT_EQ(app::ResolveUserFolder(options, "/opt/q"), fs::path("rel/dir"));

  TempFolder root;
  app::CreateUserFolder(root.path / "x" / "y");
  EXPECT_TRUE(fs::is_directory(root.path / "x" / "y"));
  app::CreateUserFolder(root.path / "x" / "y");  // already there: fine
  Touch(root.path / "file");
  app::CreateUserFolder(root.path / "file" / "sub");  // cannot be made: ignored
  EXPECT_FALSE(fs::exists(root.path / "file" / "sub"));
}

// Whether a folder can be used is found out by creating a file in it, which
// is then removed again.
TEST(UserFolder, CreatedAndTriedOut) {
  TempFolder root;
  Touch(root.path / "file");
  fs::create_directories(root.path / "locked");
  // Read and search rights without write rights: the folder exists and can be listed, but a new
  // file in it is refused.
  fs::permissions(root.path / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
  // The superuser may write into a folder without write bits.
  const std::string locked = geteuid() == 0 ? "" : std::strerror(EACCES);
  // The same new folder comes twice: the first call has to make both levels, the second finds them
  // there and must still succeed. A plain file in the folder's place gives ENOTDIR, whether it is
  // the last part of the path or an earlier one.
  const std::pair<fs::path, std::string> cases[] = {
      {root.path / "new" / "deeper", ""},
      {root.path / "new" / "deeper", ""},
      {root.path / "file", std::strerror(ENOTDIR)},
      {root.path / "file" / "sub", std::strerror(ENOTDIR)},
      {root.path / "locked", locked},
  };
  for (const auto& [folder, reason] : cases) {
    SCOPED_TRACE(folder.string());
    EXPECT_EQ(app::CreateUserFolder(folder), reason);
    if (reason.empty()) {
      EXPECT_TRUE(fs::is_directory(folder));
      EXPECT_TRUE(fs::is_empty(folder));  // the trial file is gone
    }
  }
  // sysfs takes no new files from anyone, the superuser included, whatever
  // its mode bits say: only trying finds that out.
  if (fs::is_directory("/sys/kernel")) {
    EXPECT_NE(app::CreateUserFolder("/sys/kernel"), "");
  }
}

// The default folder beside the program gives way to the platform's
// per-user folder when it cannot be written; a folder the player named
// never does.
TEST(UserFolder, PreparedWithItsFallback) {
  struct Case {
    const char* what;
    const char* user_dir;  // --userdata=, relative to the case's folder
    bool default_blocked;  // "userdata" beside the program is a plain file
    const char* platform;  // the per-user folder, relative; "" for none
    const char* chosen;    // the folder start-up settles on
    std::vector<std::string> log_lines;
    std::string warning;
    bool installed = false;  // bin/ beside share/quorvex/
  };
  const std::string not_dir = std::strerror(ENOTDIR);
  const std::string lost = "; settings and saved games will not be kept";
  const Case cases[] = {
      {"default folder", "", false, "xdg/quorvex", "prog/userdata", {}, ""},
      {"named folder", "mine/u", false, "xdg/quorvex", "mine/u", {}, ""},
      {"named folder under a file",
       "f/u",
       false,
       "xdg/quorvex",
       "f/u",
       {},
       "user folder @/f/u not writable: " + not_dir + lost},
      {"default folder blocked",
       "",
       true,
       "xdg/quorvex",
       "xdg/quorvex",
       {"user folder @/prog/userdata not writable (" + not_dir + "): using @/xdg/quorvex"},
       ""},
      {"default folder blocked, no per-user folder",
       "",
       true,
       "",
       "prog/userdata",
       {},
       "user folder @/prog/userdata not writable: " + not_dir + lost},
      {"default folder blocked, per-user folder too",
       "",
       true,
       "f/quorvex",
       "prog/userdata",
       {"user folder @/f/quorvex not writable either: " + not_dir},
       "user folder @/prog/userdata not writable: " + not_dir + lost},
      // Installed: the per-user folder, though the one beside the program
      // could be written.
      {"installed",
       "",
       false,
       "xdg/quorvex",
       "xdg/quorvex",
       {"installed program: user folder @/xdg/quorvex"},
       "",
       true},
      {"installed, named folder", "mine/u", false, "xdg/quorvex", "mine/u", {}, "", true},
      {"installed, per-user folder not writable",
       "",
       false,
       "f/quorvex",
       "f/quorvex",
       {"installed program: user folder @/f/quorvex"},
       "user folder @/f/quorvex not writable: " + not_dir + lost,
       true},
      {"installed, no per-user folder", "", false, "", "prog/userdata", {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder root;
    const auto here = [&](std::string text) {
      for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
        text.replace(at, 1, root.path.string());
      return text;
    };
    fs::create_directories(root.path / "prog");
    Touch(root.path / "f");
    if (c.default_blocked) Touch(root.path / "prog" / "userdata");
    settings::RunOptions options;
    if (c.user_dir[0] != '\0') options.user_dir = (root.path / c.user_dir).string();
    const fs::path platform = c.platform[0] != '\0' ? root.path / c.platform : fs::path();

    const app::UserFolder user =
        app::PrepareUserFolder(options, root.path / "prog", platform, c.installed);
    EXPECT_EQ(user.path, root.path / c.chosen);
    std::vector<std::string> log_lines;
    for (const std::string& line : c.log_lines) log_lines.push_back(here(line));
    EXPECT_EQ(user.log_lines, log_lines);
    EXPECT_EQ(user.warning, here(c.warning));
    if (user.warning.empty()) {
      EXPECT_TRUE(fs::is_directory(user.path));
    }
  }
}

TEST(PlatformUserDataFolder, XdgRules) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    const char* expected;
  };
  // XDG_DATA_HOME counts when it is an absolute path; unset, empty or relative it gives way to
  // .local/share under HOME. With HOME unset or empty as well, the result is an empty path, which
  // PrepareUserFolder takes as no fallback.
  const Case cases[] = {
      {"/data", "/home/p", "/data/quorvex"},
      {nullptr, "/home/p", "/home/p/.local/share/quorvex"},
      {"", "/home/p", "/home/p/.local/share/quorvex"},
      {"relative/data", "/home/p", "/home/p/.local/share/quorvex"},
      {"/data", nullptr, "/data/quorvex"},
      {nullptr, nullptr, ""},
      {"relative", "", ""},
  };
  for (const Case& c : cases) {
    // Null stands for an unset variable and must be replaced before a std::string is built from
    // it.
    SCOPED_TRACE(std::string(c.xdg_data_home ? c.xdg_data_home : "(unset)") + " / " +
                 (c.home ? c.home : "(unset)"));
    EXPECT_EQ(app::XdgUserDataFolder(c.xdg_data_home, c.home), fs::path(c.expected));
  }
  // The process's own: this environment's values by the same rule.
  EXPECT_EQ(app::PlatformUserDataFolder(),
            app::XdgUserDataFolder(getenv("XDG_DATA_HOME"), getenv("HOME")));
}

TEST(Refusals, Texts) {
  // The same words stand in not_found_text.h for the tests that run the whole program, so a new
  // wording has to go into both.
  EXPECT_STREQ(app::kDiskNotFoundText,
               "Game disk not found.\nPut your Quorvex disk image (.msa or .st) in the game folder "
               "next to the "
               "program.");
  // With no reason from the reader the text ends after the second line, without a line break.
  EXPECT_EQ(app::WrongDiskText("g/d.msa", ""),
            "g/d.msa:\nnot the Quorvex disk (QVRX1MEG.PRG not found)");
  EXPECT_EQ(app::WrongDiskText("g/d.msa", "can't read g/d.msa"),
            "g/d.msa:\nnot the Quorvex disk (QVRX1MEG.PRG not found)\ncan't read g/d.msa");
}

}  // namespace
