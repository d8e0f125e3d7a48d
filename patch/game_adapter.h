// What the front end needs of a game it runs: one adapter per game. The
// session, the controls, the overlay and the launcher see a game only
// through this; every fact of a game (its program's name, its state word,
// its screens, its addresses) stays in the adapter's own folder (game/ for
// the main game, skel/ for the second). game/registry.h finds the adapter
// for a program.
//
// An adapter lives for one session, beside the machine. Its hooks in the
// machine point at it, so a copy of the machine (run-ahead, the second
// game's look-ahead) reaches the same adapter: Capture and Restore put its
// state back after such a copy ran, and after a rewind.
//
// Nothing here knows SDL: host events reach a game as GameEvent records,
// which input/ makes from SDL's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disk/tos_program.h"
#include "patch/pad_state.h"

namespace st {
class Machine;
}

namespace patch {

// The screens the front end tells apart.
enum class Screen { kOther, kTitle, kInPlay, kPaused };

// The aim vector: x right, y down, each -1 .. 1; inactive inside the right
// stick's dead zone.
struct Aim {
  bool active = false;
  float x = 0;
  float y = 0;
};

// Keys a game's own scheme reacts to.
enum class Key { kOther, kEscape, kLetter, kMinus, kPeriod, kOne, kSlash, kReturn, kBackspace };

// A host event for a game's own scheme: a key or a gamepad button going down.
struct GameEvent {
  enum class Type { kKeyDown, kButtonDown };
  Type type = Type::kKeyDown;
  Key key = Key::kOther;  // key downs
  char letter = 0;        // 'a' .. 'z' for Key::kLetter
  bool shift = false;
  bool repeat = false;
  int button = -1;  // button downs: PadButton numbering (patch/pad_state.h)
};

// The host's input for one frame of a game with its own scheme.
struct FrameInput {
  const PadState* pad = nullptr;  // the first gamepad; null without one
  // The automation's virtual pad, used in place of `pad` for this frame.
  std::optional<PadState> virtual_pad;
  int mouse_dx = 0;  // whole ST mouse steps
  int mouse_dy = 0;
  uint8_t mouse_buttons = 0;  // bit 1 left, bit 0 right
  uint64_t now_ms = 0;
};

// The command line's switches of the adaptations.
struct Switches {
  bool keep_flashes = false;  // the main game's screen flashes stay
  bool entry_lane = false;    // the second game's entry lane as the original shows it
};

// The adapter's own state at one moment, opaque to the front end.
using Snapshot = std::shared_ptr<const void>;

class GameAdapter {
 public:
  virtual ~GameAdapter() = default;

  // The GEMDOS name of the game's program on the disk, and the launcher
  // card (0 left, 1 right) that starts it.
  virtual const char* Program() const = 0;
  virtual int Card() const = 0;
  // The game's name as its launcher card shows it; `demo`: the demo disk's
  // game that stands in for it under the same program name.
  virtual const char* CardTitle(bool demo) const = 0;

  // The program's file as a loadable program (unpacked when packed);
  // false with `error`.
  virtual bool ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                           std::string& error) const = 0;
  // Once the program is loaded: patches, hooks and the adapter's settings.
  virtual void Install(st::Machine& m, const Switches& switches) = 0;

  // The game has its own control scheme and reads the ST mouse: keys pass
  // straight to the ST, the host's mouse is the ST's, and the controls'
  // joystick scheme, quit action and help lines step aside.
  virtual bool OwnControls() const = 0;
  // The screen the game shows now.
  virtual Screen CurrentScreen(const st::Machine& m) const = 0;

  // Before each frame, ahead of the automation's input: the own scheme's
  // step (nothing for a game without one).
  virtual void Frame(st::Machine& m, const FrameInput& input) = 0;
  // Before each frame, after the automation's input: the analog-aim switch
  // and the aim vector the game's hooks read during the frame.
  virtual void SetAim(bool analog_on, const Aim& aim) = 0;
  // After each frame the session counts (`frame` the number of frames run):
  // the adapter's own log lines.
  virtual void FrameDone(const st::Machine& m, int32_t frame) = 0;

  // A host event for the own scheme; true when it was used.
  virtual bool HandleEvent(st::Machine& m, const GameEvent& event, uint64_t now_ms) = 0;
  // The own scheme's help text over the picture, or none (`pad`: a gamepad
  // is connected).
  virtual std::optional<std::string> OverlayText(const st::Machine& m, bool pad,
                                                 uint64_t now_ms) const = 0;
  // The player asked to leave the game.
  virtual bool QuitRequested() const = 0;
  // The settings file changed.
  virtual void SettingsChanged() = 0;

  // Rewind and run-ahead: the state now, and putting a captured one back.
  // What follows the settings file stays as it is now.
  virtual Snapshot Capture() const = 0;
  virtual void Restore(const Snapshot& snapshot) = 0;
  // Save states: the "GAME" chunk. LoadState takes a payload into the
  // adapter (false, changing nothing, when damaged); RestoreHooks puts the
  // adapter's hooks back on `m` after its RAM was restored.
  virtual std::vector<uint8_t> SaveState() const = 0;
  virtual bool LoadState(st::Machine& m, const std::vector<uint8_t>& payload) = 0;
  virtual void RestoreHooks(st::Machine& m) = 0;
};

}  // namespace patch
