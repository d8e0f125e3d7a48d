// Gamepads through SDL's game controller API, with SDL's own virtual
// joysticks of the game-controller type: attaching and detaching them while
// SDL runs produces the real added and removed events, and their axes and
// buttons are read back through the same calls a real pad goes through.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "input/overlay.h"
#include "input_fixture.h"

namespace {

using game::kMainInPlay;
using game::kMainPaused;
using game::kMainTitle;
using input_test::Bench;
using input_test::Bytes;
using input_test::TempFolder;
using namespace input_test::stick_bits;

// SDL up with the dummy video driver and its game controllers; virtual pads
// are attached, moved and detached by the tests.
class Pads : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // As the application sets it: with video up and no focused window
    // SDL would otherwise drop pad motion away from rest.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    for (auto& [id, joystick] : handles_) {
      SDL_JoystickClose(joystick);
      int index = IndexOf(id);
      if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    handles_.clear();
    SDL_Quit();
  }

  // A virtual pad with the six axes and fifteen buttons of a standard
  // pad; its instance id. SDL starts its triggers at rest. Values set
  // before the pad is opened as a game controller (by the first Pump)
  // are not kept.
  SDL_JoystickID Attach(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.name = name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    handles_[id] = joystick;
    return id;
  }
  void Detach(SDL_JoystickID id) {
    SDL_JoystickClose(handles_[id]);
    handles_.erase(id);
    ASSERT_EQ(SDL_JoystickDetachVirtual(IndexOf(id)), 0) << SDL_GetError();
  }
  static int IndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
  }
  // Raw values: virtual axes map one to one onto the controller's axes
  // (the triggers from the full range onto 0 .. 32767).
  void Axis(SDL_JoystickID id, SDL_GameControllerAxis axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(handles_[id], axis, value);
  }
  void Stick(SDL_JoystickID id, bool right, double percent, double degrees) {
    double a = degrees * 3.14159265358979 / 180.0;
    auto raw = [&](double v) {
      return static_cast<int16_t>(std::lround(v * percent / 100.0 * 32767.0));
    };
    Axis(id, right ? SDL_CONTROLLER_AXIS_RIGHTX : SDL_CONTROLLER_AXIS_LEFTX, raw(std::cos(a)));
    Axis(id, right ? SDL_CONTROLLER_AXIS_RIGHTY : SDL_CONTROLLER_AXIS_LEFTY, raw(-std::sin(a)));
  }
  void Press(SDL_JoystickID id, SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(handles_[id], button, down ? 1 : 0);
  }
  // Every pending SDL event to the controls, as the session's loop does
  // (or the launcher's, with no machine).
  static void Pump(Bench& b, bool with_machine = true) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) b.controls.HandleEvent(e, with_machine ? b.machine.get() : nullptr);
  }

  std::map<SDL_JoystickID, SDL_Joystick*> handles_;
};

TEST_F(Pads, HotPlugDuringASessionPadTwoBecomesPadOne) {
  TempFolder folder;
  Bench b;
  b.SetState(kMainInPlay);
  SDL_JoystickID one = Attach("Pad One");
  Pump(b);
  SDL_JoystickID two = Attach("Pad Two");
  Pump(b);
  ASSERT_EQ(b.run.gamepads.Count(), 2u);
  EXPECT_TRUE(folder.Logged("gamepad 1 connected: Pad One"));
  EXPECT_TRUE(folder.Logged("gamepad 2 connected: Pad Two"));

  // Two pads: pad 2's left stick plays joystick 0.
  Stick(two, false, 100, 0);
  Pump(b);
  b.Frame();
  EXPECT_EQ(b.Port(0), R);
  EXPECT_EQ(b.Port(1), 0);

  Detach(one);
  Pump(b);
  ASSERT_EQ(b.run.gamepads.Count(), 1u);
  EXPECT_TRUE(folder.Logged("gamepad 1 disconnected"));
  // Pad 2 is pad 1 now: its left stick moves joystick 1.
  b.Frame();
  EXPECT_EQ(b.Port(0), 0);
  EXPECT_EQ(b.Port(1), R);

  Detach(two);
  Pump(b);
  EXPECT_EQ(b.run.gamepads.Count(), 0u);
  b.Frame();
  EXPECT_EQ(b.Port(1), 0);
}

