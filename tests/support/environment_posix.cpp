/*
 * Forwards to the C library and ignores its results.
 */
#include <cstdlib>

#include "tests/support/environment.h"

void SetEnvironment(const std::string& name, const std::string& value) {
  // The 1 replaces an existing value.
  setenv(name.c_str(), value.c_str(), 1);
}

void UnsetEnvironment(const std::string& name) { unsetenv(name.c_str()); }
