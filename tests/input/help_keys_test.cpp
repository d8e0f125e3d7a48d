// The help pages and the lines over the picture name the keys and buttons
// bound now: today's texts at the defaults, a rebound key or button where
// the default was, the four directions as one word only while they read as
// one, short names for long ones so the rows still line up, "-" for an
// action bound to nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/main_adaptations.h"
#include "game/registry.h"
#include "input/bindings.h"
#include "patch/help_keys.h"
#include "skel/pointer_scheme.h"
#include "skel/second_game.h"

namespace {

// Bindings with both games' sections, at their defaults.
input::Bindings GameBindings() {
  // Both sections share one object, as a row can also name front-end actions. The front end's
  // section needs no Register here: the cases below read its defaults, such as F12 for quick save,
  // and rebind it directly.
  input::Bindings b;
  b.Register(game::kMainBindings, game::MainActions());
  b.Register(skel::kSecondBindings, skel::SecondActions());
  return b;
}

// BindKey and BindButton take an action's position in its list, so the tests look it up by id and
// survive a reordering of the list. FindAction gives a negative number for an id it does not know,
// so the ids used here must match the list's.
int MainAction(const char* id) { return patch::FindAction(game::MainActions(), id); }
int SecondAction(const char* id) { return patch::FindAction(skel::SecondActions(), id); }

// The main game's page row whose first column is `what`, as shown.
std::string MainRow(const input::Bindings& b, const std::string& what, bool demo = false) {
  // The adapter is a temporary, gone at the end of this statement, so this relies on Page()
  // referring to data that outlives it.
  const patch::CardPage& page = game::MainGame().Page();
  for (const std::string& line : demo ? page.demo_help : page.help) {
    // rfind with start 0 tests for a prefix without searching further. The tab belongs to the
    // match, so a row whose first column merely begins with the same words is not taken.
    if (line.rfind(what + '\t', 0) == 0)
      return patch::HelpLine(line, game::kMainBindings, b.Lookup());
  }
  // A row that was renamed or removed shows up in the failed comparison as this text, with the
  // name that was looked for.
  return "no row " + what;
}

// Same search on the second game's page, but with its own section as the one HelpLine resolves the
// row's actions in.
std::string SecondRow(const input::Bindings& b, const std::string& what) {
  for (const std::string& line : skel::SecondGame().Page().help) {
    if (line.rfind(what + '\t', 0) == 0)
      return patch::HelpLine(line, skel::kSecondBindings, b.Lookup());
  }
  return "no row " + what;
}

// A null `rebind` leaves the defaults. `second` chooses only the page that is read, not the
// section that is rebound: the rewind case changes the front end's section and reads the second
// game's page. `row` is the first column without its tab, `shown` the whole laid-out line.
struct RowCase {
  const char* what;
  std::function<void(input::Bindings&)> rebind;
  bool second;  // a row of the second game's page
  const char* row;
  const char* shown;
};

TEST(HelpRows, NameTheKeysAndButtonsBoundNow) {
  // The inner lambda runs long after this one has returned, so it must capture by value;
  // references to the parameters would dangle.
  auto key = [](const char* section, int action, int code) {
    return [=](input::Bindings& b) { b.BindKey(section, action, code); };
  };
  auto button = [](const char* section, int action, int code) {
    return [=](input::Bindings& b) { b.BindButton(section, action, code); };
  };
  const char* main = game::kMainBindings;
  const char* second = skel::kSecondBindings;
  // Columns start at 0, 16 and 32 of a 50-wide line, so the second holds 15 characters before its
  // space and the third 18. BACK WHEN PAUSED is 16, so the name drops to BCK; KP ENTER TWICE,
  // TITLE would be 21, and KPNTR brings it to exactly 18; R SHIFT WHEN PAUSED would be 19 and
  // becomes RSHFT, while R SHIFT alone stays whole. Binding an input that another action holds
  // swaps the two: pause on Y hands its old Back to the tentacle.
  const RowCase cases[] = {
      {"defaults", nullptr, false, "PAUSE, MENU",
       "PAUSE, MENU     BACK, START     ESC OR P, PAUSE"},
      {"defaults", nullptr, false, "MOVE", "MOVE            LEFT STICK      WASD"},
      {"defaults", nullptr, false, "AIM AND FIRE", "AIM AND FIRE    RIGHT STICK     ARROWS"},
      {"defaults", nullptr, false, "START 2-STICK",
       "START 2-STICK   A AT TITLE      ENTER AT THE TITLE"},
      {"defaults", nullptr, false, "TENTACLE", "TENTACLE        Y WHEN PAUSED   T / G PAUSED"},
      {"defaults", nullptr, false, "SAVE / LOAD",
       "SAVE / LOAD     L3 / R3         F12 / SCROLL LOCK"},
      {"defaults", nullptr, false, "REWIND (HOLD)", "REWIND (HOLD)   GUIDE           END"},
      {"defaults", nullptr, true, "TITLE CHOICES",
       "TITLE CHOICES   X / Y / LB      SHIFT/ALT/CTRL"},
      {"defaults", nullptr, true, "QUIT TO TITLE",
       "QUIT TO TITLE   B WHEN PAUSED   Q OR ESC PAUSED"},
      {"pause on K", key(main, MainAction("pause"), SDL_SCANCODE_K), false, "PAUSE, MENU",
       "PAUSE, MENU     BACK, START     ESC OR K, PAUSE"},
      {"pause on Y takes the tentacle's Back", button(main, MainAction("pause"), patch::kPadY),
       false, "TENTACLE", "TENTACLE        BCK WHEN PAUSED T / G PAUSED"},
      {"pause on Y", button(main, MainAction("pause"), patch::kPadY), false, "PAUSE, MENU",
       "PAUSE, MENU     Y, START        ESC OR P, PAUSE"},
      {"up on I breaks the group", key(main, MainAction("move_up"), SDL_SCANCODE_I), false, "MOVE",
       "MOVE            LEFT STICK      I/A/S/D"},
      {"move on the arrows",
       [](input::Bindings& b) {
         // The order must match the first four actions of the main game's list: up, down, left,
         // right.
         const SDL_Scancode arrows[] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                        SDL_SCANCODE_RIGHT};
         // Each step swaps one pair: move up takes the up arrow and aim up receives W, and so on.
         // After the fourth, aiming holds the whole WASD set and reads as one word again.
         for (int i = 0; i < 4; ++i) b.BindKey(game::kMainBindings, i, arrows[i]);
       },
       false, "AIM AND FIRE", "AIM AND FIRE    RIGHT STICK     WASD"},
      {"a long name, shortened to fit the column",
       key(main, MainAction("quit"), SDL_SCANCODE_KP_ENTER), false, "BACK TO DISKS",
       "BACK TO DISKS   B TWICE, TITLE  KPNTR TWICE, TITLE"},
      {"a long name where there is room", key(main, MainAction("move_fire"), SDL_SCANCODE_RSHIFT),
       false, "FIRE / LOCK", "FIRE / LOCK     A               R SHIFT"},
      {"a long name without", key(main, MainAction("quit"), SDL_SCANCODE_RSHIFT), false,
       "QUIT TO TITLE", "QUIT TO TITLE   B WHEN PAUSED   RSHFT WHEN PAUSED"},
      {"quit bound to no key", key(main, MainAction("quit"), patch::kNoKey), false, "QUIT TO TITLE",
       "QUIT TO TITLE   B WHEN PAUSED   - WHEN PAUSED"},
      {"quick save on F5", key(input::kFrontSection, input::kFrontQuickSave, SDL_SCANCODE_F5),
       false, "SAVE / LOAD", "SAVE / LOAD     L3 / R3         F5 / SCROLL LOCK"},
      {"rewind on no button", button(input::kFrontSection, input::kFrontRewind, patch::kNoButton),
       true, "REWIND (HOLD)", "REWIND (HOLD)   -               END"},
      {"the second game's quit on Q", key(second, SecondAction("quit"), SDL_SCANCODE_Q), true,
       "QUIT TO TITLE", "QUIT TO TITLE   B WHEN PAUSED   Q OR Q PAUSED"},
      {"the second game's fire on RB takes martyrdom's",
       button(second, SecondAction("fire"), patch::kPadRightShoulder), true, "SELF-DESTRUCT",
       "SELF-DESTRUCT   A               -"},
  };
  for (const RowCase& c : cases) {
    // Fresh bindings for each case, as swaps left over from an earlier one would change the rows
    // of the next.
    input::Bindings b = GameBindings();
    // Calling an empty std::function throws, so the cases at the defaults have to skip it.
    if (c.rebind) c.rebind(b);
    EXPECT_EQ(c.second ? SecondRow(b, c.row) : MainRow(b, c.row), c.shown) << c.what;
  }
}

