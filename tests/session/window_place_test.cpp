// The window under a window manager (openbox, in an X server of the test's
// own so that no other window test sees a manager): F11 twice puts it back
// exactly where and as large as it was, the next run opens it there again,
// and its title names the game and its disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_process.h"
#include "tests/support/window_driver.h"

namespace {

// Polls `done` every 10 ms for up to `seconds`; whether it came to hold.
bool Until(const std::function<bool()>& done, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// An X server and openbox on it, both ended with the object. The manager is
// started only once the server answers a client, and started again should
// it end before it has taken the screen (a loaded machine can be slow at
// both); what went wrong is kept for the failure message.
class ManagedDisplay {
 public:
  ManagedDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
      story_ = "no pipe for the server's display number";
      return;
    }
    xvfb_ = fork();
    if (xvfb_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    size_t got = 0;
    while (got < sizeof number - 1) {
      const ssize_t n = read(fds[0], number + got, 1);
      if (n <= 0 || number[got] == '\n') break;
      ++got;
    }
    close(fds[0]);
    number[got] = 0;
    if (got == 0) {
      story_ = "Xvfb gave no display number";
      return;
    }
    display_ = std::string(":") + number;
    if (!Until([&] { return Answers(); }, 60)) {
      story_ = "Xvfb on " + display_ + " never answered" +
               (Ended(xvfb_) ? " (it has ended)" : "");
      return;
    }
    for (int attempt = 1; attempt <= 3 && !Managed(); ++attempt) {
      openbox_ = fork();
      if (openbox_ == 0) {
        setenv("DISPLAY", display_.c_str(), 1);
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        _exit(127);
      }
      // The manager takes the screen before any window opens.
      bool ended = false;
      Until([&] { return Managed() || (ended = Ended(openbox_)); }, 60);
      if (ended) {
        story_ += "openbox (attempt " + std::to_string(attempt) + ") ended before taking the screen; ";
        openbox_ = -1;
      }
    }
  }
  ~ManagedDisplay() {
    for (pid_t pid : {openbox_, xvfb_}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  const std::string& Name() const { return display_; }
  // What went wrong on the way to a managed display, if anything did.
  const std::string& Story() const { return story_; }
  bool Answers() const {
    ProcessSetup setup;
    setup.set_environment = {{"DISPLAY", display_}};
    const ProcessResult r = RunProcess({"xprop", "-root", "-len", "0"}, setup);
    return r.exited && r.exit_code == 0;
  }
  bool Managed() const {
    return Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
           std::string::npos;
  }
  // A command on this display; its output.
  std::string Run(std::vector<std::string> args) const {
    ProcessSetup setup;
    setup.set_environment = {{"DISPLAY", display_}};
    const ProcessResult r = RunProcess(args, setup);
    return r.exited && r.exit_code == 0 ? r.output : "";
  }

 private:
  // Whether a child of ours has ended (and is reaped).
  static bool Ended(pid_t pid) {
    int status = 0;
    return pid > 0 && waitpid(pid, &status, WNOHANG) == pid;
  }

  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
  std::string display_;
  std::string story_;
};

struct Geometry {
  int x = -1, y = -1, w = -1, h = -1;
  bool operator==(const Geometry& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
}

class WindowPlace : public ::testing::Test {
 protected:
  std::string WindowId() {
    for (int i = 0; i < 500; ++i) {
      const std::string found = x.Run({"xdotool", "search", "--name", "^Quorvex PC"});
      if (!found.empty()) return found.substr(0, found.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }
  Geometry Place(const std::string& id) {
    Geometry g;
    const std::string shell = x.Run({"xdotool", "getwindowgeometry", "--shell", id});
    std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &g.x, &g.y, &g.w, &g.h);
    return g;
  }
  // The place once it stays the same for 300 ms (a move or a switch to or
  // from full screen can take some frames on a loaded machine).
  Geometry Settled(const std::string& id) {
    Geometry now = Place(id);
    for (int i = 0; i < 60; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const Geometry later = Place(id);
      if (later == now) break;
      now = later;
    }
    return now;
  }
  void Key(const std::string& id, const std::string& key) {
    x.Run({"xdotool", "windowactivate", "--sync", id, "key", key});
  }
  // Alt+F4: openbox asks the window to close, as its close button does.
  void Close(Background& run, const std::string& id) {
    x.Run({"xdotool", "windowactivate", "--sync", id, "key", "alt+F4"});
    for (int i = 0; i < 1000 && run.Running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(run.Running());
    EXPECT_EQ(run.Wait(), 0);
  }
  std::vector<std::string> Command() {
    return {QV_QUORVEX, "--window", "--disk=" + std::string(QV_SESSION_DISK),
            "--userdata=" + folder / "user"};
  }
  ProcessSetup Environment() {
    ProcessSetup setup;
    // Closed by its window manager, the program's GL context goes and Mesa
    // unloads its driver: what that driver kept until then is reported by a
    // sanitizer build's leak check from a module no longer mapped, which no
    // suppression can name. These runs go without the leak check; the same
    // program runs with it in the other window tests.
    setup.set_environment = {
        {"DISPLAY", x.Name()}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    return setup;
  }

  ManagedDisplay x;
  TempFolder folder;
};

TEST_F(WindowPlace, FullScreenAndBackAndTheNextRunKeepThePlace) {
  ASSERT_FALSE(x.Name().empty()) << x.Story();
  ASSERT_TRUE(x.Managed()) << x.Story();
  Geometry placed;
  {
    Background run(Command(), Environment(), folder / "first.txt");
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty()) << ReadTextFile(folder / "first.txt");
    EXPECT_EQ(x.Run({"xdotool", "getwindowname", id}), "Quorvex PC\n");
    x.Run({"xdotool", "windowmove", "--sync", id, "300", "200"});
    placed = Settled(id);
    for (int round = 0; round < 3; ++round) {
      Key(id, "F11");
      EXPECT_TRUE(Until([&] { return !(Settled(id) == placed); }, 20))
          << "round " << round << ": not full screen";
      Key(id, "F11");
      EXPECT_TRUE(Until([&] { return Settled(id) == placed; }, 20))
          << "round " << round << ": " << Place(id) << " instead of " << placed;
    }
    // In a game the title names it and its disk.
    Key(id, "Return");
    Until([&] { return x.Run({"xdotool", "getwindowname", id}) != "Quorvex PC\n"; }, 30);
    EXPECT_EQ(x.Run({"xdotool", "getwindowname", id}),
              "Quorvex PC - Quorvex (qv_session_disk.msa)\n");
    Close(run, id);
  }
  const std::string settings = ReadTextFile(folder / "user/settings.txt");
  EXPECT_NE(settings.find("window_w=" + std::to_string(placed.w) + "\n"), std::string::npos)
      << settings;
  {
    Background run(Command(), Environment(), folder / "second.txt");
    const std::string id = WindowId();
    ASSERT_FALSE(id.empty()) << ReadTextFile(folder / "second.txt");
    EXPECT_TRUE(Until([&] { return Place(id) == placed; }, 10)) << Place(id) << " instead of " << placed;
    Close(run, id);
  }
}

}  // namespace
