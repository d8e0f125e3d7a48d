// Runs a program as a child process for the tests, without a shell: the
// arguments reach the program as they are, so no quoting is needed (a
// program named without a folder is looked for on PATH). Its standard
// output and error are collected (together, or apart when asked), its exit
// status reported. A hang ends the child after 120 seconds instead of
// stalling the test run; a test may also have a stop request sent to it
// after a few seconds, as a user's Ctrl+C.
//
// POSIX (run_process_posix.cpp): fork and exec; no core dump; the time
// limit is an alarm (SIGALRM); the stop request is a signal.
// Windows (run_process_win32.cpp): CreateProcessW in a job object that the
// time limit (and a stop that kills) ends; the stop request is the program's
// named stop event for `stop_signal` (base::StopEventName); a child ended by an
// exception has exited false and its code in `windows_exception`.
#pragma once

#include <chrono>
#include <csignal>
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
  unsigned long windows_exception = 0;  // Windows: the exception that ended it
  std::string output;  // standard output, with standard error unless `separate_error`
  std::string error;   // standard error when `separate_error`
};

struct ProcessSetup {
  std::vector<std::string> unset_environment;
  std::vector<std::pair<std::string, std::string>> set_environment;
  std::string working_directory;
  // Standard error into ProcessResult::error instead of with the output.
  bool separate_error = false;
  // When above 0: `stop_signal` is sent to the child that many seconds after
  // it started, if it still runs.
  int stop_after_seconds = 0;
  int stop_signal = SIGINT;
  // The stop is no request but the child's end, at once, with no chance to
  // answer: SIGKILL on POSIX, the job ended on Windows (a run that should
  // have finished by then shows as not exited).
  bool stop_kills = false;
};

ProcessResult RunProcess(const std::vector<std::string>& args, const ProcessSetup& setup = {});