// Glint Arena's start row names the fire key and the aiming keys.
TEST(HelpRows, TheDemoPageFollowsTheBindingsToo) {
  // One object is kept through the whole test, so the Ctrl binding is still in force when the
  // aiming group is broken up.
  input::Bindings b = GameBindings();
  EXPECT_EQ(MainRow(b, "START A GAME", true), "START A GAME    A AT TITLE      SPACE OR ARROWS");
  b.BindKey(game::kMainBindings, MainAction("move_fire"), SDL_SCANCODE_LCTRL);
  EXPECT_EQ(MainRow(b, "START A GAME", true), "START A GAME    A AT TITLE      CTRL OR ARROWS");
  // Four names where one word was: shortened until the row fits.
  b.BindKey(game::kMainBindings, MainAction("aim_left"), SDL_SCANCODE_J);
  // In full the third column would be CTRL OR UP/J/DOWN/RIGHT, 23 characters for 18 places. The
  // names shrink together, so CTRL becomes CT as well, although CTRL OR UP/J/DW/RG would just have
  // fitted. Directions are listed up, left, down, right, the order in which WASD reads.
  EXPECT_EQ(MainRow(b, "START A GAME", true), "START A GAME    A AT TITLE      CT OR UP/J/DW/RG");
}

// Whatever is bound, every page stays 50 wide with its columns in line, and
// every action a page names is one of its game's or the front end's.
TEST(HelpRows, EveryPageFitsWithTheLongestNames) {
  for (const std::unique_ptr<patch::GameAdapter>& adapter : game::AllAdapters()) {
    const std::string section = adapter->BindingsName();
    const patch::CardPage& page = adapter->Page();
    for (const std::vector<std::string>* lines : {&page.help, &page.demo_help}) {
      // Collected afresh for each of the two pages, so a failure names an action from the page
      // just checked.
      std::set<std::string> unknown;
      // Stands in for real bindings. With the same long-named key and button for every action, no
      // four directions can read as one word, so each one is spelled out and the rows are at their
      // most crowded.
      const patch::BindingLookup asked = [&](const std::string& s, const std::string& id) {
        const patch::ActionList& list =
            s == input::kFrontSection ? input::FrontActions() : adapter->Actions();
        // The section is tested as well as the id: an id under a foreign section name would
        // otherwise be looked up in this game's list and could pass by coincidence.
        if ((s != section && s != input::kFrontSection) || patch::FindAction(list, id.c_str()) < 0)
          unknown.insert(s + "." + id);
        // Every action on a key and a button with long names.
        return patch::Binding{SDL_SCANCODE_KP_ENTER, patch::kPadDpadRight};
      };
      for (const std::string& written : *lines) {
        const std::string line = patch::HelpLine(written, section, asked);
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), patch::kHelpWidth);
        // A row's columns start where they always do.
        if (written.find('\t') == std::string::npos) continue;
        // An assertion, not an expectation, because the checks below index the line up to 2 *
        // kHelpColumn and a shorter line would be read past its end.
        ASSERT_GT(line.size(), 2 * patch::kHelpColumn);
        // A space just before the column and none at its start means that the text on the left has
        // not run over and the column has not slipped to the right.
        EXPECT_EQ(line[patch::kHelpColumn - 1], ' ');
        EXPECT_NE(line[patch::kHelpColumn], ' ');
        EXPECT_EQ(line[2 * patch::kHelpColumn - 1], ' ');
        EXPECT_NE(line[2 * patch::kHelpColumn], ' ');
      }
      // The message is evaluated only on failure, when the set has an element; begin() of an empty
      // set must not be dereferenced.
      EXPECT_TRUE(unknown.empty()) << adapter->Program() << ": " << *unknown.begin();
    }
  }
}

