// The controls on a bare machine: which keys reach the ST in which game
// state, the keyboard joysticks, the pad buttons that tap game keys, the
// quit rules with a clock the test sets, and the second game's
// pass-through. What reaches the ST is read from the IKBD's byte queue.
#include <gtest/gtest.h>

#include "input/overlay.h"
#include "input_fixture.h"

namespace {

using game::kMainInPlay;
using game::kMainPaused;
using game::kMainTitle;
using input_test::Bench;
using input_test::Button;
using input_test::Bytes;
using input_test::Key;
using input_test::TempFolder;

// A state word that is none of the three named ones, to show that the arrow keys are withheld
// there as well.
constexpr uint32_t kOther = 0x12345678;

struct KeyCase {
  const char* what;
  uint32_t state;
  SDL_Scancode code;
  bool down;
  bool repeat;
  // A release is the press code with the top bit set: Space is 0x39 down and 0xB9 up. An empty
  // list means that nothing may be sent.
  Bytes st;
};

TEST(Keyboard, WhichKeysReachTheSt) {
  // A joystick key's press is withheld in play while its release still goes through. Space pressed
  // on the pause screen and let go in play thus comes up in the ST and can't stay stuck there.
  // Escape's own code never goes down, so its release is dropped.
  const KeyCase cases[] = {
      {"Space down in play drives the joystick only",
       kMainInPlay,
       SDL_SCANCODE_SPACE,
       true,
       false,
       {}},
      {"Space up in play is released", kMainInPlay, SDL_SCANCODE_SPACE, false, false, {0xB9}},
      {"Space down paused", kMainPaused, SDL_SCANCODE_SPACE, true, false, {0x39}},
      {"Space up paused", kMainPaused, SDL_SCANCODE_SPACE, false, false, {0xB9}},
      {"Return down on the title", kMainTitle, SDL_SCANCODE_RETURN, true, false, {}},
      {"Return down paused", kMainPaused, SDL_SCANCODE_RETURN, true, false, {0x1C}},
      {"W down in play", kMainInPlay, SDL_SCANCODE_W, true, false, {}},
      {"left arrow down in another state", kOther, SDL_SCANCODE_LEFT, true, false, {}},
      {"left arrow up", kOther, SDL_SCANCODE_LEFT, false, false, {0xCB}},
      {"T down in play", kMainInPlay, SDL_SCANCODE_T, true, false, {0x14}},
      {"T up in play", kMainInPlay, SDL_SCANCODE_T, false, false, {0x94}},
      {"a repeat goes nowhere", kMainPaused, SDL_SCANCODE_T, true, true, {}},
      {"F1 on the title", kMainTitle, SDL_SCANCODE_F1, true, false, {0x3B}},
      {"Page Up is Help", kMainInPlay, SDL_SCANCODE_PAGEUP, true, false, {0x62}},
      {"Escape down in play taps the game's pause key, never its own",
       kMainInPlay,
       SDL_SCANCODE_ESCAPE,
       true,
       false,
       {0x19}},
      {"Escape down on the title never reaches the ST",
       kMainTitle,
       SDL_SCANCODE_ESCAPE,
       true,
       false,
       {}},
      {"Escape up never reaches the ST", kMainPaused, SDL_SCANCODE_ESCAPE, false, false, {}},
      {"a key without an ST key", kMainInPlay, SDL_SCANCODE_F12, true, false, {}},
  };
  for (const KeyCase& c : cases) {
    Bench b;
    b.SetState(c.state);
    // Send answers true in all rows, even where no byte follows: it tells that the controls took
    // the event, not that the ST hears of it.
    EXPECT_TRUE(b.Send(Key(c.code, c.down, c.repeat))) << c.what;
    EXPECT_EQ(b.Take(), c.st) << c.what;
  }
}

// With the first argument false the pause state has no effect, so Space stays a joystick key and
// its 0x39 is missing. P still passes as 0x19, so the keyboard as a whole isn't cut off.
TEST(Keyboard, WithoutTheAdaptationsNoStateIsPaused) {
  Bench b(false);
  b.SetState(kMainPaused);
  b.Send(Key(SDL_SCANCODE_SPACE, true));
  b.Send(Key(SDL_SCANCODE_P, true));
  EXPECT_EQ(b.Take(), (Bytes{0x19}));
}

struct JoyCase {
  std::vector<SDL_Scancode> held;
  uint8_t port0;
  uint8_t port1;
};

TEST(Keyboard, TwoKeyboardJoysticksWithOppositesCancelled) {
  // WASD with Space drive port 1, the arrows with Return port 0. The bits are 1 up, 2 down, 4
  // left, 8 right and 0x80 fire: S, D and Space give 2 + 8 + 0x80 = 0x8A. Opposites remove each
  // other and leave the rest, so A, D and W give only up, 1.
  const JoyCase cases[] = {
      {{SDL_SCANCODE_W}, 0, 1},
      {{SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_SPACE}, 0, 0x8A},
      {{SDL_SCANCODE_W, SDL_SCANCODE_S}, 0, 0},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_W}, 0, 1},
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0, 0},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RETURN}, 0x85, 0},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, 8, 0},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_A}, 2, 4},
  };
  for (const JoyCase& c : cases) {
    Bench b;
    b.SetState(kMainInPlay);
    for (SDL_Scancode code : c.held) b.Send(Key(code, true));
    // Key presses only change what is held. The joystick byte is made and delivered by a frame, so
    // without this call the ports would still be at rest.
    b.Frame();
    EXPECT_EQ(b.Port(0), c.port0) << c.held.size() << " keys, first " << c.held[0];
    EXPECT_EQ(b.Port(1), c.port1) << c.held.size() << " keys, first " << c.held[0];
  }
}

