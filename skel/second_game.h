// The second game's own control scheme and its entry-lane hook.
//
// The game reads the ST mouse: it keeps a pointer in RAM, and the mouse
// buttons and a few keys act in it. A gamepad plays it by moving that pointer
// directly (left stick with a response curve, d-pad), clicking through the
// mouse buttons, tapping the fire-mode keys (shoulders, right-stick flicks)
// and, in the menus, jumping the pointer to the right place and clicking
// there through a small queue of pointer actions.
//
// The entry-lane hook hides the objects in the game's entry lane until they
// are about to leave it. Only the game knows when that is, so every 15 frames
// of play a silent copy of the machine runs up to 90 frames ahead and notes
// when each object leaves; the hook (on the game's own per-object test) then
// makes the game take its "skip this object" branch for a hidden object.
//
// All of it is one SecondGame object per session; the hook captures a pointer
// to it, so the hook in the look-ahead's copy reaches the same object. It is
// the second game's adapter (patch/game_adapter.h): the front end knows the
// game only through that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "patch/game_adapter.h"
#include "patch/pad_state.h"

namespace st {
class Machine;
}

namespace skel {

// Facts of the second game's program.
inline constexpr const char* kSecondProgram = "VELKSPAR.PRG";
inline constexpr uint32_t kStateAddress = 0x04B632;  // 16-bit state word
inline constexpr int kInPlay = 1;
inline constexpr int kTitle = 5;
inline constexpr int kLevelChoice = 6;
inline constexpr int kNameEntry = 9;
inline constexpr int kOptions = 10;
inline constexpr int kPaused = 12;
inline constexpr uint32_t kPointerX = 0x054DD0;     // 0 .. 319
inline constexpr uint32_t kPointerY = 0x054DD2;     // 0 .. 199
inline constexpr uint32_t kPaceAddress = 0x04D2E4;  // frames per game update
inline constexpr uint32_t kLetterBoard = 0x01096E;  // 40 characters, 10 a row
inline constexpr uint32_t kBusyBytes[4] = {0x010966, 0x010967, 0x0105BC, 0x0105BD};
inline constexpr uint32_t kLaneTable = 0x046770;  // 15 objects of 180 bytes
inline constexpr int kLaneObjects = 15;
inline constexpr uint32_t kLaneObjectSize = 180;
inline constexpr uint32_t kLaneTest = 0x01655E;  // CMPI.W #$1D,6(A3) / BEQ.W
inline constexpr uint32_t kLaneSkip = 0x012C3C;  // the branch's target
inline constexpr uint32_t kLaneDraw = 0x016568;  // the instruction after it

// ST scan codes the scheme presses.
inline constexpr uint8_t kKeyLeftShift = 0x2A;
inline constexpr uint8_t kKeyAlternate = 0x38;
inline constexpr uint8_t kKeyControl = 0x1D;
inline constexpr uint8_t kKeyRightShift = 0x36;
inline constexpr uint8_t kKeySpace = 0x39;
inline constexpr uint8_t kKeyQ = 0x10;

// The stick settings (skel_stick_* in the settings file).
struct StickSettings {
  double speed = 6;        // pointer pixels a frame at full deflection
  double curve = 2;        // exponent of the response curve
  double deadzone = 0.15;  // limited to 0 .. 0.9
  double dpad = 1;         // pointer pixels a frame of each held d-pad direction
  bool fire_mode_swap = false;
  bool fifty_fps = true;  // pace word 1 while in play
};
// Reads them from the settings store without a log line.
StickSettings StickSettingsFromStore();
// Reads them and logs "skelvane stick: ...".
StickSettings ReadSecondGameSettings();
// Puts each stick setting with its default into the store, so a new
// settings file lists them.
void SettingDefaults();

// A queued pointer action: place the pointer (x < 0 leaves it), press the key
// (0: none), click the left button for 4 frames.
struct PointerAction {
  int32_t x = -1;
  int32_t y = 0;
  uint8_t key = 0;
};

// Keys the scheme reacts to, as the event layer reports them.
using Key = patch::Key;

// The help text over the picture for the state word's screen at time `now`
// (milliseconds).
struct OverlayInputs {
  uint16_t state = 0;
  bool pad = false;  // the last input came from a pad
  uint64_t now = 0;
  uint64_t quit_deadline = 0;  // a second quit press before this quits
  uint64_t hint_until = 0;     // the title's pad hint shows until then
};
std::optional<std::string> OverlayText(const OverlayInputs& in);

inline constexpr int64_t kNotKnown = INT64_MAX;

class SecondGame : public patch::GameAdapter {
 public:
  void SetSettings(const StickSettings& settings) { settings_ = settings; }
  const StickSettings& Settings() const { return settings_; }
  void SetEntryLaneHiding(bool hide) { lane_hiding_ = hide; }
  // The automation's virtual pad, used in place of the real one for the
  // next Frame only.
  void SetVirtualPad(const patch::PadState& pad) {
    virtual_pad_ = pad;
    virtual_pad_set_ = true;
  }

  // Once before each machine frame: timed key releases, the entry-lane hook
  // and look-ahead, the pace word, the pad, queued pointer actions, state
  // changes, then the mouse packet (buttons: bit 1 left, bit 0 right).
  void Frame(st::Machine& m, const patch::PadState* pad, int dx, int dy, uint8_t buttons,
             uint64_t now_ms);

