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
#include "settings/settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_process.h"

namespace {

const std::string kHeader =
    "# Quorvex PC settings (edit while the game runs: it rereads this file)\n";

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

TEST_F(SettingsTest, FirstSaveWritesHeaderAndDefaultsInNameOrder) {
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("skel_stick_speed", 6), 6);
  EXPECT_EQ(settings::GetSetting("analog_aim", 0), 0);
  EXPECT_EQ(settings::GetSetting("skel_stick_deadzone", 0.15), 0.15);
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
  settings::SetSetting("crt", -1);
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader + "crt=-1\nrun_ahead=auto\n");
}

TEST_F(SettingsTest, LastLineWinsAndLongLinesArriveInPieces) {
  // 255 bytes fill one read; the rest of that line is read as a line of
  // its own.
  std::string file = "speed=1\nspeed=2\n" + std::string(255, 'x') + "tail=5\n";
  WriteTextFile(path, file);
  settings::LoadSettings(path);
  EXPECT_EQ(settings::GetSetting("speed", -1), 2);
  EXPECT_EQ(settings::GetSetting("tail", -1), 5);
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
  EXPECT_EQ(ReadTextFile(path), kHeader + "analog_aim=0\ncrt=0\nnew_one=4\n");
}

TEST_F(SettingsTest, OwnSaveIsNoChangeButEveryOutsideEditIs) {
  TempFolder log_folder;
  base::OpenLog(log_folder / "log.txt");
  settings::LoadSettings(path);
  EXPECT_FALSE(settings::RereadSettingsIfChanged());  // no file yet
  settings::SetSetting("crt", 1);
  settings::SaveSettings();
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  // Edits in quick succession, well inside one second; each edit also has
  // a new length, so a file system with a coarse clock sees it too.
  for (int edit = 2; edit <= 5; ++edit) {
    SCOPED_TRACE(edit);
    WriteTextFile(path, kHeader + "crt=" + std::string(static_cast<size_t>(edit), '0') +
                            std::to_string(edit) + "\n");
    EXPECT_TRUE(settings::RereadSettingsIfChanged());
    EXPECT_EQ(settings::GetSetting("crt", -1), edit);
    EXPECT_FALSE(settings::RereadSettingsIfChanged());
  }
  // Changing a value without saving does not touch the file.
  settings::SetSetting("crt", 9);
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("crt", -1), 9);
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
  settings::EraseSetting("never_there");
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader + "a=2\n");
  EXPECT_EQ(settings::GetSetting("b", 7), 7);
}

TEST_F(SettingsTest, NoPathNoFileAndUnwritableFolderAreSilent) {
  settings::SetSetting("a", 1);
  settings::SaveSettings();  // no LoadSettings yet: nothing written anywhere
  EXPECT_TRUE(std::filesystem::is_empty(folder.path));
  EXPECT_FALSE(settings::RereadSettingsIfChanged());

  settings::LoadSettings(folder / "missing/settings.txt");
  EXPECT_EQ(settings::GetSetting("a", 5), 1);
  settings::SaveSettings();
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  EXPECT_EQ(settings::GetSetting("a", 5), 1);
}

TEST_F(SettingsTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  WriteTextFile(path, kHeader + "old=1\n" + std::string(5000, '#') + "\n");
  settings::LoadSettings(path);
  settings::SetSetting("old", 2);
  settings::SaveSettings();
  EXPECT_EQ(ReadTextFile(path), kHeader + "old=2\n");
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
  EXPECT_EQ(entries, 1);

  ASSERT_TRUE(base::WriteFileReplacing(folder / "file", "abc", 3));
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
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    const char* write;  // the path written, in the case's folder
    const char* lands;  // where the bytes go (or what stays as it was)
    bool written;
    bool read_only;
    std::vector<const char*> links;  // still links afterwards, pointing where they did
  };
  const auto file = [](const fs::path& path, fs::perms mode) {
    fs::create_directories(path.parent_path());
    WriteTextFile(path.string(), "old");
    fs::permissions(path, mode);
  };
  const fs::perms plain = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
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
         fs::create_symlink("real/inner", d / "l");
       },
       "l",
       "real/f",
       true,
       false,
       {"l", "real/inner"}},
      {"a link to a file not yet there",
       [&](const fs::path& d) {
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
    if (c.written && !existed) entries_before.push_back(lands);
    std::sort(entries_before.begin(), entries_before.end());
    std::sort(entries_after.begin(), entries_after.end());
    EXPECT_EQ(entries_after, entries_before);
  }
}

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
  EXPECT_FALSE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("crt", -1), 1);  // the values still work for the run
}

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
  EXPECT_TRUE(settings::RereadSettingsIfChanged());
  EXPECT_EQ(settings::GetSetting("x", -1), 22);
}

}  // namespace