TEST(Keyboard, ReleasedJoystickKeysLeaveTheStick) {
  Bench b;
  b.SetState(kMainInPlay);
  b.Send(Key(SDL_SCANCODE_D, true));
  b.Frame();
  // 0xFF opens the IKBD's report for joystick 1, and the next byte is the new position, 8 for
  // right. Take empties the queue, so each check below sees only what came since the last one.
  EXPECT_EQ(b.Take(), (Bytes{0xFF, 0x08}));
  // A repeat changes nothing; the release reaches the ST as a key and
  // then centres the stick.
  b.Send(Key(SDL_SCANCODE_D, true, true));
  b.Frame();
  EXPECT_EQ(b.Take(), Bytes{});
  b.Send(Key(SDL_SCANCODE_D, false));
  b.Frame();
  // 0xA0 is D's code 0x20 with the release bit. It goes out with the event and the centred stick
  // only with the frame, hence the order.
  EXPECT_EQ(b.Take(), (Bytes{0xA0, 0xFF, 0x00}));
}

// The press goes out with the button event itself, and the release is left to the frames, which
// count the tap down as a timed key.
TEST(PadButtons, BackInPlayTapsPForTwoFrames) {
  Bench b;
  b.SetState(kMainInPlay);
  EXPECT_TRUE(b.Send(Button(SDL_CONTROLLER_BUTTON_BACK, true)));
  EXPECT_EQ(b.Take(), (Bytes{0x19}));
  b.Frame();  // frame n: held
  b.Frame();  // frame n + 1: held
  EXPECT_EQ(b.Take(), Bytes{});
  b.Frame();  // released before frame n + 2
  EXPECT_EQ(b.Take(), (Bytes{0x99}));
  EXPECT_EQ(b.controls.TimedKeyCount(), 0u);
  b.Frame();
  EXPECT_EQ(b.Take(), Bytes{});
}

struct ButtonCase {
  const char* what;
  uint32_t state;
  uint32_t tentacle;
  SDL_GameControllerButton button;
  bool down;
  // False for a release and for buttons that are read from the pad each frame, such as A. True
  // doesn't promise a byte: Back on the title is used but sends nothing.
  bool used;
  Bytes pressed;
};