TEST(KeyLabels, ShortNamesOfOurOwn) {
  // SDL numbers the digits 1 to 9 and then 0, on the main block and the keypad alike, and F13 does
  // not follow F12, so these are the ends of the runs. Left Shift goes without a side and the
  // right one has R. A key without a name of its own falls back to its scancode, as 261 does.
  const std::pair<int, const char*> keys[] = {
      {SDL_SCANCODE_A, "A"},
      {SDL_SCANCODE_Z, "Z"},
      {SDL_SCANCODE_1, "1"},
      {SDL_SCANCODE_0, "0"},
      {SDL_SCANCODE_ESCAPE, "Esc"},
      {SDL_SCANCODE_RETURN, "Enter"},
      {SDL_SCANCODE_F1, "F1"},
      {SDL_SCANCODE_F12, "F12"},
      {SDL_SCANCODE_F13, "F13"},
      {SDL_SCANCODE_SCROLLLOCK, "Scroll Lock"},
      {SDL_SCANCODE_KP_1, "KP 1"},
      {SDL_SCANCODE_KP_9, "KP 9"},
      {SDL_SCANCODE_KP_0, "KP 0"},
      {SDL_SCANCODE_RSHIFT, "R Shift"},
      {SDL_SCANCODE_LSHIFT, "Shift"},
      {SDL_SCANCODE_MINUS, "Minus"},
      {SDL_SCANCODE_APPLICATION, "Menu"},
      {patch::kNoKey, "-"},
      {SDL_SCANCODE_AUDIOPLAY, "Key 261"},
  };
  for (const auto& [key, name] : keys) EXPECT_EQ(patch::KeyLabel(key), name) << key;
  // These are mixed-case labels; the help pages show them in capitals. 25 has no name and gets its
  // number.
  const std::pair<int, const char*> buttons[] = {
      {patch::kPadA, "A"},
      {patch::kPadBack, "Back"},
      {patch::kPadLeftStick, "L3"},
      {patch::kPadRightShoulder, "RB"},
      {patch::kPadDpadDown, "Down"},
      {patch::kNoButton, "-"},
      {25, "Btn 25"},
  };
  for (const auto& [button, name] : buttons) EXPECT_EQ(patch::ButtonLabel(button), name) << button;
}

