#include "input/controls.h"

#include <cmath>
#include <cstdlib>

#include "base/log.h"
#include "game/main_adaptations.h"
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

bool Held(const patch::PadState& pad, patch::PadButton button) {
  return (pad.buttons >> button) & 1u;
}

uint8_t Dpad(const patch::PadState& pad) {
  uint8_t bits = 0;
  if (Held(pad, patch::kPadDpadUp)) bits |= kJoyUp;
  if (Held(pad, patch::kPadDpadDown)) bits |= kJoyDown;
  if (Held(pad, patch::kPadDpadLeft)) bits |= kJoyLeft;
  if (Held(pad, patch::kPadDpadRight)) bits |= kJoyRight;
  return bits;
}

bool IsJoystickKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT: return true;
    default: return false;
  }
}

float AxisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

}  // namespace

uint8_t StScancode(int sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return 0;
  return kKeyTable[static_cast<size_t>(sdl_scancode)];
}

bool StickOutsideDeadZone(float x, float y) { return x * x + y * y >= kDeadZoneSquared; }

uint8_t StickDirection(float x, float y) {
  if (!StickOutsideDeadZone(x, y)) return 0;
  long sector = std::lround(std::atan2(-y, x) / 0.7853982f);
  return kSectorBits[static_cast<unsigned long>(sector) & 7u];
}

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

// --- Controls ---

Controls::Controls(RunInput& run, patch::GameAdapter* game, Clock now_ms)
    : run_(run),
      game_(game),
      joysticks_(game && !game->OwnControls()),
      own_scheme_(game && game->OwnControls()),
      now_ms_(std::move(now_ms)) {}

patch::Screen Controls::State(const st::Machine& m) const {
  return joysticks_ ? game_->CurrentScreen(m) : patch::Screen::kOther;
}

patch::InputRecord Controls::TakeRecord() {
  patch::InputRecord record = std::move(record_);
  record_ = patch::InputRecord{};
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
    if (own_scheme_) {
      if (const std::optional<patch::GameEvent> game_event = GameEventOf(event))
        record_.events.push_back(*game_event);
      return false;
    }
    if (event.type == SDL_CONTROLLERBUTTONUP) return false;
    switch (event.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_BACK:
      case SDL_CONTROLLER_BUTTON_Y:
      case SDL_CONTROLLER_BUTTON_B: HostButton(*m, event.cbutton.button, true); return true;
      case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        if (State(*m) != patch::Screen::kTitle) return false;
        HostButton(*m, event.cbutton.button, true);
        return true;
      default: return false;
    }
  }
  return false;
}

void Controls::HostKey(const st::Machine& m, int scancode, bool down, bool repeat,
                       uint16_t modifiers) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) scancode = SDL_SCANCODE_UNKNOWN;
  const SDL_Scancode code = static_cast<SDL_Scancode>(scancode);
  record_.now_ms = now_ms_();
  if (down) pad_last_ = false;
  if (own_scheme_) {
    record_.events.push_back(KeyGameEvent(code, down, repeat, modifiers));
    return;
  }
  key_down_[code] = down;
  if (repeat) return;
  if (code == SDL_SCANCODE_ESCAPE) {
    // In play Escape pauses, as the pad's Back does; elsewhere it is the
    // quit action.
    if (down && State(m) == patch::Screen::kInPlay) {
      TapKey(game_->PauseKey());
    } else if (down) {
      QuitAction(m);
    }
    return;
  }
  uint8_t st_code = StScancode(code);
  if (st_code == 0) return;
  // The joystick keys drive the keyboard joysticks; the ST sees them as
  // keys only on the pause screen, where the game reads Return and Space.
  // Their releases always go through, so no key stays down in the ST.
  if (down && IsJoystickKey(code) && State(m) != patch::Screen::kPaused) return;
  record_.Key(st_code, down);
}

void Controls::HostButton(const st::Machine& m, int button, bool down) {
  record_.now_ms = now_ms_();
  if (down) pad_last_ = true;
  if (own_scheme_) {
    if (down && button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX) {
      patch::GameEvent event;
      event.type = patch::GameEvent::Type::kButtonDown;
      event.button = static_cast<int8_t>(button);
      record_.events.push_back(event);
    }
    return;
  }
  if (!down) return;
  switch (button) {
    case patch::kPadBack: {
      patch::Screen state = State(m);
      if (state == patch::Screen::kInPlay) TapKey(game_->PauseKey());
      if (state == patch::Screen::kPaused) TapKey(game_->ResumeKey());
      return;
    }
    case patch::kPadY:
      if (State(m) == patch::Screen::kPaused) TapKey(game::TentacleOut(m) ? kStKeyG : kStKeyT);
      return;
    case patch::kPadRightShoulder:
      if (State(m) != patch::Screen::kTitle) return;
      run_.analog_aim = !run_.analog_aim;
      settings::SetSetting("analog_aim", run_.analog_aim ? 1 : 0);
      settings::SaveSettings();
      aim_hint_until_ = now_ms_() + kAimHintMs;
      base::Log("analog aim %s", run_.analog_aim ? "on" : "off");
      return;
    case patch::kPadB: QuitAction(m); return;
    default: return;
  }
}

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

