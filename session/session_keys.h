// The keys and buttons the front end keeps for itself instead of handing
// them to the game's controls, all decided here, through the front section
// of the bindings (input/bindings.h; by default: full screen F11, the CRT
// switch F9, the quick save F12 or the left stick's click, quick load
// Scroll Lock or the right stick's click, the pause menu Pause, the
// screenshot Print Screen, a replay's recording starting or stopping Num
// Lock, rewinding while End or a pad's Guide is held);
// Alt+Return for full screen, the menu key for the pause menu and a pad's
// Start on the game's pause screen always; the window closing. While the
// pause menu is open, the keys, buttons and mouse buttons that move in it
// are the front end's too.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "input/controls.h"
#include "patch/input_record.h"

namespace session {

enum class FrontKey {
  kNone,
  kToggleFullscreen,
  kToggleCrt,
  kQuickSave,
  kQuickLoad,
  kMenu,
  kScreenshot,
  kRecord
};

// A key press as the front end reads it. A key held down repeats its press
// (`repeat`), which toggles nothing, so holding F11 does not flicker.
FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat,
                     const input::Bindings& bindings);

// What the front end's keys depend on besides the event.
struct FrontContext {
  bool menu_open = false;    // the pause menu is shown
  bool game_paused = false;  // the game shows its own pause screen
  // The front section's keys and buttons; null for their defaults.
  const input::Bindings* bindings = nullptr;
};

// The front-end actions (patch::FrontAction bits) of a key press, of a pad
// button going down and of a mouse button going down (SDL's numbering).
uint16_t FrontActionOfKey(SDL_Scancode code, uint16_t modifiers, bool repeat,
                          const FrontContext& context);
uint16_t FrontActionOfButton(int button, const FrontContext& context);
uint16_t FrontActionOfMouseButton(int button, const FrontContext& context);

// The front-end actions an SDL event asks for; 0 for an event that goes on
// to the game's controls.
uint16_t FrontActionOf(const SDL_Event& event, const FrontContext& context);

// kActionRewind while the rewind key (`keys`: SDL's keyboard state, null
// for none) or its button on any pad is held.
uint16_t HeldActions(const Uint8* keys, const input::Gamepads& pads,
                     const input::Bindings& bindings);

// The window flags that toggle full screen: `fullscreen_flag` (what full
// screen means for this window) when the window is not full screen, else 0.
uint32_t ToggledFullscreenFlags(uint32_t window_flags, uint32_t fullscreen_flag);

}  // namespace session
