// The TOS emulation's state in a save state: the "TOS " chunk, which
// LoadProgram installs in the machine (st::Machine::tos_chunk) beside its
// trap handler. The state itself is declared with the machine
// (st/tos_state.h), which holds it without depending on this layer.
//
// Payload (compressed): the files with their contents, the open handles by
// number, whether "no more handles" was logged, the files found at the size
// cap, the console key queue, the shift state, the keyboard vector block,
// the XBIOS random seed and the IKBD packet being assembled. The save
// folder, the files whose save failed and the save results not yet shown are
// the session's and stay out.
#pragma once

#include "st/state_file.h"
#include "st/tos_state.h"

namespace tos {

void Serialize(st::Archive& a, st::TosState& t);

extern const st::StateChunk kTosStateChunk;

}  // namespace tos
