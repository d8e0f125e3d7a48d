// The running program's own file, so that a tool finds what the build put
// beside it from wherever it is started: argv[0] alone is only the name as
// typed ("./x", a name found on PATH, a link), which says nothing reliable
// about the folder.
#pragma once

#include <filesystem>

namespace base {

// The executable's absolute path as the system knows it; when it cannot
// tell, `argv0` made absolute against the working directory and with its
// "." and ".." parts resolved.
std::filesystem::path ExecutablePath(const char* argv0);

}  // namespace base
