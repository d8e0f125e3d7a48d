// The launcher on the demo disk: a DEMO line under each card's title, and
// the help pages of the demo's games; nothing of it without the demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "tests/launcher/recording_canvas.h"

namespace launcher {
namespace {

using launcher_test::RecordingCanvas;

// Drives a launcher without a window and looks for expected strings among the texts it draws on a
// recording canvas. The tests that build a harness choose the disk with SetDemo, then call Reset
// with a card and Update once before they render; the help test also sends a button press. The
// last test needs no launcher and measures the card data itself.
struct DemoHarness {
  // Must stay declared before the launcher: members are built in this order, and the launcher is
  // given the canvas.
  RecordingCanvas canvas;
  // The callable returns 0 on every call, so results do not depend on real time.
  Launcher launcher{canvas, {}, [] { return uint64_t{0}; }};
};

std::vector<std::string> TextsDrawn(DemoHarness& h) {
  h.canvas.Forget();
  h.launcher.Render();
  std::vector<std::string> texts;
  // Copies the strings, so the result stays valid when the canvas is cleared or drawn on again.
  for (const launcher_test::TextCall& t : h.canvas.texts) texts.push_back(t.text);
  return texts;
}

// Compares whole strings, so a line drawn in pieces or with extra letters does not count as found.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

TEST(DemoLauncher, EachCardSaysDemoOnlyOnTheDemoDisk) {
  EXPECT_EQ(DemoLine(0), "DEMO: GLINT ARENA");
  EXPECT_EQ(DemoLine(1), "DEMO: FADING SPARKS");
  for (bool demo : {false, true}) {
    SCOPED_TRACE(demo ? "demo" : "game disk");
    DemoHarness h;
    h.launcher.SetDemo(demo);
    h.launcher.Reset(0);
    h.launcher.Update(nullptr, 1);
    std::vector<std::string> texts = TextsDrawn(h);
    // Comparing with the flag checks both sides: the line must be present on the demo disk and
    // absent on the other.
    EXPECT_EQ(Has(texts, DemoLine(0)), demo);
    EXPECT_EQ(Has(texts, DemoLine(1)), demo);
    // The titles stay: the cards are still the two disks.
    EXPECT_TRUE(Has(texts, Cards()[0].title));
    EXPECT_TRUE(Has(texts, Cards()[1].title));
  }
}

TEST(DemoLauncher, TheDemoLineSitsUnderItsTitle) {
  DemoHarness h;
  h.launcher.SetDemo(true);
  h.launcher.Reset(1);
  h.launcher.Update(nullptr, 1);
  h.canvas.Forget();
  h.launcher.Render();
  for (int card = 0; card < 2; ++card) {
    SCOPED_TRACE(card);
    // These point into the canvas's list, so nothing may be drawn while they are in use. They stay
    // null when a text was not drawn, which the assertion below catches before they are read.
    const launcher_test::TextCall* title = nullptr;
    const launcher_test::TextCall* line = nullptr;
    for (const launcher_test::TextCall& t : h.canvas.texts) {
      if (t.text == Cards()[static_cast<size_t>(card)].title) title = &t;
      if (t.text == DemoLine(card)) line = &t;
    }
    ASSERT_TRUE(title && line);
    // Letters are 8 units high times the scale, so the line must start below the bottom of the
    // title, not merely below its top.
    EXPECT_GT(line->y, title->y + 8 * title->scale);
    // Centred on the same point as the title.
    float title_centre = title->x + 4 * title->scale * static_cast<float>(title->text.size());
    // Half the width is 4 times the scale for each letter: 17 letters at scale 2 reach 136 to
    // either side of the centre.
    float line_centre = line->x + 4 * line->scale * static_cast<float>(line->text.size());
    EXPECT_NEAR(line_centre, title_centre, 0.5f);
  }
}

TEST(DemoLauncher, HelpPagesDescribeTheDemoGames) {
  struct Case {
    bool demo;
    int card;
    const char* header;
  };
  const Case cases[] = {
      {false, 0, "QUORVEX  -  RUNA HALLOK, 1991"},
      {false, 1, "SUPER SKELVANE  -  RUNA HALLOK"},
      {true, 0, "GLINT ARENA  -  THE DEMO DISK"},
      {true, 1, "FADING SPARKS  -  THE DEMO DISK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    DemoHarness h;
    h.launcher.SetDemo(c.demo);
    h.launcher.Reset(c.card);
    h.launcher.Update(nullptr, 1);
    SDL_Event y{};
    y.type = SDL_CONTROLLERBUTTONDOWN;
    y.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    h.launcher.HandleEvent(y);
    const std::vector<std::string>& page = h.launcher.HelpLines(c.card);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page[0], c.header);
    std::vector<std::string> texts = TextsDrawn(h);
    for (const std::string& line : page) {
      // Blank lines only space the page out, so they need not appear among the drawn texts.
      if (!line.empty()) {
        EXPECT_TRUE(Has(texts, line)) << line;
      }
    }
  }
}

TEST(DemoLauncher, DemoPagesFitLikeTheGamePages) {
  // The page layout is sized for lines of at most 50 letters and at most 15
  // lines, as the game pages are.
  for (const Card& card : Cards()) {
    SCOPED_TRACE(card.demo_title);
    EXPECT_LE(card.demo_help.size(), 15u);
    // The second line is the blank that sets the header apart from the body.
    EXPECT_TRUE(card.demo_help[1].empty());
    for (const std::string& line : card.demo_help) EXPECT_LE(line.size(), 50u) << line;
  }
}

// Every page has a table of controls: the pad's buttons and the keyboard's
// keys beside them, each column starting at the same place in every row,
// the keyboard's pause (Escape) and menu (Pause) keys among them.
TEST(DemoLauncher, HelpPagesShowPadAndKeyboardAligned) {
  for (const Card& card : Cards()) {
    for (const std::vector<std::string>* page : {&card.help, &card.demo_help}) {
      SCOPED_TRACE((*page)[0]);
      size_t header = 0;
      while (header < page->size() && (*page)[header].find("PAD") == std::string::npos) ++header;
      ASSERT_LT(header, page->size());
      const std::string& head = (*page)[header];
      const size_t pad = head.find("PAD");
      const size_t keys = head.find("KEYBOARD");
      ASSERT_NE(keys, std::string::npos);
      int rows = 0;
      bool pause = false;
      // The table's rows are in capitals; it ends at a blank or a line of
      // prose.
      auto prose = [](const std::string& line) {
        return line.empty() || std::any_of(line.begin(), line.end(), ::islower);
      };
      for (size_t i = header + 1; i < page->size() && !prose((*page)[i]); ++i) {
        const std::string& row = (*page)[i];
        ASSERT_GT(row.size(), keys) << row;
        EXPECT_EQ(row[pad - 1], ' ') << row;
        EXPECT_NE(row[pad], ' ') << row;
        EXPECT_EQ(row[keys - 1], ' ') << row;
        EXPECT_NE(row[keys], ' ') << row;
        if (row.rfind("PAUSE, MENU", 0) == 0)
          pause = row.find("ESC", keys) != std::string::npos &&
                  row.find("PAUSE", keys) != std::string::npos;
        ++rows;
      }
      EXPECT_GE(rows, 7);
      EXPECT_TRUE(pause);
      EXPECT_LE(page->size(), 15u);
      for (const std::string& line : *page) EXPECT_LE(line.size(), 50u) << line;
    }
  }
}

}  // namespace
}  // namespace launcher