// `pad` chooses whether the lines name buttons or keys, and `text` is the complete overlay with
// its line breaks.
struct LineCase {
  const char* what;
  std::function<void(input::Bindings&)> rebind;
  patch::Screen screen;
  bool pad;
  const char* text;
};

// The main game's lines over the picture through the bindings.
TEST(OverlayKeys, TheMainGamesLinesNameWhatIsBound) {
  const int pause = MainAction("pause");
  // Shortening depends on the length of the line, not of the name: KP Enter / Num Lock: save /
  // load is 32 characters, under the limit of 40, so both names stay whole. Pause on Y swaps here
  // as on the help page, and the tentacle's line says Back.
  const LineCase cases[] = {
      {"defaults", nullptr, patch::Screen::kTitle, false, "In play: Esc or P pauses, Pause: menu"},
      {"pause on K",
       [=](input::Bindings& b) { b.BindKey(game::kMainBindings, pause, SDL_SCANCODE_K); },
       patch::Screen::kTitle, false, "In play: Esc or K pauses, Pause: menu"},
      {"the menu on F2",
       [](input::Bindings& b) {
         b.BindKey(input::kFrontSection, input::kFrontMenu, SDL_SCANCODE_F2);
       },
       patch::Screen::kTitle, false, "In play: Esc or P pauses, F2: menu"},
      {"the aim switch on LB",
       [](input::Bindings& b) {
         b.BindButton(game::kMainBindings, MainAction("aim_switch"), patch::kPadLeftShoulder);
       },
       patch::Screen::kTitle, true, "LB: analog aim OFF (8 directions)"},
      {"pause on Y, paused",
       [=](input::Bindings& b) { b.BindButton(game::kMainBindings, pause, patch::kPadY); },
       patch::Screen::kPaused, true,
       "Y: resume   B: quit to title\nBack: tentacle (left stick plays)\nL3 / R3: save / "
       "load\nStart: menu   Guide: rewind"},
      {"long names where they fit",
       [](input::Bindings& b) {
         b.BindKey(input::kFrontSection, input::kFrontQuickSave, SDL_SCANCODE_KP_ENTER);
         b.BindKey(input::kFrontSection, input::kFrontQuickLoad, SDL_SCANCODE_NUMLOCKCLEAR);
       },
       patch::Screen::kPaused, false,
       "O: resume   Esc: quit to title\nT / G: tentacle on / off\nKP Enter / Num Lock: save / "
       "load\nPause: menu   End: rewind"},
  };
  for (const LineCase& c : cases) {
    input::Bindings b = GameBindings();
    if (c.rebind) c.rebind(b);
    patch::OverlayInputs in;
    in.pad = c.pad;
    // The deadline of the timed aim hint is set for every case, but only the LB case expects its
    // line.
    in.aim_hint_until = 10;
    in.bound = b.Lookup();
    EXPECT_EQ(game::MainOverlayText(c.screen, in), c.text) << c.what;
  }
}

