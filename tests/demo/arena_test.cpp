// Glint Arena, the demo disk's QVRX1MEG.PRG (demo/arena/README.md lists its
// addresses), through the real executable: the title in time, the front
// end's patch and hooks on its code, a whole scripted game that scores,
// loses its lives and writes the high-score file, the keys, the raster and
// the music.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/standin_run.h"

namespace {

namespace fs = std::filesystem;
using standin::Result;

constexpr uint32_t kState = 0x630C2;
constexpr uint32_t kTitle = 0x0001561C;
constexpr uint32_t kShotSlot0 = 0x0650D4;
constexpr uint32_t kHiScores = 0x060040;
constexpr uint32_t kHiLoaded = 0x06001C;
constexpr int kPlayerX = 160;  // where a game puts the ship
constexpr int kPlayerY = 108;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Fire on joystick 1 at frame 60 starts a game.
const std::vector<std::string> kStart = {"--program=QVRX1MEG.PRG", "--press=60:j1fire:3"};

// The values of one "--watch" log line, by offset.
struct WatchRow {
  int frame = 0;
  std::map<std::string, int> values;
  int operator[](const std::string& offset) const {
    auto it = values.find(offset);
    return it == values.end() ? -99999 : it->second;
  }
};

// Every "frame N: OFFSET=VALUE ..." line of the log, in order.
std::vector<WatchRow> WatchRows(const std::string& log) {
  std::vector<WatchRow> rows;
  size_t pos = 0;
  while (pos < log.size()) {
    size_t end = log.find('\n', pos);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(pos, end - pos);
    pos = end + 1;
    int frame = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "frame %d:%n", &frame, &used) != 1 || used == 0) continue;
    WatchRow row;
    row.frame = frame;
    std::istringstream rest(line.substr(static_cast<size_t>(used)));
    std::string item;
    while (rest >> item) {
      const size_t eq = item.find('=');
      if (eq == std::string::npos) break;
      row.values[item.substr(0, eq)] = std::stoi(item.substr(eq + 1));
    }
    if (!row.values.empty()) rows.push_back(row);
  }
  return rows;
}

// The frame of each "frame N: title screen" line.
std::vector<int> TitleFrames(const std::string& log) {
  std::vector<int> frames;
  for (size_t at = log.find(": title screen\n"); at != std::string::npos;
       at = log.find(": title screen\n", at + 1)) {
    const size_t start = log.rfind("frame ", at);
    frames.push_back(std::stoi(log.substr(start + 6, at - start - 6)));
  }
  return frames;
}

// The ARENA.HI bytes of a table of (score, wave).
std::vector<uint8_t> HiFile(const std::vector<std::pair<uint32_t, uint16_t>>& table,
                            const std::string& mark = "GLNT") {
  std::vector<uint8_t> bytes(mark.begin(), mark.end());
  for (const auto& [score, wave] : table) {
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<uint8_t>(score >> shift));
    bytes.push_back(static_cast<uint8_t>(wave >> 8));
    bytes.push_back(static_cast<uint8_t>(wave));
  }
  return bytes;
}

const std::vector<std::pair<uint32_t, uint16_t>> kDefaultTable = {
    {500, 5}, {400, 4}, {300, 3}, {200, 2}, {100, 1}};

// A 24-bit BMP as the session writes it: pixel colour as 0xRRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;
  uint32_t At(int x, int y) const {
    const uint32_t offset = 54;
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const size_t p =
        offset + row * static_cast<uint32_t>(height - 1 - y) + 3u * static_cast<uint32_t>(x);
    if (p + 2 >= bytes.size()) return 0xFFFFFFFF;
    return static_cast<uint32_t>(bytes[p + 2]) << 16 | static_cast<uint32_t>(bytes[p + 1]) << 8 |
           bytes[p];
  }
};

Picture ReadPicture(const fs::path& path) {
  Picture p;
  p.bytes = ReadFile(path);
  if (p.bytes.size() < 54 || p.bytes[0] != 'B' || p.bytes[1] != 'M') return p;
  p.width = p.bytes[18] | p.bytes[19] << 8;
  p.height = p.bytes[22] | p.bytes[23] << 8;
  return p;
}

class Arena : public standin::Run {
 protected:
  fs::path User() const { return dir_ / "user"; }
};

