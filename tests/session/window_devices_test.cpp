// Windowed runs with the PC's devices as players have them: the second
// game's mouse moved and clicked through the X server's test extension (the
// stand-in's pointer and button counters read through watches, the pointer
// held in the window by relative mouse mode), and a start whose sound driver
// fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace {

bool Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  ProcessResult r = RunProcess(args);
  return r.exited && r.exit_code == 0;
}

// The program's window, focused; empty when there is none.
std::string FocusWindow() {
  const std::string id = ProgramWindow();
  if (id.empty() || !Xdotool({"windowfocus", "--sync", id})) return "";
  return id;
}

// The second stand-in in a window on the stand-in disk, with `watches`,
// the software presenter and no sound; its log in `user`.
Background RunSecondStandIn(const std::string& user, const std::string& watches,
                            const std::string& output) {
  ProcessSetup environment;
  environment.set_environment = {{"SDL_AUDIODRIVER", "dummy"},
                                 {"QUORVEX_RENDERER", "software"},
                                 {"ASAN_OPTIONS", "detect_leaks=0"}};
  return Background({QV_QUORVEX, "--window", "--aspect=square", "--program=VELKSPAR.PRG",
                     std::string("--disk=") + QV_STANDIN_DISK, "--userdata=" + user, watches},
                    environment, output);
}

// The stand-in's pointer (x, y) and its left and right button presses, as
// the watch lines show them.
const char* const kWatches = "--watch=44CD0,44CD2,4FF04,4FF06";
std::string Watched(int x, int y, int left, int right) {
  return " 44CD0=" + std::to_string(x) + " 44CD2=" + std::to_string(y) +
         " 4FF04=" + std::to_string(left) + " 4FF06=" + std::to_string(right) + "\n";
}

TEST(WindowDevices, TheSecondGameTakesAQuarterOfTheMouseMotionAndBothButtons) {
  TempFolder folder;
  const std::string user = folder.path / "user";
  const std::string log_path = user + "/quorvex.log";
  Background run = RunSecondStandIn(user, kWatches, folder.path / "out.txt");
  auto log_has = [&](const std::string& text) {
    return ReadTextFile(log_path).find(text) != std::string::npos;
  };
  ASSERT_TRUE(Await(run, [&] { return log_has("\npacing: "); })) << ReadTextFile(log_path);
  const std::string window = FocusWindow();
  ASSERT_NE(window, "");
  // The pointer starts at (160, 100). 40 and 20 pixels move it 10 and 5;
  // two moves of 6 and 2 pixels move it 3 and 1, the halves carried over.
  const struct {
    std::vector<std::string> action;
    std::string watched;
  } steps[] = {
      {{"mousemove_relative", "--", "40", "20"}, Watched(170, 105, 0, 0)},
      {{"mousemove_relative", "--", "6", "2"}, Watched(171, 105, 0, 0)},
      {{"mousemove_relative", "--", "6", "2"}, Watched(173, 106, 0, 0)},
      // Clicks as xdotool makes them, shorter than a frame.
      {{"click", "1"}, Watched(173, 106, 1, 0)},
      {{"click", "3"}, Watched(173, 106, 1, 1)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.action.front() + " " + step.action.back());
    ASSERT_TRUE(Xdotool(step.action));
    EXPECT_TRUE(Await(run, [&] { return log_has(step.watched); })) << ReadTextFile(log_path);
  }
  // Relative mouse mode holds the pointer in the window: sent to the
  // screen's corner, it stops at the window's.
  ASSERT_TRUE(Xdotool({"mousemove", "5", "5"}));
  ProcessResult geometry = RunProcess({"xdotool", "getwindowgeometry", "--shell", window});
  ProcessResult location = RunProcess({"xdotool", "getmouselocation", "--shell"});
  auto value = [](const std::string& shell, const std::string& name) {
    size_t at = shell.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
  };
  EXPECT_GT(value(geometry.output, "X"), 5) << geometry.output;
  EXPECT_EQ(value(location.output, "X"), value(geometry.output, "X")) << location.output;
  EXPECT_EQ(value(location.output, "Y"), value(geometry.output, "Y")) << location.output;
  EXPECT_EQ(run.Stop(SIGTERM), 0);
  const std::string log = ReadTextFile(log_path);
  EXPECT_NE(log.find("\nSIGTERM received: ending the run\nVELKSPAR.PRG ended after "),
            std::string::npos)
      << log;
}

// Where the PC's pointer is, and whether it is where it was sent: held in
// the window by relative mode it is not.
bool PointerFree() {
  if (!Xdotool({"mousemove", "3", "3"})) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const ProcessResult location = RunProcess({"xdotool", "getmouselocation", "--shell"});
  return location.output.find("X=3\nY=3\n") != std::string::npos;
}

// Whether the pointer comes to be free (or held) within some seconds.
bool PointerBecomes(bool free) {
  for (int i = 0; i < 50; ++i)
    if (PointerFree() == free) return true;
  return false;
}

