// One frame's input, as a plain record: what reaches the machine through
// its input entry points (ST keys going down and up, the two joystick
// bytes, in the order the front end made them), what the running game's
// adapter reads (its own scheme's key and button events, the gamepad, the
// mouse, the aim vector) and the front end's own actions. The front end
// (input/) fills it from SDL's events and pads, the automation from its
// plan; nothing else hands input on.
//
// The record is small and has a fixed byte encoding (Encode, Decode), so a
// run's input can be stored and fed again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "patch/pad_state.h"

namespace st {
class Machine;
}

namespace patch {

// The aim vector: x right, y down, each -1 .. 1; inactive inside the right
// stick's dead zone.
struct Aim {
  bool active = false;
  float x = 0;
  float y = 0;
};

// Keys a game's own scheme tells apart.
enum class Key : uint8_t {
  kOther,
  kEscape,
  kLetter,
  kMinus,
  kPeriod,
  kOne,
  kSlash,
  kReturn,
  kBackspace
};

// A host event for a game's own scheme: a key going down or up, or a
// gamepad button going down. A key the scheme does not use reaches the ST
// as `st_key` (0: the ST has no such key); a repeated press never does.
struct GameEvent {
  enum class Type : uint8_t { kKeyDown, kButtonDown, kKeyUp };
  Type type = Type::kKeyDown;
  Key key = Key::kOther;  // key downs
  char letter = 0;        // 'a' .. 'z' for Key::kLetter
  bool shift = false;
  bool repeat = false;
  int8_t button = -1;  // button downs: PadButton numbering (patch/pad_state.h)
  uint8_t st_key = 0;  // keys: the ST scan code
};

// One input of the machine: an ST key or a joystick byte.
struct StInput {
  enum class Kind : uint8_t { kKey, kJoystick };
  Kind kind = Kind::kKey;
  uint8_t code = 0;   // kKey: ST scan code; kJoystick: port 0 or 1
  uint8_t value = 0;  // kKey: 1 down, 0 up; kJoystick: the state byte
};

// The front end's own actions, one bit each in InputRecord::actions.
enum FrontAction : uint16_t {
  kActionFullscreen = 1u << 0,  // full screen on or off
  kActionCrt = 1u << 1,         // the CRT picture on or off
  kActionQuickSave = 1u << 2,
  kActionQuickLoad = 1u << 3,
  kActionRewind = 1u << 4,      // held: the game steps back
  kActionQuit = 1u << 5,        // the window was closed
  kActionMenu = 1u << 6,        // the pause menu opens, or closes when open
  kActionScreenshot = 1u << 7,  // the picture as shown into a PNG file
  // In the pause menu: move, change a value, choose, go back.
  kActionMenuUp = 1u << 8,
  kActionMenuDown = 1u << 9,
  kActionMenuLeft = 1u << 10,
  kActionMenuRight = 1u << 11,
  kActionMenuSelect = 1u << 12,
  kActionMenuBack = 1u << 13,
  kActionRecord = 1u << 14,  // a recording starts or stops
};
inline constexpr uint16_t kAllActions = 0x7FFF;

struct InputRecord {
  // For the machine, in order: KeyEvent and JoystickEvent calls.
  std::vector<StInput> machine;
  // For the game's own scheme, in order.
  std::vector<GameEvent> events;
  // The gamepad the game's own scheme reads: the first one, or the
  // automation's virtual pad; none without either.
  std::optional<PadState> pad;
  bool virtual_pad = false;  // `pad` is the automation's
  // The mouse for the game's own scheme: whole ST steps and the buttons
  // (bit 1 left, bit 0 right).
  int32_t mouse_dx = 0;
  int32_t mouse_dy = 0;
  uint8_t mouse_buttons = 0;
  // The aim vector the game's hooks read during the frame.
  Aim aim;
  uint16_t actions = 0;  // FrontAction bits
  uint64_t now_ms = 0;   // the host's clock, for on-screen deadlines

  void Key(uint8_t st_key, bool down) {
    machine.push_back(StInput{StInput::Kind::kKey, st_key, static_cast<uint8_t>(down ? 1 : 0)});
  }
  void Joystick(int port, uint8_t state) {
    machine.push_back(StInput{StInput::Kind::kJoystick, static_cast<uint8_t>(port & 1), state});
  }
  bool Has(FrontAction action) const { return (actions & action) != 0; }
};

// The record's machine inputs through the machine's entry points
// (st::KeyEvent, st::JoystickEvent), in order.
void ApplyMachineInput(st::Machine& m, const InputRecord& record);

// The byte encoding, all numbers little-endian:
//   u16 actions, u64 now_ms
//   u8 n, then n machine inputs: u8 kind (0 key, 1 joystick), u8 code, u8 value
//   u8 n, then n events: u8 type (0 key down, 1 button down, 2 key up),
//     u8 key, u8 letter, u8 flags (bit 0 shift, bit 1 repeat), i8 button,
//     u8 st_key
//   u8 pad (0 none, 1 a gamepad, 2 the automation's); unless 0: six f32 (left x, left y, right x,
//     right y, left trigger, right trigger) and u32 buttons
//   i32 mouse dx, i32 mouse dy, u8 mouse buttons (bits 0 and 1 only)
//   u8 aim active (0 or 1), f32 aim x, f32 aim y
// A record holds at most 255 machine inputs and 255 events; Encode keeps
// the first 255 of each.
std::vector<uint8_t> Encode(const InputRecord& record);
// False, with `error`, for bytes that are not one whole record (short,
// trailing bytes, a value out of its range); `out` is then unchanged.
bool Decode(const uint8_t* data, size_t size, InputRecord& out, std::string& error);

bool operator==(const GameEvent& a, const GameEvent& b);
bool operator==(const StInput& a, const StInput& b);
bool operator==(const InputRecord& a, const InputRecord& b);

}  // namespace patch