TEST_F(Arena, TitleWithinASecondAndAdaptationsInstalled) {
  Result r = Start(QV_ARENA_DISK, {"--program=QVRX1MEG.PRG", "--frames=51"}, 50);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::vector<int> titles = TitleFrames(r.log);
  ASSERT_EQ(titles.size(), 1u) << r.log;
  EXPECT_LE(titles[0], 50);
  EXPECT_EQ(ram.Long(kState), kTitle);
  EXPECT_TRUE(r.Has("patch no screen flashes applied")) << r.log;
  EXPECT_TRUE(r.Has("hook analog aim: shot created installed")) << r.log;
  EXPECT_TRUE(r.Has("hook analog aim: shots move installed")) << r.log;
  EXPECT_EQ(ram.Word(0x0111A8), 0x4AFC);
  EXPECT_EQ(ram.Word(0x011298), 0x4AFC);
  for (uint32_t a = 0x0154DA; a < 0x0154E0; a += 2) EXPECT_EQ(ram.Word(a), 0x4E71) << std::hex << a;
}

// Fire on either joystick leaves the title, and so does joystick 0 pushed
// any way (it is the stick that fires in play: the title's "FIRE: ARROWS");
// joystick 1's direction alone does not.
TEST_F(Arena, FireOnEitherJoystickStarts) {
  struct Case {
    const char* press;
    bool starts;
  };
  const Case cases[] = {{"--press=60:j0fire:3", true},
                        {"--press=60:j1fire:3", true},
                        {"--press=60:j0right:3", true},
                        {"--press=60:j1up:3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    Result r = Start(QV_ARENA_DISK, {"--program=QVRX1MEG.PRG", "--frames=80", c.press}, 79);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_EQ(ram.Long(kState), c.starts ? 0x00011FDAu : kTitle);
    EXPECT_EQ(r.Contains("left the title (twin-stick)"), c.starts) << r.log;
  }
}

// Joystick 1 moves the ship two pixels a frame and no further than the
// arena; a direction of joystick 0 fires (twin-stick), one shot every six
// frames.
TEST_F(Arena, JoystickOneMovesJoystickZeroFires) {
  Result r = Start(QV_ARENA_DISK,
                   With(kStart, {"--frames=161", "--press=70:j1right:20", "--press=90:j1up:60",
                                 "--press=70:j0left:30"}),
                   160);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(ram.Signed(0x05D0A4), kPlayerX + 2 * 20);
  EXPECT_EQ(ram.Signed(0x05D0A6), 26);  // the arena's top
  EXPECT_EQ(ram.Word(0x060012), 5);     // shots fired: 30 frames / 6
}

TEST_F(Arena, FlashesKept) {
  Result r = Start(QV_ARENA_DISK, {"--program=QVRX1MEG.PRG", "--frames=3", "--flashes"}, 2);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_FALSE(r.Contains("patch")) << r.log;
  EXPECT_EQ(ram.Long(0x0154DA), 0x33C000FFu);
  EXPECT_EQ(ram.Word(0x0154DE), 0x8240);
}

// The screen flashes white in the frame a life is lost, through the code at
// the flash patch's site: kept with --flashes, gone with the patch.
TEST_F(Arena, FlashOnALostLifeOnlyWithoutThePatch) {
  // The ship stands still until a seeker reaches it; first find the ten
  // frames in which that happens, then look at those and the two after.
  const std::vector<std::string> base = With(kStart, {"--frames=700", "--watch=4FF14"});
  Result r = Start(QV_ARENA_DISK, base);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  int window = 0;
  for (const WatchRow& row : WatchRows(r.log)) {
    if (row["4FF14"] > 0) {
      window = row.frame - 10;
      break;
    }
  }
  ASSERT_GT(window, 0) << r.log;

  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "--flashes" : "patched");
    std::vector<std::string> args = base;
    if (keep) args.push_back("--flashes");
    for (int f = window; f <= window + 12; ++f)
      args.push_back("--shot=" + std::to_string(f) + ":" +
                     (dir_ / (std::to_string(f) + ".bmp")).string());
    r = Start(QV_ARENA_DISK, args);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    int white = 0;
    for (int f = window; f <= window + 12; ++f) {
      const Picture p = ReadPicture(dir_ / (std::to_string(f) + ".bmp"));
      ASSERT_EQ(p.width, 320) << f;
      // Background between the grid lines, far from the ship.
      if (p.At(20, 40) == 0xFFFFFF && p.At(300, 180) == 0xFFFFFF) {
        ++white;
      } else {
        EXPECT_EQ(p.At(20, 40), 0u) << f;
      }
    }
    EXPECT_EQ(white, keep ? 1 : 0);
  }
}

