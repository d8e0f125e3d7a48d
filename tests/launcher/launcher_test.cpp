// The launcher's rules (events, stick, timing) with a fake clock and given
// dt, and its frames checked call by call on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "tests/launcher/recording_canvas.h"

namespace launcher {
namespace {

using launcher_test::RecordingCanvas;

// Only the type, scancode and repeat flag are set; the rest of the zeroed event, the keysym's sym
// included, stays 0. Cases built from it therefore exercise choices made by key position, not by
// the letter a keyboard layout gives.
SDL_Event Key(SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The cast narrows SDL's enum to the one-byte field that the event carries. Every other field
// stays zero, so the press seems to come from controller instance 0.
SDL_Event Button(SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = static_cast<uint8_t>(button);
  return e;
}

// The height is fixed at 300 because the cases vary only x. On the 1280-pixel-wide canvas the
// halves meet at 640, so x = 100 is card 0 and x = 900 is card 1.
SDL_Event Click(int x, uint8_t button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.x = x;
  e.button.y = 300;
  return e;
}

// A launcher wired to a recording canvas, a clock the test moves by hand and a fake CRT switch.
// The launcher is declared last because members are initialised in order and it takes the canvas
// at construction. Its hooks hold this harness's address, so a copied or moved harness would leave
// them reading the old one.
struct Harness {
  RecordingCanvas canvas;
  // Milliseconds. Starting well above zero keeps a cleared quit deadline of 0 in the past, so a
  // fresh launcher counts as not armed.
  uint64_t now = 100000;
  bool crt_on = false;
  bool crt_available = true;
  int crt_toggles = 0;
  // The three hooks go by position: whether the CRT effect is available, whether it is on, and the
  // toggle. The first two both return bool, so swapping them would still compile.
  Launcher launcher{canvas,
                    {[this] { return crt_available; }, [this] { return crt_on; },
                     [this] {
                       crt_on = !crt_on;
                       ++crt_toggles;
                     }},
                    [this] { return now; }};
};

// One step of a scripted case.
struct Step {
  // The kind decides which of the other fields the table's loop reads: event for kEvent, ms for
  // kAdvanceMs, and dt, stick and pad for kUpdate.
  enum Kind { kEvent, kAdvanceMs, kUpdate } kind;
  SDL_Event event{};
  uint64_t ms = 0;
  double dt = 0;
  float stick = 0;
  // False hands Update a null pad, which is a different case from a pad whose stick rests at 0.
  bool pad = false;
};

// These helpers fill Step by position, so reordering its fields changes what they set.
// Stick(0.6f), for instance, becomes kUpdate, an empty event, 0 ms, 0.016 s, 0.6 and true.
Step Ev(const SDL_Event& e) { return {Step::kEvent, e}; }
Step Wait(uint64_t ms) { return {Step::kAdvanceMs, {}, ms}; }
Step Tick(double dt) { return {Step::kUpdate, {}, 0, dt}; }
Step Stick(float x, double dt = 0.016) { return {Step::kUpdate, {}, 0, dt, x, true}; }

// A starting card, the steps to play and the state expected once the last step is done. Nothing is
// checked between steps, so a rule about an intermediate state needs a row that stops there.
struct RuleCase {
  const char* name;
  int start_card;
  std::vector<Step> steps;
  int last_result;  // of the last event or update
  int selected;
  bool help_open;
  bool launching;
  // Judged against the clock after the last step. It is also true in the rows that quit, since the
  // second press comes while the first press's deadline is still ahead.
  bool quit_armed;
  // 1 after a push right, -1 after a push left, 0 when free. Pushing past 0.5 sets it and coming
  // inside 0.3 frees it: after 0.6, a dip to 0.4 keeps the latch at 1 and a following -0.6 is
  // ignored, while a dip to 0.29 frees it and -0.6 then switches cards and latches -1.
  int stick_latch;
};

// Each row plays on a harness of its own, so rows can be added or reordered freely. For the quit
// window, B at 100000 sets the deadline to 103000; after Wait(2999) the next B comes at 102999 and
// quits, but after Wait(3000) it comes at the deadline itself and only arms a new window.
TEST(LauncherRules, Table) {
  const RuleCase cases[] = {
      {"first B arms the quit",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_B))},
       kLauncherStay,
       0,
       false,
       false,
       true,
       0},
      {"second B within 3 s quits",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_B)), Wait(2999), Ev(Button(SDL_CONTROLLER_BUTTON_B))},
       kLauncherQuit,
       0,
       false,
       false,
       true,
       0},
      {"B after 3 s arms again",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_B)), Wait(3000), Ev(Button(SDL_CONTROLLER_BUTTON_B))},
       kLauncherStay,
       0,
       false,
       false,
       true,
       0},
      {"Escape twice quits",
       1,
       {Ev(Key(SDL_SCANCODE_ESCAPE)), Wait(10), Ev(Key(SDL_SCANCODE_ESCAPE))},
       kLauncherQuit,
       1,
       false,
       false,
       true,
       0},
      {"Back arms like B",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_BACK))},
       kLauncherStay,
       0,
       false,
       false,
       true,
       0},
      {"B with help open only closes it",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Ev(Button(SDL_CONTROLLER_BUTTON_B))},
       kLauncherStay,
       0,
       false,
       false,
       false,
       0},
      {"Escape with help open, then twice more quits",
       0,
       {Ev(Key(SDL_SCANCODE_F1)), Ev(Key(SDL_SCANCODE_ESCAPE)), Ev(Key(SDL_SCANCODE_ESCAPE)),
        Ev(Key(SDL_SCANCODE_ESCAPE))},
       kLauncherQuit,
       0,
       false,
       false,
       true,
       0},
      {"Y opens help",
       1,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y))},
       kLauncherStay,
       1,
       true,
       false,
       false,
       0},
      {"Y twice closes it",
       1,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Ev(Button(SDL_CONTROLLER_BUTTON_Y))},
       kLauncherStay,
       1,
       false,
       false,
       false,
       0},
      {"H, I and Tab toggle help",
       0,
       {Ev(Key(SDL_SCANCODE_H)), Ev(Key(SDL_SCANCODE_I)), Ev(Key(SDL_SCANCODE_TAB))},
       kLauncherStay,
       0,
       true,
       false,
       false,
       0},
      {"A with help open closes it and launches",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Ev(Button(SDL_CONTROLLER_BUTTON_A))},
       kLauncherStay,
       0,
       false,
       true,
       false,
       0},
      {"Start launches",
       1,
       {Ev(Button(SDL_CONTROLLER_BUTTON_START))},
       kLauncherStay,
       1,
       false,
       true,
       false,
       0},
      {"Return launches",
       0,
       {Ev(Key(SDL_SCANCODE_RETURN))},
       kLauncherStay,
       0,
       false,
       true,
       false,
       0},
      {"Space launches", 0, {Ev(Key(SDL_SCANCODE_SPACE))}, kLauncherStay, 0, false, true, false, 0},
      {"switching cards closes help",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Ev(Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))},
       kLauncherStay,
       1,
       false,
       false,
       false,
       0},
      {"pressing toward the chosen card keeps help",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Ev(Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT))},
       kLauncherStay,
       0,
       true,
       false,
       false,
       0},
      {"keys choose: D then A",
       0,
       {Ev(Key(SDL_SCANCODE_D)), Ev(Key(SDL_SCANCODE_A))},
       kLauncherStay,
       0,
       false,
       false,
       false,
       0},
      {"arrow keys choose",
       0,
       {Ev(Key(SDL_SCANCODE_RIGHT))},
       kLauncherStay,
       1,
       false,
       false,
       false,
       0},
      {"a repeated key does nothing",
       0,
       {Ev(Key(SDL_SCANCODE_RIGHT, true))},
       kLauncherStay,
       0,
       false,
       false,
       false,
       0},
      {"the stick switches past 0.5", 0, {Stick(0.6f)}, kLauncherStay, 1, false, false, false, 1},
      {"held at 0.4 after a switch it does not switch back",
       0,
       {Stick(0.6f), Stick(0.4f), Stick(-0.6f)},
       kLauncherStay,
       1,
       false,
       false,
       false,
       1},
      {"back inside 0.3 re-arms",
       0,
       {Stick(0.6f), Stick(0.29f), Stick(-0.6f)},
       kLauncherStay,
       0,
       false,
       false,
       false,
       -1},
      {"0.5 exactly is not past 0.5", 0, {Stick(0.5f)}, kLauncherStay, 0, false, false, false, 0},
      {"pushing right toward the chosen card latches",
       1,
       {Stick(0.7f)},
       kLauncherStay,
       1,
       false,
       false,
       false,
       1},
      {"the stick closes help when it changes card",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Stick(0.9f)},
       kLauncherStay,
       1,
       false,
       false,
       false,
       1},
      {"nothing acts during the launch",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_A)), Tick(0.1), Ev(Key(SDL_SCANCODE_D)),
        Ev(Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)), Ev(Button(SDL_CONTROLLER_BUTTON_Y)),
        Stick(0.9f), Ev(Button(SDL_CONTROLLER_BUTTON_B)), Ev(Button(SDL_CONTROLLER_BUTTON_B))},
       kLauncherStay,
       0,
       false,
       true,
       false,
       0},
      {"the launch ends at 0.75 s",
       1,
       {Ev(Button(SDL_CONTROLLER_BUTTON_A)), Tick(0.5), Tick(0.2), Tick(0.05)},
       kLauncherStartGame,
       1,
       false,
       true,
       false,
       0},
      {"not before",
       1,
       {Ev(Button(SDL_CONTROLLER_BUTTON_A)), Tick(0.5), Tick(0.2), Tick(0.049)},
       kLauncherStay,
       1,
       false,
       true,
       false,
       0},
      {"click on the other half selects",
       0,
       {Ev(Click(900))},
       kLauncherStay,
       1,
       false,
       false,
       false,
       0},
      {"click exactly at the middle is the right card",
       0,
       {Ev(Click(640))},
       kLauncherStay,
       1,
       false,
       false,
       false,
       0},
      {"click on the chosen card launches",
       0,
       {Ev(Click(100))},
       kLauncherStay,
       0,
       false,
       true,
       false,
       0},
      {"click on the chosen card with help open does nothing",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Ev(Click(100))},
       kLauncherStay,
       0,
       true,
       false,
       false,
       0},
      {"click on the other card with help open switches and closes help",
       0,
       {Ev(Button(SDL_CONTROLLER_BUTTON_Y)), Ev(Click(1000))},
       kLauncherStay,
       1,
       false,
       false,
       false,
       0},
      {"the right mouse button does nothing",
       0,
       {Ev(Click(1000, SDL_BUTTON_RIGHT))},
       kLauncherStay,
       0,
       false,
       false,
       false,
       0},
  };
  for (const RuleCase& t : cases) {
    SCOPED_TRACE(t.name);
    Harness h;
    h.launcher.Reset(t.start_card);
    int result = -1;
    for (const Step& step : t.steps) {
      switch (step.kind) {
        case Step::kEvent: result = h.launcher.HandleEvent(step.event); break;
        // Only the clock moves and the launcher isn't called, so an expired quit window has to be
        // noticed from the time at the next event, not by a countdown in Update.
        case Step::kAdvanceMs: h.now += step.ms; break;
        case Step::kUpdate: {
          patch::PadState pad;
          pad.left_x = step.stick;
          // The two time sources are separate: Update is given dt in seconds and drives the
          // launch, while the quit window runs on the millisecond clock. A Tick therefore never
          // brings the quit deadline nearer.
          result = h.launcher.Update(step.pad ? &pad : nullptr, step.dt);
          break;
        }
      }
    }
    const LauncherState& s = h.launcher.State();
    EXPECT_EQ(result, t.last_result);
    EXPECT_EQ(s.selected, t.selected);
    EXPECT_EQ(h.launcher.SelectedCard(), t.selected);
    EXPECT_EQ(s.help_open, t.help_open);
    // A negative timer means no launch; from 0 upwards it counts the seconds since the launch
    // began. In the table 0.5 + 0.2 + 0.05 reaches 0.75 and starts the game, while 0.5 + 0.2 +
    // 0.049 stops at 0.749 and stays.
    EXPECT_EQ(s.launch_timer >= 0, t.launching);
    // Strictly less, so the window is already shut when the clock equals the deadline.
    EXPECT_EQ(h.now < s.quit_deadline, t.quit_armed);
    EXPECT_EQ(s.stick_latch, t.stick_latch);
  }
}

