// Runs a program as a child process for the tests: its standard output and
// error are collected, its exit status reported. The child gets no core
// dump and a 120-second alarm, so a hang shows as a SIGALRM failure
// instead of a stuck test run.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

struct ProcessResult {
  bool exited = false;  // ended by exit (then exit_code), else by a signal
  int exit_code = -1;
  int signal = 0;
  std::string output;  // standard output and standard error together
};

struct ProcessSetup {
  std::vector<std::string> unset_environment;
  std::vector<std::pair<std::string, std::string>> set_environment;
  std::string working_directory;
};

inline ProcessResult RunProcess(const std::vector<std::string>& args,
                                const ProcessSetup& setup = {}) {
  ProcessResult result;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    close(pipe_fds[1]);
    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (const std::string& name : setup.unset_environment) unsetenv(name.c_str());
    for (const auto& [name, value] : setup.set_environment) setenv(name.c_str(), value.c_str(), 1);
    if (!setup.working_directory.empty() && chdir(setup.working_directory.c_str()) != 0) _exit(126);
    alarm(120);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<size_t>(got));
  close(pipe_fds[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}
