// The standard streams as the program writes them: bytes as they are (no
// "\n" turned into "\r\n"), and on Windows, where the program has no console
// of its own, standard error and output reach the console it was started
// from. One implementation per platform (std_streams_posix.cpp,
// std_streams_win32.cpp).
#pragma once

namespace base {

// Called first thing in main.
void PrepareStdStreams();

}  // namespace base
