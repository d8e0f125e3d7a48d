// The ILLEGAL-opcode trap into the system: hook handlers first, then the ROM
// stubs (program return, keyboard handler, GEMDOS/BIOS/XBIOS calls with
// Super and Supexec, exceptions without a handler).
#pragma once

#include <cstdint>

namespace st {
class Machine;
}

namespace tos {

// The machine's trap handler (st::TrapHandler) for machine `m`.
// True: handled, execution goes on at the PC as left. False: the core takes
// the illegal-instruction exception.
bool DispatchIllegal(st::Machine& m, uint16_t opcode);

}  // namespace tos
