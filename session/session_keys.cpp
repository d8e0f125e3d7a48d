#include "session/session_keys.h"

namespace session {

FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat) {
  if (repeat) return FrontKey::kNone;
  if (code == SDL_SCANCODE_F11) return FrontKey::kToggleFullscreen;
  if (code == SDL_SCANCODE_RETURN && (modifiers & KMOD_ALT)) return FrontKey::kToggleFullscreen;
  if (code == SDL_SCANCODE_F9) return FrontKey::kToggleCrt;
  if (code == SDL_SCANCODE_F12) return FrontKey::kQuickSave;
  if (code == SDL_SCANCODE_PAUSE) return FrontKey::kQuickLoad;
  return FrontKey::kNone;
}

uint32_t ToggledFullscreenFlags(uint32_t window_flags, uint32_t fullscreen_flag) {
  // SDL_WINDOW_FULLSCREEN is part of SDL_WINDOW_FULLSCREEN_DESKTOP too, so
  // this bit says "full screen" in either kind.
  return (window_flags & SDL_WINDOW_FULLSCREEN) ? 0 : fullscreen_flag;
}

}  // namespace session
