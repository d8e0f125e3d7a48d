// The second game's pointer scheme on a bare machine: the state word poked
// into RAM, a pad record per frame, and what reaches the machine read back
// from the IKBD queue (key codes) and the mouse state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "patch/patch.h"
#include "settings/settings.h"
#include "skel/second_game.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"

namespace {

using skel::SecondGame;

patch::PadState Buttons(std::initializer_list<int> buttons) {
  patch::PadState pad;
  for (int b : buttons) pad.buttons |= 1u << b;
  return pad;
}

patch::PadState LeftStick(float x, float y) {
  patch::PadState pad;
  pad.left_x = x;
  pad.left_y = y;
  return pad;
}

class SecondGameTest : public ::testing::Test {
 protected:
  // Also called again by table tests: a fresh machine and scheme per case.
  void SetUp() override {
    m = st::Machine();
    game = SecondGame();
    st::SetCurrentMachine(&m);
    SetState(skel::kTitle);
    Step(nullptr);  // the title seen: the scheme starts
    SetPointer(100, 100);
  }
  void TearDown() override { st::SetCurrentMachine(nullptr); }

  void SetState(int s) { st::PokeWord(m, skel::kStateAddress, static_cast<uint16_t>(s)); }
  void SetPointer(int x, int y) {
    st::PokeWord(m, skel::kPointerX, static_cast<uint16_t>(x));
    st::PokeWord(m, skel::kPointerY, static_cast<uint16_t>(y));
  }
  int X() { return st::PeekWord(m, skel::kPointerX); }
  int Y() { return st::PeekWord(m, skel::kPointerY); }

  // One frame; returns the key codes it sent (press = code, release = code
  // | $80), mouse packets left out. The mouse buttons are in `buttons`.
  std::vector<int> Step(const patch::PadState* pad, uint8_t mouse_buttons = 0) {
    game.Frame(m, pad, 0, 0, mouse_buttons, now);
    now += 20;
    buttons = m.acia.mouse_buttons;
    std::vector<int> keys;
    std::vector<uint8_t> bytes(m.acia.queue.begin(), m.acia.queue.end());
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] >= 0xF8 && bytes[i] <= 0xFB) {
        i += 2;  // a relative mouse packet
      } else {
        keys.push_back(bytes[i]);
      }
    }
    m.acia.queue.clear();
    return keys;
  }
  std::vector<int> Step(const patch::PadState& pad) { return Step(&pad); }
  // All keys sent in n frames with the same pad.
  std::vector<int> Steps(const patch::PadState* pad, int n) {
    std::vector<int> all;
    for (int i = 0; i < n; ++i) {
      std::vector<int> keys = Step(pad);
      all.insert(all.end(), keys.begin(), keys.end());
    }
    return all;
  }

  st::Machine m;
  SecondGame game;
  uint8_t buttons = 0;
  uint64_t now = 100000;
};

