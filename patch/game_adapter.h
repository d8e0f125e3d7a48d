// What the front end needs of a game it runs: one adapter per game. The
// session, the controls, the overlay and the launcher see a game only
// through this; every fact of a game (its program's name, its state word,
// its screens, its addresses) stays in the adapter's own folder (game/ for
// the main game, skel/ for the second). game/registry.h finds the adapter
// for a program.
//
// An adapter lives for one session, beside the machine. What decides the
// game's coming frames it keeps in the machine (patch/game_state.h) and its
// hooks there are numbers (st/hooks.h), so a copy of the machine (run-ahead,
// a rewound moment, the second game's look-ahead) carries all of it and
// nothing of the adapter has to be put back after one. The adapter keeps
// only what follows the settings file, the command line and the host's
// clock, and the handler table its hook numbers index, which Install makes
// the process-wide one.
//
// Nothing here knows SDL: a frame's input reaches a game as an InputRecord
// (patch/input_record.h), which input/ and the automation fill.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "disk/tos_program.h"
#include "patch/actions.h"
#include "patch/help_keys.h"
#include "patch/input_record.h"
#include "patch/pad_state.h"
#include "st/hooks.h"

namespace st {
class Machine;
}

namespace patch {

// The screens the front end tells apart.
enum class Screen { kOther, kTitle, kInPlay, kPaused };

// The command line's switches of the adaptations.
struct Switches {
  bool keep_flashes = false;  // the main game's screen flashes stay
  bool entry_lane = false;    // the second game's entry lane as the original shows it
};

// How a game takes the host's controls. `own`: the game has its own control
// scheme and reads the ST mouse: keys pass straight to the ST, the host's
// mouse is the ST's, and the controls' joystick scheme, quit action and
// help lines step aside; the host's mouse motion reaches the ST scaled by
// `pc_mouse_scale` (ST mouse units per PC mouse pixel). Otherwise the game
// does not read the mouse, and the host's cursor shows while it moves.
struct ControlScheme {
  bool own = false;
  float pc_mouse_scale = 0;
};

// A game's launcher card: its title, the disk's colour and the help box's
// outline (red, green, blue, alpha, each 0 .. 1), and the help page (first
// line the header; "" a blank line; rows naming actions, patch/help_keys.h,
// shown with patch::HelpPage). On the demo disk the demo's own game
// runs under this card's program name, with its title and help page.
struct CardPage {
  const char* title;
  std::array<float, 4> body;
  std::array<float, 4> accent;
  std::vector<std::string> help;
  const char* demo_title;
  std::vector<std::string> demo_help;
};

// What the help text over the picture depends on besides the machine.
struct OverlayInputs {
  // The last input came from a pad: its buttons are named; after keys or
  // the mouse (or none yet) the keyboard's keys.
  bool pad = false;
  uint64_t now_ms = 0;
  // The controls' joystick scheme (a game with its own scheme keeps its
  // own): a second quit press before quit_deadline quits, the analog-aim
  // line shows until aim_hint_until.
  uint64_t quit_deadline = 0;
  uint64_t aim_hint_until = 0;
  bool analog_aim = false;
  // The keys and buttons bound now, which the text names
  // (patch/help_keys.h); empty: the actions' defaults.
  BindingLookup bound;
};

class GameAdapter {
 public:
  // Unbinds its handler table when it is the process-wide one.
  virtual ~GameAdapter();

  // The GEMDOS name of the game's program on the disk, and the launcher
  // card (0 left, 1 right) that starts it.
  virtual const char* Program() const = 0;
  virtual int Card() const = 0;
  virtual const CardPage& Page() const = 0;

  // The program's file as a loadable program (unpacked when packed);
  // false with `error`.
  virtual bool ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                           std::string& error) const = 0;
  // Once the program is loaded: patches, hooks, the fresh state in `m` and
  // the adapter's settings; its handler table becomes the process-wide one.
  virtual void Install(st::Machine& m, const Switches& switches) = 0;

