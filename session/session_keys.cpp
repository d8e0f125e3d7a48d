#include "session/session_keys.h"

namespace session {

FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat) {
  if (repeat) return FrontKey::kNone;
  if (code == SDL_SCANCODE_F11) return FrontKey::kToggleFullscreen;
  if (code == SDL_SCANCODE_RETURN && (modifiers & KMOD_ALT)) return FrontKey::kToggleFullscreen;
  if (code == SDL_SCANCODE_F9) return FrontKey::kToggleCrt;
  if (code == SDL_SCANCODE_F12) return FrontKey::kQuickSave;
  if (code == SDL_SCANCODE_PAUSE) return FrontKey::kQuickLoad;
  if (code == SDL_SCANCODE_SCROLLLOCK) return FrontKey::kRecord;
  return FrontKey::kNone;
}

uint16_t FrontActionOf(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return patch::kActionQuit;
    case SDL_KEYDOWN:
      switch (FrontKeyFor(event.key.keysym.scancode, event.key.keysym.mod, event.key.repeat != 0)) {
        case FrontKey::kToggleFullscreen: return patch::kActionFullscreen;
        case FrontKey::kToggleCrt: return patch::kActionCrt;
        case FrontKey::kQuickSave: return patch::kActionQuickSave;
        case FrontKey::kQuickLoad: return patch::kActionQuickLoad;
        case FrontKey::kRecord: return patch::kActionRecord;
        case FrontKey::kNone: return 0;
      }
      return 0;
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSTICK) return patch::kActionQuickSave;
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSTICK) return patch::kActionQuickLoad;
      return 0;
    default: return 0;
  }
}

uint16_t HeldActions(const Uint8* keys, const input::Gamepads& pads) {
  if (keys && keys[SDL_SCANCODE_END]) return patch::kActionRewind;
  for (size_t i = 0; i < pads.Count(); ++i) {
    if (pads.Read(i).buttons >> patch::kPadGuide & 1) return patch::kActionRewind;
  }
  return 0;
}

uint32_t ToggledFullscreenFlags(uint32_t window_flags, uint32_t fullscreen_flag) {
  // SDL_WINDOW_FULLSCREEN is part of SDL_WINDOW_FULLSCREEN_DESKTOP too, so
  // this bit says "full screen" in either kind.
  return (window_flags & SDL_WINDOW_FULLSCREEN) ? 0 : fullscreen_flag;
}

}  // namespace session