// Pointer motion over 10 frames of play from (100, 100), defaults: speed 6,
// curve 2, dead zone 0.15, d-pad 1.
TEST_F(SecondGameTest, PointerSpeedFollowsTheCurve) {
  struct Case {
    const char* name;
    patch::PadState pad;
    int x, y;
  };
  patch::PadState dpad_right_down = Buttons({patch::kPadDpadRight, patch::kPadDpadDown});
  const double half = std::pow((0.5 - 0.15) / 0.85, 2) * 6;  // about 1 pixel a frame
  const Case cases[] = {
      {"half deflection", LeftStick(0.5f, 0), 100 + static_cast<int>(10 * half), 100},
      {"full deflection", LeftStick(1, 0), 160, 100},
      {"full up-left", LeftStick(-0.70710678f, -0.70710678f), 100 - 42, 100 - 42},
      {"inside the dead zone", LeftStick(0.1f, -0.1f), 100, 100},
      {"d-pad", dpad_right_down, 110, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetState(skel::kInPlay);
    Steps(&c.pad, 10);
    EXPECT_EQ(X(), c.x);
    EXPECT_EQ(Y(), c.y);
  }
  EXPECT_NEAR(half, 1.0, 0.05);
}

TEST_F(SecondGameTest, PointerStaysOnTheScreen) {
  SetState(skel::kInPlay);
  patch::PadState pad = LeftStick(1, 1);
  Steps(&pad, 60);
  EXPECT_EQ(X(), 319);
  EXPECT_EQ(Y(), 199);
  pad = LeftStick(-1, -1);
  Steps(&pad, 80);
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(Y(), 0);
}

TEST_F(SecondGameTest, SettingsFromTheStoreAreLimited) {
  struct Case {
    double written;
    double used;
  };
  const Case cases[] = {{1.5, 0.9}, {-2, 0}, {0.3, 0.3}};
  for (const Case& c : cases) {
    settings::ClearSettings();
    settings::SetSetting("skel_stick_deadzone", c.written);
    EXPECT_DOUBLE_EQ(skel::StickSettingsFromStore().deadzone, c.used) << c.written;
  }
  settings::ClearSettings();
  const skel::StickSettings defaults = skel::StickSettingsFromStore();
  EXPECT_EQ(defaults.speed, 6);
  EXPECT_EQ(defaults.curve, 2);
  EXPECT_EQ(defaults.dpad, 1);
  EXPECT_FALSE(defaults.fire_mode_swap);
  EXPECT_TRUE(defaults.fifty_fps);
}

// With the dead zone at its limit of 0.9, a stick at 0.85 moves nothing.
TEST_F(SecondGameTest, LargeDeadZone) {
  skel::StickSettings s;
  s.deadzone = 0.9;
  game.SetSettings(s);
  SetState(skel::kInPlay);
  patch::PadState pad = LeftStick(0.85f, 0);
  Steps(&pad, 10);
  EXPECT_EQ(X(), 100);
  pad = LeftStick(1, 0);
  Steps(&pad, 1);
  EXPECT_EQ(X(), 106);
}

TEST_F(SecondGameTest, ShoulderTapsOnceWhileHeld) {
  struct Case {
    bool swap;
    int button;
    int key;
  };
  const Case cases[] = {{false, patch::kPadRightShoulder, 0x2A},
                        {false, patch::kPadLeftShoulder, 0x38},
                        {true, patch::kPadRightShoulder, 0x38},
                        {true, patch::kPadLeftShoulder, 0x2A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    SetUp();
    skel::StickSettings s;
    s.fire_mode_swap = c.swap;
    game.SetSettings(s);
    SetState(skel::kInPlay);
    patch::PadState pad = Buttons({c.button});
    EXPECT_EQ(Step(pad), std::vector<int>({c.key}));
    EXPECT_EQ(Step(pad), std::vector<int>());
    EXPECT_EQ(Step(pad), std::vector<int>({c.key | 0x80}));  // released after 2 frames
    EXPECT_EQ(Steps(&pad, 10), std::vector<int>());
  }
}

TEST_F(SecondGameTest, RightStickFlicksAlternate) {
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap);
    SetUp();
    skel::StickSettings s;
    s.fire_mode_swap = swap;
    game.SetSettings(s);
    SetState(skel::kInPlay);
    const int up = swap ? 0x38 : 0x2A;
    const int down = swap ? 0x2A : 0x38;
    auto flick = [](float y) {
      patch::PadState pad;
      pad.right_y = y;
      return pad;
    };
    std::vector<int> keys;
    for (float y : {-0.9f, -0.9f, -0.4f, 0.1f, 0.9f, 0.6f, 0.0f, -0.6f, 0.0f, 0.0f, 0.0f}) {
      std::vector<int> k = Step(flick(y));
      keys.insert(keys.end(), k.begin(), k.end());
    }
    // -0.4 keeps the latch (not below 0.3); each flick taps for 2 frames.
    EXPECT_EQ(keys, std::vector<int>({up, up | 0x80, down, down | 0x80, up, up | 0x80}));
  }
}

