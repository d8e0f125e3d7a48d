// The log: standard error plus the log file, one mutex for both.
#include "base/log.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace base {

namespace {

std::mutex log_lock;
FILE* log_file = nullptr;

// write(2) until done or an error; for the crash path, which must not use
// the buffered streams.
void WriteAll(int fd, const char* text, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, text, size);
    if (written <= 0) return;
    text += written;
    size -= static_cast<size_t>(written);
  }
}

}  // namespace

void OpenLog(const std::string& path) {
  std::lock_guard<std::mutex> hold(log_lock);
  if (log_file) {
    std::fclose(log_file);
    log_file = nullptr;
  }
  // Binary: the lines end in "\n" on every platform.
  log_file = std::fopen(path.c_str(), "wb");
}

void Log(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);

  std::lock_guard<std::mutex> hold(log_lock);
  std::fputs(text, stderr);
  std::fputc('\n', stderr);
  if (log_file) {
    std::fputs(text, log_file);
    std::fputc('\n', log_file);
    std::fflush(log_file);
  }
}

void LogFromCrashHandler(const char* text) {
  // The crash may have happened inside Log on this very thread: then the
  // lock is held and would never be released. Take it only when free; the
  // lines are written with write(2) either way.
  bool locked = log_lock.try_lock();
  if (locked) {
    std::fflush(stderr);
    if (log_file) std::fflush(log_file);
  }
  size_t size = std::strlen(text);
  WriteAll(STDERR_FILENO, text, size);
  WriteAll(STDERR_FILENO, "\n", 1);
  if (log_file) {
    int fd = fileno(log_file);
    WriteAll(fd, text, size);
    WriteAll(fd, "\n", 1);
  }
  if (locked) log_lock.unlock();
}

}  // namespace base