// The clock is moved without an Update in between, so the prompt must compare the time whenever it
// is asked for. 102999 still shows the quit text and 103000 doesn't.
TEST(LauncherRules, QuitWindowIsThreeSecondsFromTheFirstPress) {
  Harness h;
  h.launcher.Reset(0);
  EXPECT_EQ(h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_B)), kLauncherStay);
  EXPECT_EQ(h.launcher.State().quit_deadline, 103000u);
  EXPECT_EQ(h.launcher.PromptText(), kPromptQuit);
  h.now = 102999;
  EXPECT_EQ(h.launcher.PromptText(), kPromptQuit);
  h.now = 103000;
  // Back to the pad's wording, not the keyboard's: B was the last input, and the end of the window
  // doesn't change the device in use.
  EXPECT_EQ(h.launcher.PromptText(), kPromptCrtOff);
}

// The prompt names the keyboard's keys until a pad is used, and switches
// back with the next key or click; a pad plugged in changes nothing.
TEST(LauncherRules, CrtSwitchAndPromptFollowTheDevice) {
  // One harness runs through the whole test, so the steps depend on their order: each expected
  // prompt follows from the last device used and the CRT state left by the earlier toggles.
  Harness h;
  h.launcher.Reset(0);
  EXPECT_FALSE(h.launcher.PadInUse());
  EXPECT_EQ(h.launcher.PromptText(), kKeyPromptCrtOff);
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  h.launcher.HandleEvent(added);
  EXPECT_EQ(h.launcher.PromptText(), kKeyPromptCrtOff);
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_X));
  EXPECT_EQ(h.crt_toggles, 1);
  EXPECT_EQ(h.launcher.PromptText(), kPromptCrtOn);
  // C and F9 each toggle once, taking the count from 1 to 3 and the effect from on to off and on
  // again, which is why the prompt is still an "on" text, now in the keyboard's wording.
  h.launcher.HandleEvent(Key(SDL_SCANCODE_C));
  h.launcher.HandleEvent(Key(SDL_SCANCODE_F9));
  EXPECT_EQ(h.crt_toggles, 3);
  EXPECT_EQ(h.launcher.PromptText(), kKeyPromptCrtOn);
  // With the effect unavailable, X must not call the toggle hook, so the count stays at 3. The
  // press still makes the pad the device in use, so the prompt is the pad's plain one.
  h.crt_available = false;
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_X));
  EXPECT_EQ(h.crt_toggles, 3);
  EXPECT_EQ(h.launcher.PromptText(), kPromptPlain);
  SDL_Event click{};
  // Despite the variable's name this is a mouse movement: moving the mouse is enough to bring the
  // keyboard's texts back, without a click.
  click.type = SDL_MOUSEMOTION;
  h.launcher.HandleEvent(click);
  EXPECT_EQ(h.launcher.PromptText(), kKeyPromptPlain);
  // A stick pushed far switches to the pad's texts, a resting one does not.
  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  // SDL axes run from -32768 to 32767, so 3000 is about 9% of the travel, as a worn stick may
  // report at rest. The later -30000 is about 92% the other way, which shows that distance counts
  // and not sign.
  axis.caxis.value = 3000;
  h.launcher.HandleEvent(axis);
  EXPECT_FALSE(h.launcher.PadInUse());
  axis.caxis.value = -30000;
  h.launcher.HandleEvent(axis);
  EXPECT_TRUE(h.launcher.PadInUse());
  // Escape arms the quit in the keyboard's words, B in the pad's.
  h.launcher.HandleEvent(Key(SDL_SCANCODE_ESCAPE));
  EXPECT_EQ(h.launcher.PromptText(), kKeyPromptQuit);
  // Lets the window opened by Escape run out. Without this, B would be the second press and would
  // quit instead of arming again in the pad's words.
  h.now += kQuitWindowMs;
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_B));
  EXPECT_EQ(h.launcher.PromptText(), kPromptQuit);
  // No CRT hooks at all.
  RecordingCanvas canvas;
  // Built without hooks, so X has no toggle to call and must simply stay; the prompt then leaves
  // out the CRT switch, as it does when the effect is unavailable.
  Launcher plain(canvas, {}, [] { return uint64_t{5}; });
  plain.Reset(0);
  EXPECT_EQ(plain.HandleEvent(Button(SDL_CONTROLLER_BUTTON_X)), kLauncherStay);
  EXPECT_EQ(plain.PromptText(), kPromptPlain);
}

