/*
 * Ignores the path and reports that no FIFO was made.
 */
#include "tests/support/fifo.h"

bool MakeFifo(const std::string&) { return false; }
