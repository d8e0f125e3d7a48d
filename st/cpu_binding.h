// Binds the one process-wide 68000 core to the machine it works on. The
// core's callbacks are free functions, so one process-wide pointer says which
// machine is current; the core's direct RAM path follows it.
#pragma once

#include <cstdint>

namespace st {

class Machine;

// Makes `m` the machine the core works on (null: none). Binds the core's
// callbacks and points its RAM fast path at this machine's RAM. The caller
// saves and restores the core context around a switch (GetContext/SetContext).
void SetCurrentMachine(Machine* m);
Machine* CurrentMachine();

// Optional per-instruction observer (PC, interrupt mask); null switches it
// off. It costs nothing while off.
using InstructionObserver = void (*)(uint32_t pc, int mask);
void SetInstructionObserver(InstructionObserver observer);

}  // namespace st
