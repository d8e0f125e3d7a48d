// The keys and buttons the front end keeps for itself instead of handing
// them to the game's controls, all decided here: full screen (F11,
// Alt+Return), the CRT switch (F9), the quick save (F12, the left stick's
// click) and quick load (Pause, the right stick's click), keys the ST's
// table leaves unmapped; rewinding while End or a pad's Guide is held; the
// window closing.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "input/controls.h"
#include "patch/input_record.h"

namespace session {

enum class FrontKey { kNone, kToggleFullscreen, kToggleCrt, kQuickSave, kQuickLoad, kRecord };

// A key press as the front end reads it. A key held down repeats its press
// (`repeat`), which toggles nothing, so holding F11 does not flicker.
FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat);

// The front-end action (patch::FrontAction) an SDL event asks for; 0 for
// an event that goes on to the game's controls.
uint16_t FrontActionOf(const SDL_Event& event);

// kActionRewind while End (`keys`: SDL's keyboard state, null for none)
// or Guide on any pad is held.
uint16_t HeldActions(const Uint8* keys, const input::Gamepads& pads);

// The window flags that toggle full screen: `fullscreen_flag` (what full
// screen means for this window) when the window is not full screen, else 0.
uint32_t ToggledFullscreenFlags(uint32_t window_flags, uint32_t fullscreen_flag);

}  // namespace session
