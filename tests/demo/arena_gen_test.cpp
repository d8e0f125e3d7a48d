// arena_gen, which turns Glint Arena's artwork and music texts into C
// tables: the tables of a small art and music text, and a clear message
// with the file and line for each kind of mistake an editor can make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run_process.h"

namespace {

namespace fs = std::filesystem;

struct Generated {
  int exit_code = -1;
  std::string output;  // the C source
  std::string error;   // standard error
};

Generated Generate(const fs::path& folder, const std::string& art, const std::string& music) {
  WriteTextFile((folder / "art.txt").string(), art);
  WriteTextFile((folder / "music.txt").string(), music);
  const fs::path out = folder / "out.c";
  fs::remove(out);
  ProcessSetup setup;
  setup.separate_error = true;
  const ProcessResult run = RunProcess(
      {QV_ARENA_GEN, (folder / "art.txt").string(), (folder / "music.txt").string(), out.string()},
      setup);
  Generated g;
  g.exit_code = run.exited ? run.exit_code : -1;
  g.error = run.error;
  g.output = ReadTextFile(out.string());
  return g;
}

std::string Rows(int n, const std::string& row) {
  std::string text;
  for (int i = 0; i < n; ++i) text += row + "\n";
  return text;
}

const char* const kArt =
    "# comment\n"
    "palette p\n"
    "000 777 700 070 007 111 222 333 444 555 666 123 456 701 017 765\n"
    "\n"
    "sprite s\n"
    "0123456789ABCDEF\n"
    "..3.............\n"
    "\n"
    "glyph A\n"
    "#.......\n"
    ".#......\n"
    "..#.....\n"
    "...#....\n"
    "....#...\n"
    ".....#..\n"
    "......#.\n"
    ".......#\n";

const char* const kMusic =
    "song tune 7\n"
    "A: C4 . - | A4\n"
    "B: A2 . . | Bb2\n";

TEST(ArenaGen, TablesOfTheTexts) {
  TempFolder folder;
  const Generated g = Generate(folder.path, kArt, kMusic);
  ASSERT_EQ(g.exit_code, 0) << g.error;
  // Colours as ST palette words.
  EXPECT_NE(g.output.find("pal_p[16] = {\n    0, 1911, 1792, 112, 7, 273, 546, 819, 1092, 1365, "
                          "1638, 291,\n    1110, 1793, 23, 1893,\n};"),
            std::string::npos)
      << g.output;
  // Rows, then mask and four planes per row: colour k sets plane p where
  // bit p of k is set; '.' leaves the mask clear.
  EXPECT_NE(g.output.find("spr_s[11] = {\n    2, 65535, 21845, 13107, 3855, 255, 8192, 8192, "
                          "8192, 0, 0,\n};"),
            std::string::npos)
      << g.output;
  // 'A' is character 65, 33 rows of 8 after the space: bytes 264-271.
  const size_t font = g.output.find("font8[768] = {");
  ASSERT_NE(font, std::string::npos);
  EXPECT_NE(g.output.find("128, 64, 32, 16, 8, 4, 2, 1,", font), std::string::npos) << g.output;
  // Speed, 0, then (melody, bass) per step: C4 = 60, A2 = 45, hold 0,
  // rest 1, A4 = 69, Bb2 = 46; 255, 255 ends.
  EXPECT_NE(g.output.find("song_tune[12] = {\n    7, 0, 60, 45, 0, 0, 1, 0, 69, 46, 255, 255,\n};"),
            std::string::npos)
      << g.output;
  // 2 MHz / (16 x 440 Hz) for A4 (note 69): 284.
  const size_t periods = g.output.find("note_period[128] = {");
  ASSERT_NE(periods, std::string::npos);
  std::string table = g.output.substr(periods);
  std::vector<int> values;
  for (size_t at = table.find('{') + 1; at < table.size() && table[at] != '}';) {
    size_t comma = table.find(',', at);
    if (comma == std::string::npos) break;
    values.push_back(std::stoi(table.substr(at, comma - at)));
    at = comma + 1;
    while (at < table.size() && (table[at] == ' ' || table[at] == '\n')) ++at;
  }
  ASSERT_EQ(values.size(), 128u);
  EXPECT_EQ(values[69], 284);
  EXPECT_EQ(values[23], 0);
}

TEST(ArenaGen, MistakesNamedWithTheirLine) {
  struct Case {
    const char* name;
    std::string art;
    std::string music;
    std::string message;
  };
  const std::string art = kArt;
  const std::string music = kMusic;
  const Case cases[] = {
      {"short sprite row", "sprite s\n0123456789ABCDE\n", music,
       "art.txt:2: a sprite row is 16 characters"},
      {"unknown colour", "sprite s\n0123456789ABCDEG\n", music, "art.txt:2: unknown colour 'G'"},
      {"palette of 15", "palette p\n000 777 700 070 007 111 222 333 444 555 666 123 456 701 017\n",
       music, "art.txt:1: a palette is one line of 16 colours"},
      {"colour digit 8",
       "palette p\n800 777 700 070 007 111 222 333 444 555 666 123 456 701 017 765\n", music,
       "art.txt:2: colour \"800\" is not three digits 0-7"},
      {"glyph of 7 rows", "glyph B\n" + Rows(7, "#......."), music,
       "art.txt:1: a glyph has 8 rows"},
      {"name twice", art + "\nsprite s\n................\n", music,
       "art.txt:19: \"spr_s\" is defined twice"},
      {"unknown section", "picture x\n", music,
       "art.txt:1: expected \"palette NAME\", \"sprite NAME\" or \"glyph C\""},
      {"bad note", art, "song t 5\nA: C4 H4\nB: C2 C2\n",
       "music.txt:2: \"H4\" is not a note (C4, F#3, Bb2), '.' or '-'"},
      {"voices of two lengths", art, "song t 5\nA: C4 . .\nB: C2 .\n",
       "music.txt:1: voices A and B have 3 and 2 steps; they must be equal and not empty"},
      {"no speed", art, "song t\nA: C4\nB: C2\n", "music.txt:1: expected \"song NAME SPEED\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const Generated g = Generate(folder.path, c.art, c.music);
    EXPECT_EQ(g.exit_code, 1);
    EXPECT_NE(g.error.find(c.message + "\n"), std::string::npos) << g.error;
    EXPECT_TRUE(g.output.empty()) << "no output is left behind";
  }
}

}  // namespace
