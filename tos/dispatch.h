// The ILLEGAL-opcode trap into the system: hook handlers first, then the ROM
// stubs (program return, keyboard handler, GEMDOS/BIOS/XBIOS calls with
// Super and Supexec, exceptions without a handler).
#pragma once

#include <cstdint>

namespace st {
class Machine;
}

namespace tos {

// The core's illegal-instruction callback for machine `m` (the current one).
// True: handled, execution goes on at the PC as left. False: the core takes
// the illegal-instruction exception.
bool DispatchIllegal(st::Machine& m, uint16_t opcode);

// Ends the run: sets `stopped` and ends the CPU slice.
void StopMachine(st::Machine& m);

}  // namespace tos
