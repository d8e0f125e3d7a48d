// The games' registry: each program's name finds its game's adapter, a
// program of no game finds none (and runs with the pointer scheme), and
// the launcher's cards name their programs.
#include "game/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/main_adaptations.h"
#include "skel/second_game.h"
#include "st/bus.h"
#include "st/machine.h"

namespace {

TEST(Registry, EachProgramFindsItsGamesAdapter) {
  struct Case {
    const char* program;
    int card;
    bool own_controls;
    float pc_mouse_scale;
  };
  const Case cases[] = {{"QVRX1MEG.PRG", 0, false, 0}, {"VELKSPAR.PRG", 1, true, 0.25f}};
  for (const Case& c : cases) {
    std::unique_ptr<patch::GameAdapter> adapter = game::AdapterFor(c.program);
    ASSERT_NE(adapter, nullptr) << c.program;
    EXPECT_STREQ(adapter->Program(), c.program);
    EXPECT_EQ(adapter->Card(), c.card) << c.program;
    EXPECT_EQ(adapter->OwnControls(), c.own_controls) << c.program;
    EXPECT_EQ(adapter->Scheme().pc_mouse_scale, c.pc_mouse_scale) << c.program;
    EXPECT_EQ(game::ProgramOfCard(c.card), c.program);
  }
  EXPECT_EQ(game::MainProgram(), "QVRX1MEG.PRG");
  EXPECT_EQ(game::AllAdapters().size(), 2u);
}

TEST(Registry, AProgramOfNoGameFindsNone) {
  for (const char* program : {"SECOND.PRG", "qvrx1meg.prg", "", "QVRX1MEG.PRG "}) {
    EXPECT_EQ(game::AdapterFor(program), nullptr) << program;
    // A session still runs it: keys straight to the ST, the mouse the ST's.
    std::unique_ptr<patch::GameAdapter> adapter = game::SessionAdapter(program);
    ASSERT_NE(adapter, nullptr) << program;
    EXPECT_TRUE(adapter->OwnControls()) << program;
  }
  EXPECT_EQ(game::ProgramOfCard(2), "");
}

// Each adapter reads its own state word for the screens the front end
// tells apart; the other game's word means nothing to it.
TEST(Adapters, ScreensFromTheirOwnStateWord) {
  auto m = std::make_unique<st::Machine>();
  game::MainGame main_game;
  skel::SecondGame second_game;
  struct Case {
    uint32_t main_state;
    int16_t second_state;
    patch::Screen main_screen;
    patch::Screen second_screen;
  };
  const Case cases[] = {
      {game::kMainTitle, skel::kInPlay, patch::Screen::kTitle, patch::Screen::kInPlay},
      {game::kMainInPlay, skel::kPaused, patch::Screen::kInPlay, patch::Screen::kPaused},
      {game::kMainPaused, skel::kTitle, patch::Screen::kPaused, patch::Screen::kTitle},
      {0, skel::kOptions, patch::Screen::kOther, patch::Screen::kOther},
  };
  for (const Case& c : cases) {
    st::PokeLong(*m, game::kMainStateAddress, c.main_state);
    st::PokeWord(*m, skel::kStateAddress, static_cast<uint16_t>(c.second_state));
    EXPECT_EQ(main_game.CurrentScreen(*m), c.main_screen) << c.main_state;
    EXPECT_EQ(second_game.CurrentScreen(*m), c.second_screen) << c.second_state;
  }
}

}  // namespace