// A whole game: it starts from the title, shoots enemies while the aim goes
// round the eight directions, then stands still until the enemies have taken
// all three lives; the score goes into the table and the table into
// ARENA.HI, and the title comes back. The same presses play the same game.
TEST_F(Arena, ScriptedGameScoresLosesItsLivesAndSavesTheTable) {
  std::vector<std::string> args = With(
      kStart, {"--frames=2300", "--watch=4FF04,4FF06,4FF08,4FF0C,4FF0E,4FF14,4FF18,52FC2,52FC4"});
  for (int f = 80, i = 0; f < 900; f += 6, ++i)
    args.push_back("--press=" + std::to_string(f) + ":aim" + std::to_string(45 * (i % 8)) + ":6");

  Result r = Start(QV_ARENA_DISK, args);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::vector<WatchRow> rows = WatchRows(r.log);
  ASSERT_GE(rows.size(), 200u) << r.log;

  // In play with the interface's state value, and a score before any life
  // was lost.
  bool played = false;
  bool scored_alive = false;
  int score = 0;
  for (const WatchRow& row : rows) {
    if (row["4FF0E"] == 1) {
      played = true;
      EXPECT_EQ(row["52FC2"], 0x0001) << row.frame;
      EXPECT_EQ(row["52FC4"], 0x1FDA) << row.frame;
    }
    if (row["4FF0C"] > 0 && row["4FF14"] == 0) scored_alive = true;
    if (row["4FF04"] == 0) score = std::max(score, row["4FF06"]);
  }
  EXPECT_TRUE(played) << r.log;
  EXPECT_TRUE(scored_alive) << r.log;
  EXPECT_GT(score, 100) << r.log;

  // The end: three lives lost, the title again, one file written.
  const WatchRow& last = rows.back();
  EXPECT_EQ(last["4FF14"], 3) << r.log;
  EXPECT_EQ(last["4FF08"], 0) << r.log;
  EXPECT_EQ(last["4FF0E"], 0) << r.log;
  EXPECT_EQ(last["4FF18"], 1) << r.log;
  EXPECT_EQ(TitleFrames(r.log).size(), 2u) << r.log;
  const fs::path saved = User() / "ARENA.HI";
  EXPECT_TRUE(r.Has("saved " + saved.string() + " (34 bytes)")) << r.log;

  // The table is the default one with this score (in wave 1) put in its
  // place.
  std::vector<std::pair<uint32_t, uint16_t>> table = kDefaultTable;
  size_t place = 0;
  while (place < table.size() && static_cast<uint32_t>(score) <= table[place].first) ++place;
  ASSERT_LT(place, table.size());
  table.insert(table.begin() + static_cast<long>(place), {static_cast<uint32_t>(score), 1});
  table.pop_back();
  EXPECT_EQ(ReadFile(saved), HiFile(table));

  // Again from an empty user folder: the same game, frame for frame.
  fs::remove(saved);
  Result again = Start(QV_ARENA_DISK, args);
  ASSERT_EQ(again.exit_code, 0) << again.log;
  const std::vector<WatchRow> rows_again = WatchRows(again.log);
  ASSERT_EQ(rows_again.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows_again[i].frame, rows[i].frame);
    ASSERT_EQ(rows_again[i].values, rows[i].values) << "frame " << rows[i].frame;
  }
}

// With the CPU at its own 8 MHz (no speed-up in play) a game still draws a
// new picture every frame: every second of play flips the screen 50 times.
TEST_F(Arena, FullFrameRateAtEightMegahertz) {
  std::vector<std::string> args = With(kStart, {"--frames=500", "--cpu=1"});
  for (int f = 80, i = 0; f < 500; f += 6, ++i)
    args.push_back("--press=" + std::to_string(f) + ":aim" + std::to_string(45 * (i % 8)) + ":6");
  Result r = Start(QV_ARENA_DISK, args);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(r.Contains("frame 500: drawn 50.0 frames/s while playing, worst second 50 (8 s)"))
      << r.log;
}

