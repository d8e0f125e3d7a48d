/*
 * Checks how scripted presses, each a key name with a start frame and a length, turn into input
 * for one frame. PressActive decides whether a press covers the frame, and JoystickDirection and
 * ParseFloat read the parts of a name. PlanInput turns active presses into a list of actions,
 * while PlanOwnScheme merges them into one pad and mouse state. PressNameProblem judges a name
 * without any frame and answers with an error text, empty when the name is good. Each planning
 * call is given its presses and frame number afresh, so the cases do not depend on one another.
 */
#include "session/press_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace session {
namespace {

using Kind = InputAction::Kind;

// The default of three frames matters to callers that leave it out: a press at 10 then covers 10,
// 11 and 12, so 11 is its middle and 13 the first frame after it.
Press P(int32_t frame, const std::string& key, int32_t frames = 3) {
  Press p;
  p.frame = frame;
  p.key = key;
  p.frames = frames;
  return p;
}

// The end is exclusive: 100 with 3 frames covers 100 to 102. A length of zero or less covers
// nothing, not even the start frame. In the last row 2147483600 + 1000 does not fit in int32_t, so
// the end must not be computed in that type; the distance from the start, 47, is below 1000 and
// the press is active.
TEST(PressActive, CoversFrameToFramePlusFramesMinusOne) {
  const struct {
    Press press;
    int32_t f;
    bool active;
  } cases[] = {
      {P(100, "Space"), 99, false},
      {P(100, "Space"), 100, true},
      {P(100, "Space"), 102, true},
      {P(100, "Space"), 103, false},
      {P(5, "a", 1), 5, true},
      {P(5, "a", 1), 6, false},
      {P(5, "a", 0), 5, false},
      {P(5, "a", -2), 4, false},
      {P(2147483600, "a", 1000), 2147483647, true},  // no overflow at the end
  };
  for (const auto& c : cases)
    EXPECT_EQ(PressActive(c.press, c.f), c.active)
        << c.press.key << " " << c.press.frame << "+" << c.press.frames << " at " << c.f;
}

// Directions are bits, so a diagonal is an OR of two. Matching is exact and case-sensitive:
// "Right" and "upleft" give 0, the same as a centred stick.
TEST(JoystickDirection, NamesAndEverythingElse) {
  const struct {
    const char* name;
    uint8_t bits;
  } cases[] = {{"up", 1},     {"down", 2},  {"left", 4}, {"right", 8},
               {"fire", 128}, {"Right", 0}, {"", 0},     {"upleft", 0}};
  for (const auto& c : cases) EXPECT_EQ(JoystickDirection(c.name), c.bits) << c.name;
}

TEST(ParseFloat, FollowsTheAtofRule) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"45", 45},   {" -30.5x", -30.5}, {"", 0},    {"abc", 0}, {"1e2", 100},
               {"0x10", 16}, {"90@0.5", 90},     {"nan", 0}, {"inf", 0}, {"+7", 7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFloat(c.text), c.value) << c.text;
}

// One frame of the both-games part: the press's key at frame f.
struct InputCase {
  const char* key;
  int32_t frames;
  int32_t f;       // frame step, the press starts at 10
  size_t actions;  // number of actions
  Kind kind;
  int port;
  uint8_t joystick;
  const char* name;
  // Also false in the joystick and aim rows, so it means a release just for keys and pad buttons.
  bool down;
};

