// The second game's adapter: its own control scheme (skel/pointer_scheme.h,
// pointer_scheme.cpp) and its entry-lane hook with the look-ahead
// (skel/entry_lane.h, entry_lane.cpp). The front end knows the game only
// through patch/game_adapter.h.
//
// What steers the coming frames (the scheme's queues and remainders, the
// lane's frame counts) is a RunState in the machine's game state area, so
// the look-ahead's copy, run-ahead, rewind and save states carry it with the
// machine. The object itself keeps the stick settings, the entry lane's
// switch, and the on-screen deadlines, which follow the host's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "patch/game_adapter.h"
#include "patch/game_state.h"
#include "patch/pad_state.h"
#include "skel/entry_lane.h"
#include "skel/pointer_scheme.h"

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

// ST scan codes the scheme presses.
inline constexpr uint8_t kKeyLeftShift = 0x2A;
inline constexpr uint8_t kKeyAlternate = 0x38;
inline constexpr uint8_t kKeyControl = 0x1D;
inline constexpr uint8_t kKeyRightShift = 0x36;
inline constexpr uint8_t kKeySpace = 0x39;
inline constexpr uint8_t kKeyQ = 0x10;

// Keys the scheme reacts to, as the event layer reports them.
using Key = patch::Key;

// The scheme's actions (pointer_scheme.cpp) and their section of the
// bindings.
inline constexpr const char* kSecondBindings = "skelvane";
const patch::ActionList& SecondActions();

// The run's state in the machine.
struct RunState {
  PointerRun pointer;
  LaneRun lane;
};
inline constexpr uint32_t kRunStateTag = 0x534B454C;  // "SKEL"

class SecondGame : public patch::GameAdapter {
 public:
  // The entry lane's hook number in the machine's hook table.
  static constexpr st::HookId kEntryLaneHook = 1;

  void SetSettings(const StickSettings& settings) { settings_ = settings; }
  const StickSettings& Settings() const { return settings_; }
  void SetEntryLaneHiding(bool hide) { lane_hiding_ = hide; }
  // The automation's virtual pad, used in place of the real one for the
  // next Frame only.
  static void SetVirtualPad(st::Machine& m, const patch::PadState& pad);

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

  static void HoldKey(st::Machine& m, uint8_t scan_code, int32_t frames);
  static void QueuePointerAction(st::Machine& m, int32_t x, int32_t y, uint8_t key);
  static void ClickLetter(st::Machine& m, char c);

  bool QuitRequested() const override { return quit_requested_; }
  static bool Started(const st::Machine& m) { return Run(m).pointer.started; }
  // The title's pad hint shows until this SDL tick.
  uint64_t HintUntil() const { return hint_until_; }
  // A second quit press on the title before this SDL tick quits.
  uint64_t QuitDeadline() const { return quit_deadline_; }
  static std::size_t QueuedActions(const st::Machine& m) { return Run(m).pointer.action_count; }

  // Entry lane.
  void InstallHooks(st::Machine& m);
  void EntryLaneHook(st::Machine& m) const;
  void LookAhead(st::Machine& m);
  static int64_t LaneFrame(const st::Machine& m) { return Run(m).lane.frame; }
  static int64_t LeaveFrame(const st::Machine& m, int k) {
    return Run(m).lane.leave_frame[static_cast<std::size_t>(k)];
  }
  int LookAheads() const { return look_aheads_; }

  static int State(const st::Machine& m);
  static bool InPlay(const st::Machine& m) { return State(m) == kInPlay; }
  // The run's state in `m` (a fresh one when it holds none).
  static RunState& Run(st::Machine& m) { return patch::GameState<RunState>(m, kRunStateTag); }
  static const RunState& Run(const st::Machine& m) {
    return patch::GameState<RunState>(m, kRunStateTag);
  }

  // What a save state keeps of the run's state in `m`: everything that
  // steers the coming frames (the started flag, timed keys, queued pointer
  // actions, stick remainders, held buttons, the entry lane's frame counts).
  // LoadState puts the entry-lane hook back in the hook table of `m` when
  // the state had it (the RAM restored from the state already holds its
  // ILLEGAL); false, changing nothing, when the payload is damaged.
  std::vector<uint8_t> SaveState(const st::Machine& m) const override;
  bool LoadState(st::Machine& m, const std::vector<uint8_t>& payload) override;

  // The adapter.
  const char* Program() const override { return kSecondProgram; }
  int Card() const override { return 1; }
  const patch::CardPage& Page() const override;
  bool ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                   std::string& error) const override;
  // A fresh run's state in `m`, the stick settings from the store and the
  // entry lane's switch; the hook itself goes in once the game has shown
  // its title.
  void Install(st::Machine& m, const patch::Switches& switches) override;
  // Its own scheme; the pointer moves a quarter of the PC mouse's motion.
  const patch::ControlScheme& Scheme() const override {
    static const patch::ControlScheme scheme{true, kPcMouseScale};
    return scheme;
  }
  // The scheme's keys and buttons (pointer_scheme.cpp); a rebound one reaches
  // the scheme as its default.
  const patch::ActionList& Actions() const override { return SecondActions(); }
  const char* BindingsName() const override { return kSecondBindings; }
  patch::Effect ActionEffect(const st::Machine&, int) const override { return {}; }
  // The stick settings (pointer_scheme.cpp) and their response curve.
  const std::vector<Tunable>& Tunables() const override;
  bool StickResponse(double x, double& out) const override;
  bool PointerAt(const st::Machine& m, int& x, int& y) const override;
  patch::Screen CurrentScreen(const st::Machine& m) const override;
  // Right Shift pauses, Space goes on.
  uint8_t PauseKey() const override { return kKeyRightShift; }
  uint8_t ResumeKey() const override { return kKeySpace; }
  void Frame(st::Machine& m, const patch::InputRecord& input) override;
  bool HandleEvent(st::Machine& m, const patch::GameEvent& event, uint64_t now_ms) override;
  std::optional<std::string> OverlayText(const st::Machine& m,
                                         const patch::OverlayInputs& in) const override;
  void SettingsChanged() override {
    if (!settings_held_) SetSettings(StickSettingsFromStore());
  }
  std::vector<std::pair<std::string, double>> ReplaySettings() const override;
  void HoldReplaySettings(const std::vector<std::pair<std::string, double>>& held) override;

 private:
  void QuitAction(st::Machine& m, uint64_t now_ms);
  void EscapeAction(st::Machine& m, uint64_t now_ms);
  void PadInput(st::Machine& m, const patch::PadState& pad, int state, uint8_t& buttons);
  static void PointerActions(st::Machine& m, int state, uint8_t& buttons);
  static void MoveOnLetterBoard(st::Machine& m, int dx, int dy);
  static void MoveOnOptions(st::Machine& m, int dy);
  // The entry-lane hook's handler table, bound as the process-wide one.
  void BindLaneHook();
  // The lane's part of a frame step: the hook's installation, the frame
  // count and the look-ahead.
  void LaneFrameStep(st::Machine& m, int state);

  StickSettings settings_;
  bool settings_held_ = false;  // a replay's, not the settings file's
  bool lane_hiding_ = true;
  uint64_t hint_until_ = 0;
  uint64_t quit_deadline_ = 0;
  bool quit_requested_ = false;
  int look_aheads_ = 0;  // copies made (for tests and the benchmark)
};

}  // namespace skel