// ARENA.HI at start: a good table is taken; a short one, one with another
// mark or one out of order leaves the default table.
TEST_F(Arena, HighScoreFileReadAtStart) {
  const std::vector<std::pair<uint32_t, uint16_t>> mine = {
      {90000, 9}, {7000, 7}, {600, 6}, {50, 2}, {0, 1}};
  std::vector<uint8_t> short_file = HiFile(mine);
  short_file.pop_back();
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool taken;
  };
  const Case cases[] = {
      {"good", HiFile(mine), true},
      {"short", short_file, false},
      {"other mark", HiFile(mine, "GLNX"), false},
      {"out of order", HiFile({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(User() / "ARENA.HI", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.file.data()), static_cast<long>(c.file.size()));
    }
    Result r = Start(QV_ARENA_DISK, {"--program=QVRX1MEG.PRG", "--frames=21"}, 20);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_TRUE(r.Contains("using saved ARENA.HI")) << r.log;
    const auto& expected = c.taken ? mine : kDefaultTable;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(ram.Long(kHiScores + 6 * static_cast<uint32_t>(i)), expected[i].first) << i;
      EXPECT_EQ(ram.Word(kHiScores + 6 * static_cast<uint32_t>(i) + 4), expected[i].second) << i;
    }
    EXPECT_EQ(ram.Word(kHiLoaded), c.taken ? 1 : 0);
  }
}

// P pauses (play frames stand still), G and T on the pause screen switch
// twin-stick fire off and on ($018717, and $0630BE for the pad's Y button), O
// resumes, X goes back to the title.
TEST_F(Arena, PauseKeysAndQuitToTitle) {
  Result r = Start(
      QV_ARENA_DISK,
      With(kStart, {"--frames=260", "--press=100:p:2", "--press=120:g:2", "--press=150:t:2",
                    "--press=170:o:2", "--press=220:x:2", "--watch=4FF02,4FF0E,52FC4,8616,52FC0"}));
  ASSERT_EQ(r.exit_code, 0) << r.log;
  std::map<int, WatchRow> at;
  for (const WatchRow& row : WatchRows(r.log)) at[row.frame] = row;
  ASSERT_TRUE(at.count(90) && at.count(110) && at.count(140) && at.count(160) && at.count(190) &&
              at.count(240))
      << r.log;
  // Playing, twin-stick on from the start.
  EXPECT_EQ(at[90]["4FF0E"], 1);
  EXPECT_EQ(at[90]["8616"], 1);
  EXPECT_EQ(at[90]["52FC0"], static_cast<int16_t>(0x89BC));
  // Paused: the state value, the play clock stopped.
  EXPECT_EQ(at[110]["4FF0E"], 2);
  EXPECT_EQ(at[110]["52FC4"], 0x1E32);
  EXPECT_EQ(at[160]["4FF02"], at[110]["4FF02"]);
  EXPECT_EQ(at[140]["8616"], 0);
  EXPECT_EQ(at[140]["52FC0"], 0);
  EXPECT_EQ(at[160]["8616"], 1);
  EXPECT_EQ(at[160]["52FC0"], static_cast<int16_t>(0x89BC));
  // Resumed: the clock runs again.
  EXPECT_EQ(at[190]["4FF0E"], 1);
  EXPECT_GT(at[190]["4FF02"], at[160]["4FF02"]);
  // X: the title.
  EXPECT_EQ(at[240]["4FF0E"], 0);
  EXPECT_EQ(at[240]["52FC4"], 0x561C);
  EXPECT_EQ(TitleFrames(r.log).size(), 2u) << r.log;
}

