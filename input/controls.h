// Keyboard and gamepads to the ST keyboard and its two joysticks.
//
// The main game reads joystick 1 (the normal port) to move and joystick 0
// (the port shared with the mouse) as a second stick that fires in its
// direction. WASD + Space and the arrows + Return are the two keyboard
// joysticks; one gamepad plays both sticks (left stick moves, right stick
// aims and fires with Start, RB or the trigger), two gamepads play one stick
// each. Pad buttons that stand for game keys (Back, Y, B) are tapped as ST
// keys. In play Escape pauses with the game's own pause key, as Back does;
// elsewhere Escape and B are the quit action, with a second press needed on
// the title screen.
//
// The game is known through its adapter (patch/game_adapter.h), which
// says which screen it shows. A game with its own scheme (the second game,
// skel/) sees the key and button downs first; what it leaves passes
// through to the ST as keys, and the per-frame step does nothing.
//
// Lifetimes: the open gamepads and the analog-aim switch live for the whole
// run (`RunInput`, owned by the application); everything else is the state
// of one session (`Controls`, built afresh for every session).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "patch/game_adapter.h"
#include "patch/input_record.h"
#include "patch/pad_state.h"

namespace st {
class Machine;
}

namespace input {

// --- Pure mappings ---

// ST scan code of an SDL scancode (the USB usage number); 0 = no ST key.
uint8_t StScancode(int sdl_scancode);

// ST joystick bits of a stick at (x, y), each the axis value / 32767, y
// positive downwards: nothing inside a radius of 0.35, else one of eight
// 45-degree sectors centred on the axes.
uint8_t StickDirection(float x, float y);
bool StickOutsideDeadZone(float x, float y);

// ST joystick state byte bits.
inline constexpr uint8_t kJoyUp = 1;
inline constexpr uint8_t kJoyDown = 2;
inline constexpr uint8_t kJoyLeft = 4;
inline constexpr uint8_t kJoyRight = 8;
inline constexpr uint8_t kJoyFire = 0x80;

// Up with down, or left with right, cancel each other.
uint8_t CancelOpposites(uint8_t state);

// ST scan codes the controls tap.
inline constexpr uint8_t kStKeyT = 0x14;  // tentacle on
inline constexpr uint8_t kStKeyG = 0x22;  // tentacle off
inline constexpr uint8_t kStKeyX = 0x2D;  // quit to the title, in play

// --- Gamepads (the whole run) ---

// The open SDL game controllers in order of connection: the first is
// "pad 1". SDL's device-added event carries a device index while the
// removed event carries an instance id, so pads are matched by instance id.
class Gamepads {
 public:
  Gamepads() = default;
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  // Closes what is still open, as long as SDL's game controller system
  // is up (SDL_Quit frees the controllers itself).
  ~Gamepads();

  // Every game controller SDL knows now (at start-up).
  void OpenAll();
  // Opens the device at `device_index` unless a pad with its instance id
  // is open already; a device SDL cannot open is ignored.
  void Add(int device_index);
  // Closes the pad with this instance id; an unknown id changes nothing.
  void Remove(SDL_JoystickID instance_id);
  void CloseAll();
  // Added and removed events; true for those two.
  bool HandleDeviceEvent(const SDL_Event& event);

  size_t Count() const { return pads_.size(); }
  // Pad i's sticks, triggers and buttons now (axes / 32767).
  patch::PadState Read(size_t i) const;

 private:
  std::vector<SDL_GameController*> pads_;
};

// What the controls keep for the whole run.
struct RunInput {
  Gamepads gamepads;
  // Analog shot directions instead of eight; settings.txt keeps it.
  bool analog_aim = false;
};

// Milliseconds, SDL_GetTicks64 unless a test gives its own clock.
using Clock = std::function<uint64_t()>;
uint64_t SdlTicks();

// --- One session ---

// A frame's input as it is made: SDL events and the automation's key and
// button presses go into one pending record (patch/input_record.h), which
// the session takes once per frame and hands to the machine and the game.
// The record's clock is the controls' at the latest event or frame step.
// Nothing here calls the machine's input entry points.
class Controls {
 public:
  // `game`: the running game's adapter; null without one (the launcher,
  // or a machine without a game's screens: the game-state tests and the
  // pad buttons that stand for game keys act only with one). A game with
  // its own scheme has most of this step aside.
  Controls(RunInput& run, patch::GameAdapter* game, Clock now_ms = SdlTicks);

  // An SDL event the session did not take; true when it was used. Without
  // a machine only gamepad arrival and removal act.
  bool HandleEvent(const SDL_Event& event, const st::Machine* m);
  // A key (SDL's scancode, the USB usage number) going down or up: from an
  // SDL event or from the automation. For a game with its own scheme it
  // becomes one of the record's events.
  void HostKey(const st::Machine& m, int scancode, bool down, bool repeat, uint16_t modifiers = 0);
  // A gamepad button (patch/pad_state.h numbering; anything else is
  // ignored) going down or up.
  void HostButton(const st::Machine& m, int button, bool down);
  // Once before every machine frame: timed key releases, the quit
  // countdown, and the two joystick states from keyboard and pads.
  void Frame(const st::Machine& m);
  // Frame with these pad records in place of the connected gamepads.
  void Frame(const st::Machine& m, const std::vector<patch::PadState>& pads);
  // ST key pressed now and released two frames later (for a game with its
  // own scheme too).
  void TapKey(uint8_t st_scancode);
  // Escape and B: quit from the title on a second press within 3 s;
  // on the pause screen resume and quit to the title once play resumes.
  void QuitAction(const st::Machine& m);
  // After the second quit press on the title screen.
  bool QuitRequested() const { return quit_requested_; }

  // The record being filled for the coming frame; TakeRecord hands it over
  // and starts the next one.
  patch::InputRecord& Record() { return record_; }
  patch::InputRecord TakeRecord();

  // The aim vector the game's hooks read (x right, y down).
  patch::Aim AimVector() const { return record_.aim; }
  void SetAimVector(bool active, float x, float y) { record_.aim = patch::Aim{active, x, y}; }

  // The help text over the picture for this frame, or none: the game's
  // adapter's, naming keys or pad buttons as the last input came from.
  std::optional<std::string> OverlayText(const st::Machine& m);
  // Any SDL event of the player's, also those the front end keeps: keys
  // and the mouse make the help name keys, pad buttons and sticks make it
  // name the pad's buttons (a pad merely plugged in does not).
  void NoteDevice(const SDL_Event& event);
  bool PadLast() const { return pad_last_; }

  size_t TimedKeyCount() const { return timed_keys_.size(); }

 private:
  struct TimedKey {
    uint8_t scancode;
    int32_t frames_left;
  };

  patch::Screen State(const st::Machine& m) const;
  void ReleaseTimedKeys();
  bool KeyHeld(SDL_Scancode code) const { return key_down_[code]; }

  RunInput& run_;
  patch::GameAdapter* game_;
  bool joysticks_;   // a game played with the joystick scheme runs
  bool own_scheme_;  // a game with its own scheme runs
  Clock now_ms_;

  patch::InputRecord record_;
  std::array<bool, SDL_NUM_SCANCODES> key_down_{};
  std::vector<TimedKey> timed_keys_;
  uint64_t aim_hint_until_ = 0;
  uint64_t quit_deadline_ = 0;
  bool quit_requested_ = false;
  int32_t quit_countdown_ = 0;
  bool a_held_ = false;
  bool a_fires_port0_ = false;
  bool title_seen_ = false;
  bool pad_last_ = false;
};

}  // namespace input
