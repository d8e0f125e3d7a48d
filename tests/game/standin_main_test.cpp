// The main game's adaptations through the real executable on the main
// stand-in (programs/README.md): the flash patch, the analog shots and the
// disk of another version on which everything refuses itself.
#include <cmath>
#include <numbers>
#include <string>

#include "tests/game/standin_run.h"

namespace {

using standin::Result;

constexpr uint32_t kSlot0 = 0x0650D4;
constexpr uint32_t kHistory = 0x070000;
// Pokes that start play and switch twin-stick on before frame 20.
const std::vector<std::string> kPlayTwinStick = {"--poke=20:52FC4:1FDA", "--poke=20:8616:1"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

class MainStandIn : public standin::Run {
 protected:
  // Slot 0's position after frame of play n, from the program's record.
  int16_t HistoryX(int n) { return ram.Signed(kHistory + 4 * (n & 255)); }
  int16_t HistoryY(int n) { return ram.Signed(kHistory + 4 * (n & 255) + 2); }
  // The first frame of play whose record shows a shot in slot 0.
  int FirstShotFrame() {
    for (int n = 1; n < 256; ++n) {
      if (HistoryX(n) >= 0 && !(HistoryX(n) == 0 && HistoryY(n) == 0)) return n;
    }
    return -1;
  }
};

TEST_F(MainStandIn, FlashPatchApplied) {
  Result r = Start(QV_STANDIN_DISK, {"--frames=3"}, 1);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("patch no screen flashes applied")) << r.log;
  EXPECT_TRUE(r.Has("hook analog aim: shot created installed")) << r.log;
  EXPECT_TRUE(r.Has("hook analog aim: shots move installed")) << r.log;
  for (uint32_t a = 0x0154DA; a < 0x0154E0; a += 2) EXPECT_EQ(ram.Word(a), 0x4E71) << std::hex << a;
  EXPECT_EQ(ram.Word(0x0111A8), 0x4AFC);
  EXPECT_EQ(ram.Word(0x011298), 0x4AFC);
}

TEST_F(MainStandIn, FlashesKept) {
  Result r = Start(QV_STANDIN_DISK, {"--frames=3", "--flashes"}, 1);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_FALSE(r.Contains("patch")) << r.log;
  EXPECT_EQ(ram.Long(0x0154DA), 0x33C000FFu);
  EXPECT_EQ(ram.Word(0x0154DE), 0x8240);
}

// Another version of the game: three "unexpected code" lines, the code as
// it was, and the game plays on with its own eight directions.
TEST_F(MainStandIn, OtherVersionRunsUnchanged) {
  Result r = Start(QV_STANDIN_OTHER_DISK,
                   With(kPlayTwinStick, {"--frames=80", "--aim=analog", "--press=30:aim30:3"}), 79);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Has("patch no screen flashes: unexpected code at $53DA, not applied")) << r.log;
  EXPECT_TRUE(r.Has("hook analog aim: shot created: unexpected code at $10A8, not installed"))
      << r.log;
  EXPECT_TRUE(r.Has("hook analog aim: shots move: unexpected code at $1198, not installed"))
      << r.log;
  EXPECT_EQ(ram.Long(0x0154DA), 0x33C100FFu);
  EXPECT_EQ(ram.Word(0x0111A8), 0x3379);
  EXPECT_EQ(ram.Word(0x011298), 0x43F9);
  EXPECT_EQ(ram.Word(kSlot0 + 4), 3);
  EXPECT_EQ(ram.Word(kSlot0 + 6), 3);
  EXPECT_EQ(ram.Word(kSlot0 + 8), 32);
}

// Aim and expected first step: analog aim on with twin-stick gives the exact
// direction; analog aim off keeps the game's eight (joystick right and
// down for 30 degrees).
TEST_F(MainStandIn, ShotFollowsTheAim) {
  struct Case {
    const char* aim_mode;
    const char* press;
    double vx;
    double vy;
    int sprite;
  };
  const double tan30 = std::tan(30 * std::numbers::pi / 180);
  const Case cases[] = {
      {"--aim=analog", "--press=30:aim0:3", 3, 0, 29},
      {"--aim=analog", "--press=30:aim30:3", 3, 3 * tan30, 32},
      {"--aim=analog", "--press=30:aim90:3", 0, 3, 30},
      {"--aim=8", "--press=30:aim30:3", 3, 3, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aim_mode) + " " + c.press);
    Result r =
        Start(QV_STANDIN_DISK, With(kPlayTwinStick, {"--frames=80", c.aim_mode, c.press}), 79);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    const int first = FirstShotFrame();
    ASSERT_GT(first, 0);
    // The shot started at the player (40, 60) and moved once in the
    // frame that created it.
    for (int n = 1; n <= 40; ++n) {
      ASSERT_EQ(HistoryX(first + n - 1), std::lround(40 + n * c.vx)) << "frame of flight " << n;
      ASSERT_EQ(HistoryY(first + n - 1), std::lround(60 + n * c.vy)) << "frame of flight " << n;
    }
    EXPECT_EQ(ram.Word(kSlot0 + 8), c.sprite);
  }
}

// With $011734 set by the game the tracked shot falls back to the eight
// directions of its sector.
TEST_F(MainStandIn, OwnShotRulesFallBack) {
  Result r = Start(QV_STANDIN_DISK,
                   With(kPlayTwinStick, {"--frames=60", "--aim=analog", "--press=30:aim30:3",
                                         "--poke=40:1634:100"}),
                   59);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const int first = FirstShotFrame();
  ASSERT_GT(first, 0);
  // Exact line until the bytes were set, then steps of 3 and 3.
  const int16_t x = HistoryX(first + 20);
  const int16_t y = HistoryY(first + 20);
  EXPECT_EQ(HistoryX(first + 21) - x, 3);
  EXPECT_EQ(HistoryY(first + 21) - y, 3);
  EXPECT_EQ(ram.Word(kSlot0 + 4), 3);
  EXPECT_EQ(ram.Word(kSlot0 + 6), 3);
  EXPECT_EQ(ram.Word(kSlot0 + 8), 32);
}

}  // namespace