  // How the game takes the host's controls (ControlScheme).
  virtual const ControlScheme& Scheme() const = 0;
  bool OwnControls() const { return Scheme().own; }
  // The actions the game's keys and buttons stand for, in the order the
  // options screen lists them, and their section's name in the bindings
  // file. For a game with its own scheme a bound key or button reaches the
  // scheme as the action's default one.
  virtual const ActionList& Actions() const = 0;
  virtual const char* BindingsName() const = 0;
  // A game played with the controls' joystick scheme: what action `index`
  // of Actions() does when its key or button goes down now. Nothing for a
  // game with its own scheme.
  virtual Effect ActionEffect(const st::Machine& m, int index) const = 0;
  // Settings of the game's own a player may tune on the options screen
  // (none unless the game has some).
  struct Tunable {
    const char* setting;  // its name in settings.txt
    const char* label;
    double min, max, step, default_value;
  };
  virtual const std::vector<Tunable>& Tunables() const {
    static const std::vector<Tunable> none;
    return none;
  }
  // The response of the game's pointer stick as the settings file has it
  // now: false for a game without one, else `out` the pointer's speed as a
  // fraction of its full speed at deflection `x` (0 .. 1).
  virtual bool StickResponse(double x, double& out) const {
    (void)x;
    (void)out;
    return false;
  }
  // Where the game's own pointer is (x 0 .. 319, y 0 .. 199): false for a
  // game without one. One ST mouse unit moves it one pixel.
  virtual bool PointerAt(const st::Machine& m, int& x, int& y) const {
    (void)m;
    (void)x;
    (void)y;
    return false;
  }
  // The screen the game shows now.
  virtual Screen CurrentScreen(const st::Machine& m) const = 0;
  // The ST keys (scan codes) of the game's own pause, pressed in play, and
  // of going on from its pause screen: Escape in play, the pad's pause
  // button and the pause menu tap them.
  virtual uint8_t PauseKey() const = 0;
  virtual uint8_t ResumeKey() const = 0;

  // Save states: the "GAME" chunk, the adapter's state in `m`. LoadState
  // takes a payload into `m`'s game state and hook table (false, changing
  // nothing, when damaged); the rest of `m` is the state's already, so the
  // restored RAM tells which of the adapter's hooks the state had.
  virtual std::vector<uint8_t> SaveState(const st::Machine& m) const = 0;
  virtual bool LoadState(st::Machine& m, const std::vector<uint8_t>& payload) = 0;

  // What only some games use, each doing nothing unless the game has it:
  // the own scheme's steps (a game whose Scheme() is its own) and the
  // joystick scheme's aim (a game without one).
  //
  // Before each frame, ahead of the automation's input: the own scheme's
  // step with the record's pad and mouse.
  virtual void Frame(st::Machine&, const InputRecord&) {}
  // Before each frame, after the automation's input: the analog-aim switch
  // and the aim vector the game's hooks read during the frame, into `m`.
  virtual void SetAim(st::Machine&, bool /*analog_on*/, const Aim&) {}
  // After each frame the session counts (`frame` the number of frames run):
  // the adapter's own log lines.
  virtual void FrameDone(const st::Machine&, int32_t /*frame*/) {}
  // A host event for the own scheme; true when it was used (DeliverInput
  // hands an unused key to the ST).
  virtual bool HandleEvent(st::Machine&, const GameEvent&, uint64_t /*now_ms*/) { return false; }
  // The game's help text over the picture, or none.
  virtual std::optional<std::string> OverlayText(const st::Machine&, const OverlayInputs&) const {
    return std::nullopt;
  }
  // The player asked to leave the game through the own scheme.
  virtual bool QuitRequested() const { return false; }
  // The settings file changed: the own scheme's tuning follows it.
  virtual void SettingsChanged() {}
  // The own scheme's settings that shape what the machine gets (name and
  // value), which a replay carries; and a replay's, held in place of the
  // settings file's (SettingsChanged then leaves them) until an empty list
  // lets the file's rule again.
  virtual std::vector<std::pair<std::string, double>> ReplaySettings() const { return {}; }
  virtual void HoldReplaySettings(const std::vector<std::pair<std::string, double>>&) {}

 protected:
  // The handlers of the adapter's hook numbers (entry 0 unused; Install
  // fills it, the handlers reaching this adapter), and making them the
  // process-wide table.
  st::HookHandlers hook_handlers_;
  void BindHooks() const { st::SetHookHandlers(&hook_handlers_); }
};

// A frame's record into the machine: the game's own scheme's events to
// `game` in order (a key it does not use, unless repeated, to the ST as
// its `st_key`), then the machine inputs (ApplyMachineInput). The number
// of events the game used.
int DeliverInput(GameAdapter& game, st::Machine& m, const InputRecord& input);

}  // namespace patch