TEST_F(SecondGameTest, YHoldsControl) {
  SetState(skel::kInPlay);
  patch::PadState y = Buttons({patch::kPadY});
  EXPECT_EQ(Step(y), std::vector<int>({0x1D}));
  EXPECT_EQ(Steps(&y, 5), std::vector<int>());
  EXPECT_EQ(Step(patch::PadState{}), std::vector<int>({0x9D}));
  EXPECT_EQ(Step(y), std::vector<int>({0x1D}));
  // The pad gone: Control is let go.
  EXPECT_EQ(Step(nullptr), std::vector<int>({0x9D}));
}

// Buttons by state: A and the right trigger give the left button wherever
// the menus allow; X and Y only in play.
TEST_F(SecondGameTest, MouseButtonsByState) {
  struct Case {
    int state;
    patch::PadState pad;
    uint8_t buttons;
  };
  patch::PadState triggers;
  triggers.left_trigger = 0.5f;
  triggers.right_trigger = 0.5f;
  const Case cases[] = {
      {skel::kTitle, Buttons({patch::kPadA}), 2},
      {skel::kTitle, Buttons({patch::kPadX}), 0},
      {skel::kInPlay, Buttons({patch::kPadA}), 2},
      {skel::kInPlay, Buttons({patch::kPadX}), 1},
      {skel::kNameEntry, Buttons({patch::kPadA}), 0},
      {skel::kOptions, Buttons({patch::kPadX}), 0},
      {skel::kLevelChoice, triggers, 3},
      {skel::kInPlay, triggers, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " pad " << c.pad.buttons);
    SetUp();
    SetState(c.state);
    Step(c.pad);
    EXPECT_EQ(buttons, c.buttons);
  }
}

// A queued action: place and press, 4 frames of left button, release, 3
// idle frames.
TEST_F(SecondGameTest, TitleButtonsTapKeysThroughTheQueue) {
  EXPECT_TRUE(game.ButtonDown(m, patch::kPadX, now));
  EXPECT_TRUE(game.ButtonDown(m, patch::kPadLeftShoulder, now));
  std::vector<int> keys;
  std::vector<uint8_t> held;
  for (int i = 0; i < 18; ++i) {
    std::vector<int> k = Step(nullptr);
    keys.insert(keys.end(), k.begin(), k.end());
    held.push_back(buttons);
  }
  EXPECT_EQ(keys, std::vector<int>({0x2A, 0xAA, 0x1D, 0x9D}));
  const std::vector<uint8_t> one = {0, 2, 2, 2, 2, 0, 0, 0, 0};
  std::vector<uint8_t> expected = one;
  expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(held, expected);
  EXPECT_EQ(X(), 100);  // x -1 leaves the pointer
  EXPECT_EQ(game.QueuedActions(m), 0u);
}

TEST_F(SecondGameTest, LevelChoiceButtons) {
  struct Case {
    int button;
    int x, y;
  };
  const Case cases[] = {
      {patch::kPadA, 157, 172}, {patch::kPadDpadLeft, 115, 120}, {patch::kPadDpadRight, 200, 120}};
  for (const Case& c : cases) {
    SetUp();
    SetState(skel::kLevelChoice);
    Step(nullptr);
    EXPECT_TRUE(game.ButtonDown(m, c.button, now));
    Step(nullptr);
    EXPECT_EQ(X(), c.x);
    EXPECT_EQ(Y(), c.y);
    Step(nullptr);
    EXPECT_EQ(buttons, 2);
  }
  EXPECT_FALSE(game.ButtonDown(m, patch::kPadX, now));
  EXPECT_TRUE(game.ButtonDown(m, patch::kPadB, now));
}