// Later waves are harder: with the ship standing still and not firing, the
// enemies of a later wave (poked in right after the start) come more at a
// time and reach it sooner.
TEST_F(Arena, LaterWavesComeFasterAndMore) {
  struct Outcome {
    int first_death = 0;  // the first watched frame with a life lost
    int most_alive = 0;   // enemies on the field before it
  };
  std::vector<Outcome> outcomes;
  for (int wave : {1, 6, 9}) {  // single digits: the poke value is hex
    SCOPED_TRACE(wave);
    Result r = Start(QV_ARENA_DISK,
                     With(kStart, {"--frames=1000", "--poke=70:4FF0A:" + std::to_string(wave),
                                   "--watch=4FF0A,4FF10,4FF14"}));
    ASSERT_EQ(r.exit_code, 0) << r.log;
    Outcome o;
    for (const WatchRow& row : WatchRows(r.log)) {
      if (row.frame > 80) {
        EXPECT_EQ(row["4FF0A"], wave) << row.frame;
      }
      if (row["4FF14"] > 0) {
        o.first_death = row.frame;
        break;
      }
      o.most_alive = std::max(o.most_alive, row["4FF10"]);
    }
    ASSERT_GT(o.first_death, 0) << r.log;
    outcomes.push_back(o);
  }
  for (size_t i = 1; i < outcomes.size(); ++i) {
    EXPECT_LT(outcomes[i].first_death, outcomes[i - 1].first_death) << i;
    EXPECT_GE(outcomes[i].most_alive, outcomes[i - 1].most_alive) << i;
  }
  EXPECT_GT(outcomes.back().most_alive, outcomes.front().most_alive);
}

// The front end's shot hooks steer the game's own shots: with analog aim a
// shot aimed 30 degrees below right flies along that line; with eight
// directions it takes the diagonal.
TEST_F(Arena, ShotFollowsTheAnalogAim) {
  const double tan30 = std::tan(30 * std::numbers::pi / 180);
  struct Case {
    const char* aim_mode;
    double slope;
    int dy_min;
    int dy_max;
  };
  const Case cases[] = {{"--aim=analog", tan30, 1, 2}, {"--aim=8", 1.0, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aim_mode);
    Result r =
        Start(QV_ARENA_DISK, With(kStart, {"--frames=100", c.aim_mode, "--press=80:aim30:3"}), 99);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    const int x = ram.Signed(kShotSlot0);
    const int y = ram.Signed(kShotSlot0 + 2);
    ASSERT_GT(x, kPlayerX + 20) << "the shot flew";
    EXPECT_NEAR(y - kPlayerY, (x - kPlayerX) * c.slope, 0.5 + 1e-9);
    EXPECT_EQ(ram.Signed(kShotSlot0 + 4), 3);
    EXPECT_GE(ram.Signed(kShotSlot0 + 6), c.dy_min);
    EXPECT_LE(ram.Signed(kShotSlot0 + 6), c.dy_max);
    EXPECT_EQ(ram.Word(kShotSlot0 + 8), 32);
  }
}

// Timer B changes colour 1 every four display lines: the grid's dotted
// lines near the top and the bottom of the arena have different colours,
// and so do the rows of the title's logo.
TEST_F(Arena, RasterColoursByLine) {
  const fs::path title = dir_ / "title.bmp";
  const fs::path play = dir_ / "play.bmp";
  Result r = Start(QV_ARENA_DISK, With(kStart, {"--frames=120", "--shot=40:" + title.string(),
                                                "--shot=110:" + play.string()}));
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const Picture t = ReadPicture(title);
  const Picture p = ReadPicture(play);
  ASSERT_EQ(t.width, 320);
  ASSERT_EQ(p.width, 320);
  // The grid's horizontal lines lie 15 lines below every 32nd line from 16.
  const uint32_t top = p.At(4, 31);
  const uint32_t bottom = p.At(4, 191);
  EXPECT_NE(top, 0u);
  EXPECT_NE(bottom, 0u);
  EXPECT_NE(top, bottom);
  // Colours in the logo's left stroke, one per band of four lines.
  std::map<uint32_t, int> logo;
  for (int y = 14; y < 62; y += 4) {
    for (int x = 40; x < 100; ++x) {
      if (t.At(x, y) != 0) {
        ++logo[t.At(x, y)];
        break;
      }
    }
  }
  EXPECT_GE(logo.size(), 4u);
}

// The music: the title's song sounds within the first two seconds.
TEST_F(Arena, TitleMusicSounds) {
  const fs::path wav = dir_ / "title.wav";
  Result r =
      Start(QV_ARENA_DISK, {"--program=QVRX1MEG.PRG", "--frames=100", "--wav=" + wav.string()});
  ASSERT_EQ(r.exit_code, 0) << r.log;
  const std::vector<uint8_t> bytes = ReadFile(wav);
  ASSERT_GT(bytes.size(), 44u + 2 * 48000u);
  int peak = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    peak = std::max(peak, std::abs(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8)));
  EXPECT_GT(peak, 2000);
}

}  // namespace
