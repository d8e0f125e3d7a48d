// The patch and hook framework and the two shot hooks on a bare machine: the
// game's bytes are written where the main game has them, the handlers are
// called the way the trap dispatcher calls them (A0 set, PC past the ILLEGAL).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "base/log.h"
#include "game/main_adaptations.h"
#include "m68k/m68k.h"
#include "patch/patch.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "tos/rom.h"

namespace {

// Reads what this test logged: the log goes to a file of its own.
class LogCapture {
 public:
  LogCapture()
      : path_(std::filesystem::temp_directory_path() /
              ("game_test_" + std::to_string(getpid()) + ".log")) {
    base::OpenLog(path_.string());
  }
  ~LogCapture() {
    base::OpenLog("/dev/null");
    std::filesystem::remove(path_);
  }
  std::string Text() const {
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Has(const std::string& line) const { return Text().find(line + "\n") != std::string::npos; }

 private:
  std::filesystem::path path_;
};

void PutBytes(st::Machine& m, uint32_t address, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) m.ram[address++] = b;
}

// The main game's code at the three sites.
void PutGameCode(st::Machine& m) {
  PutBytes(m, 0x0154DA, {0x33, 0xC0, 0x00, 0xFF, 0x82, 0x40});
  PutBytes(m, 0x0111A8, {0x31, 0x79, 0x00, 0x05, 0xD0, 0xA6, 0x00, 0x02});
  PutBytes(m, 0x011298, {0x41, 0xF9, 0x00, 0x06, 0x50, 0xD4});
}

class MainGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m = std::make_unique<st::Machine>();
    st::SetCurrentMachine(m.get());
    PutGameCode(*m);
    for (int i = 0; i < game::kShotSlots; ++i) st::PokeWord(*m, game::kShotTable + 16 * i, 0xFFFF);
    st::PokeWord(*m, game::kPlayerX, 100);
    st::PokeWord(*m, game::kPlayerY, 80);
    m->ram[0x018717] = 1;  // twin-stick
  }
  void TearDown() override { st::SetCurrentMachine(nullptr); }

  // What the game does when it creates a shot in slot i with the step of
  // its eight-direction joystick, up to the hooked instruction, and the
  // hook itself.
  void CreateShot(int i, int16_t dx, int16_t dy) {
    const uint32_t slot = game::kShotTable + 16 * i;
    st::PokeWord(*m, slot, st::PeekWord(*m, game::kPlayerX));
    m68k::SetReg(m68k::kRegA0, slot);
    Dispatch(game::kShotCreatedAddress);
    // The instructions after the hook: the steps (the sprite, when the
    // hook did not write it, is the game's).
    st::PokeWord(*m, slot + 4, static_cast<uint16_t>(dx));
    st::PokeWord(*m, slot + 6, static_cast<uint16_t>(dy));
    if (!game.Track(*m, i).active) st::PokeWord(*m, slot + 8, game::ShotSprite(dx, dy));
  }
  // The game's routine that moves all shots: the hook, then the adding.
  void MoveShots() {
    Dispatch(game::kShotsMoveAddress);
    EXPECT_EQ(m68k::GetReg(m68k::kRegA0), game::kShotTable);
    for (int i = 0; i < game::kShotSlots; ++i) {
      const uint32_t slot = game::kShotTable + 16 * i;
      if (patch::PeekSigned(*m, slot) < 0) continue;
      st::PokeWord(
          *m, slot,
          static_cast<uint16_t>(patch::PeekSigned(*m, slot) + patch::PeekSigned(*m, slot + 4)));
      st::PokeWord(
          *m, slot + 2,
          static_cast<uint16_t>(patch::PeekSigned(*m, slot + 2) + patch::PeekSigned(*m, slot + 6)));
    }
  }
  void Dispatch(uint32_t address) {
    const st::HookId hook = m->hooks.Find(address);
    ASSERT_NE(hook, 0);
    m68k::SetReg(m68k::kRegPC, address + 2);
    ASSERT_TRUE(st::CallHook(*m, hook));
  }
  int16_t Slot(int i, int field) {
    return patch::PeekSigned(*m, game::kShotTable + 16 * i + 2 * field);
  }

  std::unique_ptr<st::Machine> m;
  game::MainGame game;
};

