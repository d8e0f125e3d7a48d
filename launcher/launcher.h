// The title screen: two floppy disks side by side (left the main game, right
// the second game) on soft glows, their titles underneath, the publisher
// line at the top and a prompt line at the bottom. Left/right chooses, A
// starts the chosen game after a short launch animation, Y opens the card's
// help page, X switches the CRT post-process, O or LB asks for the options
// screen, B twice within 3 s quits. V or d-pad down opens the chosen
// game's list of recordings to watch.
//
// The application loop owns one Launcher for the whole run: it calls Reset
// before each showing, hands it every event, calls Update with the time
// since the previous frame and Render once per displayed frame, and starts
// the selected card's game when Update reports the launch finished.
// Everything is drawn through the presenter's drawing interface; the time
// comes in as dt and from a replaceable millisecond clock, so every rule
// runs the same in tests without sleeping.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "launcher/scene.h"
#include "patch/game_adapter.h"
#include "patch/help_keys.h"
#include "patch/pad_state.h"
#include "present/canvas.h"

namespace launcher {

struct Card {
  const char* title;
  const char* program;  // the TOS program started for this card
  Rgba body;            // the disk's colour
  Rgba accent;          // the help box's outline
  // First line the header; "" a blank line; with the default keys and
  // buttons.
  std::vector<std::string> help;
  // On the demo disk: the demo's own game under this card's program name,
  // with its title and help page.
  const char* demo_title;
  std::vector<std::string> demo_help;
  // The pages as the game writes them, naming actions of its section of
  // the bindings (patch/help_keys.h).
  const char* bindings;
  const patch::CardPage* page;
};

// Card 0: the main game, card 1: the second game.
const std::array<Card, 2>& Cards();

// Results.
inline constexpr int kLauncherStay = 0;
inline constexpr int kLauncherStartGame = 1;  // Update: the launch animation has finished
inline constexpr int kLauncherQuit = 2;       // HandleEvent: the player confirmed quitting
inline constexpr int kLauncherOptions = 3;    // HandleEvent: O or LB asked for the options screen

inline constexpr double kLaunchSeconds = 0.75;
inline constexpr uint64_t kQuitWindowMs = 3000;
// The left stick switches cards past this deflection and re-arms inside the
// smaller one, so one push switches once.
inline constexpr float kStickSwitch = 0.5f;
inline constexpr float kStickRearm = 0.3f;

// Seconds to give Update for launcher frame `frame` of a visit: the time
// since the previous frame (`since_previous_ns`), at most 0.1 s so a stall
// does not jump the animations. Scripted runs (launcher presses, shots or a
// frame limit) instead step 1/60 s a frame from 0 at the visit's first
// frame, so the same script always shows the same frames.
double FrameSeconds(bool scripted, int frame, uint64_t since_previous_ns);

struct LauncherState {
  int selected = 0;
  std::array<float, 2> highlight = {1, 0};  // eased toward 1 for the selected card
  double elapsed = 0;        // seconds of updates, never reset: drives the idle motion
  double fade_in = 0;        // 0..1 after each reset
  double launch_timer = -1;  // seconds into the launch; negative while idle
  bool help_open = false;
  uint64_t quit_deadline = 0;  // clock ms until which a second B quits; 0 none
  int stick_latch = 0;         // -1 / +1 after the stick switched, 0 re-armed
};

// What the launcher needs of the CRT post-process. `toggle` also stores the
// setting and logs it. Empty functions mean no CRT.
struct CrtSwitch {
  std::function<bool()> available;
  std::function<bool()> active;
  std::function<void()> toggle;
};

// The texts of the prompt line: a pad's buttons while the last input came
// from a pad, the keyboard's keys otherwise.
inline constexpr const char* kPromptQuit = "PRESS B AGAIN TO QUIT";
inline constexpr const char* kPromptCrtOn =
    "LEFT/RIGHT PICK   A PLAY   Y HOW TO PLAY   X CRT: ON   LB OPTIONS   B QUIT";
inline constexpr const char* kPromptCrtOff =
    "LEFT/RIGHT PICK   A PLAY   Y HOW TO PLAY   X CRT: OFF   LB OPTIONS   B QUIT";
inline constexpr const char* kPromptPlain =
    "LEFT/RIGHT PICK    A PLAY    Y HOW TO PLAY    LB OPTIONS    B QUIT";
inline constexpr const char* kKeyPromptQuit = "PRESS ESC AGAIN TO QUIT";
inline constexpr const char* kKeyPromptCrtOn =
    "ARROWS PICK   ENTER PLAY   H HOW TO PLAY   C CRT: ON   O OPTIONS   ESC QUIT";
inline constexpr const char* kKeyPromptCrtOff =
    "ARROWS PICK   ENTER PLAY   H HOW TO PLAY   C CRT: OFF   O OPTIONS   ESC QUIT";
inline constexpr const char* kKeyPromptPlain =
    "ARROWS PICK    ENTER PLAY    H HOW TO PLAY    O OPTIONS    ESC QUIT";
inline constexpr const char* kPublisherLine = "DUNMORROW ON THE ATARI ST";
// The line under each card's title while the demo disk is in use.
std::string DemoLine(int card);
// The line under the chosen card's title when the game can go on from where
// its window was closed: R on the keyboard, RB on a pad.
inline constexpr const char* kContinueLine = "RB: CONTINUE";
inline constexpr const char* kKeyContinueLine = "R: CONTINUE";
// The line under those when the chosen game has recordings to watch,
// followed by their number: V on the keyboard, down on a pad's d-pad. It
// opens the list of them, newest first, kReplaysShown at a time.
inline constexpr const char* kReplaysLine = "DOWN: REPLAYS: ";
inline constexpr const char* kKeyReplaysLine = "V: REPLAYS: ";
inline constexpr const char* kReplayListHeader = "REPLAYS";
inline constexpr size_t kReplaysShown = 8;
// A recording's name as the list shows it: YYYYMMDD-HHMMSS.qvr as
// "YYYY-MM-DD HH:MM:SS", any other name without its ending.
std::string ReplayLabel(const std::string& file_name);

class Launcher {
 public:
  // Makes the two label textures on `canvas`; `now_ms` is the clock of the
  // quit window (SDL's tick counter in the program).
  Launcher(present::Canvas& canvas, CrtSwitch crt, std::function<uint64_t()> now_ms);