TEST_F(Pads, PadsOpenedAtStartUpAreNotOpenedTwice) {
  TempFolder folder;
  Attach("Early Pad");
  Bench b;
  b.run.gamepads.OpenAll();
  ASSERT_EQ(b.run.gamepads.Count(), 1u);
  // SDL still delivers the arrival event for the pad opened above.
  Pump(b);
  EXPECT_EQ(b.run.gamepads.Count(), 1u);
  std::string log = folder.Read("log.txt");
  EXPECT_EQ(log.find("gamepad 2"), std::string::npos) << log;
}

TEST_F(Pads, APadConnectedBetweenSessionsIsPadOneInTheNext) {
  TempFolder folder;
  input::RunInput run;
  uint64_t now = 0;
  {
    // The launcher: no machine, only arrivals and removals act.
    input::Controls launcher(run, nullptr, [&] { return now; });
    SDL_JoystickID pad = Attach("Launcher Pad");
    SDL_Event e;
    while (SDL_PollEvent(&e)) launcher.HandleEvent(e, nullptr);
    ASSERT_EQ(run.gamepads.Count(), 1u);
    Stick(pad, false, 100, 90);
  }
  auto m = std::make_unique<st::Machine>();
  m->acia.mouse_on = false;
  st::PokeLong(*m, game::kMainStateAddress, kMainInPlay);
  game::MainGame main_game;
  input::Controls session(run, &main_game, [&] { return now; });
  SDL_Event e;
  while (SDL_PollEvent(&e)) session.HandleEvent(e, m.get());
  session.Frame(*m);
  patch::DeliverInput(main_game, *m, session.TakeRecord());
  EXPECT_EQ(m->acia.joy_state[1], U);
}

struct TwinCase {
  const char* what;
  uint32_t state;
  double left_percent, left_degrees;
  double right_percent, right_degrees;
  std::vector<SDL_GameControllerButton> held;
  int16_t right_trigger;
  uint8_t port0, port1;
  bool aiming;
};