TEST_F(MainGameTest, InstallPatchesAndHooks) {
  LogCapture log;
  game.Install(*m, false);
  for (uint32_t a = 0x0154DA; a < 0x0154E0; a += 2) EXPECT_EQ(st::PeekWord(*m, a), 0x4E71);
  EXPECT_EQ(st::PeekWord(*m, 0x0111A8), 0x4AFC);
  EXPECT_EQ(st::PeekLong(*m, 0x0111AA), 0x0005D0A6u);  // the operand stays
  EXPECT_EQ(st::PeekWord(*m, 0x011298), 0x4AFC);
  EXPECT_EQ(m->hooks.size(), 2u);
  EXPECT_TRUE(log.Has("patch no screen flashes applied"));
  EXPECT_TRUE(log.Has("hook analog aim: shot created installed"));
  EXPECT_TRUE(log.Has("hook analog aim: shots move installed"));
}

TEST_F(MainGameTest, KeepFlashesLeavesTheBytesAndLogsNoPatch) {
  LogCapture log;
  game.Install(*m, true);
  EXPECT_EQ(st::PeekWord(*m, 0x0154DA), 0x33C0);
  EXPECT_EQ(st::PeekLong(*m, 0x0154DC), 0x00FF8240u);
  EXPECT_EQ(log.Text().find("patch"), std::string::npos);
  EXPECT_EQ(m->hooks.size(), 2u);
}

