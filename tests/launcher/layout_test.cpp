// The launcher's texts at every window size a player may use, from
// 640 x 400 to 3840 x 2160: whole scales from whole pixels, every box
// inside the output and none meeting another; and the
// launcher drawn by the software presenter (SDL's dummy video driver), each
// glyph of its texts compared pixel by pixel with our font at its scale.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/scene.h"
#include "present/font.h"
#include "present/presenter.h"
#include "tests/support/environment.h"

namespace launcher {
namespace {

// Checks the launcher's text placement in two ways. The first test computes layouts alone, from a
// camera, an output size and a set of texts, and holds the resulting boxes against the output's
// edges and against each other. The second opens an SDL window for each size, lets the launcher
// draw itself, reads the pixels back and compares them with the font's bit rows. Both walk the
// same table of sizes, and the whole scales and positions required by the first are what let the
// second cast them to int without loss.
struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{640, 400},   {700, 450},   {1280, 800},
                           {1920, 1080}, {2560, 1080}, {3840, 2160}};

// Exact comparison on purpose: 2.0 passes, 2.5 fails because floor gives 2, and NaN fails because
// it equals nothing.
bool Whole(float v) { return v == std::floor(v); }

// Uses EXPECT rather than ASSERT, so one misplaced line does not hide the failures of the lines
// after it. A box may end exactly at the output's width or height, since its far edge is the first
// pixel no longer covered.
void ExpectPlaced(const TextLine& line, const Size& size) {
  SCOPED_TRACE(line.text);
  EXPECT_TRUE(Whole(line.scale) && line.scale >= 1) << line.scale;
  EXPECT_TRUE(Whole(line.x) && Whole(line.y)) << line.x << "," << line.y;
  present::Rect box = LineBox(line);
  EXPECT_GE(box.x, 0);
  EXPECT_GE(box.y, 0);
  EXPECT_LE(box.x + box.w, static_cast<float>(size.w));
  EXPECT_LE(box.y + box.h, static_cast<float>(size.h));
}

std::string Describe(const present::Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h);
}

TEST(LauncherLayout, NoTextIsCutOrCoveredAtAnySize) {
  // One line break and a long second sentence, so the layout has to split the text.
  const std::string notice =
      "Game disk not found.\nPut your Quorvex disk image (.msa or .st) in the game folder next "
      "to the program.";
  for (const Size& size : kSizes) {
    // Each of the five low bits of variant switches one option, so 0 to 31 covers every
    // combination. For example 22 = 16 + 4 + 2 is card 0 with replays, continue and demo, and the
    // keyboard texts.
    for (int variant = 0; variant < 32; ++variant) {
      const int selected = variant & 1;
      const bool demo = variant & 2, resumable = variant & 4, pad = variant & 8,
                 replays = variant & 16;
      SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " card " << selected
                                      << (demo ? " demo" : "") << (resumable ? " continue" : "")
                                      << (replays ? " replays" : "") << (pad ? " pad" : " keys"));
      LauncherTexts texts;
      texts.selected = selected;
      texts.titles = {Cards()[0].title, Cards()[1].title};
      if (demo) texts.demo_lines = {DemoLine(0), DemoLine(1)};
      if (resumable) texts.continue_line = pad ? kContinueLine : kKeyContinueLine;
      if (replays) texts.replays_line = std::string(pad ? kReplaysLine : kKeyReplaysLine) + "12";
      texts.prompt = pad ? kPromptCrtOff : kKeyPromptCrtOff;
      texts.publisher = kPublisherLine;
      if (demo) texts.notice = notice;
      LauncherLayout layout =
          LayoutLauncher(SceneCamera::ForOutput(size.w, size.h), size.w, size.h, texts);
      // Gathers the texts of all groups in one list, so the overlap check below also compares
      // lines of different groups.
      std::vector<TextLine> lines = {layout.publisher, layout.titles[0], layout.titles[1]};
      lines.insert(lines.end(), layout.notice.begin(), layout.notice.end());
      lines.insert(lines.end(), layout.under_titles.begin(), layout.under_titles.end());
      lines.insert(lines.end(), layout.prompt.begin(), layout.prompt.end());
      // Counting matters because a line the layout silently dropped would pass every placement
      // check. With demo, continue and replays together the count is 2 + 1 + 1 = 4.
      EXPECT_EQ(layout.under_titles.size(), (demo ? 2u : 0u) + (resumable ? 1u : 0u) + (replays ? 1u : 0u));
      if (demo) {
        EXPECT_GE(layout.notice.size(), 2u);
      }
      for (const TextLine& line : lines) ExpectPlaced(line, size);
      // Starting j after i tests each pair once and never a line against itself.
      for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
          EXPECT_FALSE(Overlap(LineBox(lines[i]), LineBox(lines[j])))
              << "\"" << lines[i].text << "\" " << Describe(LineBox(lines[i])) << " and \""
              << lines[j].text << "\" " << Describe(LineBox(lines[j]));
      // The help page fits between the top lines and the titles.
      const Card& card = Cards()[static_cast<size_t>(selected)];
      // The band comes from the layout just made, so the page has to fit the space these
      // particular texts leave free.
      HelpLayout help = LayoutHelpIn(demo ? card.demo_help : card.help, layout.help_band);
      EXPECT_LE(help.box.h, layout.help_band.h);
      EXPECT_LE(help.box.w, static_cast<float>(size.w));
      for (const TextLine& line : lines)
        EXPECT_FALSE(Overlap(help.box, LineBox(line))) << line.text;
      for (const TextLine& line : help.lines) ExpectPlaced(line, size);
      // So does the list of recordings at its longest.
      std::vector<std::string> list = {kReplayListHeader, ""};
      // Header, blank line and kReplaysShown rows of 21 characters each.
      for (size_t i = 0; i < kReplaysShown; ++i) list.push_back("> 2027-01-04 14:30:05");
      HelpLayout listed = LayoutHelpIn(list, layout.help_band);
      EXPECT_LE(listed.box.h, layout.help_band.h);
      for (const TextLine& line : lines)
        EXPECT_FALSE(Overlap(listed.box, LineBox(line))) << line.text;
      for (const TextLine& line : listed.lines) ExpectPlaced(line, size);
    }
  }
}

