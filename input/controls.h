// Keyboard and gamepads to the ST keyboard and joysticks. Not built yet:
// events are not used, the per-frame step does nothing and no gamepad is
// opened; the analog-aim switch is kept so start-up and the session can set
// and report it.
#pragma once

#include <SDL.h>

#include "skel/pad_state.h"

namespace st {
class Machine;
}

// Not yet: SDL's gamepads are not opened or closed.
void OpenAllGamepads();
void CloseAllGamepads();
// The first connected gamepad as a pad record, or null (none yet).
const PadState* FirstGamepad();

// Not yet: true when the event was used (never, so far). `m` may be null.
bool HandleEvent(const SDL_Event& event, st::Machine* m);
// Not yet: once before every machine frame.
void ControlsFrame(st::Machine& m);
// True after the second quit press on the title screen, or the second
// game's quit flag.
bool QuitRequested();
void ResetControls();
void SetSecondGame(bool second_game);

bool AnalogAimEnabled();
void SetAnalogAim(bool on);
