// Rewind and run-ahead through the real executable: a run that steps back
// with --rewind, or shows its picture ahead with --run-ahead, must leave the
// game exactly where a plain run leaves it: the same RAM, the same frame
// image and the same sound at a later frame. Played on both stand-ins (their
// hooks and the second game's look-ahead are in use) and on the demo disk's
// main program, with scripted presses before and after the rewind target so
// the replay of input by frame number is part of it.
#include <string>
#include <vector>

#include "tests/game/standin_run.h"

namespace {

using standin::Result;
namespace fs = std::filesystem;

// The samples of a WAV file's data (after the 44-byte header).
std::vector<uint8_t> Samples(const fs::path& path) {
  std::vector<uint8_t> bytes = ReadFile(path);
  if (bytes.size() < 44) return {};
  return std::vector<uint8_t>(bytes.begin() + 44, bytes.end());
}

struct Game {
  const char* name;
  const char* disk;
  std::vector<std::string> args;  // presses and pokes that get it playing
};

const std::vector<Game>& Games() {
  static const std::vector<Game> games = {
      // Play in twin-stick with analog aim: the shot hooks keep their own
      // tracks of the shots, which a rewind must take back too.
      {"main stand-in",
       QV_STANDIN_DISK,
       {"--poke=20:52FC4:1FDA", "--poke=20:8616:1", "--aim=analog", "--press=30:aim30:3",
        "--press=60:aim90:3", "--press=95:j1left:10"}},
      // In play from frame 10: the entry-lane look-ahead runs every 15 frames.
      {"second stand-in",
       QV_STANDIN_DISK,
       {"--program=VELKSPAR.PRG", "--press=10:mleft:1", "--press=70:mleft:1"}},
      {"demo", QV_DEMO_DISK, {"--press=60:j1fire:3", "--press=100:j1left:20"}},
  };
  return games;
}

constexpr int kFrames = 160;
constexpr int kDumpFrame = 150;  // the RAM before this frame runs
constexpr int kShotFrame = 155;  // the picture after this many frames

class RewindRun : public standin::Run {
 protected:
  struct Outcome {
    Result result;
    std::vector<uint8_t> ram;
    std::vector<uint8_t> shot;
    std::vector<uint8_t> sound;
  };
  Outcome Play(const Game& game, const std::string& tag, std::vector<std::string> more) {
    const fs::path shot = dir_ / (tag + ".bmp");
    const fs::path wav = dir_ / (tag + ".wav");
    std::vector<std::string> args = game.args;
    args.push_back("--frames=" + std::to_string(kFrames));
    args.push_back("--shot=" + std::to_string(kShotFrame) + ":" + shot.string());
    args.push_back("--wav=" + wav.string());
    args.insert(args.end(), more.begin(), more.end());
    Outcome out;
    out.result = Start(game.disk, args, kDumpFrame);
    out.ram = ram.bytes;
    out.shot = ReadFile(shot);
    out.sound = Samples(wav);
    return out;
  }
};

TEST_F(RewindRun, RewoundRunEndsAsThePlainOne) {
  for (const Game& game : Games()) {
    SCOPED_TRACE(game.name);
    const Outcome plain = Play(game, "plain", {});
    ASSERT_EQ(plain.result.exit_code, 0) << plain.result.log;
    ASSERT_EQ(plain.ram.size(), 1u << 20);
    ASSERT_FALSE(plain.shot.empty());
    // Back from frame 120 to frame 25: before the first scripted press and
    // across every other one, so all of them are played again.
    const Outcome rewound = Play(game, "rewound", {"--rewind=120:95"});
    ASSERT_EQ(rewound.result.exit_code, 0) << rewound.result.log;
    EXPECT_TRUE(rewound.result.Has("rewound 95 frames to frame 25")) << rewound.result.log;
    EXPECT_TRUE(rewound.result.Contains("ended after 160 frames")) << rewound.result.log;
    EXPECT_TRUE(rewound.ram == plain.ram) << "RAM before frame " << kDumpFrame;
    EXPECT_TRUE(rewound.shot == plain.shot) << "picture of frame " << kShotFrame;
    // The sound of frames 25 to 119 is heard twice, the frame run again to
    // remake the picture is silent: the rewound run's sound is the plain
    // one's with frames 25 .. 119 once more, and ends as it does.
    ASSERT_GT(rewound.sound.size(), plain.sound.size());
    const size_t tail = plain.sound.size() * (kFrames - 120) / kFrames;
    EXPECT_TRUE(std::equal(plain.sound.end() - static_cast<std::ptrdiff_t>(tail), plain.sound.end(),
                           rewound.sound.end() - static_cast<std::ptrdiff_t>(tail)))
        << "sound of the last " << tail << " bytes";
  }
}

TEST_F(RewindRun, RunAheadChangesNothingTheGameDoes) {
  for (const Game& game : Games()) {
    const Outcome plain = Play(game, "plain", {});
    for (const std::string value : {"1", "2", "3", "4", "auto"}) {
      SCOPED_TRACE(std::string(game.name) + ", run-ahead " + value);
      const Outcome ahead = Play(game, "ahead", {"--run-ahead=" + value});
      ASSERT_EQ(ahead.result.exit_code, 0) << ahead.result.log;
      if (value == "1") {
        EXPECT_TRUE(ahead.result.Has("run-ahead 1 frame")) << ahead.result.log;
      } else if (value != "auto") {
        EXPECT_TRUE(ahead.result.Has("run-ahead " + value + " frames")) << ahead.result.log;
      }
      EXPECT_TRUE(ahead.ram == plain.ram) << "RAM before frame " << kDumpFrame;
      EXPECT_TRUE(ahead.shot == plain.shot) << "picture of frame " << kShotFrame;
      EXPECT_TRUE(ahead.sound == plain.sound) << "sound";
      EXPECT_FALSE(plain.sound.empty());
    }
  }
}

// The setting applies when no option is given; the option wins over it.
TEST_F(RewindRun, RunAheadFollowsTheSettingUnlessTheOptionIsGiven) {
  const Game& game = Games().back();
  WriteSettings("run_ahead=1\n");
  const Outcome setting = Play(game, "setting", {});
  EXPECT_TRUE(setting.result.Has("run-ahead 1 frame")) << setting.result.log;
  WriteSettings("run_ahead=auto\n");
  const Outcome automatic = Play(game, "auto", {});
  EXPECT_TRUE(automatic.result.Contains("run-ahead auto: the game answers in "))
      << automatic.result.log;
  const Outcome option = Play(game, "option", {"--run-ahead=0"});
  EXPECT_FALSE(option.result.Contains("run-ahead")) << option.result.log;
}

}  // namespace
