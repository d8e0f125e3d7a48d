/*
 * Creates the FIFO with mkfifo, which fails if the path exists.
 */
#include "tests/support/fifo.h"

#include <sys/stat.h>

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }
