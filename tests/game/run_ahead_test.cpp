// Run-ahead on the demo's main program in play: the picture it gives is the
// one the game shows N frames later, and the machine and the main game's
// adaptation object are left exactly as they were.
#include "session/run_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "disk/tos_program.h"
#include "game/main_adaptations.h"
#include "st/acia_ikbd.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/ym2149.h"
#include "tos/load_program.h"

namespace {

class RunAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(QV_ARENA_PRG, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    disk::LoadedProgram program;
    std::string error;
    ASSERT_TRUE(disk::ParseTosProgram(file, program, error)) << QV_ARENA_PRG << ": " << error;
    ASSERT_TRUE(tos::LoadProgram(*m_, program, {}, "", error)) << error;
    st::SetSampleRate(m_->ym, st::kAudioSampleRate);
    main_.Install(*m_, false);
    // Fire leaves the title; then the ship flies left, firing.
    for (int f = 0; f < 100; ++f) {
      uint8_t stick = f >= 60 && f < 63 ? 0x80 : 0;
      if (f >= 70) stick = 0x84;
      st::JoystickEvent(*m_, 1, stick);
      // Analog aim up and to the left: the shot hooks keep tracks of the
      // shots in the machine's game state.
      main_.SetAim(*m_, true, game::Aim{true, -0.6f, -0.8f});
      m_->cpu_speed = f >= 60 ? 8 : 1;
      ASSERT_TRUE(st::RunFrame(*m_));
      m_->audio.clear();
    }
  }
  void TearDown() override { st::SetCurrentMachine(nullptr); }

  std::unique_ptr<st::Machine> m_ = std::make_unique<st::Machine>();
  game::MainGame main_;
};

TEST_F(RunAheadTest, ShowsThePictureOfNFramesLaterAndChangesNothing) {
  session::RunAhead ahead;
  for (int frames : {1, 2}) {
    SCOPED_TRACE(frames);
    const std::vector<uint8_t> ram(m_->ram.begin(), m_->ram.end());
    const std::vector<uint32_t> picture = m_->frame;
    const uint64_t clock = m_->clock;
    const st::GameStateArea game_before = m_->game;
    ASSERT_TRUE(ahead.Run(*m_, frames));
    EXPECT_TRUE(std::equal(ram.begin(), ram.end(), m_->ram.begin())) << "RAM";
    EXPECT_EQ(m_->frame, picture);
    EXPECT_EQ(m_->clock, clock);
    EXPECT_TRUE(m_->audio.empty());
    EXPECT_TRUE(m_->game.bytes == game_before.bytes) << "the shot tracks";
    int tracked = 0;
    for (int slot = 0; slot < game::kShotSlots; ++slot) tracked += main_.Track(*m_, slot).active;
    EXPECT_GT(tracked, 0) << "the shots fly along the aim: their tracks are in use";
    EXPECT_NE(ahead.Picture(), picture) << "the game moves every frame: the picture must differ";

    // The game's own frames, on a copy.
    st::Machine later = *m_;
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(st::RunFrame(later));
    st::SetCurrentMachine(m_.get());
    EXPECT_EQ(ahead.Picture(), later.frame);
    EXPECT_FALSE(later.game.bytes == game_before.bytes) << "the copy's hooks moved its own shots";
  }
}

}  // namespace
