// The settings store and settings.txt.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/file_write.h"
#include "base/log.h"
#include "settings/known_settings.h"
#include "settings/settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_process.h"

namespace {

// Exercises a process-wide settings store through real files in temporary folders, then the file
// replacement functions in base by themselves. A test that uses the store writes a file, loads it,
// changes values, saves, and compares the text on disk with what the store answers. LoadSettings
// has to come before SaveSettings, since it gives the store its path. The reread tests turn on
// telling the store's own saves from edits made by others. The last parts check what a replacement
// does to modes, links and leftover files.
const std::string kHeader =
    "# Quorvex PC settings (edit while the game runs: it rereads this file)\n";

// The store outlives a single test, so it is cleared on both sides of each one; otherwise values
// or the path would leak into the next. The folder starts out without a settings.txt, and a test
// that needs one writes it itself.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::ClearSettings();
    path = folder / "settings.txt";
  }
  void TearDown() override { settings::ClearSettings(); }
  TempFolder folder;
  std::string path;
};

// Asking for an unknown name also stores the fallback, which is why a save without any SetSetting
// still writes all five names. They are asked for out of order here, so the sorted output is the
// store's doing.
TEST_F(SettingsTest, FirstSaveWritesHeaderAndDefaultsInNameOrder) {
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("skel_stick_speed", 6), 6);
  EXPECT_EQ(settings::GetSetting("analog_aim", 0), 0);
  EXPECT_EQ(settings::GetSetting("skel_stick_deadzone", 0.15), 0.15);
  // In memory the value keeps its full precision; the file gets six significant digits, so this
  // one is saved as 0.123457 and 1234567 as 1.23457e+06.
  EXPECT_EQ(settings::GetSetting("crt_blur", 0.123456789), 0.123456789);
  EXPECT_EQ(settings::GetSetting("big", 1234567), 1234567);
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader +
                                    "analog_aim=0\n"
                                    "big=1.23457e+06\n"
                                    "crt_blur=0.123457\n"
                                    "skel_stick_deadzone=0.15\n"
                                    "skel_stick_speed=6\n");
}

TEST_F(SettingsTest, LineRules) {
  struct Case {
    const char* line;
    const char* name;
    double value;
  };
  const Case cases[] = {
      {"crt_blur = 0.25", "crt_blur", 0.25},
      {" crt_blur=0.5", " crt_blur", 0.5},
      {"tab\t=2", "tab\t", 2},
      {"garbage=abc", "garbage", 0},
      {"partly=3.5xyz", "partly", 3.5},
      {"empty=", "empty", 0},
      {"two==7", "two", 0},
      {"=9", "", 9},
      {"run_ahead=auto", "run_ahead", settings::kAuto},
      {"mode = auto", "mode", settings::kAuto},
      {"autumn=automatic", "autumn", 0},
      {"later=auto \r", "later", settings::kAuto},
  };
  std::string file = kHeader + "#crt=0\ncrt\n";
  for (const Case& c : cases) file += std::string(c.line) + "\n";
  WriteTextFile(path, file);
  settings::SetSetting("crt", 1);
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("crt", -1),
            1);  // neither the comment nor the bare name touched it
  EXPECT_EQ(settings::GetSetting("#crt", -1), -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(settings::GetSetting(c.name, -1), c.value);
  }
}

// A value written "auto" is saved as it was read.
TEST_F(SettingsTest, AutoIsSavedAsWritten) {
  WriteTextFile(path, kHeader + "run_ahead=auto\n");
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("run_ahead", 0), settings::kAuto);
  settings::SetSetting("crt", 0);
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader + "run_ahead=auto\ncrt=0\n");
}

TEST_F(SettingsTest, LastLineWinsAndLinesAreWholeLines) {
  // The tail of a long comment stays part of the comment, and a long line
  // that is not one is ignored (logged) rather than read in pieces.
  LogCapture log;
  std::string file = "speed=1\nspeed=2\n#" + std::string(254, 'x') + "run_ahead=2\n" +
                     "tail=" + std::string(300, '0') + "5\nafter=7\r\n";
  WriteTextFile(path, file);
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("speed", -1), 2);
  EXPECT_EQ(settings::GetSetting("run_ahead", 0), 0);
  EXPECT_EQ(settings::GetSetting("tail", -1), -1);
  EXPECT_EQ(settings::GetSetting("after", -1), 7);  // a Windows line end is no part of it
  EXPECT_EQ(log.Count("settings line 4 ignored: longer than 255 characters"), 1);
}

