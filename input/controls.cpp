/*
 * Turns host keys and pads into an input record for the ST. HandleEvent takes SDL events as they
 * come, Frame adds what is held and lets go of timed keys, and TakeRecord hands over what both
 * have gathered. A game either plays through the ST's joysticks, where actions become scan codes
 * and joystick bits, or has controls of its own, where keys and button presses become game events
 * renamed to the scheme's defaults. The bindings, the open pads and the analog aim switch live in
 * RunInput, outside Controls.
 */
#include "input/controls.h"

#include <cmath>
#include <cstdlib>

#include "base/log.h"
#include "input/game_events.h"
#include "settings/settings.h"
#include "st/machine.h"

namespace input {

namespace {

struct KeyPair {
  uint16_t sdl;
  uint8_t st;
};

// PC keys by USB usage number (SDL's scancodes) to ST scan codes. Page Up
// and Page Down stand in for the ST's Help and Undo keys, which a PC lacks.
constexpr KeyPair kKeyPairs[] = {
    {4, 0x1E},
    {5, 0x30},
    {6, 0x2E},
    {7, 0x20},
    {8, 0x12},
    {9, 0x21},
    {10, 0x22},
    {11, 0x23},
    {12, 0x17},
    {13, 0x24},
    {14, 0x25},
    {15, 0x26},
    {16, 0x32},
    {17, 0x31},
    {18, 0x18},
    {19, 0x19},
    {20, 0x10},
    {21, 0x13},
    {22, 0x1F},
    {23, 0x14},
    {24, 0x16},
    {25, 0x2F},
    {26, 0x11},
    {27, 0x2D},
    {28, 0x15},
    {29, 0x2C},
    // 1 ... 9, then 0
    {30, 0x02},
    {31, 0x03},
    {32, 0x04},
    {33, 0x05},
    {34, 0x06},
    {35, 0x07},
    {36, 0x08},
    {37, 0x09},
    {38, 0x0A},
    {39, 0x0B},
    {40, 0x1C},  // Return
    {41, 0x01},  // Escape
    {42, 0x0E},  // Backspace
    {43, 0x0F},  // Tab
    {44, 0x39},  // Space
    {45, 0x0C},
    {46, 0x0D},
    {47, 0x1A},
    {48, 0x1B},
    {49, 0x2B},
    {51, 0x27},
    {52, 0x28},
    {53, 0x29},
    {54, 0x33},
    {55, 0x34},
    {56, 0x35},
    {57, 0x3A},  // Caps Lock
    // F1 ... F10
    {58, 0x3B},
    {59, 0x3C},
    {60, 0x3D},
    {61, 0x3E},
    {62, 0x3F},
    {63, 0x40},
    {64, 0x41},
    {65, 0x42},
    {66, 0x43},
    {67, 0x44},
    {73, 0x52},  // Insert
    {74, 0x47},  // Home
    {75, 0x62},  // Page Up: Help
    {76, 0x53},  // Delete
    {78, 0x61},  // Page Down: Undo
    {79, 0x4D},
    {80, 0x4B},
    {81, 0x50},
    {82, 0x48},  // right, left, down, up
    // keypad / * - + Enter
    {84, 0x65},
    {85, 0x66},
    {86, 0x4A},
    {87, 0x4E},
    {88, 0x72},
    // keypad 1 ... 9, 0, .
    {89, 0x6D},
    {90, 0x6E},
    {91, 0x6F},
    {92, 0x6A},
    {93, 0x6B},
    {94, 0x6C},
    {95, 0x67},
    {96, 0x68},
    {97, 0x69},
    {98, 0x70},
    {99, 0x71},
    {224, 0x1D},
    {228, 0x1D},  // both Ctrl keys: the ST has one Control
    {225, 0x2A},
    {229, 0x36},  // Shift
    {226, 0x38},
    {230, 0x38},  // both Alt keys: the ST has one Alternate
};

// Keys not in the list keep 0, which HostKey takes as no ST key. The table is built at compile
// time, so a pair past its end would fail to compile instead of writing out of bounds.
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> BuildKeyTable() {
  std::array<uint8_t, SDL_NUM_SCANCODES> table{};
  for (const KeyPair& p : kKeyPairs) table[p.sdl] = p.st;
  return table;
}
constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kKeyTable = BuildKeyTable();

// The dead zone: a radius of 0.35 of full deflection.
constexpr float kDeadZoneSquared = 0.1225f;
// Sector n (counter-clockwise from right, 45 degrees each) to joystick bits.
constexpr uint8_t kSectorBits[8] = {kJoyRight, kJoyUp | kJoyRight,  kJoyUp,   kJoyUp | kJoyLeft,
                                    kJoyLeft,  kJoyDown | kJoyLeft, kJoyDown, kJoyDown | kJoyRight};
// The right trigger fires above 16000 of 32767; halfway between two raw
// values so the float conversion cannot move a raw value across it.
constexpr float kTriggerFire = 16000.5f / 32767.0f;

// Timed keys are released before the third frame after the tap.
constexpr int32_t kTapFrames = 3;
constexpr int32_t kQuitCountdownFrames = 50;
constexpr uint64_t kQuitWindowMs = 3000;
constexpr uint64_t kAimHintMs = 3000;
constexpr uint64_t kTitleAimHintMs = 4000;

bool Pressed(const patch::PadState& pad, patch::PadButton button) {
  return (pad.buttons >> button) & 1u;
}

uint8_t Dpad(const patch::PadState& pad) {
  uint8_t bits = 0;
  if (Pressed(pad, patch::kPadDpadUp)) bits |= kJoyUp;
  if (Pressed(pad, patch::kPadDpadDown)) bits |= kJoyDown;
  if (Pressed(pad, patch::kPadDpadLeft)) bits |= kJoyLeft;
  if (Pressed(pad, patch::kPadDpadRight)) bits |= kJoyRight;
  return bits;
}

float AxisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

}  // namespace

uint8_t StScancode(int sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return 0;
  return kKeyTable[static_cast<size_t>(sdl_scancode)];
}

// The zone is a circle: x 0.3 with y 0.2 gives 0.13 and counts as outside, though neither axis
// alone reaches 0.35.
bool StickOutsideDeadZone(float x, float y) { return x * x + y * y >= kDeadZoneSquared; }

uint8_t StickDirection(float x, float y) {
  if (!StickOutsideDeadZone(x, y)) return 0;
  // SDL's y grows downward, hence the minus. Dividing by a quarter of pi and rounding centres each
  // sector on its direction: straight up gives 2, straight down gives -2, which the mask turns
  // into 6. Full left may come out as 4 or -4, and both end as 4.
  long sector = std::lround(std::atan2(-y, x) / 0.7853982f);
  return kSectorBits[static_cast<unsigned long>(sector) & 7u];
}

// Keys, buttons and sticks are merged into one state and can ask for up and down together, which a
// real joystick cannot; the pair cancels while fire and the other axis stay.
uint8_t CancelOpposites(uint8_t state) {
  if ((state & (kJoyUp | kJoyDown)) == (kJoyUp | kJoyDown))
    state &= static_cast<uint8_t>(~(kJoyUp | kJoyDown));
  if ((state & (kJoyLeft | kJoyRight)) == (kJoyLeft | kJoyRight))
    state &= static_cast<uint8_t>(~(kJoyLeft | kJoyRight));
  return state;
}

uint64_t SdlTicks() { return SDL_GetTicks64(); }

// --- Gamepads ---

Gamepads::~Gamepads() {
  // After SDL's controller subsystem has shut down the handles are no longer valid and must not be
  // closed again.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) CloseAll();
}

void Gamepads::OpenAll() {
  int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (SDL_IsGameController(i)) Add(i);
  }
}

