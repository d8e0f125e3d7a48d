// BIOS (TRAP #13): console status and input from the key queue, output to the
// IKBD, exception vectors, the shift state.
#pragma once

#include <cstdint>

namespace st {
class Machine;
}

namespace tos {

// Answers the call whose function-number word is at `fn_address` in RAM
// (the arguments follow it). Returns false for a function not implemented;
// otherwise `result` holds the value for D0.
bool BiosCall(st::Machine& m, uint32_t fn_address, uint32_t& result);

}  // namespace tos
