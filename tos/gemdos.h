// GEMDOS (TRAP #1): console input from the key queue, console output to the log,
// program termination, and files from the machine's file map; a written file
// is saved into the user folder when the program closes it.
#pragma once

#include <cstdint>

namespace st {

class Machine;

// Answers the call whose function-number word is at `fn_address` in RAM
// (the arguments follow it). Returns false for a function not implemented;
// otherwise `result` holds the value for D0.
bool GemdosCall(Machine& m, uint32_t fn_address, uint32_t& result);

}  // namespace st