// The fade-in gains 2 per second, so 0.1 s gives 0.2 and the whole fade takes half a second. The
// same 0.1 s moves the highlight 70% of the way from the old card to the new one.
TEST(LauncherRules, UpdateEasesFadesAndTimes) {
  Harness h;
  h.launcher.Reset(0);
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  EXPECT_EQ(h.launcher.Update(nullptr, 0.1), kLauncherStay);
  // The reference is kept across the next Update, and the later checks read the new values through
  // it. This relies on State giving access to the launcher's own state rather than a copy.
  const LauncherState& s = h.launcher.State();
  EXPECT_NEAR(s.fade_in, 0.2, 1e-12);
  EXPECT_NEAR(s.highlight[1], 0.7f, 1e-6f);
  EXPECT_NEAR(s.highlight[0], 0.3f, 1e-6f);
  EXPECT_DOUBLE_EQ(s.elapsed, 0.1);
  // A long frame moves the highlight all the way, and the fade saturates.
  h.launcher.Update(nullptr, 0.5);
  EXPECT_FLOAT_EQ(s.highlight[1], 1.0f);
  EXPECT_FLOAT_EQ(s.highlight[0], 0.0f);
  EXPECT_DOUBLE_EQ(s.fade_in, 1.0);
  // Elapsed time isn't capped like the fade and the highlight: 0.1 + 0.5 gives 0.6.
  EXPECT_DOUBLE_EQ(s.elapsed, 0.6);
}