void Gamepads::Add(int device_index) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (id < 0) return;
  for (SDL_GameController* pad : pads_) {
    // A pad present at start-up can arrive twice, from OpenAll and from SDL's added event. A
    // second entry would count as a second pad and switch Frame to two-pad play.
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  }
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  pads_.push_back(pad);
  const char* name = SDL_GameControllerName(pad);
  base::Log("gamepad %zu connected: %s", pads_.size(), name ? name : "");
}

void Gamepads::Remove(SDL_JoystickID instance_id) {
  for (size_t i = 0; i < pads_.size(); ++i) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) != instance_id) continue;
    SDL_GameControllerClose(pads_[i]);
    // The pads behind it move up a place, so when pad 1 goes, pad 2 takes over its part.
    pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
    base::Log("gamepad %zu disconnected", i + 1);
    return;
  }
}

void Gamepads::CloseAll() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

bool Gamepads::HandleDeviceEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // For an added device SDL gives a device index here; for a removed one, below, the instance
    // id. The two are not interchangeable.
    Add(event.cdevice.which);
    return true;
  }
  if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    Remove(event.cdevice.which);
    return true;
  }
  return false;
}

patch::PadState Gamepads::Read(size_t i) const {
  patch::PadState s;
  if (i >= pads_.size()) return s;
  SDL_GameController* pad = pads_[i];
  s.left_x = AxisValue(pad, SDL_CONTROLLER_AXIS_LEFTX);
  s.left_y = AxisValue(pad, SDL_CONTROLLER_AXIS_LEFTY);
  s.right_x = AxisValue(pad, SDL_CONTROLLER_AXIS_RIGHTX);
  s.right_y = AxisValue(pad, SDL_CONTROLLER_AXIS_RIGHTY);
  s.left_trigger = AxisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  s.right_trigger = AxisValue(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b) {
    if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)))
      s.buttons |= 1u << b;
  }
  return s;
}

