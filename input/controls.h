// Keyboard and gamepads to the ST keyboard and its two joysticks.
//
// Keys and pad buttons stand for the running game's actions through the
// bindings (input/bindings.h). A game played with the joystick scheme says
// what each action does at the moment it goes down (patch::Effect, from
// its adapter): joystick bits held, ST keys held or tapped, the quit
// action, the analog-aim switch. A key bound to no action reaches the ST as
// itself. The sticks are the scheme's own: one gamepad plays both
// joysticks (left stick joystick 1, right stick aims joystick 0 and the
// right trigger fires it), two gamepads play one joystick each (the second
// with its left stick, d-pad and A on joystick 0). In play the main game's
// quit action (Escape, B) pauses with the game's own pause key, as its pause
// action (P, Back) does; on the title it quits on a second press, on the
// pause screen it resumes and quits to the title.
//
// A game with its own scheme (the second game, skel/) sees the key and
// button downs first, each bound one as its action's default; what it
// leaves passes through to the ST as keys, and the per-frame step does
// nothing.
//
// Lifetimes: the open gamepads, the bindings and the analog-aim switch live
// for the whole run (`RunInput`, owned by the application); everything else
// is the state of one session (`Controls`, built afresh for every session).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "input/bindings.h"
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
  Bindings bindings;
  std::string bindings_path;  // where a change is saved; empty: nowhere
};

// The bindings into `run.bindings_path`, logging a failure.
void SaveBindings(const RunInput& run);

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
  // The quit action on the title: quit on a second press within 3 s.
  void QuitAction();
  // After the second quit press on the title screen.
  bool QuitRequested() const { return quit_requested_; }

  // The record being filled for the coming frame; TakeRecord hands it over
  // and starts the next one.
  patch::InputRecord& Record() { return record_; }
  patch::InputRecord TakeRecord();

  // A gamepad's buttons as the game's own scheme is to see them.
  patch::PadState SchemePad(patch::PadState pad) const;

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
  // What a held key or button of the joystick scheme holds.
  struct Held {
    bool on = false;
    int action = -1;
    patch::Effect effect;  // as it went down
  };

  patch::Screen State(const st::Machine& m) const;
  // The parts of an action's effect that happen as it goes down.
  void Press(const patch::Effect& effect);
  void OwnSchemeKey(int scancode, bool down, bool repeat, uint16_t modifiers);
  void ReleaseTimedKeys();

  RunInput& run_;
  patch::GameAdapter* game_;
  bool joysticks_;   // a game played with the joystick scheme runs
  bool own_scheme_;  // a game with its own scheme runs
  Clock now_ms_;

  std::string section_;  // the game's section of the bindings

  patch::InputRecord record_;
  std::array<Held, SDL_NUM_SCANCODES> keys_{};
  std::array<Held, 32> buttons_{};  // pad 1's, latched as they go down
  uint32_t pad_buttons_ = 0;        // pad 1's at the last frame
  std::vector<TimedKey> timed_keys_;
  uint64_t aim_hint_until_ = 0;
  uint64_t quit_deadline_ = 0;
  bool quit_requested_ = false;
  int32_t quit_countdown_ = 0;
  uint8_t then_tap_ = 0;  // tapped once play shows within the countdown
  bool title_seen_ = false;
  bool pad_last_ = false;
};

}  // namespace input