TEST_F(SettingsTest, SaveKeepsThePlayersLinesAndDropsJunk) {
  const std::string file =
      "# my notes: speed up the second game\n"
      "skel_stick_speed = 9\n"
      "\n"
      "no equals sign here\n"
      "my_own=3.5\n"
      "analog_aim=1\n"
      "# " + std::string(300, 'c') + "\n"
      "analog_aim=0\n"
      "\x01\x02junk=4\n"
      "12345=6\n"
      "\x7f\x03\n";
  WriteTextFile(path, file);
  settings::LoadSettings(path);
  settings::SetSetting("skel_stick_speed", 4);
  settings::GetSetting("crt", 1);
  settings::EraseSetting("my_own");
  settings::SaveSettings();
  // The header first; the values the store holds written into the first
  // line of their name (the later analog_aim line would undo it), the
  // erased one gone, the new one last; junk names and lines not written.
  EXPECT_EQ(ReadTextFile(path), kHeader +
                                    "# my notes: speed up the second game\n"
                                    "skel_stick_speed=4\n"
                                    "\n"
                                    "no equals sign here\n"
                                    "analog_aim=0\n"
                                    "# " + std::string(300, 'c') + "\n"
                                    "crt=1\n");
  // Saving what was saved changes nothing.
  const std::string saved = ReadTextFile(path);
  settings::ClearSettings();
  settings::LoadSettings(path);
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), saved);
}

TEST_F(SettingsTest, FileOverOneMegabyteIsNotReadNorOverwritten) {
  LogCapture log;
  // Sparse: ten gigabytes that take no room and would take long to read.
  WriteTextFile(path, kHeader + "crt=0\n");
  ASSERT_EQ(truncate(path.c_str(), 10'000'000'000LL), 0);
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("crt", 1), 1);  // the default, the file unread
  settings::SaveSettings();
  EXPECT_EQ(std::filesystem::file_size(path), 10'000'000'000ULL);
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  ASSERT_EQ(truncate(path.c_str(), 20'000'000'000LL), 0);  // grown: looked at again
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(log.Count("not read: larger than 1 MB (left as it is)"), 1);

  // Exactly 1 MB is read.
  std::string full = kHeader + "crt=0\n";
  full += std::string((1 << 20) - full.size() - 1, '#') + "\n";
  WriteTextFile(path, full);
  EXPECT_TRUE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("crt", 1), 0);
}

TEST_F(SettingsTest, FifoIsRefusedAtOnceAndLeftAlone) {
  LogCapture log;
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  settings::LoadSettings(path);  // returns: no writer is waited for
  EXPECT_EQ(settings::GetSetting("crt", 1), 1);
  settings::SaveSettings();
  struct stat info;
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(log.Count("settings " + path + " not read: not a regular file (left as it is)"), 1);
}

// Every setting the program reads, at its edges and past them: what is read
// is the value in range, the nearer end, or (for what is not a number) the
// default, with one line naming the setting and the value used.
TEST_F(SettingsTest, EverySettingIsHeldToItsRange) {
  struct Case {
    const char* text;
    double (*expected)(const settings::KnownSetting&);
    bool logged;
  };
  const Case cases[] = {
      {"nan", [](const settings::KnownSetting& s) { return s.default_value; }, true},
      {"-nan", [](const settings::KnownSetting& s) { return s.default_value; }, true},
      {"inf", [](const settings::KnownSetting& s) { return s.high; }, true},
      {"-inf", [](const settings::KnownSetting& s) { return s.low; }, true},
      {"1e30", [](const settings::KnownSetting& s) { return s.high; }, true},
      {"-1e6", [](const settings::KnownSetting& s) { return s.low; }, true},
      {"low", [](const settings::KnownSetting& s) { return s.low; }, false},
      {"high", [](const settings::KnownSetting& s) { return s.high; }, false},
      {"default", [](const settings::KnownSetting& s) { return s.default_value; }, false},
  };
  ASSERT_FALSE(settings::KnownSettings().empty());
  for (const settings::KnownSetting& setting : settings::KnownSettings()) {
    SCOPED_TRACE(setting.name);
    EXPECT_LT(setting.low, setting.high);
    EXPECT_GE(setting.default_value, setting.low);
    EXPECT_LE(setting.default_value, setting.high);
    EXPECT_EQ(settings::FindKnownSetting(setting.name), &setting);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      char number[64];
      const std::string text = c.text;
      if (text == "low" || text == "high" || text == "default") {
        std::snprintf(number, sizeof number, "%.17g", c.expected(setting));
      } else {
        std::snprintf(number, sizeof number, "%s", c.text);
      }
      settings::ClearSettings();
      LogCapture log;
      WriteTextFile(path, kHeader + setting.name + "=" + number + "\n");
      settings::LoadSettings(path);
      EXPECT_EQ(settings::GetSetting(setting.name, -12345), c.expected(setting));
      EXPECT_EQ(log.Count(std::string("setting ") + setting.name + "="), c.logged ? 1 : 0);
    }
  }
  EXPECT_EQ(settings::FindKnownSetting("crt_vignette"), nullptr);

  // The picture-breaking values of a player's report, as the log says them.
  settings::ClearSettings();
  LogCapture log;
  WriteTextFile(path, kHeader + "crt_brightness=nan\ncrt_curvature=1e6\ncrt_mask=1e30\n" +
                          "crt_brightness=-1\nmine=-1\n");
  settings::LoadSettings(path);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "setting crt_brightness=nan is not a number: using the default 0.01",
                             "setting crt_curvature=1e+06 out of range (0 to 1): using 1",
                             "setting crt_mask=1e+30 out of range (0 to 1): using 1",
                             "setting crt_brightness=-1 out of range (-0.5 to 1): using -0.5",
                         }));
  EXPECT_EQ(settings::GetSetting("mine", 0), -1);  // not the program's: as it is
}

