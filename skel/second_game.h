// The second game's own control scheme (gamepad to pointer and buttons) and
// its entry-lane hook. Not built yet: the per-frame step does nothing, so the
// game sees only what reaches the machine through the IKBD.
#pragma once

#include <cstdint>

#include "skel/pad_state.h"

namespace st {
class Machine;
}

namespace skel {

// Not yet: will put every module-level control and look-ahead state back to
// its start value.
void ResetSecondGame();
// Not yet: will read the skel_stick_* settings.
void ReadSecondGameSettings();
// Whether the entry-lane hook hides the lane (on unless --entry-lane).
void SetEntryLaneHiding(bool hide);
// The automation's virtual gamepad, used in place of the real one for the
// next SecondGameFrame only.
void SetVirtualPad(const PadState& pad);
// Not yet: once before each machine frame of the second game, with the
// first gamepad (or null), whole mouse motion and buttons (bit 1 left,
// bit 0 right).
void SecondGameFrame(st::Machine& m, const PadState* pad, int dx, int dy, uint8_t buttons);
// The second game's quit flag.
bool SecondGameQuitRequested();

}  // namespace skel
