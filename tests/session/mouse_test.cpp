// The PC mouse for the games: an own-scheme game's motion in quarter steps with
// the fraction carried from frame to frame (the second game's declared
// scale), its buttons, and the cursor rule of a game without the mouse.
#include "session/mouse.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "skel/pointer_scheme.h"

namespace session {
namespace {

TEST(MouseMotion, AQuarterOfThePcMotionInWholeUnitsWithTheFractionCarried) {
  struct Frame {
    std::vector<std::pair<int, int>> events;  // xrel, yrel of the frame's motion events
    int dx;
    int dy;
  };
  const struct {
    const char* name;
    std::vector<Frame> frames;
  } cases[] = {
      {"whole", {{{{8, -12}}, 2, -3}}},
      {"fractions add up across frames",
       {{{{1, 1}}, 0, 0}, {{{1, 1}}, 0, 0}, {{{1, 1}}, 0, 0}, {{{1, 1}}, 1, 1}, {{}, 0, 0}}},
      {"events of a frame add up", {{{{1, 0}, {2, 0}, {3, 0}}, 1, 0}, {{{2, 0}}, 1, 0}}},
      {"toward zero both ways",
       {{{{-3, 5}}, 0, 1}, {{{-3, 0}}, -1, 0}, {{{-2, 0}}, -1, 0}, {{{0, 3}}, 0, 1}}},
      {"a back-and-forth cancels", {{{{6, 0}, {-6, 0}}, 0, 0}, {{{2, 0}}, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MouseMotion motion;
    int frame = 0;
    for (const Frame& f : c.frames) {
      for (const auto& [x, y] : f.events) AddPcMotion(motion, x, y, skel::kPcMouseScale);
      int dx = 99;
      int dy = 99;
      TakeWholeMotion(motion, dx, dy);
      EXPECT_EQ(dx, f.dx) << "frame " << frame;
      EXPECT_EQ(dy, f.dy) << "frame " << frame;
      EXPECT_LT(motion.x, 1.0f);
      EXPECT_GT(motion.x, -1.0f);
      ++frame;
    }
  }
}

TEST(MouseMotion, AutomationMotionIsInStUnitsAndHugeMotionStaysInRange) {
  MouseMotion motion;
  AddStMotion(motion, 2.5f, -1.75f);
  AddPcMotion(motion, 2, 2, skel::kPcMouseScale);
  int dx = 0;
  int dy = 0;
  TakeWholeMotion(motion, dx, dy);
  EXPECT_EQ(dx, 3);
  EXPECT_EQ(dy, -1);
  EXPECT_FLOAT_EQ(motion.x, 0.0f);
  EXPECT_FLOAT_EQ(motion.y, -0.25f);
  MouseMotion huge;
  AddStMotion(huge, 1e20f, -1e20f);
  TakeWholeMotion(huge, dx, dy);
  EXPECT_EQ(dx, INT_MAX / 2);
  EXPECT_EQ(dy, INT_MIN / 2);
}

TEST(StMouseButtons, LeftIsBitOneRightIsBitZero) {
  const struct {
    uint32_t held;
    uint32_t pressed;
    uint8_t st;
  } cases[] = {
      {0, 0, 0},
      {SDL_BUTTON_LMASK, 0, 2},
      {SDL_BUTTON_RMASK, 0, 1},
      {SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 0, 3},
      {SDL_BUTTON_MMASK | SDL_BUTTON_X1MASK | SDL_BUTTON_X2MASK, 0, 0},
      // A click that began and ended between two frames still counts.
      {0, SDL_BUTTON_LMASK, 2},
      {0, SDL_BUTTON_RMASK, 1},
      {SDL_BUTTON_RMASK, SDL_BUTTON_LMASK, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StMouseButtons(c.held, c.pressed), c.st) << c.held << " " << c.pressed;
  }
}

TEST(CursorShown, WhileTheMouseMovesInAWindow) {
  const struct {
    bool fullscreen;
    uint64_t now;
    uint64_t last_motion;
    bool shown;
  } cases[] = {
      {false, 500, 0, false},        // no motion yet
      {false, 10000, 10000, true},   // just moved
      {false, 11999, 10000, true},   //
      {false, 12000, 10000, true},   // two seconds on
      {false, 12001, 10000, false},  // then hidden
      {false, 90000, 10000, false},  //
      {true, 10000, 10000, false},   // full screen: never
      {true, 10001, 10000, false},   //
      {false, 9000, 10000, true},    // a motion stamped after now
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CursorShown(c.fullscreen, c.now, c.last_motion), c.shown)
        << c.fullscreen << " " << c.now << " " << c.last_motion;
  }
}

}  // namespace
}  // namespace session