TEST(LauncherRules, ResetKeepsElapsedAndTheStickLatch) {
  Harness h;
  h.launcher.Reset(0);
  patch::PadState pad;
  pad.left_x = 0.9f;
  h.launcher.Update(&pad, 0.3);
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_Y));
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_B));
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_B));
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_A));
  h.launcher.Update(nullptr, 0.8);
  ASSERT_GE(h.launcher.State().launch_timer, 0.75);
  // Card 0 comes last on purpose of the final check: a stick still held right could only move the
  // choice from card 0 to card 1.
  for (int card : {1, 0}) {
    SCOPED_TRACE(card);
    h.launcher.Reset(card);
    const LauncherState& s = h.launcher.State();
    EXPECT_EQ(s.selected, card);
    EXPECT_FLOAT_EQ(s.highlight[static_cast<size_t>(card)], 1.0f);
    EXPECT_FLOAT_EQ(s.highlight[static_cast<size_t>(1 - card)], 0.0f);
    EXPECT_DOUBLE_EQ(s.elapsed, 1.1);
    EXPECT_EQ(s.stick_latch, 1);
    EXPECT_DOUBLE_EQ(s.fade_in, 0);
    EXPECT_LT(s.launch_timer, 0);
    EXPECT_FALSE(s.help_open);
    EXPECT_EQ(s.quit_deadline, 0u);
  }
  // The latch still holds: the stick must come back before it switches.
  h.launcher.Update(&pad, 0.016);
  // The stick is still at 0.9. Had Reset freed the latch, this Update would have switched to card
  // 1, so a player returning with the stick held doesn't change cards by accident.
  EXPECT_EQ(h.launcher.SelectedCard(), 0);
}

