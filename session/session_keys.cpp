/*
 * Turns SDL events and held input into the action bits the session loop acts on. An event goes
 * through FrontActionOf to the handler for its kind, where the bound front keys and buttons are
 * looked up first and the pause menu's own moves come second, only while the menu is open. A
 * result of 0 means the front end has no use for the event, and Session::PollEvents then offers it
 * to the menu or the game's controls. Rewinding stands apart, since it is read from the present
 * key and pad state rather than from events. No state is kept here; what a press depends on comes
 * in through FrontContext.
 */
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
  // The switch has no default, so a compiler can warn when a new FrontKey is left out; this return
  // covers a value outside the enumerators.
  return 0;
}

// The front section's action (input::FrontIndex, -1 for none) as a front
// key; the rewind is held, not pressed.
FrontKey FrontKeyOfAction(int action) {
  switch (action) {
    case input::kFrontFullscreen: return FrontKey::kToggleFullscreen;
    case input::kFrontCrt: return FrontKey::kToggleCrt;
    case input::kFrontQuickSave: return FrontKey::kQuickSave;
    case input::kFrontQuickLoad: return FrontKey::kQuickLoad;
    case input::kFrontMenu: return FrontKey::kMenu;
    case input::kFrontScreenshot: return FrontKey::kScreenshot;
    case input::kFrontRecord: return FrontKey::kRecord;
    // The rewind action ends here along with -1, so pressing its key or button gives no action bit
    // from the binding; HeldActions reports it instead.
    default: return FrontKey::kNone;
  }
}

const input::Bindings& BindingsOf(const FrontContext& context) {
  return context.bindings ? *context.bindings : input::DefaultBindings();
}

// The keys that move in the open menu: the arrows and WASD, Return, Space
// and the keypad's Enter choose, Escape and Backspace go back.
uint16_t MenuActionOfKey(SDL_Scancode code) {
  // Scancodes name positions on the keyboard, so W, A, S and D keep their places whatever the
  // layout prints on them.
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

FrontKey FrontKeyFor(SDL_Scancode code, uint16_t modifiers, bool repeat,
                     const input::Bindings& bindings) {
  if (repeat) return FrontKey::kNone;
  // The fixed keys are tested before the bindings, so no binding can take them over. KMOD_ALT
  // covers both Alt keys; Return without Alt goes on to the bindings.
  if (code == SDL_SCANCODE_RETURN && (modifiers & KMOD_ALT)) return FrontKey::kToggleFullscreen;
  if (code == SDL_SCANCODE_APPLICATION) return FrontKey::kMenu;
  return FrontKeyOfAction(bindings.ActionOfKey(input::kFrontSection, code));
}

uint16_t FrontActionOfKey(SDL_Scancode code, uint16_t modifiers, bool repeat,
                          const FrontContext& context) {
  if (const uint16_t action =
          ActionOfFrontKey(FrontKeyFor(code, modifiers, repeat, BindingsOf(context))))
    return action;
  // In the menu a held key moves on as its repeats come.
  return context.menu_open ? MenuActionOfKey(code) : 0;
}

uint16_t FrontActionOfButton(int button, const FrontContext& context) {
  if (const uint16_t action = ActionOfFrontKey(
          FrontKeyOfAction(BindingsOf(context).ActionOfButton(input::kFrontSection, button))))
    return action;
  // With the menu closed, Start counts only on the game's pause screen. Otherwise it returns 0
  // like the other unbound buttons, and the press stays available to the game.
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
    // The same bit opens and closes the menu: Session::BetweenFrames closes it when it finds it
    // open.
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

// Only presses and the window's closing give actions. A release returns 0 and is passed on, even
// when its press was kept by the front end.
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

uint16_t HeldActions(const Uint8* keys, const input::Gamepads& pads,
                     const input::Bindings& bindings) {
  const input::Binding& rewind = bindings.Get(input::kFrontSection, input::kFrontRewind);
  // The key is used as an index into SDL's state array, so it must be below SDL_NUM_SCANCODES; 0
  // is SDL's unknown key and counts as unbound, as do negative values.
  if (keys && rewind.key > 0 && rewind.key < SDL_NUM_SCANCODES && keys[rewind.key])
    return patch::kActionRewind;
  // The button becomes a shift count below, so it must lie in 0 to 31; a negative shift would be
  // undefined.
  if (rewind.button < 0 || rewind.button >= 32) return 0;
  for (size_t i = 0; i < pads.Count(); ++i) {
    // The shift binds tighter than the mask: for button 5, a pad state of 0x20 shifted right by 5
    // leaves 1, so the button is held. One pad holding it is enough.
    if (pads.Read(i).buttons >> rewind.button & 1) return patch::kActionRewind;
  }
  return 0;
}

// The 0 for leaving full screen is the value SDL_SetWindowFullscreen takes for a windowed window,
// so the result can be handed to it unchanged.
uint32_t ToggledFullscreenFlags(uint32_t window_flags, uint32_t fullscreen_flag) {
  // SDL_WINDOW_FULLSCREEN is part of SDL_WINDOW_FULLSCREEN_DESKTOP too, so
  // this bit says "full screen" in either kind.
  return (window_flags & SDL_WINDOW_FULLSCREEN) ? 0 : fullscreen_flag;
}

}  // namespace session
