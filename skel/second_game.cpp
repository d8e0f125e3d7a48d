#include "skel/second_game.h"

#include "disk/tos_program.h"
#include "patch/patch.h"
#include "st/bus.h"
#include "st/machine.h"
#include "st/state_file.h"

namespace skel {

int SecondGame::State(const st::Machine& m) { return patch::PeekSigned(m, kStateAddress); }

bool SecondGame::ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                             std::string& error) const {
  return disk::ParseTosProgram(file, out, error);
}

void SecondGame::Install(st::Machine& m, const patch::Switches& switches) {
  patch::ResetGameState<RunState>(m, kRunStateTag);
  BindLaneHook();
  SetSettings(StickSettingsFromStore());
  SetEntryLaneHiding(!switches.entry_lane);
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
  if (input.pad && input.virtual_pad) SetVirtualPad(m, *input.pad);
  Frame(m, input.pad ? &*input.pad : nullptr, input.mouse_dx, input.mouse_dy, input.mouse_buttons,
        input.now_ms);
}

bool SecondGame::HandleEvent(st::Machine& m, const patch::GameEvent& event, uint64_t now_ms) {
  if (event.type == patch::GameEvent::Type::kKeyUp) return false;
  if (event.type == patch::GameEvent::Type::kButtonDown) return ButtonDown(m, event.button, now_ms);
  return KeyDown(m, event.key, event.letter, event.shift, event.repeat, now_ms);
}

std::optional<std::string> SecondGame::OverlayText(const st::Machine& m, bool pad,
                                                   uint64_t now_ms) const {
  return skel::OverlayText(
      OverlayInputs{st::PeekWord(m, kStateAddress), pad, now_ms, quit_deadline_, hint_until_});
}

std::vector<uint8_t> SecondGame::SaveState(const st::Machine& m) const {
  const PointerRun& p = Run(m).pointer;
  const LaneRun& lane = Run(m).lane;
  st::FieldWriter w;
  w.Bool(p.started);
  w.U32(p.timed_key_count);
  for (uint32_t i = 0; i < p.timed_key_count; ++i) {
    w.U8(p.timed_keys[i].key);
    w.I32(p.timed_keys[i].frames_left);
  }
  w.U32(p.action_count);
  for (uint32_t i = 0; i < p.action_count; ++i) {
    w.I32(p.actions[i].x);
    w.I32(p.actions[i].y);
    w.U8(p.actions[i].key);
  }
  w.I32(p.action_step);
  w.I32(p.last_state);
  w.F64(p.fraction[0]);
  w.F64(p.fraction[1]);
  w.I32(p.stick_latch);
  w.Bool(p.rb_held);
  w.Bool(p.lb_held);
  w.Bool(p.ctrl_held);
  w.Bool(p.virtual_pad_set);
  w.F32(p.virtual_pad.left_x);
  w.F32(p.virtual_pad.left_y);
  w.F32(p.virtual_pad.right_x);
  w.F32(p.virtual_pad.right_y);
  w.F32(p.virtual_pad.left_trigger);
  w.F32(p.virtual_pad.right_trigger);
  w.U32(p.virtual_pad.buttons);
  w.Bool(lane.hook_checked);
  w.I64(lane.frame);
  for (int64_t f : lane.leave_frame) w.I64(f);
  return std::move(w.bytes());
}

bool SecondGame::LoadState(st::Machine& m, const std::vector<uint8_t>& payload) {
  RunState s = Run(m);
  PointerRun& p = s.pointer;
  st::FieldReader r(payload);
  r.Bool(p.started);
  p.timed_key_count = r.Count(5);
  if (p.timed_key_count > PointerRun::kMaxTimedKeys) return false;
  for (uint32_t i = 0; i < p.timed_key_count; ++i) {
    TimedKey k{0, 0};
    r.U8(k.key);
    r.I32(k.frames_left);
    p.timed_keys[i] = k;
  }
  p.action_count = r.Count(9);
  if (p.action_count > PointerRun::kMaxActions) return false;
  for (uint32_t i = 0; i < p.action_count; ++i) {
    PointerAction a;
    r.I32(a.x);
    r.I32(a.y);
    r.U8(a.key);
    p.actions[i] = a;
  }
  r.I32(p.action_step);
  r.I32(p.last_state);
  r.F64(p.fraction[0]);
  r.F64(p.fraction[1]);
  r.I32(p.stick_latch);
  r.Bool(p.rb_held);
  r.Bool(p.lb_held);
  r.Bool(p.ctrl_held);
  r.Bool(p.virtual_pad_set);
  r.F32(p.virtual_pad.left_x);
  r.F32(p.virtual_pad.left_y);
  r.F32(p.virtual_pad.right_x);
  r.F32(p.virtual_pad.right_y);
  r.F32(p.virtual_pad.left_trigger);
  r.F32(p.virtual_pad.right_trigger);
  r.U32(p.virtual_pad.buttons);
  r.Bool(s.lane.hook_checked);
  r.I64(s.lane.frame);
  for (int64_t& f : s.lane.leave_frame) r.I64(f);
  if (r.broken()) return false;
  Run(m) = s;
  // The hook is a number in the machine's table: it goes back with the
  // state that had it, inert until the CPU meets its ILLEGAL.
  if (s.lane.hook_checked) patch::SetHook(m, kLaneTest, kEntryLaneHook);
  return true;
}

}  // namespace skel