// The chosen game's recordings: a line under the card only when it has
// some, a list opened by V or d-pad down with the newest first, eight in
// view at a time, up and down within it, Escape or B back, Enter or A
// watching the one under the cursor; a card without any ignores V.
TEST(LauncherReplays, ListOpensMovesAndWatches) {
  Harness h;
  h.launcher.Reset(0);
  std::vector<std::string> labels;
  // Labels run from R10 down to R1, so index 0 is the newest. The launcher shows them in the order
  // given.
  for (int i = 10; i > 0; --i) labels.push_back("R" + std::to_string(i));
  h.launcher.SetReplays(0, labels);
  EXPECT_NE(h.launcher.Layout().under_titles.size(), 0u);
  // The line ends with the number of recordings. No input has come yet, so its wording is the
  // keyboard's; the d-pad press below changes it to the pad's.
  EXPECT_EQ(h.launcher.Layout().under_titles.back().text, std::string(kKeyReplaysLine) + "10");

  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  ASSERT_TRUE(h.launcher.ReplayListOpen());
  EXPECT_EQ(h.launcher.Layout().under_titles.back().text, std::string(kReplaysLine) + "10");
  std::vector<std::string> lines = h.launcher.ReplayListLines();
  // Two lines come before the rows, so row n of the view is lines[2 + n]. With eight rows,
  // lines[2] is R10 and lines[9] is R3.
  ASSERT_EQ(lines.size(), 2 + kReplaysShown);
  EXPECT_EQ(lines[0], kReplayListHeader);
  EXPECT_EQ(lines[2], "> R10");
  EXPECT_EQ(lines[9], "  R3");
  // Past the eighth the view follows the cursor; it stops at the last.
  for (int i = 0; i < 12; ++i) h.launcher.HandleEvent(Key(SDL_SCANCODE_DOWN));
  // Twelve presses from index 0 stop at index 9, which is R1. The view then starts at index 2, so
  // its first row is R8 and its last is R1.
  lines = h.launcher.ReplayListLines();
  EXPECT_EQ(lines[2], "  R8");
  EXPECT_EQ(lines[9], "> R1");
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_DPAD_UP));
  EXPECT_EQ(h.launcher.ReplayListLines()[8], "> R2") << "the view stays";
  // The cursor goes from index 8 to index 1, which is R9. The view started at index 2, so it moves
  // up by one and R9 becomes its first row.
  for (int i = 0; i < 7; ++i) h.launcher.HandleEvent(Key(SDL_SCANCODE_UP));
  EXPECT_EQ(h.launcher.ReplayListLines()[2], "> R9") << "the view follows up";
  // Left and right stay in the list.
  h.launcher.HandleEvent(Key(SDL_SCANCODE_RIGHT));
  EXPECT_EQ(h.launcher.SelectedCard(), 0);
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_B));
  EXPECT_FALSE(h.launcher.ReplayListOpen());
  EXPECT_EQ(h.launcher.State().quit_deadline, 0u) << "B closes the list, it arms no quit";

  h.launcher.HandleEvent(Key(SDL_SCANCODE_V));
  ASSERT_TRUE(h.launcher.ReplayListOpen());
  // The cursor was on R9 when the list was closed; opening it again puts both the cursor and the
  // view back at the top.
  EXPECT_EQ(h.launcher.ReplayListLines()[2], "> R10") << "the list opens at the newest";
  h.launcher.HandleEvent(Key(SDL_SCANCODE_DOWN));
  h.launcher.HandleEvent(Key(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(h.launcher.ReplayListOpen());
  // The choice is an index into the labels given to SetReplays, here R9, and -1 means none.
  // Whoever maps it back to a recording must keep the same order.
  EXPECT_EQ(h.launcher.ReplayChosen(), 1);
  EXPECT_FALSE(h.launcher.ContinueChosen());
  // Watching goes through the same timed launch as playing: Return only starts the timer, and the
  // 0.8 s step takes it past 0.75.
  EXPECT_EQ(h.launcher.Update(nullptr, 0.8), kLauncherStartGame);
  h.launcher.Reset(1);
  EXPECT_EQ(h.launcher.ReplayChosen(), -1);

  // The second card has none: no line, V and down do nothing.
  EXPECT_TRUE(h.launcher.Layout().under_titles.empty());
  h.launcher.HandleEvent(Key(SDL_SCANCODE_V));
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  EXPECT_FALSE(h.launcher.ReplayListOpen());
}

// Only a stem of eight digits, a dash and six digits is turned into a date and time. Any other
// stem is shown as it is without its extension: a four-digit time, a letter among the digits, or a
// name the player chose. A name with no extension stays whole.
TEST(LauncherReplays, LabelsFromTheFileNames) {
  const struct {
    const char* name;
    const char* label;
  } cases[] = {{"20270104-143005.qvr", "2027-01-04 14:30:05"},
               {"20270104-1430.qvr", "20270104-1430"},
               {"2027a104-143005.qvr", "2027a104-143005"},
               {"my run.qvr", "my run"},
               {"noext", "noext"}};
  for (const auto& c : cases) EXPECT_EQ(ReplayLabel(c.name), c.label) << c.name;
}

// The page limits keep the help box on the screen. At zoom 2, a line of 50 letters gives a box 2 *
// (24 + 8 * 50) = 848 wide, and 15 lines make it 2 * (20 + 12 * 15) = 400 high, within 1280 x 800.
TEST(LauncherCards, TableAndHelpPages) {
  const auto& cards = Cards();
  EXPECT_STREQ(cards[0].title, "QUORVEX");
  EXPECT_STREQ(cards[1].title, "SUPER SKELVANE");
  EXPECT_STREQ(cards[0].program, "QVRX1MEG.PRG");
  EXPECT_STREQ(cards[1].program, "VELKSPAR.PRG");
  for (const Card& card : cards) {
    EXPECT_EQ(card.help.size(), 15u);
    EXPECT_TRUE(card.help[1].empty());
    for (const std::string& line : card.help) EXPECT_LE(line.size(), 50u);
  }
  EXPECT_EQ(cards[0].help[0], "QUORVEX  -  RUNA HALLOK, 1991");
  EXPECT_EQ(cards[1].help[14], "The mouse works too: the original controls.");
}

// ---- frames --------------------------------------------------------------

float Luma(const present::Vertex& v) { return v.r + v.g + v.b; }

// The steps add up on one launcher. After 0.125 s the fade is at 0.25 and the veil's alpha is 255
// * 0.75 = 191.25, cut to 191; at 0.5 it is 127 and at 0.9 it is 25. The last step completes the
// fade, and no veil is drawn at all.
TEST(LauncherFrame, FadesInFromBlack) {
  Harness h;
  h.launcher.Reset(0);
  struct Case {
    double dt;
    int alpha;  // of the veil, -1 none
  } cases[] = {{0, 255}, {0.125, 191}, {0.125, 127}, {0.2, 25}, {0.1, -1}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.alpha);
    h.launcher.Update(nullptr, t.dt);
    // Drops the calls recorded so far, so that the checks below see this frame alone; the single
    // clear expected in every round depends on it.
    h.canvas.Forget();
    h.launcher.Render();
    EXPECT_EQ(h.canvas.clears, 1);
    // The veil is looked for as the last fill because it has to darken whatever was drawn before
    // it. The empty check comes first since back() on an empty vector is undefined.
    bool veiled = !h.canvas.fills.empty() && h.canvas.fills.back().rect.w == 1280 &&
                  h.canvas.fills.back().rect.h == 800 && h.canvas.fills.back().color.r == 0;
    EXPECT_EQ(veiled, t.alpha >= 0);
    if (veiled) {
      EXPECT_EQ(h.canvas.fills.back().color.a, t.alpha);
    }
  }
}

