#include "session/session_keys.h"

namespace session {

FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat,
                     const input::Bindings& bindings) {
  if (repeat) return FrontKey::kNone;
  if (code == SDL_SCANCODE_RETURN && (modifiers & KMOD_ALT)) return FrontKey::kToggleFullscreen;
  switch (bindings.ActionOfKey(input::kFrontSection, code)) {
    case input::kFrontFullscreen: return FrontKey::kToggleFullscreen;
    case input::kFrontCrt: return FrontKey::kToggleCrt;
    case input::kFrontQuickSave: return FrontKey::kQuickSave;
    case input::kFrontQuickLoad: return FrontKey::kQuickLoad;
    default: return FrontKey::kNone;
  }
}

uint16_t FrontActionOf(const SDL_Event& event, const input::Bindings& bindings) {
  switch (event.type) {
    case SDL_QUIT: return patch::kActionQuit;
    case SDL_KEYDOWN:
      switch (FrontKeyFor(event.key.keysym.scancode, event.key.keysym.mod, event.key.repeat != 0,
                          bindings)) {
        case FrontKey::kToggleFullscreen: return patch::kActionFullscreen;
        case FrontKey::kToggleCrt: return patch::kActionCrt;
        case FrontKey::kQuickSave: return patch::kActionQuickSave;
        case FrontKey::kQuickLoad: return patch::kActionQuickLoad;
        case FrontKey::kNone: return 0;
      }
      return 0;
    case SDL_CONTROLLERBUTTONDOWN:
      switch (bindings.ActionOfButton(input::kFrontSection, event.cbutton.button)) {
        case input::kFrontFullscreen: return patch::kActionFullscreen;
        case input::kFrontCrt: return patch::kActionCrt;
        case input::kFrontQuickSave: return patch::kActionQuickSave;
        case input::kFrontQuickLoad: return patch::kActionQuickLoad;
        default: return 0;
      }
    default: return 0;
  }
}

uint16_t HeldActions(const Uint8* keys, const input::Gamepads& pads,
                     const input::Bindings& bindings) {
  const input::Binding& rewind = bindings.Get(input::kFrontSection, input::kFrontRewind);
  if (keys && rewind.key > 0 && rewind.key < SDL_NUM_SCANCODES && keys[rewind.key])
    return patch::kActionRewind;
  if (rewind.button < 0 || rewind.button >= 32) return 0;
  for (size_t i = 0; i < pads.Count(); ++i) {
    if (pads.Read(i).buttons >> rewind.button & 1) return patch::kActionRewind;
  }
  return 0;
}

uint32_t ToggledFullscreenFlags(uint32_t window_flags, uint32_t fullscreen_flag) {
  // SDL_WINDOW_FULLSCREEN is part of SDL_WINDOW_FULLSCREEN_DESKTOP too, so
  // this bit says "full screen" in either kind.
  return (window_flags & SDL_WINDOW_FULLSCREEN) ? 0 : fullscreen_flag;
}

}  // namespace session