void SaveBindings(const RunInput& run) {
  // With no path the bindings last for this run only; a failed save is logged and the run goes on.
  if (run.bindings_path.empty()) return;
  std::string error;
  if (!run.bindings.Save(run.bindings_path, error))
    base::Log("bindings not saved to %s: %s", run.bindings_path.c_str(), error.c_str());
}

// --- Controls ---

Controls::Controls(RunInput& run, patch::GameAdapter* game, Clock now_ms)
    : run_(run),
      game_(game),
      joysticks_(game && !game->OwnControls()),
      own_scheme_(game && game->OwnControls()),
      now_ms_(std::move(now_ms)) {
  // Without a game both modes are off and keys go straight to the ST by the key table.
  if (game) {
    section_ = game->BindingsName();
    run_.bindings.Register(section_, game->Actions());
  }
}

patch::Screen Controls::State(const st::Machine& m) const {
  return joysticks_ ? game_->CurrentScreen(m) : patch::Screen::kOther;
}

patch::InputRecord Controls::TakeRecord() {
  patch::InputRecord record = std::move(record_);
  record_ = patch::InputRecord{};
  // The aim is a state, not an event: it carries over to the next record until SetAimVector
  // changes it, while the rest starts anew.
  record_.aim = record.aim;
  return record;
}

bool Controls::HandleEvent(const SDL_Event& event, const st::Machine* m) {
  NoteDevice(event);
  if (run_.gamepads.HandleDeviceEvent(event)) {
    // With the last pad gone the keys are what is left.
    if (run_.gamepads.Count() == 0) pad_last_ = false;
    return true;
  }
  if (!m) return false;
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    HostKey(*m, event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0,
            event.key.keysym.mod);
    return !own_scheme_;
  }
  if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
    const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
    HostButton(*m, event.cbutton.button, down);
    // A button whose action holds joystick bits is read per frame instead.
    const int action = run_.bindings.ActionOfButton(section_, event.cbutton.button);
    return joysticks_ && down && action >= 0 && game_->ActionEffect(*m, action).bits == 0;
  }
  return false;
}

void Controls::OwnSchemeKey(int scancode, bool down, bool repeat, uint16_t modifiers) {
  const int code = run_.bindings.SchemeKey(section_, scancode);
  if (code == patch::kNoKey) return;
  record_.events.push_back(KeyGameEvent(static_cast<SDL_Scancode>(code), down, repeat, modifiers));
}

void Controls::HostKey(const st::Machine& m, int scancode, bool down, bool repeat,
                       uint16_t modifiers) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) scancode = SDL_SCANCODE_UNKNOWN;
  record_.now_ms = now_ms_();
  if (down) pad_last_ = false;
  if (own_scheme_) {
    OwnSchemeKey(scancode, down, repeat, modifiers);
    return;
  }
  // A host repeat would count as a new press; holding the quit key would then confirm its own
  // quit.
  if (repeat) return;
  Held& held = keys_[static_cast<size_t>(scancode)];
  const int action = joysticks_ ? run_.bindings.ActionOfKey(section_, scancode) : -1;
  // held.on is tested as well so that a key rebound while down still gets its release.
  if (action >= 0 || held.on) {
    if (down) {
      // A second down without an up between (the automation's presses of
      // one key may meet in a frame) presses again.
      held.on = true;
      held.action = action;
      held.effect = game_->ActionEffect(m, action);
      Press(held.effect);
      if (held.effect.key != 0) record_.Key(held.effect.key, true);
    } else if (!down) {
      // The effect stored at the press is used, since the screen may have changed and the action
      // may mean another key by now; the ST would otherwise keep the first one down.
      const patch::Effect effect = held.on ? held.effect : game_->ActionEffect(m, action);
      if (effect.key != 0) record_.Key(effect.key, false);
      if (effect.release != 0 && effect.release != effect.key) record_.Key(effect.release, false);
      held = Held{};
    }
    return;
  }
  // A key bound to no action reaches the ST as itself: scancode 4 is sent as 0x1E, down and up
  // alike.
  const uint8_t st_code = StScancode(scancode);
  if (st_code != 0) record_.Key(st_code, down);
}