// The first Update, of 1 s, finishes the fade-in, so a veil seen later belongs to the launch. The
// launch timer then reads 0.2, 0.3, 0.55 and 0.75: no veil up to 0.3, half black at 0.55, and full
// black just as the game is due to start.
TEST(LauncherFrame, LaunchFadesToBlack) {
  Harness h;
  h.launcher.Reset(1);
  h.launcher.Update(nullptr, 1);
  h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_A));
  struct Case {
    double dt;
    int alpha;
  } cases[] = {{0.2, -1}, {0.1, -1}, {0.25, 127}, {0.2, 255}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.alpha);
    h.launcher.Update(nullptr, t.dt);
    h.canvas.Forget();
    h.launcher.Render();
    bool veiled = !h.canvas.fills.empty() && h.canvas.fills.back().rect.w == 1280;
    EXPECT_EQ(veiled, t.alpha >= 0);
    if (veiled) {
      EXPECT_EQ(h.canvas.fills.back().color.a, t.alpha);
    }
  }
  // By the end the launched disk's glows are out; the other card's remain.
  ASSERT_GE(h.canvas.triangles.size(), 4u);
  // Glows are recorded in card order, two to a card, so entries 2 and 3 belong to card 1, the one
  // launched here, and entry 0 to card 0.
  EXPECT_EQ(Luma(h.canvas.triangles[2].vertices[0]), 0.0f);
  EXPECT_EQ(Luma(h.canvas.triangles[3].vertices[0]), 0.0f);
  EXPECT_GT(Luma(h.canvas.triangles[0].vertices[0]), 0.0f);
}