// The mouse is held in the window only in play: free on the title, held
// once a click started play, free again on the pause screen (Right Shift).
// With the absolute pointer it is never held, and the game's pointer goes
// where the PC's is in the picture (4 window pixels to a picture pixel).
TEST(WindowDevices, TheMouseIsHeldOnlyInPlayAndCanBeAbsolute) {
  for (const bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute" : "relative");
    TempFolder folder;
    const std::string user = folder.path / "user";
    std::filesystem::create_directories(user);
    if (absolute) WriteTextFile(user + "/settings.txt", "mouse_absolute=1\n");
    const std::string log_path = user + "/quorvex.log";
    Background run = RunSecondStandIn(user, "--watch=3B532,44CD0,44CD2", folder.path / "out.txt");
    auto log_has = [&](const std::string& text) {
      return ReadTextFile(log_path).find(text) != std::string::npos;
    };
    ASSERT_TRUE(Await(run, [&] { return log_has("\npacing: "); })) << ReadTextFile(log_path);
    const std::string window = FocusWindow();
    ASSERT_NE(window, "");
    EXPECT_TRUE(PointerFree());
    ASSERT_TRUE(Xdotool({"mousemove", "--window", window, "400", "200"}));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    EXPECT_TRUE(Await(run, [&] { return log_has(": 3B532=1 "); })) << ReadTextFile(log_path);
    // The window takes or leaves the pointer a frame or two after play
    // starts (longer on a loaded machine).
    EXPECT_TRUE(PointerBecomes(absolute));
    if (absolute) {
      ASSERT_TRUE(Xdotool({"mousemove", "--window", window, "800", "320"}));
      EXPECT_TRUE(Await(run, [&] { return log_has(" 44CD0=200 44CD2=80\n"); }))
          << ReadTextFile(log_path);
    }
    ASSERT_TRUE(Xdotool({"keydown", "Shift_R"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Xdotool({"keyup", "Shift_R"}));
    EXPECT_TRUE(Await(run, [&] { return log_has(": 3B532=12 "); })) << ReadTextFile(log_path);
    EXPECT_TRUE(PointerBecomes(true));
    EXPECT_EQ(run.Stop(SIGTERM), 0);
  }
}

// Rebound keys in a window: with bindings.txt moving the second game's
// pause to P and the main game's to K, those keys pause each stand-in
// (the second's state word 12, the main one's $00011E32).
TEST(WindowDevices, ReboundKeysPauseBothGames) {
  for (const bool second : {true, false}) {
    SCOPED_TRACE(second ? "second game" : "main game");
    TempFolder folder;
    const std::string user = folder.path / "user";
    std::filesystem::create_directories(user);
    WriteTextFile(user + "/bindings.txt",
                  second ? "skelvane.pause = P, x\n" : "quorvex.pause = K, back\n");
    const std::string log_path = user + "/quorvex.log";
    ProcessSetup environment;
    environment.set_environment = {{"SDL_AUDIODRIVER", "dummy"},
                                   {"QUORVEX_RENDERER", "software"},
                                   {"ASAN_OPTIONS", "detect_leaks=0"}};
    // The main stand-in is put in play by pokes; the second starts on a
    // click.
    Background run =
        second ? RunSecondStandIn(user, "--watch=3B532", folder.path / "out.txt")
               : Background({QV_QUORVEX, "--window", "--program=QVRX1MEG.PRG",
                             "--disk=" + std::string(QV_STANDIN_DISK),
                             "--userdata=" + user, "--poke=5:52FC2:0001", "--poke=5:52FC4:1FDA",
                             "--watch=52FC4"},
                            environment, folder.path / "out.txt");
    auto log_has = [&](const std::string& text) {
      return ReadTextFile(log_path).find(text) != std::string::npos;
    };
    const std::string in_play = second ? ": 3B532=1\n" : ": 52FC4=8154\n";
    const std::string paused = second ? ": 3B532=12\n" : ": 52FC4=7730\n";
    ASSERT_TRUE(Await(run, [&] { return log_has("\npacing: "); })) << ReadTextFile(log_path);
    const std::string window = FocusWindow();
    ASSERT_NE(window, "");
    if (second) {
      ASSERT_TRUE(Xdotool({"mousemove", "--window", window, "400", "200"}));
      ASSERT_TRUE(Xdotool({"click", "1"}));
    }
    ASSERT_TRUE(Await(run, [&] { return log_has(in_play); })) << ReadTextFile(log_path);
    EXPECT_FALSE(log_has(paused));
    ASSERT_TRUE(Xdotool({"keydown", "--window", window, second ? "p" : "k"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Xdotool({"keyup", "--window", window, second ? "p" : "k"}));
    EXPECT_TRUE(Await(run, [&] { return log_has(paused); })) << ReadTextFile(log_path);
    EXPECT_EQ(run.Stop(SIGTERM), 0);
  }
}

// The sound device as the log names it; without one the game plays silently.
TEST(WindowDevices, TheLogSaysWhichSoundDeviceOpened) {
  const struct {
    const char* driver;
    const char* line;
  } cases[] = {
      {"nonexistent", "\nno audio: "},
      {"dummy", "\naudio: dummy, 48000 Hz, 1024 samples\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    TempFolder folder;
    const std::string user = folder.path / "user";
    ProcessSetup setup;
    setup.set_environment = {{"SDL_AUDIODRIVER", c.driver},
                             {"QUORVEX_RENDERER", "software"},
                             {"ASAN_OPTIONS", "detect_leaks=0"}};
    ProcessResult r =
        RunProcess({QV_QUORVEX, "--window", "--aspect=square", "--program=QVRX1MEG.PRG",
                    std::string("--disk=") + QV_SESSION_DISK, "--userdata=" + user, "--frames=30",
                    "--watch=4FF00"},
                   setup);
    const std::string log = ReadTextFile(user + "/quorvex.log");
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exit_code, 0) << log;
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_NE(log.find("\nrenderer software\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\nQVRX1MEG.PRG ended after 30 frames\n"), std::string::npos) << log;
  }
}

}  // namespace