// Just the press matters here: for a joystick game Frame reads the held buttons for their bits, so
// this runs the tap, quit and aim switch of the action and leaves the rest.
void Controls::HostButton(const st::Machine& m, int button, bool down) {
  record_.now_ms = now_ms_();
  if (down) pad_last_ = true;
  if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
  if (own_scheme_) {
    const int scheme = run_.bindings.SchemeButton(section_, button);
    if (down && scheme >= 0) {
      patch::GameEvent event;
      event.type = patch::GameEvent::Type::kButtonDown;
      event.button = static_cast<int8_t>(scheme);
      record_.events.push_back(event);
    }
    return;
  }
  if (!down || !joysticks_) return;
  const int action = run_.bindings.ActionOfButton(section_, button);
  if (action >= 0) Press(game_->ActionEffect(m, action));
}

void Controls::Press(const patch::Effect& effect) {
  if (effect.tap != 0) TapKey(effect.tap);
  // The second tap has to wait for a screen change, so it is stored and Frame sends it once the
  // game is in play.
  if (effect.then_tap != 0) {
    then_tap_ = effect.then_tap;
    quit_countdown_ = kQuitCountdownFrames;
  }
  if (effect.quit) QuitAction();
  if (effect.aim_switch) {
    run_.analog_aim = !run_.analog_aim;
    settings::SetSetting("analog_aim", run_.analog_aim ? 1 : 0);
    settings::SaveSettings();
    aim_hint_until_ = now_ms_() + kAimHintMs;
    base::Log("analog aim %s", run_.analog_aim ? "on" : "off");
  }
}

patch::PadState Controls::SchemePad(patch::PadState pad) const {
  pad.buttons = run_.bindings.SchemeButtons(section_, pad.buttons);
  return pad;
}

