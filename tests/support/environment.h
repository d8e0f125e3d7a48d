// Setting and removing the test process's own environment variables (a
// driver or renderer chosen for the code under test, then dropped so that
// later tests and the programs they start do not inherit it). POSIX:
// setenv and unsetenv; Windows: _putenv_s, which changes both the C
// run-time's copy (getenv) and the process's (what a child inherits).
#pragma once

#include <string>

void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);
