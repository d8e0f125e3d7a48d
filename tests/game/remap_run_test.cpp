// Rebound keys and pad buttons through the real executable, headless on the
// demo disk: bindings.txt in the user folder moves an action to another key
// or button, the automation presses it as a player would, and both demo
// games answer to the new one and no longer to the old.
#include <string>
#include <vector>

#include "base/paths.h"
#include "tests/game/standin_run.h"
#include "tests/support/files.h"

namespace {

const std::string kDemoDisk = QV_DEMO_DISK;

class RemapRun : public standin::Run {
 protected:
  void WriteBindings(const std::string& text) {
    WriteTextFile(base::PathText(dir_ / "user" / "bindings.txt"), text);
  }
};

// Glint Arena (the main game's scheme): K fires joystick 1 once it is the
// moving stick's fire, which starts a game from the title; Space, which
// was, no longer does. Left Shoulder pauses once it is the pause button;
// Back, which was, no longer does.
TEST_F(RemapRun, ArenaAnswersToTheReboundKeyAndButton) {
  constexpr uint32_t kState = 0x630C2, kTitle = 0x0001561C, kInPlay = 0x00011FDA,
                     kPaused = 0x00011E32;
  struct Case {
    const char* bindings;
    std::vector<std::string> presses;
    uint32_t state;
  };
  const std::string rebound =
      "quorvex.move_fire = K, x\nquorvex.pause = P, leftshoulder\n";
  const Case cases[] = {
      {"", {"--press=60:space:3"}, kInPlay},
      {"", {"--press=60:space:3", "--press=100:padback:1"}, kPaused},
      {rebound.c_str(), {"--press=60:space:3"}, kTitle},
      {rebound.c_str(), {"--press=60:k:3"}, kInPlay},
      {rebound.c_str(), {"--press=60:k:3", "--press=100:padleftshoulder:1"}, kPaused},
      {rebound.c_str(), {"--press=60:k:3", "--press=100:padback:1"}, kInPlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bindings << c.presses.back());
    SetUp();
    WriteBindings(c.bindings);
    std::vector<std::string> args = {"--program=QVRX1MEG.PRG", "--frames=121"};
    args.insert(args.end(), c.presses.begin(), c.presses.end());
    standin::Result r = Start(kDemoDisk, args, 120);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_EQ(ram.Long(kState), c.state) << r.log;
  }
}

// Fading Sparks (the second game's own scheme): X pauses once it is the
// pause button (the scheme sees Back), and Back, now the nosecone's, no
// longer does; P pauses once it is the pause key (the scheme and the ST
// see Right Shift).
TEST_F(RemapRun, SparksAnswersToTheReboundKeyAndButton) {
  constexpr uint32_t kState = 0x4B632;
  constexpr int kInPlay = 1, kPaused = 12;
  struct Case {
    const char* bindings;
    const char* press;
    int state;
  };
  const char* rebound = "skelvane.pause = P, x\n";
  const Case cases[] = {
      {"", "--press=80:padback:1", kPaused},
      {rebound, "--press=80:padx:1", kPaused},
      {rebound, "--press=80:padback:1", kInPlay},
      {rebound, "--press=80:p:3", kPaused},
      {"", "--press=80:p:3", kInPlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bindings << c.press);
    SetUp();
    WriteBindings(c.bindings);
    standin::Result r = Start(kDemoDisk, {"--program=VELKSPAR.PRG", "--frames=101",
                                          "--press=20:mleft:2", c.press},
                              100);
    ASSERT_EQ(r.exit_code, 0) << r.log;
    EXPECT_EQ(ram.Word(kState), c.state) << r.log;
  }
}

// A bindings file with lines the program cannot use: the rest applies, the
// log names each skipped line, and the file stays as it was written.
TEST_F(RemapRun, UnknownLinesAreLoggedAndKept) {
  const std::string text = "quorvex.move_fire = K, x\nquorvex.warp = W, a\n";
  WriteBindings(text);
  standin::Result r =
      Start(kDemoDisk, {"--program=QVRX1MEG.PRG", "--frames=121", "--press=60:k:3"}, 120);
  ASSERT_EQ(r.exit_code, 0) << r.log;
  EXPECT_EQ(ram.Long(0x630C2), 0x00011FDAu);
  const std::string path = base::PathText(dir_ / "user" / "bindings.txt");
  EXPECT_TRUE(r.Has("bindings: " + path + " line 2: unknown action \"quorvex.warp\" skipped")) << r.log;
  EXPECT_EQ(ReadTextFile(path), text);
}

}  // namespace