// One pad plays both sticks: the left stick, d-pad and X play joystick 1;
// the right stick aims joystick 0 and fires only with Start, RB or the
// trigger.
TEST_F(Pads, OnePadTwinStick) {
  const TwinCase cases[] = {
      {"left stick moves", kMainInPlay, 100, 180, 0, 0, {}, -32768, 0, L, false},
      {"d-pad and X",
       kMainInPlay,
       0,
       0,
       0,
       0,
       {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_X},
       -32768,
       0,
       U | F,
       false},
      {"d-pad against the stick cancels",
       kMainInPlay,
       100,
       0,
       0,
       0,
       {SDL_CONTROLLER_BUTTON_DPAD_LEFT},
       -32768,
       0,
       0,
       false},
      {"right stick aims without firing", kMainInPlay, 0, 0, 100, 45, {}, -32768, U | R, 0, true},
      {"right stick inside the dead zone",
       kMainInPlay,
       0,
       0,
       30,
       45,
       {SDL_CONTROLLER_BUTTON_START},
       -32768,
       F,
       0,
       false},
      {"Start fires",
       kMainInPlay,
       0,
       0,
       100,
       270,
       {SDL_CONTROLLER_BUTTON_START},
       -32768,
       D | F,
       0,
       true},
      {"RB fires in play",
       kMainInPlay,
       0,
       0,
       100,
       180,
       {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
       -32768,
       L | F,
       0,
       true},
      {"RB does not fire on the title",
       kMainTitle,
       0,
       0,
       100,
       180,
       {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
       -32768,
       L,
       0,
       true},
      // A virtual trigger's raw 20000 reads as 26383, -10000 as 11383.
      {"trigger pulled fires", kMainInPlay, 0, 0, 0, 0, {}, 20000, F, 0, false},
      {"trigger pulled a third does not", kMainInPlay, 0, 0, 0, 0, {}, -10000, 0, 0, false},
      {"A fires joystick 1 in play",
       kMainInPlay,
       0,
       0,
       0,
       0,
       {SDL_CONTROLLER_BUTTON_A},
       -32768,
       0,
       F,
       false},
      {"Y and B are no sticks",
       kMainInPlay,
       0,
       0,
       0,
       0,
       {SDL_CONTROLLER_BUTTON_Y},
       -32768,
       0,
       0,
       false},
  };
  for (const TwinCase& c : cases) {
    Bench b;
    b.SetState(c.state);
    SDL_JoystickID pad = Attach("Twin");
    Pump(b);
    if (c.left_percent > 0) Stick(pad, false, c.left_percent, c.left_degrees);
    if (c.right_percent > 0) Stick(pad, true, c.right_percent, c.right_degrees);
    Axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.right_trigger);
    for (SDL_GameControllerButton button : c.held) Press(pad, button, true);
    Pump(b);
    ASSERT_EQ(b.run.gamepads.Count(), 1u) << c.what;
    b.Frame();
    EXPECT_EQ(b.Port(0), c.port0) << c.what;
    EXPECT_EQ(b.Port(1), c.port1) << c.what;
    game::Aim aim = b.controls.AimVector();
    EXPECT_EQ(aim.active, c.aiming) << c.what;
    if (c.aiming) {
      double a = c.right_degrees * 3.14159265358979 / 180.0;
      EXPECT_NEAR(aim.x, std::cos(a), 1e-4) << c.what;
      EXPECT_NEAR(aim.y, -std::sin(a), 1e-4) << c.what;
    }
    Detach(pad);
    Pump(b);
  }
}

// Stick positions through a real pad: nothing at 30 % deflection, one of
// eight 45-degree sectors centred on the axes at 40 %.
TEST_F(Pads, StickSectorsThroughAPad) {
  Bench b;
  b.SetState(kMainInPlay);
  SDL_JoystickID pad = Attach("Sectors");
  Pump(b);
  const struct {
    double percent, degrees;
    uint8_t bits;
  } cases[] = {
      {30, 0, 0},       {30, 90, 0},  {30, 225, 0},     {40, 0, R},   {40, 45, U | R},  {40, 90, U},
      {40, 135, U | L}, {40, 180, L}, {40, 225, D | L}, {40, 270, D}, {40, 315, D | R}, {40, 22, R},
      {40, 23, U | R},  {40, 292, D}, {40, 293, D | R}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    Stick(pad, false, c.percent, c.degrees);
    Pump(b);
    b.Frame();
    EXPECT_EQ(b.Port(1), c.bits) << c.percent << "% at " << c.degrees;
  }
}

// Two pads: pad 1 plays joystick 1 (A or Start fire, its right stick does
// nothing), pad 2's left stick, d-pad and A play joystick 0.
TEST_F(Pads, TwoPadsOneStickEach) {
  Bench b;
  b.SetState(kMainInPlay);
  SDL_JoystickID one = Attach("One");
  SDL_JoystickID two = Attach("Two");
  Pump(b);
  ASSERT_EQ(b.run.gamepads.Count(), 2u);

  Stick(one, true, 100, 0);
  Axis(one, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Press(one, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Pump(b);
  b.Frame();
  EXPECT_EQ(b.Port(0), 0);
  EXPECT_EQ(b.Port(1), 0);
  EXPECT_FALSE(b.controls.AimVector().active);

  Press(one, SDL_CONTROLLER_BUTTON_START, true);
  Stick(one, false, 100, 90);
  Stick(two, false, 100, 180);
  Press(two, SDL_CONTROLLER_BUTTON_A, true);
  Pump(b);
  b.Frame();
  EXPECT_EQ(b.Port(0), L | F);
  EXPECT_EQ(b.Port(1), U | F);

  Press(one, SDL_CONTROLLER_BUTTON_START, false);
  Press(two, SDL_CONTROLLER_BUTTON_A, false);
  Stick(two, false, 0, 0);
  Press(two, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Press(one, SDL_CONTROLLER_BUTTON_A, true);
  Pump(b);
  b.Frame();
  EXPECT_EQ(b.Port(0), D);
  EXPECT_EQ(b.Port(1), U | F);
}

// A pressed on the title: the game's choice word at $5D09A says whether
// the press belongs to joystick 0; the decision holds while A stays down.
TEST_F(Pads, AOnTheTitleFollowsTheGamesChoice) {
  const struct {
    uint8_t choice;
    uint8_t port0, port1;
  } cases[] = {{0, F, 0}, {1, 0, F}, {2, F, 0}, {5, 0, F}};
  for (const auto& c : cases) {
    Bench b;
    b.SetState(kMainTitle);
    b.machine->ram[0x5D09A] = c.choice;
    SDL_JoystickID pad = Attach("Title");
    Pump(b);
    Press(pad, SDL_CONTROLLER_BUTTON_A, true);
    Pump(b);
    b.Frame();
    EXPECT_EQ(b.Port(0), c.port0) << int(c.choice);
    EXPECT_EQ(b.Port(1), c.port1) << int(c.choice);
    // Play starts with A still held: the press keeps its stick.
    b.SetState(kMainInPlay);
    b.Frame();
    EXPECT_EQ(b.Port(0), c.port0) << int(c.choice);
    EXPECT_EQ(b.Port(1), c.port1) << int(c.choice);
    Detach(pad);
    Pump(b);
  }
}

// A pad plugged in leaves the keyboard's texts; its first button makes
// them the pad's, a key makes them the keyboard's again, and so does the
// pad going away.
TEST_F(Pads, PauseTextsSwitchWhenAPadIsUsed) {
  Bench b;
  b.SetState(kMainPaused);
  const std::string keyboard =
      "O: resume   Esc: quit to title\nT / G: tentacle on / off\nF12 / Scroll Lock: save / "
      "load\nPause: menu   End: rewind";
  const std::string pad_text =
      "Back: resume   B: quit to title\nY: tentacle (left stick plays)\nL3 / R3: save / "
      "load\nStart: menu   Guide: rewind";
  EXPECT_EQ(b.controls.OverlayText(*b.machine), keyboard);
  SDL_JoystickID pad = Attach("Plugged");
  Pump(b);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), keyboard);
  Press(pad, SDL_CONTROLLER_BUTTON_A, true);
  Pump(b);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), pad_text);
  b.Send(Key(SDL_SCANCODE_LEFT, true));
  EXPECT_EQ(b.controls.OverlayText(*b.machine), keyboard);
  Press(pad, SDL_CONTROLLER_BUTTON_A, false);
  Pump(b);
  Press(pad, SDL_CONTROLLER_BUTTON_A, true);
  Pump(b);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), pad_text);
  Detach(pad);
  Pump(b);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), keyboard);
}