TEST(PadButtons, GameKeysByState) {
  const ButtonCase cases[] = {
      {"Back paused resumes with O",
       kMainPaused,
       0,
       SDL_CONTROLLER_BUTTON_BACK,
       true,
       true,
       {0x18}},
      {"Back on the title does nothing", kMainTitle, 0, SDL_CONTROLLER_BUTTON_BACK, true, true, {}},
      {"Back up does nothing", kMainInPlay, 0, SDL_CONTROLLER_BUTTON_BACK, false, false, {}},
      {"Y paused, tentacle out: G",
       kMainPaused,
       0x000189BC,
       SDL_CONTROLLER_BUTTON_Y,
       true,
       true,
       {0x22}},
      {"Y paused, tentacle in: T",
       kMainPaused,
       0x000189BD,
       SDL_CONTROLLER_BUTTON_Y,
       true,
       true,
       {0x14}},
      {"Y in play does nothing", kMainInPlay, 0, SDL_CONTROLLER_BUTTON_Y, true, true, {}},
      {"RB in play is not an event",
       kMainInPlay,
       0,
       SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
       true,
       false,
       {}},
      {"A is read per frame", kMainInPlay, 0, SDL_CONTROLLER_BUTTON_A, true, false, {}},
      {"Start is read per frame", kMainPaused, 0, SDL_CONTROLLER_BUTTON_START, true, false, {}},
      {"an unknown button", kMainPaused, 0, SDL_CONTROLLER_BUTTON_INVALID, true, false, {}},
  };
  for (const ButtonCase& c : cases) {
    Bench b;
    b.SetState(c.state);
    // The long at 0x630BE picks the key for Y on the pause screen: 0x000189BC gives G (0x22),
    // 0x000189BD gives T (0x14). It must be in place before the press, since the key is chosen
    // when the event arrives.
    st::PokeLong(*b.machine, 0x630BE, c.tentacle);
    EXPECT_EQ(b.Send(Button(c.button, c.down)), c.used) << c.what;
    EXPECT_EQ(b.Take(), c.pressed) << c.what;
    EXPECT_FALSE(b.run.analog_aim) << c.what;
  }
}

TEST(PadButtons, WithoutTheAdaptationsNoGameKeys) {
  Bench b(false);
  b.SetState(kMainInPlay);
  b.Send(Button(SDL_CONTROLLER_BUTTON_BACK, true));
  b.SetState(kMainTitle);
  EXPECT_FALSE(b.Send(Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true)));
  EXPECT_EQ(b.Take(), Bytes{});
  EXPECT_FALSE(b.run.analog_aim);
}

TEST(PadButtons, RbOnTheTitleFlipsAnalogAimAndSavesIt) {
  TempFolder folder;
  // The settings must be loaded from the temporary folder before the first press, because the flip
  // is saved to that same file and read back below.
  settings::LoadSettings((folder.Path() / "settings.txt").string());
  Bench b;
  b.SetState(kMainTitle);
  EXPECT_TRUE(b.Send(Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true)));
  EXPECT_TRUE(b.run.analog_aim);
  EXPECT_NE(folder.Read("settings.txt").find("analog_aim=1\n"), std::string::npos)
      << folder.Read("settings.txt");
  EXPECT_TRUE(folder.Logged("analog aim on"));
  EXPECT_TRUE(b.Send(Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true)));
  EXPECT_FALSE(b.run.analog_aim);
  EXPECT_NE(folder.Read("settings.txt").find("analog_aim=0\n"), std::string::npos)
      << folder.Read("settings.txt");
  EXPECT_TRUE(folder.Logged("analog aim off"));
  EXPECT_EQ(b.Take(), Bytes{});
}