// A tap starts at 3. The calls after it find 3, 2 and 1, and the third sends the release. An
// erased entry pulls the next into its place, so the index moves on only when nothing was erased.
void Controls::ReleaseTimedKeys() {
  for (size_t i = 0; i < timed_keys_.size();) {
    TimedKey& key = timed_keys_[i];
    int32_t before = key.frames_left--;
    if (before <= 1) {
      record_.Key(key.scancode, false);
      timed_keys_.erase(timed_keys_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void Controls::TapKey(uint8_t st_scancode) {
  record_.Key(st_scancode, true);
  timed_keys_.push_back(TimedKey{st_scancode, kTapFrames});
}

void Controls::QuitAction() {
  uint64_t now = now_ms_();
  // A press at 10000 ms sets the deadline to 13000. A second at 12999 asks to quit; one at 13000
  // is too late and opens a new window to 16000.
  if (now < quit_deadline_) {
    quit_requested_ = true;
  } else {
    quit_deadline_ = now + kQuitWindowMs;
  }
}

void Controls::Frame(const st::Machine& m) {
  record_.now_ms = now_ms_();
  if (own_scheme_) {
    // Keys tapped for the front end (the pause menu's pause and resume)
    // are let go here too.
    ReleaseTimedKeys();
    return;
  }
  std::vector<patch::PadState> pads;
  pads.reserve(run_.gamepads.Count());
  for (size_t i = 0; i < run_.gamepads.Count(); ++i) pads.push_back(run_.gamepads.Read(i));
  Frame(m, pads);
}

void Controls::Frame(const st::Machine& m, const std::vector<patch::PadState>& pads) {
  record_.now_ms = now_ms_();
  if (own_scheme_) {
    ReleaseTimedKeys();
    return;
  }
  ReleaseTimedKeys();

  if (quit_countdown_ > 0) {
    // Counted down before the screen is tested, so the 50th frame still gets its chance. If play
    // has not resumed by then, the second tap is dropped.
    --quit_countdown_;
    if (State(m) == patch::Screen::kInPlay) {
      TapKey(then_tap_);
      quit_countdown_ = 0;
      base::Log("quit to the title");
    }
  }

  // A held key or button holds the bits its action holds on this screen,
  // on the joystick its action chose as it went down.
  uint8_t ports[2] = {0, 0};
  for (const Held& held : keys_) {
    if (held.on) ports[held.effect.port & 1] |= game_->ActionEffect(m, held.action).bits;
  }
  bool aiming = false;

  // With two pads pad 1 plays joystick 1 alone.
  const bool two_pads = pads.size() >= 2;
  // Without pads, or for a game without joysticks, the mask is 0 and the loop clears every stored
  // button, so an unplugged pad leaves nothing held.
  const uint32_t now_buttons = pads.empty() || !joysticks_ ? 0 : pads[0].buttons;
  for (int b = 0; b < 32; ++b) {
    Held& held = buttons_[static_cast<size_t>(b)];
    const bool on = (now_buttons >> b) & 1u;
    // The binding is looked up only as the button goes down, so rebinding it while held does not
    // change the action until it is pressed again.
    if (on && !((pad_buttons_ >> b) & 1u)) {
      held.action = run_.bindings.ActionOfButton(section_, b);
      held.on = held.action >= 0;
      if (held.on) held.effect = game_->ActionEffect(m, held.action);
    } else if (!on) {
      held = Held{};
    }
    if (!held.on) continue;
    const patch::Effect now = game_->ActionEffect(m, held.action);
    // With two pads an action marked twin_pad is passed over, and what is left goes to joystick 1
    // whatever port it chose.
    if (two_pads && now.twin_pad) continue;
    ports[two_pads ? 1 : held.effect.port & 1] |= now.bits;
  }
  // Kept for the next frame's test of which buttons have just gone down, so it has to follow the
  // loop.
  pad_buttons_ = now_buttons;

  if (!pads.empty()) {
    const patch::PadState& pad = pads[0];
    ports[1] |= StickDirection(pad.left_x, pad.left_y);
  }
  if (pads.size() == 1) {
    // Twin-stick on one pad: the right stick aims joystick 0.
    const patch::PadState& pad = pads[0];
    ports[0] |= StickDirection(pad.right_x, pad.right_y);
    if (StickOutsideDeadZone(pad.right_x, pad.right_y)) {
      SetAimVector(true, pad.right_x, pad.right_y);
      aiming = true;
    }
    if (pad.right_trigger > kTriggerFire) ports[0] |= kJoyFire;
  } else if (pads.size() >= 2) {
    const patch::PadState& pad2 = pads[1];
    ports[0] |= StickDirection(pad2.left_x, pad2.left_y);
    ports[0] |= Dpad(pad2);
    if (Pressed(pad2, patch::kPadA)) ports[0] |= kJoyFire;
  }

  // TakeRecord carries the aim into the next record, so a stick back in its dead zone has to clear
  // it here.
  if (!aiming) SetAimVector(false, 0, 0);
  // Both ports are written on each pass, also when 0, which is how a released direction or button
  // reaches the ST.
  record_.Joystick(0, CancelOpposites(ports[0]));
  record_.Joystick(1, CancelOpposites(ports[1]));
}

void Controls::NoteDevice(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL: pad_last_ = false; return;
    case SDL_MOUSEMOTION:
      // A game reading the mouse gets motion from the slightest touch;
      // a real move of the pointer counts.
      if (std::abs(event.motion.xrel) + std::abs(event.motion.yrel) >= 4) pad_last_ = false;
      return;
    case SDL_CONTROLLERBUTTONDOWN: pad_last_ = true; return;
    case SDL_CONTROLLERAXISMOTION:
      // About half of full deflection, so a drifting stick does not count as use.
      if (std::abs(event.caxis.value) > 16000) pad_last_ = true;
      return;
    default: return;
  }
}

std::optional<std::string> Controls::OverlayText(const st::Machine& m) {
  if (!game_) return std::nullopt;
  patch::OverlayInputs in;
  in.pad = pad_last_;
  in.now_ms = now_ms_();
  in.analog_aim = run_.analog_aim;
  in.bound = run_.bindings.Lookup();
  if (joysticks_) {
    const patch::Screen state = game_->CurrentScreen(m);
    if (state == patch::Screen::kTitle) {
      // The title's hint line shows for 4 seconds each time the title is
      // shown anew.
      if (!title_seen_) {
        aim_hint_until_ = in.now_ms + kTitleAimHintMs;
        title_seen_ = true;
      }
    } else if (state != patch::Screen::kPaused) {
      // Pausing leaves title_seen_ alone, so coming back from pause to the title does not start
      // the hint again, while any other screen readies it for the next time.
      title_seen_ = false;
    }
    in.quit_deadline = quit_deadline_;
    in.aim_hint_until = aim_hint_until_;
  }
  return game_->OverlayText(m, in);
}

}  // namespace input