TEST(LauncherFrame, GlowsDisksAndTitles) {
  for (int selected : {0, 1}) {
    SCOPED_TRACE(selected);
    Harness h;
    h.launcher.Reset(selected);
    h.launcher.Update(nullptr, 1);
    h.canvas.Forget();
    h.launcher.Render();
    const auto& tris = h.canvas.triangles;
    // Four additive glows first: floor and back glow of card 0, then card 1.
    ASSERT_GE(tris.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(tris[static_cast<size_t>(i)].blend, present::Blend::kAdditive);
      EXPECT_EQ(tris[static_cast<size_t>(i)].vertices.size(), 42u);
    }
    // The chosen card's glows are the brighter ones.
    size_t chosen = static_cast<size_t>(2 * selected),
           other = static_cast<size_t>(2 * (1 - selected));
    // The pairs stay in card order whichever card is chosen, so 2 * selected finds the chosen
    // one's floor glow and the next entry its back glow.
    EXPECT_GT(Luma(tris[chosen].vertices[0]), Luma(tris[other].vertices[0]));
    EXPECT_GT(Luma(tris[chosen + 1].vertices[0]), Luma(tris[other + 1].vertices[0]));
    // Then the disks: the other card's label before the chosen card's.
    std::vector<present::TextureId> labels;
    // Texture 0 marks untextured geometry, so the list keeps just the label polygons in the order
    // they were drawn.
    for (size_t i = 4; i < tris.size(); ++i) {
      EXPECT_EQ(tris[i].blend, present::Blend::kNormal);
      if (tris[i].texture != 0) labels.push_back(tris[i].texture);
    }
    ASSERT_EQ(labels.size(), 2u);
    // The label texture ids are the card number plus 1. With card 0 chosen the order is 2, then 1,
    // so the chosen disk is painted last, over the other.
    EXPECT_EQ(labels[0], static_cast<present::TextureId>(1 - selected + 1));
    EXPECT_EQ(labels[1], static_cast<present::TextureId>(selected + 1));
    // At most 12 polygons a disk.
    EXPECT_LE(tris.size() - 4, 24u);

    // Titles under the disks, the chosen one larger and white, at whole
    // scales from whole pixels; 1280 x 800 gives G = 2, f = 1160, centre
    // (640, 376).
    ASSERT_GE(h.canvas.texts.size(), 4u);
    // 1160 * 73.523636 / 299.88376 is about 284.4, so the titles start at y = 660. Both share it
    // although their scales differ.
    const float top = std::floor(376 + 1160 * 73.523636f / 299.88376f);
    for (int card = 0; card < 2; ++card) {
      const launcher_test::TextCall& title = h.canvas.texts[static_cast<size_t>(card)];
      EXPECT_EQ(title.text, Cards()[static_cast<size_t>(card)].title);
      float scale = card == selected ? 3.0f : 2.0f;
      float centre = 640 + (card == 0 ? -1 : 1) * 1160 * 62 / 299.88376f;
      EXPECT_FLOAT_EQ(title.scale, scale);
      // Letters are 8 units wide, so half a title is its length * 4 * scale. QUORVEX at scale 3
      // has a half width of 84, and with its centre near 400.2 it starts at 316. The tolerance of
      // 1 allows for that rounding down to a whole pixel.
      EXPECT_NEAR(title.x + static_cast<float>(title.text.size()) * 4 * scale, centre, 1.0f);
      EXPECT_FLOAT_EQ(title.x, std::floor(title.x));
      EXPECT_FLOAT_EQ(title.y, top);
      EXPECT_EQ(title.color.r, card == selected ? 255 : 90);
      EXPECT_EQ(title.color.b, card == selected ? 255 : 100);
    }
    const launcher_test::TextCall& publisher = h.canvas.texts[2];
    EXPECT_EQ(publisher.text, kPublisherLine);
    EXPECT_FLOAT_EQ(publisher.y, 48);
    EXPECT_FLOAT_EQ(publisher.scale, 2);
    EXPECT_EQ(publisher.color.r, 120);
    const launcher_test::TextCall& prompt = h.canvas.texts[3];
    // No input yet: the keyboard's keys. At the foot, 3% of the height
    // (24 pixels) above the bottom.
    EXPECT_EQ(prompt.text, kKeyPromptCrtOff);
    EXPECT_FLOAT_EQ(prompt.y, 800 - 24 - 16);
    EXPECT_FLOAT_EQ(prompt.scale, 2);
    EXPECT_NEAR(prompt.x + static_cast<float>(prompt.text.size()) * 4 * 2, 640, 1.0f);
    EXPECT_EQ(prompt.color.g, 150);
    // After a full second the fade-in is over and help is closed, so neither a veil nor a help box
    // may appear.
    EXPECT_TRUE(h.canvas.fills.empty());
    EXPECT_TRUE(h.canvas.outlines.empty());
  }
}