TEST_F(SettingsTest, RereadKeepsNamesMissingFromTheFile) {
  WriteTextFile(path, kHeader + "crt=0\nanalog_aim=1\n");
  settings::LoadSettings(path);
  WriteTextFile(path, kHeader + "analog_aim=0\nnew_one=4\n");
  ASSERT_TRUE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("crt", -1), 0);  // deleted from the file, still there
  EXPECT_EQ(settings::GetSetting("analog_aim", -1), 0);
  EXPECT_EQ(settings::GetSetting("new_one", -1), 4);
  settings::SaveSettings();
  // The file's lines in place, the name it lost after them.
  EXPECT_EQ(ReadTextFile(path), kHeader + "analog_aim=0\nnew_one=4\ncrt=0\n");
}

TEST_F(SettingsTest, OwnSaveIsNoChangeButEveryOutsideEditIs) {
  TempFolder log_folder;
  base::OpenLog(log_folder / "log.txt");
  settings::LoadSettings(path);
  EXPECT_FALSE(settings::RereadSettingsIfChanged());  // no file yet
  settings::SetSetting("edits", 1);
  settings::SaveSettings();
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  // Edits in quick succession, well inside one second; each edit also has
  // a new length, so a file system with a coarse clock sees it too.
  for (int edit = 2; edit <= 5; ++edit) {
    SCOPED_TRACE(edit);
    WriteTextFile(path, kHeader + "edits=" + std::string(static_cast<size_t>(edit), '0') +
                            std::to_string(edit) + "\n");
    EXPECT_TRUE(settings::RereadSettingsIfChanged());
    EXPECT_EQ(settings::GetSetting("edits", -1), edit);
    EXPECT_FALSE(settings::RereadSettingsIfChanged());
  }
  // Changing a value without saving does not touch the file.
  settings::SetSetting("edits", 9);
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("edits", -1), 9);
  std::filesystem::remove(path);
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  base::OpenLog(log_folder / "other.txt");
  std::string log = ReadTextFile(log_folder / "log.txt");
  size_t count = 0;
  for (size_t at = log.find("settings reread\n"); at != std::string::npos;
       at = log.find("settings reread\n", at + 1))
    ++count;
  EXPECT_EQ(count, 4u);
}

TEST_F(SettingsTest, EraseAndSet) {
  settings::LoadSettings(path);
  settings::SetSetting("a", 1);
  settings::SetSetting("a", 2);
  settings::SetSetting("b", 3);
  settings::EraseSetting("b");
  // Erasing an unknown name does nothing, and in particular adds no line to the file.
  settings::EraseSetting("never_there");
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader + "a=2\n");
  // Asked only after the save: GetSetting stores its fallback, so an earlier call would have put
  // b=7 into the file.
  EXPECT_EQ(settings::GetSetting("b", 7), 7);
}

TEST_F(SettingsTest, NoPathNoFileAndUnwritableFolderAreSilent) {
  settings::SetSetting("a", 1);
  settings::SaveSettings();  // no LoadSettings yet: nothing written anywhere
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));
  EXPECT_FALSE(settings::RereadSettingsIfChanged());

  settings::LoadSettings(folder / "missing/settings.txt");
  // Loading a missing file leaves the store as it was, so the value set above beats the fallback.
  EXPECT_EQ(settings::GetSetting("a", 5), 1);
  settings::SaveSettings();
  // A save does not create missing folders, and its failure costs no values in memory.
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  EXPECT_EQ(settings::GetSetting("a", 5), 1);
}