// Escape on the title: the first press shows the prompt for 3 seconds, a
// second press inside them quits.
TEST(QuitRules, SecondEscapeWithinThreeSecondsOnTheTitle) {
  // The limit itself is too late: after 2999 ms the second press quits, after 3000 ms it doesn't.
  const struct {
    uint64_t gap_ms;
    bool quits;
  } cases[] = {{1, true}, {2999, true}, {3000, false}, {10000, false}};
  for (const auto& c : cases) {
    Bench b;
    b.SetState(kMainTitle);
    b.Send(Key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_FALSE(b.controls.QuitRequested());
    EXPECT_EQ(b.controls.OverlayText(*b.machine),
              std::optional<std::string>("Press Esc again to quit"));
    b.Send(Key(SDL_SCANCODE_ESCAPE, false));
    b.now += c.gap_ms;
    b.Send(Key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_EQ(b.controls.QuitRequested(), c.quits) << c.gap_ms;
    if (!c.quits) {
      // Too late: the prompt shows again for another 3 seconds.
      EXPECT_EQ(b.controls.OverlayText(*b.machine),
                std::optional<std::string>("Press Esc again to quit"));
      // The late press starts a new deadline from its own time. With a gap of 3000 the prompt runs
      // to 6000: still there at 5999, gone at 6000.
      b.now += 2999;
      EXPECT_TRUE(b.controls.OverlayText(*b.machine).has_value());
      b.now += 1;
      EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());
    }
    EXPECT_EQ(b.Take(), Bytes{});
  }
}

// The clock stands still here, so the repeats are well inside the 3 seconds and only their repeat
// flag keeps them from being the second press.
TEST(QuitRules, EscapeHeldDoesNotQuitByRepeats) {
  Bench b;
  b.SetState(kMainTitle);
  b.Send(Key(SDL_SCANCODE_ESCAPE, true));
  b.Send(Key(SDL_SCANCODE_ESCAPE, true, true));
  b.Send(Key(SDL_SCANCODE_ESCAPE, true, true));
  EXPECT_FALSE(b.controls.QuitRequested());
}

TEST(QuitRules, BIsAQuitPressToo) {
  Bench b;
  b.SetState(kMainTitle);
  b.Send(Button(SDL_CONTROLLER_BUTTON_B, true));
  b.now += 500;
  b.Send(Key(SDL_SCANCODE_ESCAPE, true));
  EXPECT_TRUE(b.controls.QuitRequested());
}

// Escape in play pauses as the pad's Back does: P tapped, no quit.
TEST(QuitRules, EscapeInPlayPauses) {
  Bench b;
  b.SetState(kMainInPlay);
  b.Send(Key(SDL_SCANCODE_ESCAPE, true));
  for (int i = 0; i < 5; ++i) b.Frame();
  EXPECT_FALSE(b.controls.QuitRequested());
  EXPECT_EQ(b.Take(), (Bytes{0x19, 0x99}));
}

// Escape on the pause screen resumes (O) and, once the game is in play
// again, quits to the title with X; it waits for that at most 50 frames.
TEST(QuitRules, EscapeOnThePauseScreenQuitsToTheTitle) {
  // The number of frames that the state word stays paused after Escape. 49 still leads to the
  // quit, and 50 is the first count that gives it up.
  const struct {
    int paused_frames;
    bool quits;
  } cases[] = {{0, true}, {1, true}, {49, true}, {50, false}, {60, false}};
  for (const auto& c : cases) {
    TempFolder folder;
    Bench b;
    b.SetState(kMainPaused);
    b.Send(Key(SDL_SCANCODE_ESCAPE, true));
    EXPECT_EQ(b.Take(), (Bytes{0x18})) << c.paused_frames;
    Bytes seen;
    for (int i = 0; i < c.paused_frames; ++i) b.Frame();
    Bytes while_paused = b.Take();
    b.SetState(kMainInPlay);
    for (int i = 0; i < 4; ++i) b.Frame();
    Bytes in_play = b.Take();
    // Both parts are joined because O's release can fall in either one. With 1 paused frame, X
    // goes down in the second frame and O comes up in the third, giving 0x2D, 0x98, 0xAD; with 49,
    // O is up long before X.
    Bytes all = while_paused;
    all.insert(all.end(), in_play.begin(), in_play.end());
    if (c.quits) {
      // O is released two frames after its press, wherever that falls.
      Bytes expected = c.paused_frames >= 2 ? Bytes{0x98, 0x2D, 0xAD} : Bytes{0x2D, 0x98, 0xAD};
      EXPECT_EQ(all, expected) << c.paused_frames;
      EXPECT_TRUE(folder.Logged("quit to the title")) << c.paused_frames;
    } else {
      EXPECT_EQ(all, (Bytes{0x98})) << c.paused_frames;
      EXPECT_FALSE(folder.Logged("quit to the title")) << c.paused_frames;
    }
    EXPECT_FALSE(b.controls.QuitRequested());
  }
}

// 60 frames in play are more than the wait of 50, so a request that wasn't cleared on sending
// would tap X again. The pad's B starts the same sequence as Escape on the pause screen.
TEST(QuitRules, TheQuitKeyIsSentOnce) {
  TempFolder folder;
  Bench b;
  b.SetState(kMainPaused);
  b.Send(Button(SDL_CONTROLLER_BUTTON_B, true));
  b.Frame();
  b.SetState(kMainInPlay);
  for (int i = 0; i < 60; ++i) b.Frame();
  EXPECT_EQ(b.Take(), (Bytes{0x18, 0x2D, 0x98, 0xAD}));
}

// The game's own scheme takes its quit key and pad buttons (Escape, Back);
// every other key passes straight through to the ST.
TEST(SecondGame, KeysPassThroughAndFramesDoNothing) {
  // The second argument selects the other game. Send now answers false for what passes through,
  // although the key's byte is still queued for the ST.
  Bench b(false, true);
  b.SetState(kMainPaused);
  EXPECT_FALSE(b.Send(Key(SDL_SCANCODE_SPACE, true)));
  EXPECT_FALSE(b.Send(Key(SDL_SCANCODE_SPACE, true, true)));
  EXPECT_TRUE(b.Send(Key(SDL_SCANCODE_ESCAPE, true)));
  EXPECT_FALSE(b.Send(Key(SDL_SCANCODE_F12, true)));
  EXPECT_FALSE(b.Send(Key(SDL_SCANCODE_Q, false)));
  EXPECT_TRUE(b.Send(Button(SDL_CONTROLLER_BUTTON_BACK, true)));
  b.Frame();
  b.Frame();
  // Only Space down (0x39) and Q up (0x10 + 0x80 = 0x90) arrive. The repeat and F12 leave no byte,
  // and the held Space makes no joystick report in the two frames.
  EXPECT_EQ(b.Take(), (Bytes{0x39, 0x90}));
  EXPECT_FALSE(b.controls.QuitRequested());
}

// The help names the keys until a pad's button or stick is used, then the
// pad's buttons until a key or the mouse is; a pad plugged in changes
// nothing.
TEST(Overlay, PromptsFollowTheDeviceInUse) {
  Bench b;
  b.SetState(kMainPaused);
  auto first_line = [&] {
    const std::optional<std::string> text = b.controls.OverlayText(*b.machine);
    return text ? text->substr(0, text->find('\n')) : std::string();
  };
  const std::string keys = "O: resume   Esc: quit to title";
  const std::string pad = "Back: resume   B: quit to title";
  EXPECT_EQ(first_line(), keys);
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  b.controls.NoteDevice(added);
  EXPECT_EQ(first_line(), keys);
  SDL_Event small_axis{};
  small_axis.type = SDL_CONTROLLERAXISMOTION;
  small_axis.caxis.value = 3000;
  b.controls.NoteDevice(small_axis);
  EXPECT_EQ(first_line(), keys);
  SDL_Event axis = small_axis;
  // The size of the deflection counts and not its sign: 3000 was too small to be taken as use,
  // while -30000 is nearly a full push.
  axis.caxis.value = -30000;
  b.controls.NoteDevice(axis);
  EXPECT_EQ(first_line(), pad);
  b.controls.NoteDevice(Key(SDL_SCANCODE_F12, true));
  EXPECT_EQ(first_line(), keys);
  b.controls.NoteDevice(Button(SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_EQ(first_line(), pad);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  b.controls.NoteDevice(click);
  EXPECT_EQ(first_line(), keys);
  // The automation's presses count as the player's.
  b.controls.HostButton(*b.machine, patch::kPadY, true);
  EXPECT_EQ(first_line(), pad);
  b.controls.HostKey(*b.machine, SDL_SCANCODE_T, true, false);
  EXPECT_EQ(first_line(), keys);
}

TEST(SecondGame, OverlayFollowsItsStateWordAndDeadlines) {
  Bench b(false, true);
  // The text follows the word at the time of the call: no frame runs between the poke and the
  // check.
  st::PokeWord(*b.machine, skel::kStateAddress, 12);
  EXPECT_EQ(
      b.controls.OverlayText(*b.machine),
      "Space: resume   Q or Esc: quit to title\nF12 / Scroll Lock: save / load\nPause: menu   "
      "End: rewind");
  st::PokeWord(*b.machine, skel::kStateAddress, 5);
  EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());
  // Escape on the title reaches the game's scheme, whose prompt shows until
  // its deadline.
  EXPECT_TRUE(b.Send(Key(SDL_SCANCODE_ESCAPE, true)));
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "Press Esc again to quit");
  b.now += 2999;
  EXPECT_EQ(b.controls.OverlayText(*b.machine), "Press Esc again to quit");
  b.now += 1;
  EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());
  // The main game's state word means nothing here.
  b.SetState(kMainPaused);
  st::PokeWord(*b.machine, skel::kStateAddress, 1);
  EXPECT_FALSE(b.controls.OverlayText(*b.machine).has_value());
}