// No Reset or Render comes first: the textures must already exist once the launcher is
// constructed, in card order.
TEST(LauncherFrame, LabelTexturesAreTheCardPictures) {
  Harness h;
  ASSERT_EQ(h.canvas.textures.size(), 2u);
  for (const auto& pixels : h.canvas.textures) EXPECT_EQ(pixels.size(), 512u * 392u);
  EXPECT_NE(h.canvas.textures[0], h.canvas.textures[1]);
}

TEST(LauncherFrame, HelpBoxWithTheAccentOutline) {
  struct Case {
    int card, w, h, zoom;
    present::Color accent;
  } cases[] = {
      // Between the publisher line and the titles, which stay in view.
      {0, 1920, 1080, 3, {242, 140, 31, 255}},
      {1, 1920, 1080, 3, {158, 64, 217, 255}},
      {0, 1280, 800, 2, {242, 140, 31, 255}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "card " << t.card << " " << t.w << "x" << t.h);
    Harness h;
    // The launcher was already built with the canvas at its default size, so the layout has to
    // follow the size the canvas has afterwards, not one stored at construction.
    h.canvas.width = t.w;
    h.canvas.height = t.h;
    h.launcher.Reset(t.card);
    h.launcher.Update(nullptr, 1);
    h.launcher.HandleEvent(Button(SDL_CONTROLLER_BUTTON_Y));
    h.canvas.Forget();
    h.launcher.Render();
    const Card& card = Cards()[static_cast<size_t>(t.card)];
    size_t longest = 0;
    for (const std::string& line : card.help) longest = std::max(longest, line.size());
    // Exactly one fill is the box itself. The 1 s update above matters here, since a fade still
    // running would add its veil as a second.
    ASSERT_EQ(h.canvas.fills.size(), 1u);
    ASSERT_EQ(h.canvas.outlines.size(), 1u);
    const present::Rect& box = h.canvas.fills[0].rect;
    // The width leaves 12 units on each side of the longest line, which is why the text below
    // starts at box.x + 12 * zoom.
    EXPECT_FLOAT_EQ(box.w, static_cast<float>(t.zoom * (24 + 8 * static_cast<int>(longest))));
    EXPECT_FLOAT_EQ(box.h, static_cast<float>(t.zoom * (20 + 12 * 15)));
    EXPECT_FLOAT_EQ(box.x, std::floor((static_cast<float>(t.w) - box.w) / 2));
    EXPECT_EQ(h.canvas.fills[0].color.a, 225);
    EXPECT_EQ(h.canvas.fills[0].color.r, 0);
    EXPECT_FLOAT_EQ(h.canvas.outlines[0].rect.w, box.w);
    const present::Color& c = h.canvas.outlines[0].color;
    EXPECT_EQ(c.r, t.accent.r);
    EXPECT_EQ(c.g, t.accent.g);
    EXPECT_EQ(c.b, t.accent.b);
    EXPECT_EQ(c.a, 255);
    // The page's lines after the four fixed texts, in order.
    ASSERT_EQ(h.canvas.texts.size(), 4u + card.help.size());
    for (size_t j = 0; j < card.help.size(); ++j) {
      // Entries 0 to 3 are the two titles, the publisher line and the prompt. Blank help lines are
      // drawn as empty texts too, so line j of the page is always entry 4 + j.
      const launcher_test::TextCall& line = h.canvas.texts[4 + j];
      EXPECT_EQ(line.text, card.help[j]);
      EXPECT_FLOAT_EQ(line.scale, static_cast<float>(t.zoom));
      EXPECT_FLOAT_EQ(line.x, box.x + 12.0f * static_cast<float>(t.zoom));
    }
  }
}

}  // namespace
}  // namespace launcher

namespace launcher {
namespace {

// Real frames last their measured nanoseconds, capped at 0.1 s so that a stall of 2 s can't skip
// through a fade or a launch. Scripted frames ignore the measured time and last 1/60 s after the
// first, which makes a script's frame numbers give the same picture on a slow machine.
TEST(LauncherFrameTime, RealAndScripted) {
  struct Case {
    bool scripted;
    int frame;
    uint64_t ns;
    double seconds;
  } cases[] = {
      {false, 0, 0, 0},
      {false, 5, 16666667, 0.016666667},
      {false, 5, 100000000, 0.1},
      {false, 5, 2000000000, 0.1},  // a stall is capped
      {true, 0, 500000000, 0},      // the first frame of a visit shows time 0
      {true, 1, 500000000, 1.0 / 60},
      {true, 99, 0, 1.0 / 60},
  };
  for (const Case& t : cases)
    EXPECT_NEAR(FrameSeconds(t.scripted, t.frame, t.ns), t.seconds, 1e-12);
}

}  // namespace
}  // namespace launcher