// The letter board: columns at 75 + 20c, rows at 90 + 20r; the bottom row
// has only columns 8 and 9.
TEST_F(SecondGameTest, LetterBoardMoves) {
  struct Case {
    const char* name;
    int px, py, button;
    int x, y;
  };
  const Case cases[] = {
      {"right", 75, 90, patch::kPadDpadRight, 95, 90},
      {"left at the first column", 75, 90, patch::kPadDpadLeft, 75, 90},
      {"up at the top row", 135, 90, patch::kPadDpadUp, 135, 90},
      {"right at the last column", 255, 130, patch::kPadDpadRight, 255, 130},
      {"down from the last column of row 2", 255, 130, patch::kPadDpadDown, 255, 150},
      {"down from column 3 of row 2", 135, 130, patch::kPadDpadDown, 235, 150},
      {"left in the bottom row", 255, 150, patch::kPadDpadLeft, 235, 150},
      {"right in the bottom row", 235, 150, patch::kPadDpadRight, 255, 150},
      {"down in the bottom row", 235, 150, patch::kPadDpadDown, 235, 150},
      {"up from the bottom row", 235, 150, patch::kPadDpadUp, 235, 130},
      {"far left of the board", 10, 10, patch::kPadDpadRight, 95, 90},
      {"far right below the board", 300, 199, patch::kPadDpadLeft, 235, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetState(skel::kNameEntry);
    Step(nullptr);
    SetPointer(c.px, c.py);
    EXPECT_TRUE(game.ButtonDown(m, c.button, now));
    EXPECT_EQ(X(), c.x);
    EXPECT_EQ(Y(), c.y);
  }
}

TEST_F(SecondGameTest, OptionRows) {
  struct Case {
    int py, button, y;
  };
  const Case cases[] = {{84, patch::kPadDpadUp, 84},     {84, patch::kPadDpadDown, 104},
                        {94, patch::kPadDpadDown, 104},  {95, patch::kPadDpadUp, 84},
                        {119, patch::kPadDpadDown, 134}, {160, patch::kPadDpadDown, 186},
                        {199, patch::kPadDpadDown, 186}, {160, patch::kPadDpadUp, 104}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.py);
    SetUp();
    SetState(skel::kOptions);
    Step(nullptr);
    SetPointer(20, c.py);
    EXPECT_TRUE(game.ButtonDown(m, c.button, now));
    EXPECT_EQ(X(), 160);
    EXPECT_EQ(Y(), c.y);
  }
  EXPECT_FALSE(game.ButtonDown(m, patch::kPadDpadLeft, now));
}

// Name entry: typed letters become clicks on their cells, 9 frames apart,
// and wait while the game is busy.
TEST_F(SecondGameTest, NameEntryClicksWaitWhileBusy) {
  SetState(skel::kNameEntry);
  Step(nullptr);
  EXPECT_EQ(X(), 75);  // entering name entry puts the pointer on the first letter
  EXPECT_EQ(Y(), 90);
  // The board as the game has it.
  const char* board = "abcdefghijklmnopqrstuvwxyz-.!?        ^_";
  for (int i = 0; i < 40; ++i) m.ram[skel::kLetterBoard + i] = static_cast<uint8_t>(board[i]);
  EXPECT_TRUE(game.KeyDown(m, skel::Key::kLetter, 'q', false, false, now));
  EXPECT_TRUE(game.KeyDown(m, skel::Key::kLetter, 'b', false, false, now));
  EXPECT_TRUE(game.KeyDown(m, skel::Key::kOne, 0, true, false, now));
  EXPECT_FALSE(game.KeyDown(m, skel::Key::kOne, 0, false, false, now));  // "1" is not on the board
  EXPECT_FALSE(game.KeyDown(m, skel::Key::kLetter, 'b', false, true, now));  // a repeat
  EXPECT_EQ(game.QueuedActions(m), 3u);

  struct Click {
    int frame, x, y;
  };
  std::vector<Click> clicks;
  for (int f = 0; f < 40; ++f) {
    // The game is busy for 5 frames after the first click ends.
    m.ram[0x0105BD] = (f >= 9 && f < 14) ? 1 : 0;
    const uint8_t before = buttons;
    Step(nullptr);
    if ((buttons & 2) && !(before & 2)) clicks.push_back({f, X(), Y()});
  }
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[0].frame, 1);
  EXPECT_EQ(clicks[0].x, 75 + 20 * 6);  // q: row 1, column 6
  EXPECT_EQ(clicks[0].y, 110);
  EXPECT_EQ(clicks[1].frame, 15);  // waited from frame 9 to 13
  EXPECT_EQ(clicks[1].x, 95);
  EXPECT_EQ(clicks[1].y, 90);
  EXPECT_EQ(clicks[2].frame, 24);       // 9 frames later
  EXPECT_EQ(clicks[2].x, 75 + 20 * 8);  // "!": row 2, column 8
  EXPECT_EQ(clicks[2].y, 130);
}