// Aim angles are in degrees with positive y pointing down. For "aim45" cosine and sine are both
// 0.71, above 0.38, giving right and down, 8 | 2. For "aim225" both are -0.71, giving left and up,
// 4 | 1.
TEST(PlanInput, TheGrammarForBothGames) {
  const InputCase cases[] = {
      // Keys: down in the first frame, up in the last, nothing between.
      {"Space", 3, 10, 1, Kind::kKey, 0, 0, "Space", true},
      {"Space", 3, 11, 0, Kind::kKey, 0, 0, "", false},
      {"Space", 3, 12, 1, Kind::kKey, 0, 0, "Space", false},
      {"Space", 3, 13, 0, Kind::kKey, 0, 0, "", false},
      // One frame: only the press, never a release.
      {"Space", 1, 10, 1, Kind::kKey, 0, 0, "Space", true},
      {"Space", 1, 11, 0, Kind::kKey, 0, 0, "", false},
      // Two frames: down, then up.
      {"Return", 2, 11, 1, Kind::kKey, 0, 0, "Return", false},
      // Gamepad buttons in the same two frames.
      {"pada", 3, 10, 1, Kind::kPadButton, 0, 0, "a", true},
      {"padstart", 3, 12, 1, Kind::kPadButton, 0, 0, "start", false},
      {"padleftshoulder", 5, 12, 0, Kind::kPadButton, 0, 0, "", false},
      {"pad", 1, 10, 1, Kind::kPadButton, 0, 0, "", true},
      // Joysticks in every active frame.
      {"j1right", 100, 10, 1, Kind::kJoystick, 1, 8, "", false},
      {"j1right", 100, 109, 1, Kind::kJoystick, 1, 8, "", false},
      {"j1right", 100, 110, 0, Kind::kJoystick, 0, 0, "", false},
      {"j0fire", 3, 11, 1, Kind::kJoystick, 0, 128, "", false},
      {"jxup", 3, 11, 1, Kind::kJoystick, 1, 1, "", false},
      {"j1", 3, 11, 1, Kind::kJoystick, 1, 0, "", false},  // centred
      {"j0sideways", 3, 10, 1, Kind::kJoystick, 0, 0, "", false},
      // A lone "j" is the J key, not a joystick.
      {"j", 3, 10, 1, Kind::kKey, 0, 0, "j", true},
      // Aim: joystick 0 leans where the vector leans more than 0.38.
      {"aim45", 20, 15, 1, Kind::kAim, 0, 8 | 2, "", false},
      {"aim0", 3, 10, 1, Kind::kAim, 0, 8, "", false},
      {"aim90", 3, 10, 1, Kind::kAim, 0, 2, "", false},
      {"aim180", 3, 12, 1, Kind::kAim, 0, 4, "", false},
      {"aim-90", 3, 11, 1, Kind::kAim, 0, 1, "", false},
      {"aim225", 3, 11, 1, Kind::kAim, 0, 4 | 1, "", false},
      {"aim20", 3, 11, 1, Kind::kAim, 0, 8, "", false},  // sin 20 = 0.34
      {"aim", 3, 11, 1, Kind::kAim, 0, 8, "", false},    // 0 degrees
      // Second-game rows reach this step as unknown key names.
      {"glb", 3, 10, 1, Kind::kKey, 0, 0, "glb", true},
      {"mx5", 3, 12, 1, Kind::kKey, 0, 0, "mx5", false},
  };
  for (const InputCase& c : cases) {
    std::vector<InputAction> actions = PlanInput({P(10, c.key, c.frames)}, c.f);
    // ASSERT rather than EXPECT: a wrong count leaves the test before actions[0] is read from a
    // list that may be empty.
    ASSERT_EQ(actions.size(), c.actions) << c.key << " at " << c.f;
    // With no action expected, the row's kind, port, name and other fields are fillers and are not
    // compared.
    if (c.actions == 0) continue;
    const InputAction& a = actions[0];
    EXPECT_EQ(a.kind, c.kind) << c.key;
    EXPECT_EQ(a.port, c.port) << c.key;
    EXPECT_EQ(a.joystick, c.joystick) << c.key;
    EXPECT_EQ(a.name, c.name) << c.key;
    EXPECT_EQ(a.down, c.down) << c.key;
  }
}

TEST(PlanInput, AimVectorIsCosineAndSine) {
  std::vector<InputAction> a = PlanInput({P(10, "aim45", 20)}, 10);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_NEAR(a[0].aim_x, 0.7071, 1e-4);
  EXPECT_NEAR(a[0].aim_y, 0.7071, 1e-4);
  a = PlanInput({P(10, "aim-90")}, 10);
  // The cosine of -90 degrees comes out as a tiny non-zero number in floating point, hence the
  // tolerance.
  EXPECT_NEAR(a[0].aim_x, 0.0, 1e-6);
  EXPECT_NEAR(a[0].aim_y, -1.0, 1e-6);
}

// Frame 5 lies inside all four presses, though two began at 0. The actions must follow the list,
// neither sorted by start frame nor grouped by kind.
TEST(PlanInput, KeepsCommandLineOrder) {
  std::vector<Press> presses = {P(0, "j1up", 10), P(5, "A", 1), P(5, "padb", 1), P(0, "aim180", 9)};
  std::vector<InputAction> a = PlanInput(presses, 5);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].kind, Kind::kJoystick);
  EXPECT_EQ(a[1].kind, Kind::kKey);
  EXPECT_EQ(a[2].kind, Kind::kPadButton);
  EXPECT_EQ(a[3].kind, Kind::kAim);
}

struct PadCase {
  const char* key;
  // Tells that a pad row matched, not that the pad moved: "gl90" sets it while every stick,
  // trigger and button stays 0.
  bool pad_used;
  float left_x, left_y, right_y, left_trigger, right_trigger;
  uint32_t buttons;
  float dx, dy;
  uint8_t mouse;
};