void Controls::QuitAction(const st::Machine& m) {
  switch (State(m)) {
    case patch::Screen::kTitle: {
      uint64_t now = now_ms_();
      if (now < quit_deadline_) {
        quit_requested_ = true;
      } else {
        quit_deadline_ = now + kQuitWindowMs;
      }
      break;
    }
    case patch::Screen::kPaused:
      TapKey(game_->ResumeKey());
      quit_countdown_ = kQuitCountdownFrames;
      break;
    default: break;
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
    --quit_countdown_;
    if (State(m) == patch::Screen::kInPlay) {
      TapKey(kStKeyX);
      quit_countdown_ = 0;
      base::Log("quit to the title");
    }
  }

  uint8_t port0 = 0;
  uint8_t port1 = 0;
  if (KeyHeld(SDL_SCANCODE_W)) port1 |= kJoyUp;
  if (KeyHeld(SDL_SCANCODE_S)) port1 |= kJoyDown;
  if (KeyHeld(SDL_SCANCODE_A)) port1 |= kJoyLeft;
  if (KeyHeld(SDL_SCANCODE_D)) port1 |= kJoyRight;
  if (KeyHeld(SDL_SCANCODE_SPACE)) port1 |= kJoyFire;
  if (KeyHeld(SDL_SCANCODE_UP)) port0 |= kJoyUp;
  if (KeyHeld(SDL_SCANCODE_DOWN)) port0 |= kJoyDown;
  if (KeyHeld(SDL_SCANCODE_LEFT)) port0 |= kJoyLeft;
  if (KeyHeld(SDL_SCANCODE_RIGHT)) port0 |= kJoyRight;
  if (KeyHeld(SDL_SCANCODE_RETURN)) port0 |= kJoyFire;
  bool aiming = false;

  if (!pads.empty()) {
    const patch::PadState& pad = pads[0];
    port1 |= StickDirection(pad.left_x, pad.left_y);
    port1 |= Dpad(pad);
    if (Held(pad, patch::kPadX)) port1 |= kJoyFire;
  }
  if (pads.size() == 1) {
    // Twin-stick on one pad: the right stick aims joystick 0.
    const patch::PadState& pad = pads[0];
    port0 |= StickDirection(pad.right_x, pad.right_y);
    if (StickOutsideDeadZone(pad.right_x, pad.right_y)) {
      SetAimVector(true, pad.right_x, pad.right_y);
      aiming = true;
    }
    const bool title = State(m) == patch::Screen::kTitle;
    // On the title RB switches analog aim (an event) and does not fire.
    if (Held(pad, patch::kPadStart) || (Held(pad, patch::kPadRightShoulder) && !title) ||
        pad.right_trigger > kTriggerFire)
      port0 |= kJoyFire;
    const bool a = Held(pad, patch::kPadA);
    if (a && !a_held_) a_fires_port0_ = title && !game::TitleChoiceOnPort1(m);
    a_held_ = a;
    if (a) {
      if (a_fires_port0_) {
        port0 |= kJoyFire;
      } else {
        port1 |= kJoyFire;
      }
    }
  } else if (pads.size() >= 2) {
    const patch::PadState& pad1 = pads[0];
    if (Held(pad1, patch::kPadA) || Held(pad1, patch::kPadStart)) port1 |= kJoyFire;
    const patch::PadState& pad2 = pads[1];
    port0 |= StickDirection(pad2.left_x, pad2.left_y);
    port0 |= Dpad(pad2);
    if (Held(pad2, patch::kPadA)) port0 |= kJoyFire;
  }

  if (!aiming) SetAimVector(false, 0, 0);
  record_.Joystick(0, CancelOpposites(port0));
  record_.Joystick(1, CancelOpposites(port1));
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
      title_seen_ = false;
    }
    in.quit_deadline = quit_deadline_;
    in.aim_hint_until = aim_hint_until_;
  }
  return game_->OverlayText(m, in);
}

}  // namespace input