TEST_F(SecondGameTest, StateChanges) {
  EXPECT_EQ(game.HintUntil(), 100000u + 5000);
  SetState(skel::kLevelChoice);
  Step(nullptr);
  game.QueuePointerAction(m, 1, 2, 0);
  SetState(skel::kOptions);
  Step(nullptr);
  EXPECT_EQ(game.QueuedActions(m), 1u);  // menus keep the queue
  game.QueuePointerAction(m, 1, 2, 0);
  SetState(skel::kInPlay);
  Step(nullptr);
  EXPECT_EQ(game.QueuedActions(m), 0u);
  SetState(skel::kTitle);
  const uint64_t at = now;
  Step(nullptr);
  EXPECT_EQ(game.HintUntil(), at + 5000);
}

TEST_F(SecondGameTest, PaceWord) {
  struct Case {
    bool fifty;
    int state;
    int pace;
  };
  const Case cases[] = {{true, skel::kInPlay, 1},
                        {true, skel::kPaused, 2},
                        {false, skel::kInPlay, 2},
                        {true, skel::kTitle, 2}};
  for (const Case& c : cases) {
    SetUp();
    skel::StickSettings s;
    s.fifty_fps = c.fifty;
    game.SetSettings(s);
    SetState(c.state);
    Step(nullptr);
    EXPECT_EQ(st::PeekWord(m, skel::kPaceAddress), c.pace) << c.fifty << " " << c.state;
  }
}

// Before the title has been seen nothing moves and no button acts.
TEST_F(SecondGameTest, NothingBeforeTheTitle) {
  SecondGame fresh;
  fresh.Install(m, patch::Switches{});  // the run starts afresh
  SetState(skel::kInPlay);
  st::PokeWord(m, skel::kPaceAddress, 7);
  patch::PadState pad = LeftStick(1, 0);
  fresh.Frame(m, &pad, 0, 0, 0, now);
  EXPECT_FALSE(fresh.Started(m));
  EXPECT_EQ(X(), 100);
  EXPECT_EQ(st::PeekWord(m, skel::kPaceAddress), 7);
  EXPECT_FALSE(fresh.ButtonDown(m, patch::kPadA, now));
}

TEST_F(SecondGameTest, QuitRules) {
  // Title: a second quit press within 3 seconds quits.
  EXPECT_TRUE(game.KeyDown(m, skel::Key::kEscape, 0, false, false, 1000));
  EXPECT_FALSE(game.QuitRequested());
  EXPECT_TRUE(game.ButtonDown(m, patch::kPadB, 4001));  // too late: a new deadline
  EXPECT_FALSE(game.QuitRequested());
  EXPECT_TRUE(game.KeyDown(m, skel::Key::kEscape, 0, false, false, 6000));
  EXPECT_TRUE(game.QuitRequested());
}

TEST_F(SecondGameTest, PausedAndPlayKeys) {
  struct Case {
    int state;
    int button;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {skel::kPaused, patch::kPadB, {0x10, 0x90}},  // Q: quit to the title
      {skel::kPaused, patch::kPadStart, {0x39, 0xB9}},
      {skel::kInPlay, patch::kPadBack, {0x36, 0xB6}},
      {skel::kInPlay, patch::kPadB, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.button);
    SetUp();
    SetState(c.state);
    Step(nullptr);
    EXPECT_TRUE(game.ButtonDown(m, c.button, now));
    std::vector<int> keys =
        m.acia.queue.empty() ? std::vector<int>() : std::vector<int>{m.acia.queue.front()};
    m.acia.queue.clear();
    std::vector<int> later = Steps(nullptr, 4);
    keys.insert(keys.end(), later.begin(), later.end());
    EXPECT_EQ(keys, c.keys);
    EXPECT_FALSE(game.QuitRequested());
  }
}

