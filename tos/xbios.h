// XBIOS (TRAP #14): screen base, resolution and palette, the IKBD and its
// mouse set-up, MFP interrupts and timers, the keyboard vector table, Random.
#pragma once

#include <cstdint>

namespace st {
class Machine;
}

namespace tos {

// Answers the call whose function-number word is at `fn_address` in RAM
// (the arguments follow it). Returns false for a function not implemented;
// otherwise `result` holds the value for D0.
bool XbiosCall(st::Machine& m, uint32_t fn_address, uint32_t& result);

}  // namespace tos
