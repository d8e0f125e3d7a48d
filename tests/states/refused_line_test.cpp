// The line over the picture for a refused state names games, as their
// adapters call them, rather than program files, and keeps its reason whole.
#include <gtest/gtest.h>

#include <string>

#include "session/save_states.h"

namespace session {
namespace {

TEST(RefusedLine, NamesGamesNotProgramFiles) {
  EXPECT_EQ(NamingGames("made for VELKSPAR.PRG, not QVRX1MEG.PRG", false),
            "made for SUPER SKELVANE, not QUORVEX");
  EXPECT_EQ(NamingGames("made with another version of QVRX1MEG.PRG", true),
            "made with another version of GLINT ARENA");
  // Whole: the reason a checksum gives fits the line.
  EXPECT_EQ(RefusedLine("damaged (checksum mismatch)"), "state refused: damaged (checksum mismatch)");
  EXPECT_LE(RefusedLine(std::string(100, 'x')).size(), kRefusedLineLength);
}

}  // namespace
}  // namespace session