// RB on the title, pressed on a real pad: the switch flips, settings.txt
// keeps it, the overlay names it for 3 seconds. Each new visit of the title
// shows the line for 4 seconds: the pad's line once the pad was used, the
// keyboard's before.
TEST_F(Pads, RbOnTheTitleShowsTheAimHint) {
  TempFolder folder;
  settings::LoadSettings((folder.Path() / "settings.txt").string());
  Bench b;
  SDL_JoystickID pad = Attach("Aim");
  Pump(b);
  b.SetState(kMainTitle);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "In play: Esc or P pauses, Pause: menu");
  Press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Pump(b);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "RB: analog aim OFF (8 directions)");
  b.now += 3999;
  EXPECT_TRUE(b.controls.OverlayText(*b.machine).has_value());
  b.now += 1;
  EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());

  Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Pump(b);
  EXPECT_TRUE(b.run.analog_aim);
  EXPECT_NE(folder.Read("settings.txt").find("analog_aim=1\n"), std::string::npos);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "RB: analog aim ON");
  b.now += 2999;
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "RB: analog aim ON");
  b.now += 1;
  EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());
  // Held on the title, RB does not fire.
  b.Frame();
  EXPECT_EQ(b.Port(0), 0);

  // Play, then back to the title: the line shows anew for 4 seconds.
  b.SetState(kMainInPlay);
  EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());
  b.Frame();
  EXPECT_EQ(b.Port(0), F);  // in play RB only fires
  Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  Pump(b);
  Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Pump(b);
  EXPECT_TRUE(b.run.analog_aim);
  b.now += 10000;
  b.SetState(kMainTitle);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "RB: analog aim ON");
  b.now += 4000;
  EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());

  // B asks for the second press with the pad's words.
  Press(pad, SDL_CONTROLLER_BUTTON_B, true);
  Pump(b);
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "Press B again to quit");
  EXPECT_FALSE(b.controls.QuitRequested());
  Press(pad, SDL_CONTROLLER_BUTTON_B, false);
  Pump(b);
  Press(pad, SDL_CONTROLLER_BUTTON_B, true);
  Pump(b);
  EXPECT_TRUE(b.controls.QuitRequested());
}

}  // namespace
