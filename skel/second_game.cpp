#include "skel/second_game.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "disk/tos_program.h"
#include "m68k/m68k.h"
#include "patch/patch.h"
#include "settings/settings.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/state_file.h"

namespace skel {

namespace {

// The ten bytes of the game's per-object test: CMPI.W #$1D,6(A3) / BEQ.W
// $012C3C.
constexpr uint8_t kLaneTestBytes[10] = {0x0C, 0x6B, 0x00, 0x1D, 0x00, 0x06, 0x67, 0x00, 0xC6, 0xD6};
constexpr int16_t kSkippedType = 0x1D;
constexpr int16_t kLaneEndRow = 14;  // a row below this is in the entry lane
constexpr int kLookAheadEvery = 15;  // frames of play between look-aheads
constexpr int kLookAheadFrames = 90;
constexpr int kShowBefore = 75;  // frames an object is shown before it leaves
constexpr uint32_t kLaneTableEnd = kLaneTable + kLaneObjectSize * kLaneObjects;  // $0471FC

constexpr int kOptionRows[4] = {84, 104, 134, 186};

bool Exists(const st::Machine& m, uint32_t object) {
  return m.ram[object] != 0 || m.ram[object + 1] != 0;
}
int16_t Row(const st::Machine& m, uint32_t object) { return patch::PeekSigned(m, object + 4); }
uint32_t ObjectAddress(int k) { return kLaneTable + kLaneObjectSize * static_cast<uint32_t>(k); }
bool InLane(const st::Machine& m, int k) {
  const uint32_t object = ObjectAddress(k);
  return Exists(m, object) && Row(m, object) < kLaneEndRow;
}

bool Pressed(const patch::PadState& pad, int button) { return (pad.buttons >> button) & 1u; }

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

void SetPointer(st::Machine& m, int x, int y) {
  st::PokeWord(m, kPointerX, static_cast<uint16_t>(Clamp(x, 0, 319)));
  st::PokeWord(m, kPointerY, static_cast<uint16_t>(Clamp(y, 0, 199)));
}

// The game's pointer words read as signed: a value the game left out of range
// is still moved from where it is and then limited.
int PointerX(const st::Machine& m) { return patch::PeekSigned(m, kPointerX); }
int PointerY(const st::Machine& m) { return patch::PeekSigned(m, kPointerY); }

bool MenuState(int s) { return s == kLevelChoice || s == kNameEntry || s == kOptions; }

double Setting(const char* name, double fallback) {
  const double v = settings::GetSetting(name, fallback);
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

StickSettings StickSettingsFromStore() {
  StickSettings s;
  s.speed = Setting("skel_stick_speed", 6);
  s.curve = Setting("skel_stick_curve", 2);
  s.deadzone = std::clamp(Setting("skel_stick_deadzone", 0.15), 0.0, 0.9);
  s.dpad = Setting("skel_dpad_speed", 1);
  s.fire_mode_swap = Setting("skel_fire_mode_swap", 0) != 0;
  s.fifty_fps = Setting("skel_50fps", 1) != 0;
  return s;
}

void SettingDefaults() {
  settings::GetSetting("skel_stick_speed", 6);
  settings::GetSetting("skel_stick_curve", 2);
  settings::GetSetting("skel_stick_deadzone", 0.15);
  settings::GetSetting("skel_dpad_speed", 1);
  settings::GetSetting("skel_fire_mode_swap", 0);
  settings::GetSetting("skel_50fps", 1);
}

StickSettings ReadSecondGameSettings() {
  StickSettings s = StickSettingsFromStore();
  base::Log("skelvane stick: speed %.2f, curve %.2f, dead zone %.2f, d-pad %.2f", s.speed, s.curve,
            s.deadzone, s.dpad);
  return s;
}

int SecondGame::State(const st::Machine& m) { return patch::PeekSigned(m, kStateAddress); }

std::optional<std::string> OverlayText(const OverlayInputs& in) {
  switch (in.state) {
    case kTitle:
      if (in.now < in.quit_deadline)
        return in.pad ? "Press B again to quit" : "Press Esc again to quit";
      if (in.now < in.hint_until)
        return in.pad ? "A: play   X: options   B: quit\nY: game secrets   LB: more info"
                      : "In play: Esc pauses, Pause: menu";
      return std::nullopt;
    case kPaused:
      if (in.pad)
        return "Back: resume   B: quit to title\nL3 / R3: save / load\nStart: menu   Guide: rewind";
      return "Space: resume   Q or Esc: quit to title\nF12 / Scroll Lock: save / load\nPause: "
             "menu   End: rewind";
    case kLevelChoice:
      if (in.pad) return "D-pad: level - / +   A: let's blast!";
      return std::nullopt;
    case kNameEntry:
      if (in.pad) return "D-pad: letter   A: pick   B: delete\nStart: done";
      return std::nullopt;
    case kOptions:
      if (in.pad) return "D-pad: choose   A: select   B: back";
      return std::nullopt;
    default: return std::nullopt;
  }
}

bool SecondGame::ReadProgram(const std::vector<uint8_t>& file, disk::LoadedProgram& out,
                             std::string& error) const {
  return disk::ParseTosProgram(file, out, error);
}

void SecondGame::Install(st::Machine&, const patch::Switches& switches) {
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
  if (input.pad && input.virtual_pad) SetVirtualPad(*input.pad);
  Frame(m, input.pad ? &*input.pad : nullptr, input.mouse_dx, input.mouse_dy, input.mouse_buttons,
        input.now_ms);
}

bool SecondGame::HandleEvent(st::Machine& m, const patch::GameEvent& event, uint64_t now_ms) {
  if (event.type == patch::GameEvent::Type::kKeyUp) return false;
  if (event.type == patch::GameEvent::Type::kButtonDown) return ButtonDown(m, event.button, now_ms);
  return KeyDown(m, event.key, event.letter, event.shift, event.repeat, now_ms);
}

std::optional<std::string> SecondGame::OverlayText(const st::Machine& m,
                                                   const patch::OverlayInputs& in) const {
  return skel::OverlayText(OverlayInputs{st::PeekWord(m, kStateAddress), in.pad, in.now_ms,
                                         quit_deadline_, hint_until_});
}

patch::Snapshot SecondGame::Capture() const { return std::make_shared<const SecondGame>(*this); }

void SecondGame::Restore(const patch::Snapshot& snapshot) {
  if (!snapshot) return;
  const StickSettings settings = settings_;
  *this = *static_cast<const SecondGame*>(snapshot.get());
  settings_ = settings;
}

void SecondGame::HoldKey(st::Machine& m, uint8_t scan_code, int32_t frames) {
  st::KeyEvent(m, scan_code, true);
  timed_keys_.push_back({scan_code, frames});
}

void SecondGame::ClickLetter(const st::Machine& m, char c) {
  for (uint32_t i = 0; i < 40; ++i) {
    if (m.ram[kLetterBoard + i] == static_cast<uint8_t>(c)) {
      QueuePointerAction(75 + 20 * static_cast<int32_t>(i % 10),
                         90 + 20 * static_cast<int32_t>(i / 10), 0);
      return;
    }
  }
}

void SecondGame::Frame(st::Machine& m, const patch::PadState* pad, int dx, int dy, uint8_t buttons,
                       uint64_t now_ms) {
  // Timed keys.
  for (auto it = timed_keys_.begin(); it != timed_keys_.end();) {
    const int32_t before = it->frames_left--;
    if (before <= 1) {
      st::KeyEvent(m, it->key, false);
      it = timed_keys_.erase(it);
    } else {
      ++it;
    }
  }

  const int state = State(m);
  if (state == kTitle) started_ = true;

  // Entry lane.
  if (started_ && !lane_hook_checked_) InstallHooks(m);
  ++lane_frame_;
  if (started_ && lane_hiding_ && state == kInPlay && lane_frame_ % kLookAheadEvery == 0)
    LookAhead(m);

  // Pace.
  if (started_) st::PokeWord(m, kPaceAddress, settings_.fifty_fps && state == kInPlay ? 1 : 2);

  // Pad.
  const patch::PadState* used = virtual_pad_set_ ? &virtual_pad_ : pad;
  virtual_pad_set_ = false;
  if (used) {
    PadInput(m, *used, state, buttons);
  } else {
    rb_held_ = lb_held_ = false;
    if (ctrl_held_) {
      st::KeyEvent(m, kKeyControl, false);
      ctrl_held_ = false;
    }
  }

  PointerActions(m, state, buttons);

  // State changes.
  if (started_ && state != last_state_) {
    if (state == kTitle) hint_until_ = now_ms + 5000;
    if (!MenuState(state)) {
      actions_.clear();
      action_step_ = -1;
    }
    if (state == kNameEntry) SetPointer(m, 75, 90);
    last_state_ = state;
  }

  st::MouseEvent(m, dx, dy, buttons);
}

void SecondGame::PadInput(st::Machine& m, const patch::PadState& pad, int state, uint8_t& buttons) {
  // Left stick through the response curve.
  double motion[2] = {0, 0};
  const double x = pad.left_x;
  const double y = pad.left_y;
  const double mag = std::sqrt(x * x + y * y);
  if (mag > settings_.deadzone) {
    double k = std::min(1.0, (mag - settings_.deadzone) / (1.0 - settings_.deadzone));
    k = std::pow(k, settings_.curve);
    motion[0] = x / mag * k * settings_.speed;
    motion[1] = y / mag * k * settings_.speed;
  }

  // The menus are driven by button events; elsewhere the d-pad moves.
  bool enabled = !MenuState(state);
  if (enabled) {
    if (Pressed(pad, patch::kPadDpadLeft)) motion[0] -= settings_.dpad;
    if (Pressed(pad, patch::kPadDpadRight)) motion[0] += settings_.dpad;
    if (Pressed(pad, patch::kPadDpadUp)) motion[1] -= settings_.dpad;
    if (Pressed(pad, patch::kPadDpadDown)) motion[1] += settings_.dpad;
  }

  if (started_ && (motion[0] != 0 || motion[1] != 0) && std::isfinite(motion[0]) &&
      std::isfinite(motion[1])) {
    fraction_[0] += motion[0];
    fraction_[1] += motion[1];
    const double whole_x = std::trunc(fraction_[0]);
    const double whole_y = std::trunc(fraction_[1]);
    fraction_[0] -= whole_x;
    fraction_[1] -= whole_y;
    // Whole steps are at most a few hundred pixels: the clamp keeps them
    // in int range whatever the settings say.
    const int step_x = static_cast<int>(std::clamp(whole_x, -1000.0, 1000.0));
    const int step_y = static_cast<int>(std::clamp(whole_y, -1000.0, 1000.0));
    SetPointer(m, Clamp(PointerX(m), 0, 319) + step_x, Clamp(PointerY(m), 0, 199) + step_y);
  } else {
    fraction_[0] = fraction_[1] = 0;
  }

  if (pad.right_trigger > 0.4f || (Pressed(pad, patch::kPadA) && enabled)) buttons |= 2;
  enabled = enabled && started_ && state != kTitle;
  if (pad.left_trigger > 0.4f || (Pressed(pad, patch::kPadX) && enabled)) buttons |= 1;

  const uint8_t up_key = settings_.fire_mode_swap ? kKeyAlternate : kKeyLeftShift;
  const uint8_t down_key = settings_.fire_mode_swap ? kKeyLeftShift : kKeyAlternate;
  const double flick = pad.right_y;
  if (stick_latch_ != 0) {
    if (std::fabs(flick) < 0.3) stick_latch_ = 0;
  } else if (std::fabs(flick) > 0.5) {
    stick_latch_ = flick < 0 ? -1 : 1;
    HoldKey(m, flick < 0 ? up_key : down_key, 2);
  }

  const bool rb = Pressed(pad, patch::kPadRightShoulder);
  const bool lb = Pressed(pad, patch::kPadLeftShoulder);
  if (enabled && rb && !rb_held_) HoldKey(m, up_key, 2);
  if (enabled && lb && !lb_held_) HoldKey(m, down_key, 2);
  rb_held_ = rb;
  lb_held_ = lb;

  const bool control = Pressed(pad, patch::kPadY) && enabled;
  if (control != ctrl_held_) {
    st::KeyEvent(m, kKeyControl, control);
    ctrl_held_ = control;
  }
}

void SecondGame::PointerActions(st::Machine& m, int state, uint8_t& buttons) {
  if (actions_.empty() || !started_) return;
  if (action_step_ < 0) {
    bool busy = false;
    for (uint32_t a : kBusyBytes) busy = busy || m.ram[a] != 0;
    if (state == kNameEntry && busy) return;
    action_step_ = 0;
  }
  const PointerAction& action = actions_.front();
  if (action_step_ == 0) {
    if (action.x >= 0) SetPointer(m, action.x, action.y);
    if (action.key != 0) st::KeyEvent(m, action.key, true);
  } else if (action_step_ <= 4) {
    buttons |= 2;
  } else if (action_step_ == 5) {
    if (action.key != 0) st::KeyEvent(m, action.key, false);
  }
  if (action_step_ >= 8) {
    actions_.pop_front();
    action_step_ = -1;
  } else {
    ++action_step_;
  }
}

void SecondGame::QuitAction(st::Machine& m, uint64_t now_ms) {
  const int state = State(m);
  if (state == kTitle) {
    if (now_ms < quit_deadline_) {
      quit_requested_ = true;
    } else {
      quit_deadline_ = now_ms + 3000;
    }
  } else if (state == kPaused) {
    HoldKey(m, kKeyQ, 3);
    base::Log("skelvane: quit to the title");
  }
}

void SecondGame::EscapeAction(st::Machine& m, uint64_t now_ms) {
  // In play Escape pauses, as PC games do; elsewhere it is the quit action.
  if (started_ && State(m) == kInPlay) {
    HoldKey(m, PauseKey(), 3);
  } else {
    QuitAction(m, now_ms);
  }
}

bool SecondGame::KeyDown(st::Machine& m, Key key, char letter, bool shift, bool repeat,
                         uint64_t now_ms) {
  if (key == Key::kEscape && !repeat) {
    EscapeAction(m, now_ms);
    return true;
  }
  if (repeat || !started_ || State(m) != kNameEntry) return false;
  char c = 0;
  switch (key) {
    case Key::kLetter:
      if (letter >= 'a' && letter <= 'z') c = letter;
      break;
    case Key::kMinus: c = '-'; break;
    case Key::kPeriod: c = '.'; break;
    case Key::kOne: c = shift ? '!' : 0; break;
    case Key::kSlash: c = shift ? '?' : 0; break;
    case Key::kReturn: c = '_'; break;
    case Key::kBackspace: c = '^'; break;
    default: break;
  }
  if (c == 0) return false;
  ClickLetter(m, c);
  return true;
}

bool SecondGame::ButtonDown(st::Machine& m, int button, uint64_t now_ms) {
  const int state = started_ ? State(m) : -1;
  switch (state) {
    case kTitle:
      switch (button) {
        case patch::kPadB: QuitAction(m, now_ms); return true;
        case patch::kPadX: QueuePointerAction(-1, 0, kKeyLeftShift); return true;
        case patch::kPadY: QueuePointerAction(-1, 0, kKeyAlternate); return true;
        case patch::kPadLeftShoulder: QueuePointerAction(-1, 0, kKeyControl); return true;
        case patch::kPadBack:
        case patch::kPadStart: return true;
        default: return false;
      }
    case kLevelChoice:
      switch (button) {
        case patch::kPadA: QueuePointerAction(157, 172, 0); return true;
        case patch::kPadDpadLeft: QueuePointerAction(115, 120, 0); return true;
        case patch::kPadDpadRight: QueuePointerAction(200, 120, 0); return true;
        case patch::kPadB:
        case patch::kPadBack:
        case patch::kPadStart: return true;
        default: return false;
      }
    case kNameEntry:
      switch (button) {
        case patch::kPadA: QueuePointerAction(-1, 0, 0); return true;
        case patch::kPadB: ClickLetter(m, '^'); return true;
        case patch::kPadStart: ClickLetter(m, '_'); return true;
        case patch::kPadBack: return true;
        case patch::kPadDpadLeft: MoveOnLetterBoard(m, -1, 0); return true;
        case patch::kPadDpadRight: MoveOnLetterBoard(m, 1, 0); return true;
        case patch::kPadDpadUp: MoveOnLetterBoard(m, 0, -1); return true;
        case patch::kPadDpadDown: MoveOnLetterBoard(m, 0, 1); return true;
        default: return false;
      }
    case kOptions:
      switch (button) {
        case patch::kPadA: QueuePointerAction(-1, 0, 0); return true;
        case patch::kPadB: QueuePointerAction(160, 186, 0); return true;
        case patch::kPadDpadUp: MoveOnOptions(m, -1); return true;
        case patch::kPadDpadDown: MoveOnOptions(m, 1); return true;
        case patch::kPadBack:
        case patch::kPadStart: return true;
        default: return false;
      }
    default:
      switch (button) {
        case patch::kPadB: QuitAction(m, now_ms); return true;
        case patch::kPadBack:
        case patch::kPadStart:
          if (state == kInPlay) HoldKey(m, PauseKey(), 3);
          if (state == kPaused) HoldKey(m, ResumeKey(), 3);
          return true;
        default: return false;
      }
  }
}

void SecondGame::MoveOnLetterBoard(st::Machine& m, int dx, int dy) {
  const int px = PointerX(m);
  const int py = PointerY(m);
  int column = px <= 45 ? 0 : px >= 265 ? 9 : (px - 65) / 20;
  int row = py <= 60 ? 0 : py >= 160 ? 3 : (py - 80) / 20;
  column += dx;
  row += dy;
  if (row < 3) {
    column = Clamp(column, 0, 9);
  } else if (dy != 0) {
    // The bottom row holds only columns 8 and 9.
    column = column > 8 ? 9 : 8;
  } else {
    column = dx < 0 ? 8 : 9;
  }
  row = Clamp(row, 0, 3);
  SetPointer(m, 75 + 20 * column, 90 + 20 * row);
}

void SecondGame::MoveOnOptions(st::Machine& m, int dy) {
  const int py = PointerY(m);
  int nearest = 0;
  for (int r = 1; r < 4; ++r) {
    if (std::abs(kOptionRows[r] - py) < std::abs(kOptionRows[nearest] - py)) nearest = r;
  }
  const int row = Clamp(nearest + dy, 0, 3);
  SetPointer(m, 160, kOptionRows[row]);
}

void SecondGame::InstallHooks(st::Machine& m) {
  lane_hook_checked_ = true;
  for (size_t i = 0; i < sizeof kLaneTestBytes; ++i) {
    if (m.ram[kLaneTest + i] != kLaneTestBytes[i]) {
      base::Log("skelvane: unexpected code at $%X, entry lane hook not installed", kLaneTest);
      return;
    }
  }
  st::PokeWord(m, kLaneTest, patch::kIllegal);
  patch::SetHook(m, kLaneTest, [this](st::Machine& machine) { EntryLaneHook(machine); });
  base::Log("skelvane: entry lane hook installed (%s)",
            lane_hiding_ ? "hiding it" : "original look");
}

void SecondGame::EntryLaneHook(st::Machine& m) {
  const uint32_t a = st::GetReg(m, m68k::kRegA0 + 3) & 0xFFFFFF;
  const int16_t type = patch::PeekSigned(m, a + 6);
  bool skip = type == kSkippedType;
  if (lane_hiding_ && !skip && a != 0) {
    // Hidden while it and every object chained behind it are in the lane
    // and not yet due to be shown.
    skip = true;
    uint32_t object = a;
    for (int n = 0; n < kLaneObjects; ++n) {
      if (object < kLaneTable || object >= kLaneTableEnd) break;
      const std::size_t k = (object - kLaneTable) / kLaneObjectSize;
      if (Row(m, object) >= kLaneEndRow || lane_frame_ >= leave_frame_[k]) {
        skip = false;
        break;
      }
      object = st::PeekLong(m, object + 14) & 0xFFFFFF;
      if (object == 0) break;
    }
  } else if (lane_hiding_ && a == 0) {
    skip = true;
  }
  st::SetReg(m, m68k::kRegPC, skip ? kLaneSkip : kLaneDraw);
}

void SecondGame::LookAhead(st::Machine& m) {
  std::array<bool, kLaneObjects> flagged{};
  bool any = false;
  for (int k = 0; k < kLaneObjects; ++k) {
    flagged[static_cast<size_t>(k)] = InLane(m, k);
    any = any || flagged[static_cast<size_t>(k)];
  }
  leave_frame_.fill(kNotKnown);
  if (!any) return;

  ++look_aheads_;
  {
    // The copy carries the CPU registers and the hook table; RunFrame
    // binds it to the core, so the real machine stays as it was.
    st::Machine copy = m;
    copy.trace = false;
    copy.look_ahead = true;
    copy.cpu_speed = 1;
    int remaining = static_cast<int>(std::count(flagged.begin(), flagged.end(), true));
    for (int i = 1; i <= kLookAheadFrames && remaining > 0; ++i) {
      if (!st::RunFrame(copy)) break;
      for (int k = 0; k < kLaneObjects; ++k) {
        if (!flagged[static_cast<size_t>(k)] || InLane(copy, k)) continue;
        flagged[static_cast<size_t>(k)] = false;
        --remaining;
        leave_frame_[static_cast<size_t>(k)] = lane_frame_ + i - kShowBefore;
        if (m.trace)
          base::Log("lane: frame %lld, object %d leaves the lane in %d frames",
                    static_cast<long long>(lane_frame_), k, i);
      }
    }
    // The real machine is the core's again before the copy goes.
    st::SetCurrentMachine(&m);
  }
}

std::vector<uint8_t> SecondGame::SaveState() const {
  st::FieldWriter w;
  w.Bool(started_);
  w.U32(static_cast<uint32_t>(timed_keys_.size()));
  for (const TimedKey& k : timed_keys_) {
    w.U8(k.key);
    w.I32(k.frames_left);
  }
  w.U32(static_cast<uint32_t>(actions_.size()));
  for (const PointerAction& a : actions_) {
    w.I32(a.x);
    w.I32(a.y);
    w.U8(a.key);
  }
  w.I32(action_step_);
  w.I32(last_state_);
  w.F64(fraction_[0]);
  w.F64(fraction_[1]);
  w.I32(stick_latch_);
  w.Bool(rb_held_);
  w.Bool(lb_held_);
  w.Bool(ctrl_held_);
  w.Bool(virtual_pad_set_);
  w.F32(virtual_pad_.left_x);
  w.F32(virtual_pad_.left_y);
  w.F32(virtual_pad_.right_x);
  w.F32(virtual_pad_.right_y);
  w.F32(virtual_pad_.left_trigger);
  w.F32(virtual_pad_.right_trigger);
  w.U32(virtual_pad_.buttons);
  w.Bool(lane_hook_checked_);
  w.I64(lane_frame_);
  for (int64_t f : leave_frame_) w.I64(f);
  return std::move(w.bytes());
}

bool SecondGame::LoadState(st::Machine& m, const std::vector<uint8_t>& payload) {
  SecondGame s = *this;
  st::FieldReader r(payload);
  r.Bool(s.started_);
  uint32_t n = r.Count(5);
  s.timed_keys_.clear();
  for (uint32_t i = 0; i < n; ++i) {
    TimedKey k{0, 0};
    r.U8(k.key);
    r.I32(k.frames_left);
    s.timed_keys_.push_back(k);
  }
  n = r.Count(9);
  s.actions_.clear();
  for (uint32_t i = 0; i < n; ++i) {
    PointerAction a;
    r.I32(a.x);
    r.I32(a.y);
    r.U8(a.key);
    s.actions_.push_back(a);
  }
  r.I32(s.action_step_);
  r.I32(s.last_state_);
  r.F64(s.fraction_[0]);
  r.F64(s.fraction_[1]);
  int32_t latch = s.stick_latch_;
  r.I32(latch);
  s.stick_latch_ = latch;
  r.Bool(s.rb_held_);
  r.Bool(s.lb_held_);
  r.Bool(s.ctrl_held_);
  r.Bool(s.virtual_pad_set_);
  r.F32(s.virtual_pad_.left_x);
  r.F32(s.virtual_pad_.left_y);
  r.F32(s.virtual_pad_.right_x);
  r.F32(s.virtual_pad_.right_y);
  r.F32(s.virtual_pad_.left_trigger);
  r.F32(s.virtual_pad_.right_trigger);
  r.U32(s.virtual_pad_.buttons);
  r.Bool(s.lane_hook_checked_);
  r.I64(s.lane_frame_);
  for (int64_t& f : s.leave_frame_) r.I64(f);
  if (r.broken()) return false;
  *this = std::move(s);
  RestoreHooks(m);
  return true;
}

void SecondGame::RestoreHooks(st::Machine& m) {
  if (lane_hook_checked_ && st::PeekWord(m, kLaneTest) == patch::kIllegal)
    patch::SetHook(m, kLaneTest, [this](st::Machine& machine) { EntryLaneHook(machine); });
}

}  // namespace skel