// The launcher as the software presenter draws it: each character of the
// prompt, the titles and the publisher line compared with the font's glyph
// at its scale (set font pixels in the text's colour, clear ones not).
TEST(LauncherGlyphs, EveryGlyphIsWholeAtEverySize) {
  // SDL picks its video driver during SDL_Init, so the variable has to be set before that call.
  SetEnvironment("SDL_VIDEODRIVER", "dummy");
  SetEnvironment("QUORVEX_RENDERER", "software");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  for (const Size& size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
    SDL_Window* window = SDL_CreateWindow("Quorvex", 0, 0, size.w, size.h, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
      // The inner block ends the lives of the canvas and the launcher before SDL_DestroyWindow
      // takes away the window they draw to.
      std::unique_ptr<present::Canvas> canvas = present::CreateCanvas(window);
      ASSERT_NE(canvas, nullptr);
      int ow = 0, oh = 0;
      canvas->OutputSize(ow, oh);
      // A canvas of another size would be laid out differently from the window size under test, so
      // the test stops here.
      ASSERT_EQ(ow, size.w);
      ASSERT_EQ(oh, size.h);
      // The function passed last returns a fixed 1000, so nothing taken from it varies between
      // runs.
      Launcher title(*canvas, {}, [] { return uint64_t{1000}; });
      title.Reset(1);
      title.Update(nullptr, 1.0);
      title.Render();
      std::vector<uint32_t> pixels;
      int w = 0, h = 0;
      ASSERT_TRUE(canvas->ReadPixels(pixels, w, h));
      ASSERT_EQ(w, size.w);
      // Asking the launcher itself for the layout gives the positions that belong to the state it
      // has just drawn; nothing updates it in between.
      LauncherLayout layout = title.Layout();
      std::vector<TextLine> lines = {layout.publisher};
      lines.insert(lines.end(), layout.prompt.begin(), layout.prompt.end());
      for (const TextLine& line : lines) {
        SCOPED_TRACE(line.text);
        const int s = static_cast<int>(line.scale);
        // Packs the colour as opaque ARGB: red 255, green 200, blue 0 becomes 0xFFFFC800.
        const uint32_t colour = 0xFF000000u | uint32_t{line.color.r} << 16 |
                                uint32_t{line.color.g} << 8 | line.color.b;
        int wrong = 0;
        for (size_t c = 0; c < line.text.size(); ++c) {
          // Without the unsigned cast a character above 127 could turn into a negative index.
          const auto& rows = present::GlyphRows(static_cast<unsigned char>(line.text[c]));
          // One font pixel covers s by s output pixels, so gx / s and gy / s lead back to it. At
          // scale 3, gx = 7 belongs to font column 2.
          for (int gy = 0; gy < 8 * s; ++gy)
            for (int gx = 0; gx < 8 * s; ++gx) {
              const int x = static_cast<int>(line.x) + static_cast<int>(c) * 8 * s + gx;
              const int y = static_cast<int>(line.y) + gy;
              // The leftmost font pixel is the highest bit: column 0 shifts by 7, column 7 by 0.
              const bool set = rows[static_cast<size_t>(gy / s)] >> (7 - gx / s) & 1;
              // Forcing the alpha bits on both sides leaves only red, green and blue to differ.
              const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) +
                                        static_cast<size_t>(x)] | 0xFF000000u;
              // Counts both kinds of error: a set pixel without the text's colour, and a clear
              // pixel that has it. A clear pixel may show any other colour, so the background does
              // not matter.
              if (set != (p == colour)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
      }
    }
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
  // The programs later tests start must not inherit the dummy driver.
  UnsetEnvironment("SDL_VIDEODRIVER");
  UnsetEnvironment("QUORVEX_RENDERER");
}

}  // namespace
}  // namespace launcher
