// The bindings: the file round-trips, a file with names it does not know
// loads the rest and names what it skipped, a key or button already in use
// swaps, a file that is not one is refused; and rebound keys and buttons
// drive the controls of both games.
#include "input/bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/input/input_fixture.h"

namespace {

using input::Bindings;
using input_test::Bench;
using input_test::Bytes;
using input_test::Button;
using input_test::Key;
using input_test::TempFolder;


// Both games' sections, as the application registers them.
Bindings BothGames() {
  Bindings b;
  b.Register("quorvex", game::MainGame().Actions());
  b.Register("skelvane", skel::SecondGame().Actions());
  return b;
}

int Index(const Bindings& b, const std::string& section, const char* id) {
  return patch::FindAction(b.Actions(section), id);
}

TEST(Bindings, NamesRoundTrip) {
  for (int key = 1; key < SDL_NUM_SCANCODES; ++key) {
    const std::string name = input::KeyName(key);
    if (name == "none") continue;
    EXPECT_EQ(input::KeyFromName(name), key) << name;
  }
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
    EXPECT_EQ(input::ButtonFromName(input::ButtonName(button)), button) << button;
  EXPECT_EQ(input::KeyFromName("none"), patch::kNoKey);
  EXPECT_EQ(input::ButtonFromName("None"), patch::kNoButton);
  EXPECT_EQ(input::KeyFromName("left shift"), SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(input::ButtonFromName("LeftShoulder"), patch::kPadLeftShoulder);
  EXPECT_LT(input::KeyFromName("Nokey"), 0);
  EXPECT_LT(input::ButtonFromName("paddle9"), patch::kNoButton);
}

TEST(Bindings, FileRoundTripsThroughTheAtomicWriter) {
  TempFolder folder;
  Bindings changed = BothGames();
  changed.BindKey("quorvex", Index(changed, "quorvex", "move_up"), SDL_SCANCODE_I);
  changed.BindButton("skelvane", Index(changed, "skelvane", "pause"), patch::kPadX);
  changed.BindKey(input::kFrontSection, input::kFrontCrt, SDL_SCANCODE_F8);
  const std::string path = (folder.Path() / "bindings.txt").string();
  std::string error;
  ASSERT_TRUE(changed.Save(path, error)) << error;
  const std::string text = folder.Read("bindings.txt");
  EXPECT_NE(text.find("quorvex.move_up = I, dpup\n"), std::string::npos) << text;
  EXPECT_NE(text.find("skelvane.pause = Right Shift, x\n"), std::string::npos) << text;
  EXPECT_NE(text.find("skelvane.nosecone = none, back\n"), std::string::npos) << text;
  EXPECT_NE(text.find("front.crt = F8, none\n"), std::string::npos) << text;

  Bindings loaded = BothGames();
  std::vector<std::string> skipped;
  ASSERT_TRUE(loaded.Load(path, skipped, error)) << error;
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(loaded.Text(), text);
  EXPECT_NE(BothGames().Text(), text);
}

TEST(Bindings, UnknownNamesLoadTheRestAndAreNamed) {
  Bindings b = BothGames();
  std::vector<std::string> skipped;
  b.Parse("# a comment\n"
          "quorvex.move_up = I, leftshoulder   # trailing comment\n"
          "racing.accelerate = W, a\n"
          "quorvex.jump = J, a\n"
          "quorvex.move_down = Nokey, rightshoulder\n"
          "quorvex.move_left = K, paddle9\n"
          "just some words\n"
          "\n"
          "front.crt = F8, none\n",
          skipped);
  ASSERT_EQ(skipped.size(), 5u);
  EXPECT_EQ(skipped[0], "line 3: unknown section \"racing\"");
  EXPECT_EQ(skipped[1], "line 4: unknown action \"quorvex.jump\"");
  EXPECT_EQ(skipped[2], "line 5: unknown key \"Nokey\"");
  EXPECT_EQ(skipped[3], "line 6: unknown button \"paddle9\"");
  EXPECT_EQ(skipped[4], "line 7: not \"section.action = key, button\"");
  const Bindings& c = b;
  EXPECT_EQ(c.Get("quorvex", Index(b, "quorvex", "move_up")).key, SDL_SCANCODE_I);
  EXPECT_EQ(c.Get("quorvex", Index(b, "quorvex", "move_up")).button, patch::kPadLeftShoulder);
  // The half of a line that was understood is taken.
  EXPECT_EQ(c.Get("quorvex", Index(b, "quorvex", "move_down")).key, SDL_SCANCODE_S);
  EXPECT_EQ(c.Get("quorvex", Index(b, "quorvex", "move_down")).button, patch::kPadRightShoulder);
  EXPECT_EQ(c.Get("quorvex", Index(b, "quorvex", "move_left")).key, SDL_SCANCODE_K);
  EXPECT_EQ(c.Get(input::kFrontSection, input::kFrontCrt).key, SDL_SCANCODE_F8);
}

TEST(Bindings, AConflictSwaps) {
  struct Case {
    const char* what;
    const char* section;
    const char* action;  // null: the front section's CRT switch
    bool key;
    int value;
    const char* other_section;
    const char* other;  // null: the front's CRT switch
    int other_before;
  };
  const Case cases[] = {
      {"a game's key of the same game", "quorvex", "move_up", true, SDL_SCANCODE_UP, "quorvex",
       "aim_up", SDL_SCANCODE_UP},
      {"a game's button of the same game", "skelvane", "fire", false, patch::kPadB, "skelvane",
       "quit", patch::kPadB},
      {"a game's key of the front's", "quorvex", "pause", true, SDL_SCANCODE_F9,
       input::kFrontSection, nullptr, SDL_SCANCODE_F9},
      {"a front key of a game's", input::kFrontSection, nullptr, true, SDL_SCANCODE_W, "quorvex",
       "move_up", SDL_SCANCODE_W},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bindings b = BothGames();
    const int action = c.action ? Index(b, c.section, c.action) : input::kFrontCrt;
    const int other = c.other ? Index(b, c.other_section, c.other) : input::kFrontCrt;
    const input::Binding before = b.Get(c.section, action);
    ASSERT_EQ(c.key ? b.Get(c.other_section, other).key : b.Get(c.other_section, other).button,
              c.other_before);
    const Bindings::Swapped swapped =
        c.key ? b.BindKey(c.section, action, c.value) : b.BindButton(c.section, action, c.value);
    EXPECT_EQ(swapped.section, c.other_section);
    EXPECT_EQ(swapped.action, other);
    const input::Binding& now = b.Get(c.section, action);
    const input::Binding& moved = b.Get(c.other_section, other);
    EXPECT_EQ(c.key ? now.key : now.button, c.value);
    // The other action holds what the rebound one had: nothing is lost.
    EXPECT_EQ(c.key ? moved.key : moved.button, c.key ? before.key : before.button);
  }
  // The two games share no keys: binding one game's key leaves the other's.
  Bindings b = BothGames();
  const Bindings::Swapped none =
      b.BindKey("quorvex", Index(b, "quorvex", "move_up"), SDL_SCANCODE_LSHIFT);
  EXPECT_EQ(none.action, -1);
  EXPECT_EQ(b.Get("skelvane", Index(b, "skelvane", "martyrdom")).key, SDL_SCANCODE_LSHIFT);
  b.Reset("quorvex");
  EXPECT_EQ(b.Text(), BothGames().Text());
}

TEST(Bindings, WhatIsNotABindingsFileIsRefused) {
  TempFolder folder;
  Bindings b;
  std::vector<std::string> skipped;
  std::string error;
  EXPECT_TRUE(b.Load((folder.Path() / "missing.txt").string(), skipped, error));
  EXPECT_FALSE(b.Load(folder.Path().string(), skipped, error));
  EXPECT_EQ(error, "not a regular file");
  {
    std::ofstream big(folder.Path() / "big.txt");
    big << std::string(70 * 1024, '#');
  }
  EXPECT_FALSE(b.Load((folder.Path() / "big.txt").string(), skipped, error));
  EXPECT_EQ(error, "larger than 64 KiB");
  EXPECT_TRUE(skipped.empty());
  EXPECT_EQ(b.Text(), Bindings().Text());
}

TEST(Bindings, SchemeSeesTheDefaults) {
  Bindings b = BothGames();
  b.BindButton("skelvane", Index(b, "skelvane", "pause"), patch::kPadX);
  b.BindKey("skelvane", Index(b, "skelvane", "pause"), SDL_SCANCODE_P);
  // X now is the pause action: the scheme sees Back; Back is the
  // nosecone's now: the scheme sees X. Start is no action's: as it is.
  EXPECT_EQ(b.SchemeButton("skelvane", patch::kPadX), patch::kPadBack);
  EXPECT_EQ(b.SchemeButton("skelvane", patch::kPadBack), patch::kPadX);
  EXPECT_EQ(b.SchemeButton("skelvane", patch::kPadStart), patch::kPadStart);
  EXPECT_EQ(b.SchemeButtons("skelvane", 1u << patch::kPadX | 1u << patch::kPadStart),
            1u << patch::kPadBack | 1u << patch::kPadStart);
  EXPECT_EQ(b.SchemeKey("skelvane", SDL_SCANCODE_P), SDL_SCANCODE_RSHIFT);
  // Right Shift lost its action: the scheme sees nothing.
  EXPECT_EQ(b.SchemeKey("skelvane", SDL_SCANCODE_RSHIFT), patch::kNoKey);
  EXPECT_EQ(b.SchemeKey("skelvane", SDL_SCANCODE_Q), SDL_SCANCODE_Q);
}

// The main game's controls: I moves once it is bound to moving up, W then
// is a plain ST key; Left Shoulder pauses once bound to the pause action,
// and Back, its default, no longer does.
TEST(Bindings, ReboundKeyAndButtonDriveTheJoystickScheme) {
  Bench b;
  const std::string section = "quorvex";
  b.run.bindings.BindKey(section, Index(b.run.bindings, section, "move_up"), SDL_SCANCODE_I);
  b.run.bindings.BindButton(section, Index(b.run.bindings, section, "pause"),
                            patch::kPadLeftShoulder);
  b.SetState(game::kMainInPlay);
  b.Send(Key(SDL_SCANCODE_I, true));
  b.Frame();
  EXPECT_EQ(b.Port(1), input_test::stick_bits::U);
  EXPECT_EQ(b.Take(), (Bytes{0xFF, 0x01}));
  b.Send(Key(SDL_SCANCODE_W, true));
  EXPECT_EQ(b.Take(), (Bytes{0x11}));
  EXPECT_TRUE(b.Send(Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true)));
  EXPECT_EQ(b.Take(), (Bytes{0x19}));
  EXPECT_FALSE(b.Send(Button(SDL_CONTROLLER_BUTTON_BACK, true)));
  EXPECT_EQ(b.Take(), Bytes{});
}

}  // namespace