TEST_F(SettingsTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  WriteTextFile(path, kHeader + "old=1\n" + std::string(5000, '#') + "\n");
  settings::LoadSettings(path);
  settings::SetSetting("old", 2);
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader + "old=2\n" + std::string(5000, '#') + "\n");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    EXPECT_EQ(entry.path().filename(), "settings.txt");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(WriteFileReplacing, FailureLeavesTheTargetAndNoTemporaryFile) {
  TempFolder folder;
  // A folder in the way: the rename fails after the temporary file exists.
  std::filesystem::create_directory(folder / "target");
  EXPECT_FALSE(base::WriteFileReplacing(folder / "target", "abc", 3));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "target"));
  EXPECT_FALSE(base::WriteFileReplacing(folder / "no/folder/file", "abc", 3));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
    (void)entry;
    ++entries;
  }
  // Just the "target" folder: no temporary file from the first failure and no "no" folder from the
  // second.
  EXPECT_EQ(entries, 1);

  ASSERT_TRUE(base::WriteFileReplacing(folder / "file", "abc", 3));
  // With the common umask of 022 a new file would get mode 0644, so finding 0640 afterwards shows
  // that the mode was carried over.
  std::filesystem::permissions(folder / "file", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write |
                                                    std::filesystem::perms::group_read);
  ASSERT_TRUE(base::WriteFileReplacing(folder / "file", "defg", 4));
  EXPECT_EQ(ReadTextFile(folder / "file"), "defg");
  // The old file's permissions carry over to the new one.
  EXPECT_EQ(std::filesystem::status(folder / "file").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

// What a player may have set up where a file is saved, and what a save does
// with it: a file made read-only stays as it is; links are written through,
// so the link stays and its target gets the bytes.
TEST(ReplaceFile, ReadOnlyFilesAndLinks) {
  namespace fs = std::filesystem;
  // One arrangement of files and links with its expected result. `write` and `lands` differ when
  // the path goes through links. `read_only` marks a refusal because of permissions, so a missing
  // folder or a link loop leaves both flags false.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    const char* write;  // the path written, in the case's folder
    const char* lands;  // where the bytes go (or what stays as it was)
    bool written;
    bool read_only;
    std::vector<const char*> links;  // still links afterwards, pointing where they did
  };
  // The mode is set last, since a read-only mode set earlier could block the write.
  const auto file = [](const fs::path& path, fs::perms mode) {
    fs::create_directories(path.parent_path());
    WriteTextFile(path.string(), "old");
    fs::permissions(path, mode);
  };
  const fs::perms plain = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  // A rename needs write permission on the folder, not on the file, so a read-only file survives
  // only if its mode is checked first.
  const fs::perms read_only =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const Case cases[] = {
      {"a plain file", [&](const fs::path& d) { file(d / "f", plain); }, "f", "f", true, false, {}},
      {"a file with no write bit",
       [&](const fs::path& d) { file(d / "f", read_only); },
       "f",
       "f",
       false,
       true,
       {}},
      {"a file only its owner may not write",
       [&](const fs::path& d) {
         // Mode 0477 has write bits, but none for the owner, so looking for just any write bit
         // would not do. Root may write regardless, hence the expectations that depend on
         // geteuid().
         file(d / "f", fs::perms::owner_read | fs::perms::group_all | fs::perms::others_all);
       },
       "f",
       "f",
       geteuid() == 0,
       geteuid() != 0,
       {}},
      {"a link to a file beside it",
       [&](const fs::path& d) {
         file(d / "f", plain);
         fs::create_symlink("f", d / "l");
       },
       "l",
       "f",
       true,
       false,
       {"l"}},
      {"a link to a file in another folder, through a second link",
       [&](const fs::path& d) {
         file(d / "real" / "f", plain);
         fs::create_symlink(d / "real" / "f", d / "real" / "inner");
         // A relative target counts from the link's own folder, so this leads to real/inner, which
         // leads on to real/f by an absolute path.
         fs::create_symlink("real/inner", d / "l");
       },
       "l",
       "real/f",
       true,
       false,
       {"l", "real/inner"}},
      {"a link to a file not yet there",
       [&](const fs::path& d) {
         // Only the folder is made, so the link dangles and the save has to create real/f.
         fs::create_directories(d / "real");
         fs::create_symlink("real/f", d / "l");
       },
       "l",
       "real/f",
       true,
       false,
       {"l"}},
      {"a link to a read-only file",
       [&](const fs::path& d) {
         file(d / "f", read_only);
         fs::create_symlink("f", d / "l");
       },
       "l",
       "f",
       false,
       true,
       {"l"}},
      {"a link into a missing folder",
       [&](const fs::path& d) { fs::create_symlink("missing/f", d / "l"); },
       "l",
       "missing/f",
       false,
       false,
       {"l"}},
      {"two links pointing at each other",
       [&](const fs::path& d) {
         // Following a leads to b and back to a, so resolving has to give up rather than run
         // forever.
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
       },
       "a",
       "b",
       false,
       false,
       {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    c.arrange(folder.path);
    const fs::path lands = folder.path / c.lands;
    std::vector<fs::path> link_targets;
    for (const char* link : c.links) link_targets.push_back(fs::read_symlink(folder.path / link));
    // symlink_status does not follow links, so the loop can be queried without an error. There
    // `lands` is itself a link and counts as not existing, which skips the comparisons with an old
    // file.
    const bool existed = fs::exists(fs::symlink_status(lands)) && !fs::is_symlink(lands);
    struct stat before = {};
    if (existed) {
      ASSERT_EQ(stat(lands.c_str(), &before), 0);
    }
    std::vector<fs::path> entries_before;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path))
      entries_before.push_back(entry.path());

    const base::WriteResult result = base::ReplaceFile(folder / c.write, "new", 3);
    EXPECT_EQ(result.written, c.written) << result.reason;
    EXPECT_EQ(result.read_only, c.read_only);
    // A reason is given exactly when nothing was written.
    EXPECT_EQ(result.reason.empty(), c.written) << result.reason;
    for (size_t i = 0; i < c.links.size(); ++i) {
      EXPECT_TRUE(fs::is_symlink(folder.path / c.links[i])) << c.links[i];
      EXPECT_EQ(fs::read_symlink(folder.path / c.links[i]), link_targets[i]) << c.links[i];
    }
    if (c.written) {
      EXPECT_FALSE(fs::is_symlink(lands));
      EXPECT_EQ(ReadTextFile(lands.string()), "new");
      struct stat after = {};
      ASSERT_EQ(stat(lands.c_str(), &after), 0);
      if (existed) {
        // Renamed over the old file, not rewritten in place; its mode kept.
        EXPECT_NE(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
      }
    } else if (existed) {
      struct stat after = {};
      ASSERT_EQ(stat(lands.c_str(), &after), 0);
      EXPECT_EQ(ReadTextFile(lands.string()), "old");
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
    // No temporary file left behind, and nothing else made.
    std::vector<fs::path> entries_after;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path))
      entries_after.push_back(entry.path());
    // The one entry a save may add is the target of the dangling link.
    if (c.written && !existed) entries_before.push_back(lands);
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(entries_before.begin(), entries_before.end());
    std::sort(entries_after.begin(), entries_after.end());
    EXPECT_EQ(entries_after, entries_before);
  }
}

