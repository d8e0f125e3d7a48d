// A fresh machine for each input without allocating one. Mapping and clearing
// a new 1 MB RAM block and frame image for every input was most of a run's
// time; copying a default machine over a kept one is a memcpy into pages that
// are already there, and leaves nothing of the previous input behind.
#pragma once

#include "st/cpu_binding.h"
#include "st/machine.h"

inline st::Machine& FreshMachine() {
  static const st::Machine* const pristine = new st::Machine;
  static st::Machine* const kept = new st::Machine;
  st::SetCurrentMachine(nullptr);
  *kept = *pristine;
  return *kept;
}