  // Before each showing: `card` selected, fading in, idle, help closed, no
  // quit armed. The idle motion's time and the stick latch carry on.
  void Reset(int card);
  // kLauncherQuit when the player confirmed quitting, else kLauncherStay.
  int HandleEvent(const SDL_Event& event);
  // `pad` may be null; dt in seconds. kLauncherStartGame once the launch
  // animation has run its course.
  int Update(const patch::PadState* pad, double dt);
  // The whole frame; the caller presents it.
  void Render();

  // The demo disk is in use: each card gets its DEMO line and the help
  // pages describe the demo's games.
  void SetDemo(bool demo) { demo_ = demo; }
  bool Demo() const { return demo_; }
  // The keys and buttons bound now, which the help pages name; empty (as
  // at first): the defaults.
  void SetBindings(patch::BindingLookup bound) { bound_ = std::move(bound); }
  // The help page of `card` as it is shown.
  std::vector<std::string> HelpLines(int card) const;

  int SelectedCard() const { return state_.selected; }
  // Whether `card`'s game left a state to continue from; the caller looks
  // before each showing.
  void SetResumable(int card, bool resumable) { resumable_[card == 0 ? 0 : 1] = resumable; }
  // The game being started goes on from that state rather than anew.
  bool ContinueChosen() const { return continue_chosen_; }
  // The labels of `card`'s recordings, newest first; the caller looks
  // before each showing.
  void SetReplays(int card, std::vector<std::string> labels) {
    replays_[card == 0 ? 0 : 1] = std::move(labels);
  }
  // The index in those of the recording to watch; -1 for none.
  int ReplayChosen() const { return replay_chosen_; }
  bool ReplayListOpen() const { return list_open_; }
  // The list's lines as shown: the header, then the recordings in view,
  // the one under the cursor marked.
  std::vector<std::string> ReplayListLines() const;
  const LauncherState& State() const { return state_; }

  // The prompt line for the present state, device and time.
  std::string PromptText() const;
  // Whether the last input came from a pad (the prompts then name its
  // buttons); keys and the mouse make it false. A pad plugged in changes
  // nothing until it is used.
  bool PadInUse() const { return pad_in_use_; }
  // A start-up message drawn under the publisher line; empty for none.
  void SetNotice(std::string text) { notice_ = std::move(text); }
  // Where everything but the disks and the help page goes now.
  LauncherLayout Layout() const;

 private:
  void Select(int card);
  void Launch();
  int Back();
  int ListEvent(const SDL_Event& event);
  void ListMove(int step);
  void Click(const SDL_MouseButtonEvent& button);
  void DrawText(const TextLine& line);
  void DrawDisk(const SceneCamera& camera, int card);

  present::Canvas& canvas_;
  CrtSwitch crt_;
  std::function<uint64_t()> now_ms_;
  std::array<present::TextureId, 2> labels_ = {0, 0};
  LauncherState state_;
  bool demo_ = false;
  std::array<bool, 2> resumable_ = {false, false};
  bool continue_chosen_ = false;
  std::array<std::vector<std::string>, 2> replays_;
  bool list_open_ = false;
  int list_cursor_ = 0;
  int list_first_ = 0;  // the first recording in view
  int replay_chosen_ = -1;
  bool pad_in_use_ = false;
  std::string notice_;
  patch::BindingLookup bound_;
};

}  // namespace launcher