TEST(PlanOwnScheme, TheOwnSchemeRows) {
  const PadCase cases[] = {
      {"gl0@1", true, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"gl90@0.5", true, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0},
      {"gl180@1", true, -1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"gl90", true, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // no "@": magnitude 0
      {"gry-0.75", true, 0, 0, -0.75f, 0, 0, 0, 0, 0, 0},
      {"gx", true, 0, 0, 0, 0, 0, 1u << 2, 0, 0, 0},
      {"gy", true, 0, 0, 0, 0, 0, 1u << 3, 0, 0, 0},
      {"glt", true, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"grt", true, 0, 0, 0, 0, 1, 0, 0, 0, 0},
      {"glb", true, 0, 0, 0, 0, 0, 1u << 9, 0, 0, 0},  // also the "gl" row at 0
      {"grb", true, 0, 0, 0, 0, 0, 1u << 10, 0, 0, 0},
      {"mleft", false, 0, 0, 0, 0, 0, 0, 0, 0, 2},
      {"mright", false, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {"mx2.5", false, 0, 0, 0, 0, 0, 0, 2.5f, 0, 0},
      {"my-4", false, 0, 0, 0, 0, 0, 0, 0, -4, 0},
      {"Space", false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"aim45", false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"gxx", false, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const PadCase& c : cases) {
    // Frame 11 is the middle of the press, where PlanInput reports nothing for a key. Here
    // buttons, triggers and mouse movement must still be present, as the plan describes what is
    // held and not what changed.
    OwnSchemePlan plan = PlanOwnScheme({P(10, c.key)}, 11);
    EXPECT_EQ(plan.pad_used, c.pad_used) << c.key;
    EXPECT_NEAR(plan.pad.left_x, c.left_x, 1e-6) << c.key;
    EXPECT_NEAR(plan.pad.left_y, c.left_y, 1e-6) << c.key;
    EXPECT_FLOAT_EQ(plan.pad.right_y, c.right_y) << c.key;
    EXPECT_FLOAT_EQ(plan.pad.left_trigger, c.left_trigger) << c.key;
    EXPECT_FLOAT_EQ(plan.pad.right_trigger, c.right_trigger) << c.key;
    EXPECT_EQ(plan.pad.buttons, c.buttons) << c.key;
    EXPECT_FLOAT_EQ(plan.mouse_dx, c.dx) << c.key;
    EXPECT_FLOAT_EQ(plan.mouse_dy, c.dy) << c.key;
    EXPECT_EQ(plan.mouse_buttons_held, c.mouse) << c.key;
    // Outside its frames a press does nothing.
    OwnSchemePlan idle = PlanOwnScheme({P(10, c.key)}, 13);
    EXPECT_FALSE(idle.pad_used) << c.key;
    EXPECT_EQ(idle.pad.buttons, 0u);
    EXPECT_EQ(idle.mouse_buttons_held, 0);
  }
}

// Buttons gather by OR, mouse movement adds up (1 + 2 = 3), but a stick is overwritten by the last
// row that sets it. Reordering the presses can therefore change the stick.
TEST(PlanOwnScheme, StepsCombineAndLaterSticksWin) {
  std::vector<Press> presses = {P(0, "gl0@1", 10), P(0, "gx", 10),  P(0, "glb", 10),
                                P(0, "mx1", 10),   P(0, "mx2", 10), P(0, "mleft", 10),
                                P(0, "mright", 10)};
  OwnSchemePlan plan = PlanOwnScheme(presses, 3);
  EXPECT_TRUE(plan.pad_used);
  // "glb" comes after "gl0@1" and sets the left stick back to 0.
  EXPECT_FLOAT_EQ(plan.pad.left_x, 0);
  EXPECT_EQ(plan.pad.buttons, (1u << 2) | (1u << 9));
  EXPECT_FLOAT_EQ(plan.mouse_dx, 3);
  // Left is 2 and right is 1, so both held give 3.
  EXPECT_EQ(plan.mouse_buttons_held, 3);
}

}  // namespace
}  // namespace session

namespace {

// Names through SDL's own tables, as start-up checks them.
TEST(PressNameProblem, EveryRowOfTheGrammarAndWhatNoneTakes) {
  // This check is stricter than planning: PlanInput turns "j1sideways" into a centred stick and
  // "pad" into a button with an empty name, while here both are reported. Messages quote what
  // follows the prefix, so "padright" complains of "right". "mup" matches no mouse row and is
  // judged as a key name.
  const struct {
    const char* key;
    const char* problem;
  } cases[] = {
      {"a", ""},
      {"Space", ""},
      {"Return", ""},
      {"F12", ""},
      {"Left", ""},
      {"Bogus", "unknown key Bogus"},
      {"", "no key given"},
      {"padstart", ""},
      {"paddpright", ""},
      {"padright", "unknown pad button right"},
      {"pad", "unknown pad button "},
      {"j1right", ""},
      {"j0fire", ""},
      {"j1sideways", "unknown joystick direction sideways"},
      {"aim45", ""},
      {"gl 90@1", ""},
      {"glt", ""},
      {"glb", ""},
      {"gry -0.5", ""},
      {"gx", ""},
      {"grb", ""},
      {"mleft", ""},
      {"mx 20", ""},
      {"mup", "unknown key mup"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(session::PressNameProblem(c.key, session::IsKeyName, session::IsPadButtonName), c.problem) << c.key;
  }
}

}  // namespace
