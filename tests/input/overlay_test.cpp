// The help lines over the picture: where the lines are drawn.
#include <gtest/gtest.h>

#include "input/overlay.h"
#include "present/canvas.h"
#include "session/overlay_draw.h"

namespace {

// The second argument is the picture's height. Characters are 8 pixels wide on a picture 320 wide,
// so these 23 take 184 and start at x = 68, y = 195.
TEST(LayoutOverlay, OneLineSitsTwentyTwoPixelsAboveTheBottom) {
  std::vector<input::OverlayLine> lines = input::LayoutOverlay("Press Esc again to quit", 217);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Press Esc again to quit");
  EXPECT_EQ(lines[0].y, 217 - 22);
  EXPECT_EQ(lines[0].width, 8 * 23);
  EXPECT_EQ(lines[0].x, (320 - 8 * 23) / 2);
}

// The last line keeps its place 22 pixels above the bottom and earlier ones move up by 10 each.
// Centring is per line: 30 characters start at x = 40, 24 at x = 64.
TEST(LayoutOverlay, TwoLinesTenPixelsApartEachCentred) {
  std::vector<input::OverlayLine> lines =
      input::LayoutOverlay("O: resume   Esc: quit to title\nT / G: tentacle on / off", 200);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "O: resume   Esc: quit to title");
  EXPECT_EQ(lines[1].text, "T / G: tentacle on / off");
  EXPECT_EQ(lines[0].y, 200 - 32);
  EXPECT_EQ(lines[1].y, 200 - 22);
  EXPECT_EQ(lines[0].x, (320 - 8 * 30) / 2);
  EXPECT_EQ(lines[1].x, (320 - 8 * 24) / 2);
  EXPECT_EQ(lines[1].width, 8 * 24);
}

// Three characters are an odd count, but 24 pixels still halve evenly, so x is a whole number.
TEST(LayoutOverlay, OddWidthsRoundToWholePixels) {
  std::vector<input::OverlayLine> lines = input::LayoutOverlay("abc", 200);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x, 148);  // (320 - 24) / 2
}

// A canvas that records what is drawn on it.
class RecordingCanvas : public present::Canvas {
 public:
  // A text has no rectangle of its own, so `rect` carries its x and y, with the scale in w and 0
  // in h.
  struct Op {
    char kind;  // 'R' rectangle, 'T' text
    present::Rect rect;
    std::string text;
    present::Color colour;
  };
  // Kept in drawing order, which lets the test tell that a box comes before its text.
  std::vector<Op> ops;

  std::string Name() const override { return "recording"; }
  bool CrtAvailable() const override { return false; }
  // The output is 200 high while the test lays out for a picture of 217, so the two heights cannot
  // be confused unnoticed.
  void OutputSize(int& w, int& h) const override { w = 320, h = 200; }
  void SetLogicalSize(int, int) override {}
  present::Rect LogicalViewport() const override { return {0, 0, 320, 200}; }
  void Clear(present::Color) override {}
  void FillRect(const present::Rect& r, present::Color c, present::Blend) override {
    ops.push_back({'R', r, "", c});
  }
  // Outlines and triangles leave no entry, so the count of operations covers filled rectangles and
  // text only.
  void OutlineRect(const present::Rect&, present::Color) override {}
  void Triangles(const std::vector<present::Vertex>&, const std::vector<int>&, present::TextureId,
                 present::Blend) override {}
  void Text(float x, float y, float scale, const std::string& text, present::Color c) override {
    ops.push_back({'T', {x, y, scale, 0}, text, c});
  }
  present::TextureId CreateTexture(int, int, const uint32_t*) override { return 0; }
  void UploadFrame(const uint32_t*) override {}
  void DrawFrame(const present::Rect&, const present::CrtUniforms*) override {}
  bool ReadPixels(std::vector<uint32_t>&, int&, int&) override { return false; }
  void Present() override {}
};

TEST(DrawOverlay, EachLineOnItsOwnBlackBox) {
  RecordingCanvas canvas;
  session::DrawOverlay(canvas, "Back: resume   B: quit to title\nY: tentacle (left stick plays)",
                       217);
  // Two lines give box, text, box, text. The loop indexes up to 3, so a wrong count has to stop
  // the test here.
  ASSERT_EQ(canvas.ops.size(), 4u);
  const float widths[2] = {8 * 31, 8 * 30};
  for (int i = 0; i < 2; ++i) {
    const auto& box = canvas.ops[static_cast<size_t>(2 * i)];
    const auto& text = canvas.ops[static_cast<size_t>(2 * i + 1)];
    float x = (320 - widths[i]) / 2;
    // Stacked up from the foot of the 320 x 200 output, at scale 1 (the
    // picture's own scale, 200 / 217, rounded down to a whole 1).
    float y = 200.0f - 19 + 10.0f * static_cast<float>(i);
    EXPECT_EQ(box.kind, 'R');
    EXPECT_EQ(box.rect.x, x - 4);
    // The boxes cover y 180 to 190 and 190 to 200: they meet without gap or overlap, and the lower
    // one ends at the foot of the output.
    EXPECT_EQ(box.rect.y, y - 1);
    // Four pixels of margin on either side: the first text spans x 36 to 284, its box 32 to 288.
    EXPECT_EQ(box.rect.w, widths[i] + 8);
    EXPECT_EQ(box.rect.h, 10);
    EXPECT_EQ((std::array<int, 4>{box.colour.r, box.colour.g, box.colour.b, box.colour.a}),
              (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(text.kind, 'T');
    EXPECT_EQ(text.rect.x, x);
    EXPECT_EQ(text.rect.y, y);
    EXPECT_EQ(text.rect.w, 1.0f);  // the font's own 8x8 size
    EXPECT_EQ((std::array<int, 4>{text.colour.r, text.colour.g, text.colour.b, text.colour.a}),
              (std::array<int, 4>{255, 255, 255, 255}));
  }
  EXPECT_EQ(canvas.ops[1].text, "Back: resume   B: quit to title");
  EXPECT_EQ(canvas.ops[3].text, "Y: tentacle (left stick plays)");
}

}  // namespace
