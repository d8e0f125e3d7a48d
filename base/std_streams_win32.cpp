// A GUI program has no console: when started from one, its standard
// streams are either redirected by the caller (a pipe or a file, kept as
// they are) or not valid, and then they are attached to the parent's
// console.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "base/std_streams.h"

namespace base {

namespace {

bool Valid(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void PrepareStdStreams() {
  const bool out_valid = Valid(STD_OUTPUT_HANDLE);
  const bool error_valid = Valid(STD_ERROR_HANDLE);
  if ((!out_valid || !error_valid) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out_valid) std::freopen("CONOUT$", "w", stdout);
    if (!error_valid) std::freopen("CONOUT$", "w", stderr);
  }
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
}

}  // namespace base