TEST(Events, WithoutAMachineOnlyGamepadArrivalActs) {
  Bench b;
  EXPECT_FALSE(b.controls.HandleEvent(Key(SDL_SCANCODE_T, true), nullptr));
  EXPECT_FALSE(b.controls.HandleEvent(Button(SDL_CONTROLLER_BUTTON_B, true), nullptr));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 1234;  // no such pad: nothing changes
  // True all the same, because a pad's removal is handled without a machine. Id 1234 matches no
  // open pad, so the count stays 0.
  EXPECT_TRUE(b.controls.HandleEvent(removed, nullptr));
  EXPECT_EQ(b.run.gamepads.Count(), 0u);
}

TEST(Aim, InactiveWithoutARightStickAndSetByTheAutomation) {
  Bench b;
  b.SetState(kMainInPlay);
  b.controls.SetAimVector(true, 0.5f, -0.5f);
  game::Aim aim = b.controls.AimVector();
  EXPECT_TRUE(aim.active);
  EXPECT_FLOAT_EQ(aim.x, 0.5f);
  EXPECT_FLOAT_EQ(aim.y, -0.5f);
  // The frame works the aim out anew from the pads. With none connected it falls back to inactive
  // and zero, so a vector set from outside lasts only until the next frame.
  b.Frame();
  aim = b.controls.AimVector();
  EXPECT_FALSE(aim.active);
  EXPECT_EQ(aim.x, 0.0f);
  EXPECT_EQ(aim.y, 0.0f);
}

}  // namespace

namespace {

// The right trigger fires above 16000 of its 0 .. 32767 range, as read from
// a pad record (the raw value / 32767).
TEST(Trigger, FiresAboveSixteenThousand) {
  // The two middle rows sit on either side of the limit: 16000 / 32767 is about 0.48829 and 16001
  // / 32767 about 0.48832, a gap that a float still keeps apart.
  const struct {
    int raw;
    uint8_t port0;
  } cases[] = {{0, 0}, {16000, 0}, {16001, 0x80}, {32767, 0x80}};
  for (const auto& c : cases) {
    Bench b;
    b.SetState(kMainInPlay);
    patch::PadState pad;
    pad.right_trigger = static_cast<float>(c.raw) / 32767.0f;
    // The pad record is passed in directly, so SDL has no part in this. The call prepares the
    // input, and Deliver then brings it to the machine, where Port reads it.
    b.controls.Frame(*b.machine, {pad});
    b.Deliver();
    EXPECT_EQ(b.Port(0), c.port0) << c.raw;
  }
}

}  // namespace
