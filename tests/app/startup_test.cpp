// Start-up through the real program: the disk checks and their refusals,
// the log and settings files, exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/folders.h"
#include "app/platform_folders.h"
#include "disk/disk_image.h"
#include "settings/options.h"
#include "tests/app/not_found_text.h"
#include "tests/support/fifo.h"
#include "tests/support/platform.h"
#include "tests/support/run_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kWrongDisk = "not the Quorvex disk (QVRX1MEG.PRG not found)";
const std::string kSettingsHeader =
    "# Quorvex PC settings (edit while the game runs: it rereads this file)";

// Windowless SDL drivers so the later platform set-up needs no display.
ProcessSetup Windowless() {
  ProcessSetup setup;
  setup.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
  setup.set_environment = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  return setup;
}

// Start-up went past the disk check and the settings into the application
// loop. The files on these test disks are no real programs, so what the
// session then makes of them (and the exit code it leads to) is not checked
// here; start-up's own stop is exit code 1.
void ExpectStartupPassed(const ProcessResult& run) {
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_NE(run.exit_code, 1) << run.output;
  EXPECT_EQ(run.output.find(kWrongDisk), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Game disk not found."), std::string::npos) << run.output;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class StartupTest : public ::testing::Test {
 protected:
  // A disk made by mkdisk holding files with the given names.
  std::string MakeDisk(const std::string& image_name, const std::vector<std::string>& names) {
    std::vector<std::string> args = {MKDISK_PATH, folder / image_name};
    for (const std::string& name : names) {
      std::string source = folder / ("src-" + name);
      WriteTextFile(source, "contents of " + name);
      args.push_back(source + "=" + name);
    }
    ProcessResult made = RunProcess(args);
    EXPECT_EQ(made.exit_code, 0) << made.output;
    return folder / image_name;
  }
  ProcessResult Run(const std::vector<std::string>& args,
                    const ProcessSetup& setup = Windowless()) {
    // Built front to back: GCC 12 at -O3 reports inserting at the front of
    // a vector of strings as out of bounds (-Warray-bounds).
    std::vector<std::string> command{program};
    command.reserve(args.size() + 1);
    for (const std::string& arg : args) command.push_back(arg);
    return RunProcess(command, setup);
  }
  // The program linked (or copied) into its own folder, so that the search
  // beside the program can be arranged.
  std::string PlaceProgram(const fs::path& where) {
    fs::create_directories(where);
    fs::path target = where / "quorvex";
    std::error_code error;
    fs::create_hard_link(QUORVEX_PATH, target, error);
    if (error) fs::copy_file(QUORVEX_PATH, target);
    return target.string();
  }

  TempFolder folder;
  std::string program = QUORVEX_PATH;
};

TEST_F(StartupTest, GameDiskIsAcceptedAndSettingsAreWritten) {
  std::string disk = MakeDisk("good.st", {"QVRX1MEG.PRG", "DATA.DAT", "README"});
  std::string user = folder / std::string("user/deeper");  // neither folder exists yet
  ProcessResult run = Run({"--headless", "--frames=1", "--disk=" + disk, "--userdata=" + user});
  ASSERT_TRUE(run.exited) << run.output;
  ExpectStartupPassed(run);
  std::vector<std::string> log = Lines(ReadTextFile(user + "/quorvex.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "disk " + disk + ": 3 files");

  std::vector<std::string> settings = Lines(ReadTextFile(user + "/settings.txt"));
  ASSERT_FALSE(settings.empty());
  EXPECT_EQ(settings[0], kSettingsHeader);
  std::vector<std::string> values(settings.begin() + 1, settings.end());
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  for (const char* line :
       {"analog_aim=0", "skel_50fps=1", "skel_dpad_speed=1", "skel_fire_mode_swap=0",
        "skel_stick_curve=2", "skel_stick_deadzone=0.15", "skel_stick_speed=6"}) {
    EXPECT_NE(std::find(values.begin(), values.end(), line), values.end()) << line;
  }

  // A line edited by hand, and one the program does not know, survive the
  // next run's save.
  std::string edited = ReadTextFile(user + "/settings.txt");
  edited.replace(edited.find("skel_stick_speed=6"), 18, "skel_stick_speed=9");
  edited += "my_own = 3.5\n";
  WriteTextFile(user + "/settings.txt", edited);
  run = Run({"--headless", "--frames=1", "--disk=" + disk, "--userdata=" + user});
  ExpectStartupPassed(run);
  std::string after = ReadTextFile(user + "/settings.txt");
  EXPECT_NE(after.find("\nskel_stick_speed=9\n"), std::string::npos) << after;
  EXPECT_NE(after.find("\nmy_own=3.5\n"), std::string::npos) << after;
}

TEST_F(StartupTest, WrongDisksAreRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::string disk;
    size_t files;
    std::string reason;  // third line, or empty
  };
  std::string other = MakeDisk("other.msa", {"VELKSPAR.PRG", "qvrx1meg.prg"});
  std::string missing = folder / "missing.msa";
  std::string truncated = folder / "truncated.msa";
  WriteTextFile(truncated, std::string("\x0E\x0F\x00\x09\x00\x01\x00\x00\x00\x4F\x12\x00", 12) +
                               std::string(600, 'x'));
  std::string tiny = folder / "tiny.st";
  WriteTextFile(tiny, std::string(100, '\0'));
  const Case cases[] = {
      {"another game's disk", other, 2, ""},
      {"a missing file", missing, 0, "can't read " + missing},
      {"a truncated MSA file", truncated, 0, "truncated MSA image"},
      {"a file too short for a sector", tiny, 0, "can't read " + tiny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log_path = folder / "q.log";
    ProcessResult run = Run({"--headless", "--disk=" + c.disk, "--log=" + log_path,
                             "--userdata=" + (folder / std::string("u"))});
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exit_code, 1);
    std::string expected = "disk " + c.disk + ": " + std::to_string(c.files) + " files\n" + c.disk +
                           ":\n" + kWrongDisk + "\n" + (c.reason.empty() ? "" : c.reason + "\n");
    EXPECT_EQ(ReadTextFile(log_path), expected);
    EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
    EXPECT_FALSE(
        fs::exists(folder.path / "u" / "settings.txt"));  // start-up stopped before the settings
  }
}

// A FIFO named like a disk image or the settings would hold the program in
// its open for ever; each is refused at once with its reason. Killed after
// half a minute, a run that waits for a writer shows as a failure.
TEST_F(StartupTest, FifosAreRefusedAtOnce) {
  ProcessSetup setup = Windowless();
  setup.stop_after_seconds = 30;
  setup.stop_kills = true;
  const std::string fifo = folder / "g.st";
  if (!MakeFifo(fifo)) GTEST_SKIP() << "no FIFOs on this platform";
  const std::string log_path = folder / "q.log";
  ProcessResult run = Run({"--headless", "--frames=5", "--disk=" + fifo, "--log=" + log_path,
                           "--userdata=" + (folder / std::string("u"))},
                          setup);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadTextFile(log_path), "disk " + fifo + ": 0 files\n" + fifo + ":\n" + kWrongDisk +
                                        "\ncan't read " + fifo + ": not a regular file\n");

  // In the search: passed over, the good disk after it taken. And as the
  // settings file: not read, not replaced.
  fs::path home = folder.path / "install";
  program = PlaceProgram(home);
  fs::create_directories(home / "game");
  fs::create_directories(home / "userdata");
  ASSERT_TRUE(MakeFifo((home / "game" / "a.st").string()));
  fs::rename(MakeDisk("good.msa", {"QVRX1MEG.PRG"}), home / "game" / "b.msa");
  const fs::path settings_path = home / "userdata" / "settings.txt";
  ASSERT_TRUE(MakeFifo(settings_path.string()));
  run = Run({"--headless", "--frames=5"}, setup);
  ExpectStartupPassed(run);
  const std::string log = ReadTextFile((home / "userdata" / "quorvex.log").string());
  const std::string skipped = (home / "game" / "a.st").string();
  EXPECT_NE(log.find("disk " + skipped + " skipped: QVRX1MEG.PRG not found (can't read " + skipped +
                     ": not a regular file)\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("disk " + (home / "game" / "b.msa").string() + ": 1 files\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("settings " + settings_path.string() +
                     " not read: not a regular file (left as it is)\n"),
            std::string::npos)
      << log;
  EXPECT_TRUE(fs::is_fifo(settings_path));
}

// Saves cut short by a kill leave NAME.tmp-XXXXXX files; a session's start
// removes those older than a minute from the user folder and the games'
// state folders, and nothing else.
TEST_F(StartupTest, SessionStartRemovesOldLeftoversOfSaves) {
  std::string disk = MakeDisk("good.st", {"QVRX1MEG.PRG"});
  const fs::path user = folder.path / "u";
  const fs::path states = user / "states" / "QVRX1MEG";
  fs::create_directories(states);
  const auto place = [](const fs::path& path, int seconds_ago) {
    WriteTextFile(path.string(), "x");
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
  };
  place(user / "SAVE.DAT.tmp-k9Q2zA", 3600);
  place(states / "quick.qvs.tmp-0aB1cD", 120);
  place(user / "SAVE.DAT.tmp-fresh1", 2);  // another run may be saving it now
  place(user / "SAVE.DAT", 3600);
  place(user / "MINE.tmp-1", 3600);
  place(states / "quick.qvs", 3600);
  ProcessResult run = Run({"--headless", "--frames=1", "--disk=" + disk,
                           "--userdata=" + user.string()});
  ExpectStartupPassed(run);
  for (const fs::path& gone : {user / "SAVE.DAT.tmp-k9Q2zA", states / "quick.qvs.tmp-0aB1cD"}) {
    EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_NE(run.output.find("removed leftover " + gone.string() + "\n"), std::string::npos)
        << run.output;
  }
  for (const fs::path& kept :
       {user / "SAVE.DAT.tmp-fresh1", user / "SAVE.DAT", user / "MINE.tmp-1", states / "quick.qvs"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
}

// A name no press takes is reported once, on standard error and in the
// log, and the run goes on; --help says where the names are listed.
TEST_F(StartupTest, UnknownPressNamesAreReported) {
  std::string disk = MakeDisk("good.st", {"QVRX1MEG.PRG"});
  const std::string log_path = folder / "q.log";
  ProcessSetup setup = Windowless();
  setup.separate_error = true;
  ProcessResult run = Run({"--headless", "--frames=5", "--disk=" + disk, "--log=" + log_path,
                           "--userdata=" + (folder / std::string("u")), "--press=5:Bogus:3",
                           "--press=7:Bogus", "--press=2:a", "--press=3:padright",
                           "--press=4:j1right", "--lpress=3:right", "--lpress=4:dpright"},
                          setup);
  ExpectStartupPassed(run);
  const std::string log = ReadTextFile(log_path);
  for (const std::string line : {"--press: unknown key Bogus\n", "--press: unknown pad button right\n",
                                 "--lpress: unknown button right\n"}) {
    EXPECT_NE(run.error.find(line), std::string::npos) << run.error;
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;  // once
  }
  EXPECT_EQ(log.find("j1right"), std::string::npos) << log;
  EXPECT_EQ(log.find("dpright"), std::string::npos) << log;
  EXPECT_EQ(log.find("unknown key a\n"), std::string::npos) << log;

  const std::string usage = settings::UsageText();
  EXPECT_NE(usage.find("README.md, section \"Automation names\""), std::string::npos);
  const std::string readme = ReadTextFile(std::string(QUORVEX_SOURCE_DIR) + "/README.md");
  EXPECT_NE(readme.find("\n## Automation names\n"), std::string::npos);
}

TEST_F(StartupTest, WithoutADisplayTheRefusalStillEndsTheRunAndIsLogged) {
  if (kWindowsBuild) GTEST_SKIP() << "a Windows program always has a desktop for its box";
  // Not windowless: the program tries its message box, which cannot appear.
  ProcessSetup no_display;
  no_display.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::string log_path = folder / "q.log";
  std::string missing = folder / "missing.st";
  ProcessResult run = Run({"--disk=" + missing, "--log=" + log_path}, no_display);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadTextFile(log_path), "disk " + missing + ": 0 files\n" + missing + ":\n" +
                                        kWrongDisk + "\ncan't read " + missing + "\n");

  std::string alone = PlaceProgram(folder.path / "alone");
  program = alone;
  run = Run({"--log=" + log_path}, no_display);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadTextFile(log_path), kNotFound + "\n");
}

TEST_F(StartupTest, SearchBesideTheProgramAndDefaultUserFolder) {
  fs::path home = folder.path / "install";
  program = PlaceProgram(home);
  ProcessResult run = Run({"--headless"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output.find("disk /"), std::string::npos) << run.output;  // no disk line
  EXPECT_EQ(ReadTextFile((home / "userdata" / "quorvex.log").string()), kNotFound + "\n");

  std::string wrong = MakeDisk("wrong.st", {"OTHER.PRG"});
  std::string good = MakeDisk("good.msa", {"QVRX1MEG.PRG"});
  fs::create_directories(home / "game");
  fs::rename(wrong, home / "disk.st");
  fs::rename(good, home / "game" / "disk.msa");
  run = Run({"--headless", "--frames=1"});
  ExpectStartupPassed(run);
  std::vector<std::string> log = Lines(ReadTextFile((home / "userdata" / "quorvex.log").string()));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "disk " + (home / "game" / "disk.msa").string() +
                        ": 1 files");  // the earlier run's lines are gone
  EXPECT_TRUE(fs::exists(home / "userdata" / "settings.txt"));
}

TEST_F(StartupTest, UnknownOptionsAndAnUnwritableLog) {
  std::string disk = MakeDisk("good.st", {"QVRX1MEG.PRG"});
  std::string log_path = folder / "no/such/folder/q.log";
  ProcessResult run = Run({"--bogus", "--headless", "--frames=1", "--disk=" + disk,
                           "--log=" + log_path, "--userdata=" + (folder / std::string("u"))});
  ExpectStartupPassed(run);
  EXPECT_EQ(run.output.rfind("unknown option --bogus\n", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("disk " + disk + ": 1 files\n"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(folder / "no"));
  EXPECT_FALSE(fs::exists(folder.path / "u" / "quorvex.log"));
}

TEST_F(StartupTest, HelpAndVersionNeedNoDisk) {
  // A program alone in its folder, with a display setting that would fail:
  // neither answer searches for a disk, opens SDL or writes a file.
  fs::path home = folder.path / "install";
  program = PlaceProgram(home);
  ProcessSetup no_display;
  no_display.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY"};
  no_display.set_environment = {{"SDL_VIDEODRIVER", "no-such-driver"}};
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    ProcessResult run = Run({"--frames=1", flag}, no_display);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, settings::UsageText());
  }
  ProcessResult run = Run({"--version"}, no_display);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, settings::VersionText() + "\n");
  EXPECT_FALSE(fs::exists(home / "userdata"));
}

TEST_F(StartupTest, DiskFormattedByTheDosTools) {
  if (kWindowsBuild) GTEST_SKIP() << "dosfstools and mtools are Linux programs";
  if (!fs::exists("/usr/sbin/mkfs.fat") || !fs::exists("/usr/bin/mcopy"))
    GTEST_SKIP() << "dosfstools or mtools not installed";
  ProcessSetup mtools;
  mtools.set_environment = {{"MTOOLS_SKIP_CHECK", "1"}};
  std::string image = folder / "dos.st";
  ASSERT_EQ(RunProcess({"/usr/sbin/mkfs.fat", "-F", "12", "-C", image, "720"}).exit_code, 0);
  std::vector<std::string> names = {"ONE.TXT", "TWO.BIN", "THREE"};
  for (const std::string& name : names) {
    WriteTextFile(folder / name, std::string(1000 * name.size(), 'q'));
    ASSERT_EQ(
        RunProcess({"/usr/bin/mcopy", "-i", image, folder / name, "::" + name}, mtools).exit_code,
        0);
  }
  std::string log_path = folder / "q.log";
  ProcessResult run = Run({"--headless", "--disk=" + image, "--log=" + log_path,
                           "--userdata=" + (folder / std::string("u"))});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadTextFile(log_path),
            "disk " + image + ": 3 files\n" + image + ":\n" + kWrongDisk + "\n");

  WriteTextFile(folder / "QVRX1MEG.PRG", "program");
  ASSERT_EQ(
      RunProcess({"/usr/bin/mcopy", "-i", image, folder / "QVRX1MEG.PRG", "::QVRX1MEG.PRG"}, mtools)
          .exit_code,
      0);
  run = Run({"--headless", "--frames=1", "--disk=" + image, "--log=" + log_path,
             "--userdata=" + (folder / std::string("u"))});
  ExpectStartupPassed(run);
  EXPECT_EQ(Lines(ReadTextFile(log_path)).at(0), "disk " + image + ": 4 files");
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A blank disk sorted before the game disk is passed over, and the game on
// the second disk starts.
TEST_F(StartupTest, BlankDiskBesideTheGameDiskIsPassedOver) {
  fs::path home = folder.path / "install";
  program = PlaceProgram(home);
  fs::create_directories(home / "game");
  const std::string blank = (home / "game" / "A-blank.st").string();
  ProcessResult made = RunProcess({MKDISK_PATH, blank});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  // The stand-in game disk, unpacked from MSA into a raw image.
  std::string error;
  std::vector<uint8_t> game = disk::ReadDiskImage(QV_STANDIN_DISK, error);
  ASSERT_FALSE(game.empty()) << error;
  const std::string disk = (home / "game" / "B-game.st").string();
  WriteTextFile(disk, std::string(game.begin(), game.end()));

  ProcessResult run = Run({"--headless", "--frames=20"});
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  std::vector<std::string> log = Lines(ReadTextFile((home / "userdata" / "quorvex.log").string()));
  ASSERT_GE(log.size(), 2u) << run.output;
  EXPECT_EQ(log[0], "disk " + blank + " skipped: QVRX1MEG.PRG not found");
  EXPECT_EQ(log[1], "disk " + disk + ": 2 files");
  EXPECT_NE(std::find(log.begin(), log.end(), "QVRX1MEG.PRG ended after 20 frames"), log.end())
      << run.output;
}

// A user folder that cannot be written is named with the reason, once, on
// standard error; the game runs all the same.
TEST_F(StartupTest, UnwritableUserFolderIsReportedAndTheGameRuns) {
  WriteTextFile(folder / "file", "a file, not a folder");
  const std::string user = folder / "file/user";
  ProcessSetup setup = Windowless();
  setup.separate_error = true;
  ProcessResult run = Run(
      {"--headless", "--frames=20", std::string("--disk=") + QV_STANDIN_DISK, "--userdata=" + user},
      setup);
  ASSERT_TRUE(run.exited) << run.error;
  EXPECT_EQ(run.exit_code, 0) << run.error;
  EXPECT_EQ(Count(run.error, "user folder " + user + " not writable: " + std::strerror(ENOTDIR) +
                                 "; settings and saved games will not be kept\n"),
            1u)
      << run.error;
  EXPECT_NE(run.error.find("\nQVRX1MEG.PRG ended after 20 frames\n"), std::string::npos)
      << run.error;
}

// The default folder beside the program cannot be made (a file holds its
// name, as a read-only install would refuse it): the per-user data folder
// takes its place, and the log there says so.
TEST_F(StartupTest, UnwritableDefaultUserFolderGivesWayToThePerUserFolder) {
  fs::path home = folder.path / "install";
  program = PlaceProgram(home);
  WriteTextFile((home / "userdata").string(), "in the way");
  const fs::path data = folder.path / "data";
  ProcessSetup setup = Windowless();
  setup.separate_error = true;
  setup.set_environment.push_back({"XDG_DATA_HOME", data.string()});
  // Windows has no such variable: the folder is the one of the known-folder
  // call, for this test and the program alike.
  const fs::path user = kWindowsBuild ? app::PlatformUserDataFolder() : data / "quorvex";
  if (kWindowsBuild) fs::remove_all(user);
  ProcessResult run =
      Run({"--headless", "--frames=20", std::string("--disk=") + QV_STANDIN_DISK}, setup);
  ASSERT_TRUE(run.exited) << run.error;
  EXPECT_EQ(run.exit_code, 0) << run.error;
  std::vector<std::string> log = Lines(ReadTextFile((user / "quorvex.log").string()));
  ASSERT_FALSE(log.empty()) << run.error;
  EXPECT_EQ(log[0], "user folder " + (home / "userdata").string() + " not writable (" +
                        std::strerror(ENOTDIR) + "): using " + user.string());
  EXPECT_NE(std::find(log.begin(), log.end(), "QVRX1MEG.PRG ended after 20 frames"), log.end());
  EXPECT_EQ(ReadTextFile((user / "settings.txt").string()).rfind(kSettingsHeader, 0), 0u);
  EXPECT_EQ(run.error.find("will not be kept"), std::string::npos) << run.error;
  EXPECT_EQ(ReadTextFile((home / "userdata").string()), "in the way");
}

TEST(ProgramFolder, IsTheFolderOfTheExecutable) {
  EXPECT_EQ(fs::weakly_canonical(app::ProgramFolder()),
            fs::weakly_canonical(fs::path(QUORVEX_BINARY_DIR) / "tests/app"));
}

}  // namespace
