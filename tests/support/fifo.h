// A FIFO at a path, for the cases that check what is done with a file that
// is not a regular file. Windows keeps its pipes outside the file system, so
// there it makes none and says so; a test then skips the FIFO's case.
#pragma once

#include <string>

// True when a FIFO now stands at `path`.
bool MakeFifo(const std::string& path);
