// Driving the real program's window from a test, in the X server the test
// runs in (DISPLAY): the program in the background with its output in a
// file, key presses through the X test extension (xdotool), closing the
// window as a window manager's close button does (WM_DELETE_WINDOW), and
// what the screen shows, read from the X server itself.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib names its truth type with a macro, which would take over every
// later Bool (the state archive's field functions among them).
#undef Bool
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_process.h"

// The two presenters a window test runs on, named as the "renderer" log
// line names them, for typed test suites.
struct OpenGlPresenter {
  static constexpr const char* kRenderer = "";  // QUORVEX_RENDERER unset
  static constexpr const char* kName = "opengl";
};
struct SoftwarePresenter {
  static constexpr const char* kRenderer = "software";
  static constexpr const char* kName = "software";
};
class PresenterNames {
 public:
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};
using Presenters = ::testing::Types<OpenGlPresenter, SoftwarePresenter>;

// A run in the background, for the tests that act on the window while it
// plays: its output goes to a file, its end is awaited explicitly.
class Background {
 public:
  Background(const std::vector<std::string>& args, const ProcessSetup& setup,
             const std::string& output) {
    pid_ = fork();
    if (pid_ == 0) {
      int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
      }
      for (const std::string& name : setup.unset_environment) unsetenv(name.c_str());
      for (const auto& [name, value] : setup.set_environment)
        setenv(name.c_str(), value.c_str(), 1);
      alarm(120);
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Background() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  // The exit code, or -1 when the program did not exit normally.
  int Wait() {
    if (!waited_) {
      waited_ = true;
      if (pid_ <= 0 || waitpid(pid_, &status_, 0) != pid_) return -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  bool Running() {
    if (waited_ || pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) != pid_) return true;
    waited_ = true;
    return false;
  }
  // Sends `signal_number` while it runs, then waits: the exit code, or -1
  // for another end.
  int Stop(int signal_number) {
    if (Running()) kill(pid_, signal_number);
    return Wait();
  }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  int status_ = 0;
};

// Polls until `done` holds; false once the program has ended without it,
// or after some thousands of polls (a hung run), so the test fails instead
// of waiting for ever.
inline bool Await(Background& run, const std::function<bool()>& done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    if (!run.Running()) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The program's window (the first whose title starts with the program's
// name; the title goes on with the game's), or "" for none.
inline std::string ProgramWindow() {
  ProcessResult found = RunProcess({"xdotool", "search", "--name", "^Quorvex PC"});
  if (!found.exited || found.exit_code != 0) return "";
  return found.output.substr(0, found.output.find('\n'));
}

// Key presses into the program's window through the X server's test
// extension, as a player's keyboard would send them.
inline bool PressKey(const std::string& key) {
  const std::string id = ProgramWindow();
  if (id.empty()) return false;
  ProcessResult pressed = RunProcess({"xdotool", "windowfocus", "--sync", id, "key", key});
  return pressed.exited && pressed.exit_code == 0;
}

// A click of the mouse's left button at (x, y) in the program's window,
// the pointer moved there first.
inline bool ClickInWindow(int x, int y) {
  const std::string id = ProgramWindow();
  if (id.empty()) return false;
  ProcessResult moved = RunProcess(
      {"xdotool", "mousemove", "--window", id, "--sync", std::to_string(x), std::to_string(y)});
  if (!moved.exited || moved.exit_code != 0) return false;
  // Once more a pixel beside: a motion event even if the pointer was there.
  RunProcess({"xdotool", "mousemove_relative", "--sync", "1", "0"});
  ProcessResult clicked = RunProcess({"xdotool", "click", "1"});
  return clicked.exited && clicked.exit_code == 0;
}

// The X display of DISPLAY, closed with the object.
class XConnection {
 public:
  XConnection() : display_(XOpenDisplay(nullptr)) {}
  ~XConnection() {
    if (display_) XCloseDisplay(display_);
  }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

// The first top-level window (searched depth first) whose name starts with
// `name`; 0 when there is none.
inline Window FindWindowNamed(Display* display, Window under, const std::string& name) {
  char* title = nullptr;
  if (XFetchName(display, under, &title) && title) {
    const bool match = std::string(title).rfind(name, 0) == 0;
    XFree(title);
    if (match) return under;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i)
    found = FindWindowNamed(display, children[i], name);
  if (children) XFree(children);
  return found;
}

// Asks the window whose name starts with `name` to close, as a window manager does when its
// close button is clicked: a WM_DELETE_WINDOW message. False when there is
// no display or no such window.
inline bool CloseWindowNamed(const std::string& name) {
  XConnection x;
  if (!x.get()) return false;
  Window window = FindWindowNamed(x.get(), DefaultRootWindow(x.get()), name);
  if (!window) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(x.get(), window, False, NoEventMask, &event) != 0;
  XSync(x.get(), False);
  return sent;
}

// What the screen shows: the root window's pixels as top-down 0xRRGGBB,
// `w` x `h`; empty when there is no display.
struct ScreenImage {
  int w = 0;
  int h = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};

inline ScreenImage GrabScreen() {
  ScreenImage screen;
  XConnection x;
  if (!x.get()) return screen;
  Window root = DefaultRootWindow(x.get());
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.get(), root, &attributes)) return screen;
  XImage* image = XGetImage(x.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return screen;
  screen.w = attributes.width;
  screen.h = attributes.height;
  screen.rgb.resize(static_cast<size_t>(screen.w) * static_cast<size_t>(screen.h));
  for (int y = 0; y < screen.h; ++y)
    for (int x_at = 0; x_at < screen.w; ++x_at)
      screen.rgb[static_cast<size_t>(y) * screen.w + x_at] =
          static_cast<uint32_t>(XGetPixel(image, x_at, y)) & 0xFFFFFFu;
  XDestroyImage(image);
  return screen;
}