TEST(OverlayKeys, TheSecondGamesLinesNameWhatIsBound) {
  input::Bindings b = GameBindings();
  skel::OverlayInputs in;
  in.state = skel::kTitle;
  in.now = 5;
  in.quit_deadline = 10;
  // The lookup is taken once and reads `b` live: the rebindings below show in the text without
  // taking it again. `b` must therefore outlive `in`.
  in.bound = b.Lookup();
  EXPECT_EQ(skel::OverlayText(in), "Press Esc again to quit");
  b.BindKey(skel::kSecondBindings, SecondAction("quit"), SDL_SCANCODE_BACKSPACE);
  // Bksp is the key's usual label, not a shortened one: even with Backspace written out the line
  // would have only 29 characters.
  EXPECT_EQ(skel::OverlayText(in), "Press Bksp again to quit");
  // A line over 40 characters has its names shortened, the other lines not.
  in.state = skel::kPaused;
  // With KP Enter in full the first line would be 44 characters and with KPntr 41; KPnt makes it
  // exactly 40. Scroll Lock in the second line is left alone.
  b.BindKey(skel::kSecondBindings, SecondAction("quit"), SDL_SCANCODE_KP_ENTER);
  EXPECT_EQ(skel::OverlayText(in),
            "Space: resume   Q or KPnt: quit to title\nF12 / Scroll Lock: save / load\nPause: "
            "menu   End: rewind");
  // The d-pad's four read as one while they are the d-pad's.
  in.state = skel::kOptions;
  in.pad = true;
  EXPECT_EQ(skel::OverlayText(in), "D-pad: choose   A: select   B: back");
  // One direction off the d-pad is enough to lose the common word. R3 stands third because the
  // order is up, left, down, right.
  b.BindButton(skel::kSecondBindings, SecondAction("pointer_down"), patch::kPadRightStick);
  EXPECT_EQ(skel::OverlayText(in), "Up/Lf/R3/Rg: choose   A: select   B: back");
}

}  // namespace