// Both saves are refused, yet the log gets a single message.
TEST_F(SettingsTest, ReadOnlyFileIsLeftAloneAndReportedOnce) {
  LogCapture log;
  WriteTextFile(path, kHeader + "crt=0\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  settings::LoadSettings(path);
  settings::SetSetting("crt", 1);
  settings::SaveSettings();
  settings::SetSetting("analog_aim", 1);
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader + "crt=0\n");
  EXPECT_EQ(log.Count("settings not saved: " + path + " is read-only"), 1);
  // The file is as it was when loaded, so there is nothing to reread; a reread here would put crt
  // back to 0.
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("crt", -1), 1);  // the values still work for the run
}

// The settings path is a link throughout: loading follows it, saving keeps it, and change
// detection has to look at the target.
TEST_F(SettingsTest, LinkedFileIsWrittenThroughToItsTarget) {
  const std::string target = folder / "elsewhere.txt";
  WriteTextFile(target, kHeader + "crt=0\n");
  std::filesystem::create_symlink("elsewhere.txt", path);
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("crt", -1), 0);
  settings::SetSetting("crt", 1);
  settings::SaveSettings();
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(std::filesystem::read_symlink(path), "elsewhere.txt");
  EXPECT_EQ(ReadTextFile(target), kHeader + "crt=1\n");
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  // An edit of the target is an edit of the settings.
  WriteTextFile(target, kHeader + "crt=0\nx=22\n");
  // The link itself has not changed here, so examining only the link would miss this edit.
  EXPECT_TRUE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("x", -1), 22);
}

}  // namespace
