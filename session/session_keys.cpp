#include "session/session_keys.h"

namespace session {

namespace {

uint16_t ActionOfFrontKey(FrontKey key) {
  switch (key) {
    case FrontKey::kToggleFullscreen: return patch::kActionFullscreen;
    case FrontKey::kToggleCrt: return patch::kActionCrt;
    case FrontKey::kQuickSave: return patch::kActionQuickSave;
    case FrontKey::kQuickLoad: return patch::kActionQuickLoad;
    case FrontKey::kMenu: return patch::kActionMenu;
    case FrontKey::kScreenshot: return patch::kActionScreenshot;
    case FrontKey::kRecord: return patch::kActionRecord;
    case FrontKey::kNone: return 0;
  }
  return 0;
}

// The keys that move in the open menu: the arrows and WASD, Return, Space
// and the keypad's Enter choose, Escape and Backspace go back.
uint16_t MenuActionOfKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_W: return patch::kActionMenuUp;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_S: return patch::kActionMenuDown;
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_A: return patch::kActionMenuLeft;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_D: return patch::kActionMenuRight;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE: return patch::kActionMenuSelect;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_BACKSPACE: return patch::kActionMenuBack;
    default: return 0;
  }
}

}  // namespace

FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat) {
  if (repeat) return FrontKey::kNone;
  if (code == SDL_SCANCODE_F11) return FrontKey::kToggleFullscreen;
  if (code == SDL_SCANCODE_RETURN && (modifiers & KMOD_ALT)) return FrontKey::kToggleFullscreen;
  if (code == SDL_SCANCODE_F9) return FrontKey::kToggleCrt;
  if (code == SDL_SCANCODE_F12) return FrontKey::kQuickSave;
  if (code == SDL_SCANCODE_SCROLLLOCK) return FrontKey::kQuickLoad;
  if (code == SDL_SCANCODE_PAUSE || code == SDL_SCANCODE_APPLICATION) return FrontKey::kMenu;
  if (code == SDL_SCANCODE_PRINTSCREEN) return FrontKey::kScreenshot;
  if (code == SDL_SCANCODE_NUMLOCKCLEAR) return FrontKey::kRecord;
  return FrontKey::kNone;
}

uint16_t FrontActionOfKey(SDL_Scancode code, uint16_t modifiers, bool repeat,
                          const FrontContext& context) {
  if (const uint16_t action = ActionOfFrontKey(FrontKeyFor(code, modifiers, repeat))) return action;
  // In the menu a held key moves on as its repeats come.
  return context.menu_open ? MenuActionOfKey(code) : 0;
}

uint16_t FrontActionOfButton(int button, const FrontContext& context) {
  if (button == SDL_CONTROLLER_BUTTON_LEFTSTICK) return patch::kActionQuickSave;
  if (button == SDL_CONTROLLER_BUTTON_RIGHTSTICK) return patch::kActionQuickLoad;
  if (!context.menu_open) {
    return button == SDL_CONTROLLER_BUTTON_START && context.game_paused ? patch::kActionMenu : 0;
  }
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return patch::kActionMenuUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return patch::kActionMenuDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return patch::kActionMenuLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return patch::kActionMenuRight;
    case SDL_CONTROLLER_BUTTON_A: return patch::kActionMenuSelect;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return patch::kActionMenuBack;
    case SDL_CONTROLLER_BUTTON_START: return patch::kActionMenu;
    default: return 0;
  }
}

uint16_t FrontActionOfMouseButton(int button, const FrontContext& context) {
  if (!context.menu_open) return 0;
  if (button == SDL_BUTTON_LEFT) return patch::kActionMenuSelect;
  if (button == SDL_BUTTON_RIGHT) return patch::kActionMenuBack;
  return 0;
}

uint16_t FrontActionOf(const SDL_Event& event, const FrontContext& context) {
  switch (event.type) {
    case SDL_QUIT: return patch::kActionQuit;
    case SDL_KEYDOWN:
      return FrontActionOfKey(event.key.keysym.scancode, event.key.keysym.mod,
                              event.key.repeat != 0, context);
    case SDL_CONTROLLERBUTTONDOWN: return FrontActionOfButton(event.cbutton.button, context);
    case SDL_MOUSEBUTTONDOWN: return FrontActionOfMouseButton(event.button.button, context);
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
