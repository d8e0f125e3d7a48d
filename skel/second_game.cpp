/*
 * Connects the control scheme and the entry lane to the front end's adapter interface. Install
 * gives the machine a fresh run state, after which events go to KeyDown or ButtonDown and each
 * input record to the scheme's Frame. Stick settings come from the store unless a replay holds its
 * own. Saving and loading pass the run state through one shared routine, and loading also brings
 * the hook table in line with the restored RAM, which must therefore be in place first.
 */
#include "skel/second_game.h"

#include <algorithm>

#include "disk/tos_program.h"
#include "patch/patch.h"
#include "st/bus.h"
#include "st/machine.h"
#include "st/state_archive.h"

namespace skel {

int SecondGame::State(const st::Machine& m) { return patch::PeekSigned(m, kStateAddress); }

bool SecondGame::ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                             std::string& error) const {
  return disk::ParseTosProgram(file, out, error);
}

// A replay's settings may be set before this call: while they are held, the store does not replace
// them. The switch means the lane is shown, hence the negation.
void SecondGame::Install(st::Machine& m, const patch::Switches& switches) {
  patch::ResetGameState<RunState>(m, kRunStateTag);
  BindLaneHook();
  if (!settings_held_) SetSettings(StickSettingsFromStore());
  SetEntryLaneHiding(!switches.entry_lane);
}

// Gives the settings in use, not the stored ones. The names must match those HoldReplaySettings
// looks for, as it ignores a name it does not know.
std::vector<std::pair<std::string, double>> SecondGame::ReplaySettings() const {
  return {{"skel_stick_speed", settings_.speed},
          {"skel_stick_curve", settings_.curve},
          {"skel_stick_deadzone", settings_.deadzone},
          {"skel_dpad_speed", settings_.dpad},
          {"skel_fire_mode_swap", settings_.fire_mode_swap ? 1 : 0},
          {"skel_50fps", settings_.fifty_fps ? 1 : 0}};
}

void SecondGame::HoldReplaySettings(const std::vector<std::pair<std::string, double>>& held) {
  // An empty list ends the hold and goes back to the store.
  settings_held_ = !held.empty();
  if (!settings_held_) {
    SetSettings(StickSettingsFromStore());
    return;
  }
  // What the list does not name keeps its default, as a recording made
  // before the setting existed had it.
  StickSettings s;
  for (const auto& [name, value] : held) {
    if (name == "skel_stick_speed") s.speed = value;
    else if (name == "skel_stick_curve") s.curve = value;
    else if (name == "skel_stick_deadzone") s.deadzone = std::clamp(value, 0.0, 0.9);
    else if (name == "skel_dpad_speed") s.dpad = value;
    else if (name == "skel_fire_mode_swap") s.fire_mode_swap = value != 0;
    else if (name == "skel_50fps") s.fifty_fps = value != 0;
  }
  SetSettings(s);
}

patch::Screen SecondGame::CurrentScreen(const st::Machine& m) const {
  switch (State(m)) {
    case kTitle: return patch::Screen::kTitle;
    case kInPlay: return patch::Screen::kInPlay;
    case kPaused: return patch::Screen::kPaused;
    default: return patch::Screen::kOther;
  }
}

void SecondGame::Frame(st::Machine& m, const patch::InputRecord& input) {
  // A virtual pad goes through the machine's state, where the scheme's Frame prefers it to the
  // pointer passed below.
  if (input.pad && input.virtual_pad) SetVirtualPad(m, *input.pad);
  Frame(m, input.pad ? &*input.pad : nullptr, input.mouse_dx, input.mouse_dy, input.mouse_buttons,
        input.now_ms);
}

bool SecondGame::HandleEvent(st::Machine& m, const patch::GameEvent& event, uint64_t now_ms) {
  // Releases are not needed: HoldKey's keys end by their own countdown.
  if (event.type == patch::GameEvent::Type::kKeyUp) return false;
  if (event.type == patch::GameEvent::Type::kButtonDown) return ButtonDown(m, event.button, now_ms);
  return KeyDown(m, event.key, event.letter, event.shift, event.repeat, now_ms);
}

std::optional<std::string> SecondGame::OverlayText(const st::Machine& m,
                                                   const patch::OverlayInputs& in) const {
  return skel::OverlayText(OverlayInputs{st::PeekWord(m, kStateAddress), in.pad, in.now_ms,
                                         quit_deadline_, hint_until_, in.bound});
}

namespace {

// The "GAME" chunk of the second game, in both directions; false when a
// queue read holds more than the run's state can.
bool Serialize(st::Archive& a, RunState& s) {
  // The order of the calls is the format, shared by writing and reading, so a field added or moved
  // here changes what older states mean.
  PointerRun& p = s.pointer;
  a.Bool(p.started);
  // 5 is one entry's size, a byte and a 32-bit number; the 9 below is two such numbers and a byte.
  // The limit is tested before the loop, which would otherwise write past the array.
  p.timed_key_count = a.Count(p.timed_key_count, 5);
  if (p.timed_key_count > PointerRun::kMaxTimedKeys) return false;
  for (uint32_t i = 0; i < p.timed_key_count; ++i) {
    a.U8(p.timed_keys[i].key);
    a.I32(p.timed_keys[i].frames_left);
  }
  p.action_count = a.Count(p.action_count, 9);
  if (p.action_count > PointerRun::kMaxActions) return false;
  for (uint32_t i = 0; i < p.action_count; ++i) {
    a.I32(p.actions[i].x);
    a.I32(p.actions[i].y);
    a.U8(p.actions[i].key);
  }
  a.I32(p.action_step);
  a.I32(p.last_state);
  a.F64(p.fraction[0]);
  a.F64(p.fraction[1]);
  a.I32(p.stick_latch);
  a.Bool(p.rb_held);
  a.Bool(p.lb_held);
  a.Bool(p.ctrl_held);
  a.Bool(p.virtual_pad_set);
  a.F32(p.virtual_pad.left_x);
  a.F32(p.virtual_pad.left_y);
  a.F32(p.virtual_pad.right_x);
  a.F32(p.virtual_pad.right_y);
  a.F32(p.virtual_pad.left_trigger);
  a.F32(p.virtual_pad.right_trigger);
  a.U32(p.virtual_pad.buttons);
  a.Bool(s.lane.hook_checked);
  a.I64(s.lane.frame);
  for (int64_t& f : s.lane.leave_frame) a.I64(f);
  return true;
}

}  // namespace

std::vector<uint8_t> SecondGame::SaveState(const st::Machine& m) const {
  // Works on a copy, as Serialize needs a state it can change and the machine is const here.
  RunState s = Run(m);
  st::Archive a;
  Serialize(a, s);
  return std::move(a.bytes());
}

bool SecondGame::LoadState(st::Machine& m, const std::vector<uint8_t>& payload) {
  // Reads into a copy and assigns it only after both checks, so a damaged payload leaves the
  // machine's state and hooks as they were.
  RunState s = Run(m);
  st::Archive a(payload.data(), payload.size());
  if (!Serialize(a, s) || a.broken()) return false;
  Run(m) = s;
  // The hook is a number in the machine's table: it goes back with the
  // state that had it. The state's RAM (restored before) says whether it
  // went in: an installation that met other code left no ILLEGAL there,
  // and the machine then has no hook either.
  if (s.lane.hook_checked && st::PeekWord(m, kLaneTest) == patch::kIllegal) {
    patch::SetHook(m, kLaneTest, kEntryLaneHook);
  } else {
    m.hooks.Remove(kLaneTest);
  }
  return true;
}

}  // namespace skel
