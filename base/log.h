// The one diagnostic channel: every line goes to standard error and, once
// OpenLog has succeeded, to the log file (flushed line by line). One mutex
// serialises the writes and the opening of the file.
#pragma once

#include <string>

namespace base {

// Closes any open log file and opens `path` for writing, truncating it. When
// the open fails the log goes on to standard error only; nothing is reported.
void OpenLog(const std::string& path);

// One printf-style line (no trailing newline in the format). Output longer
// than 1023 characters is cut. Usable before OpenLog: standard error only.
// (gnu_printf: on Windows plain printf would mean Microsoft's rules for %zu.)
void Log(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// For the crash report only: writes `text` and a newline to standard error
// and the log file with plain write calls, taking the log lock only when it
// is free, so a crash inside Log (lock held) cannot deadlock.
void LogFromCrashHandler(const char* text);

}  // namespace base
