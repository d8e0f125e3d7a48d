/*
 * Redirects the child's streams into pipes between fork and exec, reads those pipes in the parent
 * until end of file, and only then collects the exit status. The same poll loop also times the
 * stop request, so no second thread is needed. The time limit is set in the child, so the parent
 * sees it as an end by signal. A result returned before the wait succeeds has exited false.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "tests/support/run_process.h"

ProcessResult RunProcess(const std::vector<std::string>& args, const ProcessSetup& setup) {
  ProcessResult result;
  if (args.empty()) return result;
  int out_fds[2];
  int err_fds[2] = {-1, -1};
  if (pipe(out_fds) != 0) return result;
  if (setup.separate_error && pipe(err_fds) != 0) {
    close(out_fds[0]);
    close(out_fds[1]);
    return result;
  }
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    close(out_fds[0]);
    dup2(out_fds[1], STDOUT_FILENO);
    if (setup.separate_error) {
      close(err_fds[0]);
      dup2(err_fds[1], STDERR_FILENO);
      close(err_fds[1]);
    } else {
      dup2(out_fds[1], STDERR_FILENO);
    }
    close(out_fds[1]);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (const std::string& name : setup.unset_environment) unsetenv(name.c_str());
    for (const auto& [name, value] : setup.set_environment) setenv(name.c_str(), value.c_str(), 1);
    if (!setup.working_directory.empty() && chdir(setup.working_directory.c_str()) != 0) _exit(126);
    // A pending alarm survives exec, so the limit still holds once the program runs.
    alarm(120);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // The parent's copies of the write ends must go, or read would never report end of file and the
  // loop below would not finish.
  close(out_fds[1]);
  if (setup.separate_error) close(err_fds[1]);
  if (pid < 0) {
    close(out_fds[0]);
    if (setup.separate_error) close(err_fds[0]);
    return result;
  }

  // Both pipes are drained together: a child that fills one while the test
  // waits on the other would otherwise block for good.
  struct Stream {
    int fd;
    std::string* text;
  };
  std::vector<Stream> open_streams = {{out_fds[0], &result.output}};
  if (setup.separate_error) open_streams.push_back({err_fds[0], &result.error});
  bool stop_sent = setup.stop_after_seconds <= 0;
  const auto stop_at = started + std::chrono::seconds(setup.stop_after_seconds);
  while (!open_streams.empty()) {
    int wait_ms = -1;
    if (!stop_sent) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          stop_at - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        // The child has not been waited for yet, so its pid cannot belong to another process even
        // if it has already ended.
        kill(pid, setup.stop_kills ? SIGKILL : setup.stop_signal);
        stop_sent = true;
      } else {
        // With a stop at 2 s and output arriving at 1.4 s, the next poll waits about 600 ms more.
        wait_ms = static_cast<int>(left.count());
      }
    }
    std::vector<pollfd> fds;
    for (const Stream& s : open_streams) fds.push_back({s.fd, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(), wait_ms);
    if (ready < 0 && errno != EINTR) break;
    // Goes backwards so that erasing a stream leaves the lower indexes of fds and open_streams
    // matched.
    for (size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        open_streams[i].text->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        open_streams.erase(open_streams.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  for (const Stream& s : open_streams) close(s.fd);

  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}