// One byte different at each site: nothing is written, each says so.
TEST_F(MainGameTest, OtherVersionIsLeftAlone) {
  struct Case {
    uint32_t address;
    const char* line;
  };
  const Case cases[] = {
      {0x0154DF, "patch no screen flashes: unexpected code at $53DA, not applied"},
      {0x0111A9, "hook analog aim: shot created: unexpected code at $10A8, not installed"},
      {0x01129D, "hook analog aim: shots move: unexpected code at $1198, not installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    m->ram[c.address] ^= 0x01;
    st::Machine before = *m;
    LogCapture log;
    game::MainGame other;
    other.Install(*m, false);
    EXPECT_TRUE(log.Has(c.line));
    // The altered site is untouched; the other two are installed.
    EXPECT_EQ(m->ram[c.address], before.ram[c.address]);
    EXPECT_EQ(m->hooks.size(), c.address == 0x0154DF ? 2u : 1u);
  }
}

TEST_F(MainGameTest, PatchOrHookBeyondRamIsAMismatch) {
  LogCapture log;
  EXPECT_FALSE(patch::ApplyPatch(
      *m, patch::Patch{"edge", st::kRamSize - tos::kTextStart - 2, {0, 0, 0, 0}, {1, 1, 1, 1}}));
  EXPECT_FALSE(patch::Hook(*m, "edge", st::kRamSize - 4, 0, 0, 1));
  EXPECT_TRUE(m->hooks.empty());
  EXPECT_TRUE(log.Has("patch edge: unexpected code at $EFEFE, not applied"));
}

TEST(ShotDirections, SectorsAndSprites) {
  struct Case {
    double vx, vy;
    int sector;
    uint16_t sprite;
  };
  const Case cases[] = {
      {3, 0, 0, 29},  {3, 1.732, 1, 32}, {3, 3, 1, 32},    {0, 3, 2, 30},
      {-3, 3, 3, 31}, {-3, 0, 4, 29},    {-3, -3, 5, 32},  {0, -3, 6, 30},
      {3, -3, 7, 31}, {3, -1.3, 7, 31},  {3, -1.0, 0, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vx << "," << c.vy);
    EXPECT_EQ(game::Sector(c.vx, c.vy), c.sector);
    const game::Step step = game::SectorStep(c.sector);
    EXPECT_EQ(game::ShotSprite(step.dx, step.dy), c.sprite);
  }
}

TEST_F(MainGameTest, AimStraightRight) {
  game.Install(*m, false);
  game.SetAim(*m, true, game::Aim{true, 1, 0});
  CreateShot(0, 0, -3);  // the game's own step (joystick up) is replaced
  EXPECT_EQ(m68k::GetReg(m68k::kRegPC), 0x0111B0u);
  EXPECT_EQ(Slot(0, 1), 80);  // the replaced instruction's work: y
  ASSERT_TRUE(game.Track(*m, 0).active);
  EXPECT_DOUBLE_EQ(game.Track(*m, 0).vx, 3);
  EXPECT_DOUBLE_EQ(game.Track(*m, 0).vy, 0);
  EXPECT_EQ(Slot(0, 4), 29);
  MoveShots();
  EXPECT_EQ(m68k::GetReg(m68k::kRegPC), 0x01129Eu);
  EXPECT_EQ(Slot(0, 2), 3);
  EXPECT_EQ(Slot(0, 3), 0);
  EXPECT_EQ(Slot(0, 0), 103);
  EXPECT_EQ(Slot(0, 1), 80);
}

// 30 degrees below right: the shot lies on the exact line, rounded to whole
// pixels, frame after frame.
TEST_F(MainGameTest, AimThirtyDegreesFollowsTheLine) {
  game.Install(*m, false);
  const double a = 30 * std::numbers::pi / 180;
  game.SetAim(*m, true,
              game::Aim{true, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
  CreateShot(5, 3, 3);
  ASSERT_TRUE(game.Track(*m, 5).active);
  EXPECT_NEAR(game.Track(*m, 5).vx, 3, 1e-6);
  EXPECT_NEAR(game.Track(*m, 5).vy, 1.7320508, 1e-6);
  EXPECT_EQ(game::Sector(game.Track(*m, 5).vx, game.Track(*m, 5).vy), 1);
  EXPECT_EQ(Slot(5, 4), 32);
  int ones = 0, twos = 0;
  for (int n = 1; n <= 40; ++n) {
    MoveShots();
    EXPECT_EQ(Slot(5, 0), std::lround(100 + n * game.Track(*m, 5).vx)) << n;
    EXPECT_EQ(Slot(5, 1), std::lround(80 + n * game.Track(*m, 5).vy)) << n;
    ones += Slot(5, 3) == 1;
    twos += Slot(5, 3) == 2;
  }
  EXPECT_EQ(ones + twos, 40);
  EXPECT_GT(ones, 5);
  EXPECT_GT(twos, 20);
}

// Every condition that keeps the game's eight directions.
TEST_F(MainGameTest, EightDirectionsUnlessAllConditionsHold) {
  struct Case {
    const char* name;
    bool analog_on;
    game::Aim aim;
    uint8_t twin_stick_16, twin_stick_17, own_34, own_35;
    bool tracked;
  };
  const Case cases[] = {
      {"all hold", true, {true, 0, 1}, 0, 1, 0, 0, true},
      {"twin-stick in the other byte", true, {true, 0, 1}, 1, 0, 0, 0, true},
      {"analog aim off", false, {true, 0, 1}, 0, 1, 0, 0, false},
      {"stick in its dead zone", true, {false, 0, 1}, 0, 1, 0, 0, false},
      {"one stick", true, {true, 0, 1}, 0, 0, 0, 0, false},
      {"game's own rules ($011734)", true, {true, 0, 1}, 0, 1, 1, 0, false},
      {"game's own rules ($011735)", true, {true, 0, 1}, 0, 1, 0, 1, false},
      {"aim of length 0", true, {true, 0, 0}, 0, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    game::MainGame g;
    g.Install(*m, false);
    g.SetAim(*m, c.analog_on, c.aim);
    m->ram[0x018716] = c.twin_stick_16;
    m->ram[0x018717] = c.twin_stick_17;
    m->ram[0x011734] = c.own_34;
    m->ram[0x011735] = c.own_35;
    const uint32_t slot = game::kShotTable + 16 * 2;
    st::PokeWord(*m, slot, 100);
    st::PokeWord(*m, slot + 8, 31);  // the game's sprite
    m68k::SetReg(m68k::kRegA0, slot);
    Dispatch(game::kShotCreatedAddress);
    EXPECT_EQ(g.Track(*m, 2).active, c.tracked);
    EXPECT_EQ(Slot(2, 4), c.tracked ? 30 : 31);
    EXPECT_EQ(Slot(2, 1), 80);
  }
}

TEST_F(MainGameTest, ShotOutsideTheTableIsNotTracked) {
  game.Install(*m, false);
  game.SetAim(*m, true, game::Aim{true, 1, 0});
  m68k::SetReg(m68k::kRegA0, 0xFF000000 | 0x060000);  // high byte ignored
  Dispatch(game::kShotCreatedAddress);
  EXPECT_EQ(st::PeekWord(*m, 0x060002), 80);
  for (int i = 0; i < game::kShotSlots; ++i) EXPECT_FALSE(game.Track(*m, i).active);
  EXPECT_EQ(m68k::GetReg(m68k::kRegPC), 0x0111B0u);
}

// While the game moves shots by its own rules, a tracked shot gets the
// eight-direction steps of its sector and the track ends.
TEST_F(MainGameTest, OwnRulesFallBackToEightDirections) {
  game.Install(*m, false);
  game.SetAim(*m, true, game::Aim{true, -0.2f, -1.0f});
  CreateShot(0, 3, 0);
  MoveShots();
  ASSERT_TRUE(game.Track(*m, 0).active);
  m->ram[0x011735] = 1;
  MoveShots();
  EXPECT_FALSE(game.Track(*m, 0).active);
  EXPECT_EQ(Slot(0, 2), 0);
  EXPECT_EQ(Slot(0, 3), -3);
  EXPECT_EQ(Slot(0, 4), 30);
}

TEST_F(MainGameTest, ReusedOrRemovedSlotDropsItsTrack) {
  struct Case {
    const char* name;
    int16_t new_x;
    int16_t new_y;
  };
  const Case cases[] = {
      {"new shot elsewhere", 10, 10}, {"removed", -1, 80}, {"same x, other y", 103, 81}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    game::MainGame g;
    g.Install(*m, false);
    g.SetAim(*m, true, game::Aim{true, 1, 0});
    const uint32_t slot = game::kShotTable;
    st::PokeWord(*m, slot, 100);
    m68k::SetReg(m68k::kRegA0, slot);
    Dispatch(game::kShotCreatedAddress);
    st::PokeWord(*m, slot + 4, 3);
    Dispatch(game::kShotsMoveAddress);
    st::PokeWord(*m, slot, 103);  // the game adds the steps
    ASSERT_TRUE(g.Track(*m, 0).active);
    st::PokeWord(*m, slot, static_cast<uint16_t>(c.new_x));
    st::PokeWord(*m, slot + 2, static_cast<uint16_t>(c.new_y));
    st::PokeWord(*m, slot + 4, 7);
    Dispatch(game::kShotsMoveAddress);
    EXPECT_FALSE(g.Track(*m, 0).active);
    EXPECT_EQ(Slot(0, 2), 7);  // the game's own step stays
  }
}

// The title's coming and going is logged once each, and a moment put back
// (rewind, run-ahead) does not make the log say it again: what was logged
// stays logged.
TEST(MainGameAdapter, TitleLinesOnceEachAcrossARestore) {
  LogCapture log;
  auto m = std::make_unique<st::Machine>();
  game::MainGame main_game;
  main_game.SetAim(*m, true, game::Aim{true, 1, 0});
  const st::MachineCore before_title = st::CaptureCore(*m);
  st::PokeLong(*m, game::kMainStateAddress, game::kMainTitle);
  main_game.FrameDone(*m, 5);
  main_game.FrameDone(*m, 6);
  st::RestoreCore(*m, before_title);
  main_game.FrameDone(*m, 7);
  st::PokeLong(*m, game::kMainStateAddress, game::kMainInPlay);
  m->ram[game::kTwinStickAddress] = 1;
  main_game.FrameDone(*m, 8);
  main_game.FrameDone(*m, 9);
  const std::string text = log.Text();
  EXPECT_EQ(text, "frame 5: title screen\nframe 8: left the title (twin-stick)\n") << text;
}

}  // namespace