// The run's state lives in the machine: a copy of the machine carries it
// and goes on from there on its own, and a save state's chunk takes it to a
// fresh machine with the entry-lane hook back in its hook table (the
// state's RAM, restored before the chunk, holds the hook's ILLEGAL).
TEST_F(SecondGameTest, TheRunsStateTravelsWithTheMachineAndItsStateChunk) {
  game.QueuePointerAction(m, 10, 20, 0x2A);
  SecondGame::HoldKey(m, 0x38, 3);
  skel::RunState& run = SecondGame::Run(m);
  run.lane.hook_checked = true;
  run.lane.frame = 301;
  run.lane.leave_frame[4] = 305;

  st::Machine copy = m;
  SecondGame::QueuePointerAction(copy, 1, 2, 0);
  EXPECT_EQ(SecondGame::QueuedActions(copy), 2u);
  EXPECT_EQ(SecondGame::QueuedActions(m), 1u) << "the copy's queue is its own";

  const std::vector<uint8_t> chunk = game.SaveState(m);
  st::Machine fresh;
  st::PokeWord(fresh, skel::kLaneTest, patch::kIllegal);
  SecondGame other;
  ASSERT_TRUE(other.LoadState(fresh, chunk));
  EXPECT_EQ(other.SaveState(fresh), chunk);
  EXPECT_TRUE(SecondGame::Started(fresh));
  EXPECT_EQ(SecondGame::QueuedActions(fresh), 1u);
  EXPECT_EQ(SecondGame::LaneFrame(fresh), 301);
  EXPECT_EQ(SecondGame::LeaveFrame(fresh, 4), 305);
  EXPECT_EQ(SecondGame::LeaveFrame(fresh, 5), skel::kNotKnown);
  EXPECT_EQ(fresh.hooks.Find(skel::kLaneTest), SecondGame::kEntryLaneHook);
}

// The hook goes back only with a state whose RAM has it: an installation
// that met other code (the stand-in's) put no hook in, and a state of such
// a run leaves none, even in a machine that had one.
TEST_F(SecondGameTest, AStateWithoutTheLaneHookLeavesNone) {
  SecondGame::Run(m).lane.hook_checked = true;
  const std::vector<uint8_t> chunk = game.SaveState(m);
  struct Case {
    const char* what;
    bool illegal_in_ram;
    bool hook_before;
    st::HookId expected;
  };
  const Case cases[] = {
      {"hook in the state's RAM", true, false, SecondGame::kEntryLaneHook},
      {"other code there", false, false, 0},
      {"other code, a machine with the hook", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    st::Machine target;
    if (c.illegal_in_ram) st::PokeWord(target, skel::kLaneTest, patch::kIllegal);
    if (c.hook_before) patch::SetHook(target, skel::kLaneTest, SecondGame::kEntryLaneHook);
    SecondGame other;
    ASSERT_TRUE(other.LoadState(target, chunk));
    EXPECT_EQ(target.hooks.Find(skel::kLaneTest), c.expected);
    EXPECT_EQ(target.hooks.size(), c.expected ? 1u : 0u);
  }
}

// A damaged chunk changes nothing: a count of timed keys the rest cannot
// hold, or more of them than a run can.
TEST_F(SecondGameTest, ADamagedStateChunkChangesNothing) {
  std::vector<uint8_t> beyond = {1, 200, 0, 0, 0};
  beyond.resize(beyond.size() + 40, 0);
  // 17 timed keys of 5 bytes each, one more than a run holds.
  std::vector<uint8_t> many = {1, 17, 0, 0, 0};
  many.resize(many.size() + 17 * 5 + 200, 0);
  for (const std::vector<uint8_t>& chunk : {beyond, many}) {
    st::Machine fresh;
    SecondGame other;
    SecondGame::QueuePointerAction(fresh, 5, 6, 0);
    const st::GameStateArea before = fresh.game;
    EXPECT_FALSE(other.LoadState(fresh, chunk)) << chunk.size();
    EXPECT_TRUE(fresh.game.bytes == before.bytes);
    EXPECT_TRUE(fresh.hooks.empty());
  }
}

}  // namespace