  // A key going down (`letter` 'a' .. 'z' for kLetter); true when used.
  bool KeyDown(st::Machine& m, Key key, char letter, bool shift, bool repeat, uint64_t now_ms);
  // A gamepad button going down (SDL numbering, skel/pad_state.h); true
  // when used.
  bool ButtonDown(st::Machine& m, int button, uint64_t now_ms);

  void HoldKey(st::Machine& m, uint8_t scan_code, int32_t frames);
  void QueuePointerAction(int32_t x, int32_t y, uint8_t key) { actions_.push_back({x, y, key}); }
  void ClickLetter(const st::Machine& m, char c);

  bool QuitRequested() const override { return quit_requested_; }
  bool Started() const { return started_; }
  // The title's pad hint shows until this SDL tick.
  uint64_t HintUntil() const { return hint_until_; }
  // A second quit press on the title before this SDL tick quits.
  uint64_t QuitDeadline() const { return quit_deadline_; }
  std::size_t QueuedActions() const { return actions_.size(); }

  // Entry lane.
  void InstallHooks(st::Machine& m);
  void EntryLaneHook(st::Machine& m);
  void LookAhead(st::Machine& m);
  int64_t LaneFrame() const { return lane_frame_; }
  int64_t LeaveFrame(int k) const { return leave_frame_[static_cast<size_t>(k)]; }
  int LookAheads() const { return look_aheads_; }

  static int State(const st::Machine& m);
  // What a save state keeps of this object: everything that steers the
  // coming frames (the started flag, timed keys, queued pointer actions,
  // stick remainders, held buttons, the entry lane's frame counts). The
  // settings and the on-screen deadlines are the session's own. LoadState
  // puts the entry-lane hook back on `m` when the state had it (the RAM
  // restored from the state already holds its ILLEGAL); false, changing
  // nothing, when the payload is damaged.
  std::vector<uint8_t> SaveState() const override;
  bool LoadState(st::Machine& m, const std::vector<uint8_t>& payload) override;
  // Puts the entry-lane hook back on `m` when this object had installed it
  // and the RAM of `m` holds its ILLEGAL: for RAM restored after LoadState.
  void RestoreHooks(st::Machine& m) override;
  static bool InPlay(const st::Machine& m) { return State(m) == kInPlay; }

  // The adapter.
  const char* Program() const override { return kSecondProgram; }
  int Card() const override { return 1; }
  const patch::CardPage& Page() const override;
  bool ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                   std::string& error) const override;
  // The stick settings from the store and the entry lane's switch; the
  // hook itself goes in once the game has shown its title.
  void Install(st::Machine& m, const patch::Switches& switches) override;
  bool OwnControls() const override { return true; }
  patch::Screen CurrentScreen(const st::Machine& m) const override;
  // Right Shift pauses, Space goes on.
  uint8_t PauseKey() const override { return kKeyRightShift; }
  uint8_t ResumeKey() const override { return kKeySpace; }
  void Frame(st::Machine& m, const patch::InputRecord& input) override;
  void SetAim(bool, const patch::Aim&) override {}
  void FrameDone(const st::Machine&, int32_t) override {}
  bool HandleEvent(st::Machine& m, const patch::GameEvent& event, uint64_t now_ms) override;
  std::optional<std::string> OverlayText(const st::Machine& m,
                                         const patch::OverlayInputs& in) const override;
  void SettingsChanged() override { SetSettings(StickSettingsFromStore()); }
  patch::Snapshot Capture() const override;
  void Restore(const patch::Snapshot& snapshot) override;

 private:
  struct TimedKey {
    uint8_t key;
    int32_t frames_left;
  };
  void QuitAction(st::Machine& m, uint64_t now_ms);
  void EscapeAction(st::Machine& m, uint64_t now_ms);
  void PadInput(st::Machine& m, const patch::PadState& pad, int state, uint8_t& buttons);
  void PointerActions(st::Machine& m, int state, uint8_t& buttons);
  void MoveOnLetterBoard(st::Machine& m, int dx, int dy);
  void MoveOnOptions(st::Machine& m, int dy);

  StickSettings settings_;
  bool started_ = false;
  std::vector<TimedKey> timed_keys_;
  std::deque<PointerAction> actions_;
  int32_t action_step_ = -1;
  int32_t last_state_ = -1;
  double fraction_[2] = {0, 0};
  int stick_latch_ = 0;
  bool rb_held_ = false;
  bool lb_held_ = false;
  bool ctrl_held_ = false;
  uint64_t hint_until_ = 0;
  uint64_t quit_deadline_ = 0;
  bool quit_requested_ = false;
  bool virtual_pad_set_ = false;
  patch::PadState virtual_pad_;

  bool lane_hiding_ = true;
  bool lane_hook_checked_ = false;
  int64_t lane_frame_ = 0;
  std::array<int64_t, kLaneObjects> leave_frame_ = [] {
    std::array<int64_t, kLaneObjects> a{};
    a.fill(kNotKnown);
    return a;
  }();
  int look_aheads_ = 0;  // copies made (for tests and the benchmark)
};

}  // namespace skel
