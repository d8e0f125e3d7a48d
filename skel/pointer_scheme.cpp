// The second game's pointer scheme: the stick settings, the frame step of
// the pad, timed keys and queued pointer actions, and the keys and buttons
// of each screen (skel/pointer_scheme.h), the actions they stand for and
// the settings a player may tune.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/log.h"
#include "patch/patch.h"
#include "settings/settings.h"
#include "skel/second_game.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/machine.h"

namespace skel {

namespace {

// Pointer heights of the four option rows, top to bottom. The gaps differ (20, 30, 52), so
// MoveOnOptions looks for the nearest row and does not divide. The last height is also where
// ButtonDown sends B's click on that screen.
constexpr int kOptionRows[4] = {84, 104, 134, 186};

bool Pressed(const patch::PadState& pad, int button) { return (pad.buttons >> button) & 1u; }

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Limits both coordinates before the cast to an unsigned word: -5 would otherwise be stored as
// 65531.
void SetPointer(st::Machine& m, int x, int y) {
  st::PokeWord(m, kPointerX, static_cast<uint16_t>(Clamp(x, 0, 319)));
  st::PokeWord(m, kPointerY, static_cast<uint16_t>(Clamp(y, 0, 199)));
}

// The game's pointer words read as signed: a value the game left out of range
// is still moved from where it is and then limited.
int PointerX(const st::Machine& m) { return patch::PeekSigned(m, kPointerX); }
int PointerY(const st::Machine& m) { return patch::PeekSigned(m, kPointerY); }

// The screens where the d-pad and A act through ButtonDown's queued clicks. PadInput leaves those
// buttons alone here, and Frame keeps the action queue while one of these screens follows another.
bool MenuState(int s) { return s == kLevelChoice || s == kNameEntry || s == kOptions; }

// A stored NaN or infinity gives the fallback. A NaN would pass a later clamp unchanged, as every
// comparison with it is false.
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

// The calls are made for their effect on the store, so the results are dropped.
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

namespace {

// The line for the screen, naming actions (patch/help_keys.h).
const char* OverlayLine(const OverlayInputs& in) {
  switch (in.state) {
    case kTitle:
      // The quit prompt is tested first, so it replaces the hint while both deadlines run. Both
      // tests are strict: at the deadline itself the text is already gone, just as QuitAction no
      // longer accepts the second press.
      if (in.now < in.quit_deadline) return "Press {quit} again to quit";
      if (in.now < in.hint_until)
        return in.pad ? "{fire}: play   {nosecone}: options   {quit}: quit\n"
                        "{control}: game secrets   {fire_mode}: more info"
                      : "In play: {quit} pauses, {front.menu}: menu";
      return nullptr;
    case kPaused:
      if (in.pad)
        return "{pause}: resume   {quit}: quit to title\n{front.quick_save} / {front.quick_load}: "
               "save / load\nStart: menu   {front.rewind}: rewind";
      return "Space: resume   Q or {quit}: quit to title\n{front.quick_save} / "
             "{front.quick_load}: save / load\n{front.menu}: menu   {front.rewind}: rewind";
    case kLevelChoice:
      if (in.pad)
        return "{pointer_up pointer_left pointer_down pointer_right}: level - / +   {fire}: let's "
               "blast!";
      return nullptr;
    case kNameEntry:
      if (in.pad)
        return "{pointer_up pointer_left pointer_down pointer_right}: letter   {fire}: pick   "
               "{quit}: delete\nStart: done";
      return nullptr;
    case kOptions:
      if (in.pad)
        return "{pointer_up pointer_left pointer_down pointer_right}: choose   {fire}: select   "
               "{quit}: back";
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::string> OverlayText(const OverlayInputs& in) {
  const char* line = OverlayLine(in);
  if (!line) return std::nullopt;
  return patch::OverlayKeys(line, in.pad, kSecondBindings, SecondActions(), in.bound);
}

// Sends the press at once and leaves the release to the countdown at the top of Frame. A full list
// returns before the press, since a key without an entry would never be released. From PadInput,
// which runs after the countdown, 2 frames keep the key down for two machine frames; from an event
// handled before Frame, 3 frames do the same.
void SecondGame::HoldKey(st::Machine& m, uint8_t scan_code, int32_t frames) {
  PointerRun& run = Run(m).pointer;
  if (run.timed_key_count == PointerRun::kMaxTimedKeys) return;
  st::KeyEvent(m, scan_code, true);
  run.timed_keys[run.timed_key_count++] = TimedKey{scan_code, frames};
}

// Appends behind the waiting actions; PointerActions plays them one at a time from the front.
void SecondGame::QueuePointerAction(st::Machine& m, int32_t x, int32_t y, uint8_t key) {
  PointerRun& run = Run(m).pointer;
  if (run.action_count < PointerRun::kMaxActions)
    run.actions[run.action_count++] = PointerAction{x, y, key};
}

void SecondGame::SetVirtualPad(st::Machine& m, const patch::PadState& pad) {
  PointerRun& run = Run(m).pointer;
  run.virtual_pad = pad;
  run.virtual_pad_set = true;
}

// Looks the character up in the game's own board in RAM and queues a click on its cell. Index 23
// is column 3, row 2, so the click goes to (135, 130). The first match wins, and a character the
// board lacks queues nothing.
void SecondGame::ClickLetter(st::Machine& m, char c) {
  for (uint32_t i = 0; i < 40; ++i) {
    if (m.ram[kLetterBoard + i] == static_cast<uint8_t>(c)) {
      QueuePointerAction(m, 75 + 20 * static_cast<int32_t>(i % 10),
                         90 + 20 * static_cast<int32_t>(i / 10), 0);
      return;
    }
  }
}

void SecondGame::Frame(st::Machine& m, const patch::PadState* pad, int dx, int dy, uint8_t buttons,
                       uint64_t now_ms) {
  // Timed keys, in the order they were pressed.
  {
    // The countdown comes before everything that can press a key in this step, so a new key does
    // not lose a frame at once. Entries still held are moved down in place; kept never passes i,
    // so no unread entry is overwritten. A key with 2 frames left stays in the list with 1 and is
    // released in the next step.
    PointerRun& run = Run(m).pointer;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < run.timed_key_count; ++i) {
      TimedKey key = run.timed_keys[i];
      if (key.frames_left-- <= 1) {
        st::KeyEvent(m, key.key, false);
      } else {
        run.timed_keys[kept++] = key;
      }
    }
    run.timed_key_count = kept;
  }

  const int state = State(m);
  // Until the title has been seen once, the pace word, pad motion, queued actions and state
  // changes are all held back, so the scheme does not write its words into RAM before the game is
  // up.
  if (state == kTitle) Run(m).pointer.started = true;

  LaneFrameStep(m, state);

  PointerRun& run = Run(m).pointer;
  // Pace.
  if (run.started) st::PokeWord(m, kPaceAddress, settings_.fifty_fps && state == kInPlay ? 1 : 2);

  // Pad: a copy of the virtual one, as the step below changes the state.
  const patch::PadState virtual_pad = run.virtual_pad;
  // The virtual pad wins over the real one. Its flag is cleared right away, so without a new
  // SetVirtualPad the next step uses the real pad again.
  const patch::PadState* used = run.virtual_pad_set ? &virtual_pad : pad;
  run.virtual_pad_set = false;
  if (used) {
    PadInput(m, *used, state, buttons);
  } else {
    // PadInput, which sends Control's release when Y goes up, does not run without a pad. Without
    // this, a pad that vanished with Y held would leave the key down in the machine.
    run.rb_held = run.lb_held = false;
    if (run.ctrl_held) {
      st::KeyEvent(m, kKeyControl, false);
      run.ctrl_held = false;
    }
  }

  // Runs after the pad, so that a position placed by a queued action overrides the stick's motion
  // of the same step.
  PointerActions(m, state, buttons);

  // State changes.
  if (run.started && state != run.last_state) {
    if (state == kTitle) hint_until_ = now_ms + 5000;
    // Clicks meant for a menu are thrown away when play, pause or the title follows, so they do
    // not land on the wrong screen.
    if (!MenuState(state)) {
      run.action_count = 0;
      run.action_step = -1;
    }
    // The centre of the letter board's first cell, by the same formula as in ClickLetter and
    // MoveOnLetterBoard.
    if (state == kNameEntry) SetPointer(m, 75, 90);
    run.last_state = state;
  }

  // Comes last because PadInput and PointerActions add their clicks to buttons; the game gets them
  // and the host's own buttons in one packet.
  st::MouseEvent(m, dx, dy, buttons);
}

// Turns held controls into motion, mouse buttons and keys. Single presses that the menus and the
// title need come through ButtonDown instead, so the conditions here must stay in step with its
// cases, or one press would act twice.
void SecondGame::PadInput(st::Machine& m, const patch::PadState& pad, int state, uint8_t& buttons) {
  PointerRun& run = Run(m).pointer;
  // Left stick through the response curve.
  double motion[2] = {0, 0};
  const double x = pad.left_x;
  const double y = pad.left_y;
  const double mag = std::sqrt(x * x + y * y);
  // The dead zone is a circle around the centre. As it is at least 0, passing this test also means
  // mag is not zero in the divisions below.
  if (mag > settings_.deadzone) {
    // The rest of the deflection is stretched to 0 .. 1 and capped, as a diagonal can be longer
    // than 1. With the defaults a deflection of 0.575 gives 0.5, the curve makes it 0.25, and the
    // speed 1.5 pixels a frame.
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

  // Extreme settings can make the motion infinite or NaN. Such a step is dropped, as the remainder
  // would stay spoilt and the conversion to int would be undefined.
  if (run.started && (motion[0] != 0 || motion[1] != 0) && std::isfinite(motion[0]) &&
      std::isfinite(motion[1])) {
    // Only whole pixels move the pointer and the rest is carried over: at a d-pad speed of 0.25 it
    // moves one pixel in every fourth frame. Truncation towards zero makes both directions behave
    // alike.
    run.fraction[0] += motion[0];
    run.fraction[1] += motion[1];
    const double whole_x = std::trunc(run.fraction[0]);
    const double whole_y = std::trunc(run.fraction[1]);
    run.fraction[0] -= whole_x;
    run.fraction[1] -= whole_y;
    // Whole steps are at most a few hundred pixels: the clamp keeps them
    // in int range whatever the settings say.
    const int step_x = static_cast<int>(std::clamp(whole_x, -1000.0, 1000.0));
    const int step_y = static_cast<int>(std::clamp(whole_y, -1000.0, 1000.0));
    // The old position is limited before the step is added. From 400 a step of -3 then gives 316;
    // without that it would give 397 and be held at the edge.
    SetPointer(m, Clamp(PointerX(m), 0, 319) + step_x, Clamp(PointerY(m), 0, 199) + step_y);
  } else {
    // A pause in the motion drops the remainder, so the next push starts from nothing.
    run.fraction[0] = run.fraction[1] = 0;
  }

  // Value 2 is the left button. The trigger clicks on every screen, but A only outside the menus,
  // where ButtonDown queues its click.
  if (pad.right_trigger > 0.4f || (Pressed(pad, patch::kPadA) && enabled)) buttons |= 2;
  // From here on the title is excluded too: there X, Y and the left shoulder are choices that
  // ButtonDown queues with a key and a click.
  enabled = enabled && run.started && state != kTitle;
  if (pad.left_trigger > 0.4f || (Pressed(pad, patch::kPadX) && enabled)) buttons |= 1;

  const uint8_t up_key = settings_.fire_mode_swap ? kKeyAlternate : kKeyLeftShift;
  const uint8_t down_key = settings_.fire_mode_swap ? kKeyLeftShift : kKeyAlternate;
  const double flick = pad.right_y;
  // A flick taps once beyond 0.5 and is armed again only below 0.3, so a stick trembling around
  // one threshold does not repeat. The readings 0.6, 0.45, 0.55 give a single tap.
  if (run.stick_latch != 0) {
    if (std::fabs(flick) < 0.3) run.stick_latch = 0;
  } else if (std::fabs(flick) > 0.5) {
    run.stick_latch = flick < 0 ? -1 : 1;
    HoldKey(m, flick < 0 ? up_key : down_key, 2);
  }

  const bool rb = Pressed(pad, patch::kPadRightShoulder);
  const bool lb = Pressed(pad, patch::kPadLeftShoulder);
  if (enabled && rb && !run.rb_held) HoldKey(m, up_key, 2);
  if (enabled && lb && !run.lb_held) HoldKey(m, down_key, 2);
  // Noted even while the shoulders are disabled, so one held since the title does not count as a
  // new press when play begins.
  run.rb_held = rb;
  run.lb_held = lb;

  // Control stays down as long as Y does, unlike the timed taps. As enabled is part of the value,
  // entering a menu with Y held releases the key.
  const bool control = Pressed(pad, patch::kPadY) && enabled;
  if (control != run.ctrl_held) {
    st::KeyEvent(m, kKeyControl, control);
    run.ctrl_held = control;
  }
}

// Plays the front action over nine steps, one a frame: step 0 places the pointer and presses the
// key, 1 to 4 hold the left button, 5 releases the key, 6 and 7 leave a gap, and 8 removes the
// action. The key thus goes down before the click and up after it.
void SecondGame::PointerActions(st::Machine& m, int state, uint8_t& buttons) {
  PointerRun& run = Run(m).pointer;
  if (run.action_count == 0 || !run.started) return;
  if (run.action_step < 0) {
    bool busy = false;
    // On the letter board an action waits until all these bytes are zero. The test is made only
    // before an action begins; one under way runs to its end.
    for (uint32_t a : kBusyBytes) busy = busy || m.ram[a] != 0;
    if (state == kNameEntry && busy) return;
    run.action_step = 0;
  }
  const PointerAction action = run.actions[0];
  if (run.action_step == 0) {
    if (action.x >= 0) SetPointer(m, action.x, action.y);
    if (action.key != 0) st::KeyEvent(m, action.key, true);
  } else if (run.action_step <= 4) {
    buttons |= 2;
  } else if (run.action_step == 5) {
    if (action.key != 0) st::KeyEvent(m, action.key, false);
  }
  if (run.action_step >= 8) {
    // Moves the rest forward, as the front must stay at index 0. Step -1 makes the next action
    // pass the busy test again.
    std::copy(run.actions.begin() + 1, run.actions.begin() + run.action_count, run.actions.begin());
    --run.action_count;
    run.action_step = -1;
  } else {
    ++run.action_step;
  }
}

// On the title the first press only opens a three-second wait: after one at 10000 ms, a second at
// 12999 quits, while one at 13000 opens a new wait. When paused it taps Q, and on other screens it
// does nothing.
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

// From play one Escape pauses, and another, once the state word shows the pause, taps Q through
// QuitAction.
void SecondGame::EscapeAction(st::Machine& m, uint64_t now_ms) {
  // In play Escape pauses, as PC games do; elsewhere it is the quit action.
  if (Started(m) && State(m) == kInPlay) {
    HoldKey(m, PauseKey(), 3);
  } else {
    QuitAction(m, now_ms);
  }
}

// Escape is used on every screen. Other keys count only on the letter board, where each becomes a
// queued click on its character. A repeat is never used, so holding a key does not fill the queue.
bool SecondGame::KeyDown(st::Machine& m, Key key, char letter, bool shift, bool repeat,
                         uint64_t now_ms) {
  if (key == Key::kEscape && !repeat) {
    EscapeAction(m, now_ms);
    return true;
  }
  if (repeat || !Started(m) || State(m) != kNameEntry) return false;
  char c = 0;
  switch (key) {
    case Key::kLetter:
      if (letter >= 'a' && letter <= 'z') c = letter;
      break;
    case Key::kMinus: c = '-'; break;
    case Key::kPeriod: c = '.'; break;
    case Key::kOne: c = shift ? '!' : 0; break;
    case Key::kSlash: c = shift ? '?' : 0; break;
    // The board's '_' and '^' cells serve for Return and Backspace, the same cells that Start and
    // B click on the pad.
    case Key::kReturn: c = '_'; break;
    case Key::kBackspace: c = '^'; break;
    default: break;
  }
  if (c == 0) return false;
  ClickLetter(m, c);
  return true;
}

bool SecondGame::ButtonDown(st::Machine& m, int button, uint64_t now_ms) {
  // Before the title has been seen, -1 matches no screen, so the last group handles the press.
  const int state = Started(m) ? State(m) : -1;
  switch (state) {
    case kTitle:
      switch (button) {
        case patch::kPadB: QuitAction(m, now_ms); return true;
        // The title's choices are a key held around a click. With x at -1 the pointer stays where
        // it is.
        case patch::kPadX: QueuePointerAction(m, -1, 0, kKeyLeftShift); return true;
        case patch::kPadY: QueuePointerAction(m, -1, 0, kKeyAlternate); return true;
        case patch::kPadLeftShoulder: QueuePointerAction(m, -1, 0, kKeyControl); return true;
        case patch::kPadBack:
        // Reported as used although nothing happens, here and in the menus below.
        case patch::kPadStart: return true;
        default: return false;
      }
    case kLevelChoice:
      switch (button) {
        case patch::kPadA: QueuePointerAction(m, 157, 172, 0); return true;
        case patch::kPadDpadLeft: QueuePointerAction(m, 115, 120, 0); return true;
        case patch::kPadDpadRight: QueuePointerAction(m, 200, 120, 0); return true;
        case patch::kPadB:
        case patch::kPadBack:
        case patch::kPadStart: return true;
        default: return false;
      }
    case kNameEntry:
      switch (button) {
        case patch::kPadA: QueuePointerAction(m, -1, 0, 0); return true;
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
        case patch::kPadA: QueuePointerAction(m, -1, 0, 0); return true;
        case patch::kPadB: QueuePointerAction(m, 160, 186, 0); return true;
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
          // Both tests use the state read at the top, so one press cannot pause and resume at
          // once.
          if (state == kInPlay) HoldKey(m, PauseKey(), 3);
          if (state == kPaused) HoldKey(m, ResumeKey(), 3);
          return true;
        default: return false;
      }
  }
}

// Finds the pointer's cell, steps from it and places the pointer on the new cell's centre. Cells
// are 20 wide from 65 and 20 high from 80: x 135 is column 3. The outer tests keep a pointer
// beside the board in an edge cell.
void SecondGame::MoveOnLetterBoard(st::Machine& m, int dx, int dy) {
  const int px = PointerX(m);
  const int py = PointerY(m);
  int column = px <= 45 ? 0 : px >= 265 ? 9 : (px - 65) / 20;
  int row = py <= 60 ? 0 : py >= 160 ? 3 : (py - 80) / 20;
  column += dx;
  row += dy;
  // Stepping down from row 2 at column 3 lands on column 8, the nearest the bottom row has.
  // Sideways moves there switch between its two cells.
  if (row < 3) {
    column = Clamp(column, 0, 9);
  } else if (dy != 0) {
    // The bottom row holds only columns 8 and 9.
    column = column > 8 ? 9 : 8;
  } else {
    column = dx < 0 ? 8 : 9;
  }
  // Row can be -1 or 4 here, after a step off the top or bottom.
  row = Clamp(row, 0, 3);
  SetPointer(m, 75 + 20 * column, 90 + 20 * row);
}

// Steps from the row nearest to the pointer, wherever the mouse or stick left it. At height 120
// that is 134 (14 away against 16), so up goes to 104. A tie takes the upper row, and the ends do
// not wrap.
void SecondGame::MoveOnOptions(st::Machine& m, int dy) {
  const int py = PointerY(m);
  int nearest = 0;
  for (int r = 1; r < 4; ++r) {
    if (std::abs(kOptionRows[r] - py) < std::abs(kOptionRows[nearest] - py)) nearest = r;
  }
  const int row = Clamp(nearest + dy, 0, 3);
  SetPointer(m, 160, kOptionRows[row]);
}

bool SecondGame::PointerAt(const st::Machine& m, int& x, int& y) const {
  x = PointerX(m);
  y = PointerY(m);
  return true;
}

// The names in the first column are what the braces in OverlayLine and the launcher card refer to,
// so a renamed action must be renamed there too.
const patch::ActionList& SecondActions() {
  // Keys by USB usage number, buttons by patch::PadButton. The d-pad moves
  // the pointer slowly in play and steps through the menus.
  static const patch::ActionList actions = {
      {"fire", "Fire (the left mouse button), pick", patch::kNoKey, patch::kPadA},
      {"nosecone", "Nosecone back to the ship (hold)", patch::kNoKey, patch::kPadX},
      {"martyrdom", "Martyrdom: self-destruct (costs a life)", 225, patch::kPadRightShoulder},
      {"fire_mode", "Other fire mode (title: more info)", 226, patch::kPadLeftShoulder},
      {"control", "Control (title: game secrets)", 224, patch::kPadY},
      {"pause", "Pause / resume", 229, patch::kPadBack},
      {"quit", "Quit (twice on the title)", 41, patch::kPadB},
      {"pointer_up", "Pointer up (slowly), menus", patch::kNoKey, patch::kPadDpadUp},
      {"pointer_down", "Pointer down (slowly), menus", patch::kNoKey, patch::kPadDpadDown},
      {"pointer_left", "Pointer left (slowly), menus", patch::kNoKey, patch::kPadDpadLeft},
      {"pointer_right", "Pointer right (slowly), menus", patch::kNoKey, patch::kPadDpadRight},
  };
  return actions;
}

// The defaults come from a fresh StickSettings, so they cannot drift from the ones there. The list
// is built on the first call and then kept.
const std::vector<patch::GameAdapter::Tunable>& SecondGame::Tunables() const {
  const StickSettings d;
  static const std::vector<Tunable> tunables = {
      {"skel_stick_speed", "Stick speed", 1, 12, 0.5, d.speed},
      {"skel_stick_curve", "Stick curve", 0.5, 4, 0.25, d.curve},
      {"skel_stick_deadzone", "Stick dead zone", 0, 0.9, 0.05, d.deadzone},
      {"skel_dpad_speed", "D-pad speed", 0.25, 4, 0.25, d.dpad},
  };
  return tunables;
}

// Reads the store and not settings_, so it follows the stored values even while a replay holds
// others. The speed is left out: the result is 0 .. 1, and with the defaults 0.575 gives 0.25.
bool SecondGame::StickResponse(double x, double& out) const {
  // As the scheme moves the pointer (PadInput): nothing inside the
  // dead zone, then the rest of the deflection through the curve.
  const StickSettings s = StickSettingsFromStore();
  out = 0;
  if (x > s.deadzone) out = std::pow(std::min(1.0, (x - s.deadzone) / (1.0 - s.deadzone)), s.curve);
  return true;
}

}  // namespace skel
