/*
 * Provides a file writer that stores nothing and returns false.
 */
#include "settings/file_write.h"

bool WriteFileReplacing(const std::string&, const void*, std::size_t) { return false; }
