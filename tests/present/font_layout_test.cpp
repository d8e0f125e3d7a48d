// The built-in font's data and text layout, and the letterbox arithmetic
// both presenters share.
#include <gtest/gtest.h>

#include <set>

#include "present/font.h"
#include "present/letterbox.h"

namespace {

TEST(Font, EveryPrintableGlyphIsDrawnAndDistinct) {
  std::set<std::array<uint8_t, 8>> seen;
  for (int c = 33; c < 127; ++c) {
    const auto& rows = present::GlyphRows(static_cast<unsigned char>(c));
    int set = 0;
    for (uint8_t row : rows) set += __builtin_popcount(row);
    EXPECT_GT(set, 0) << "glyph " << static_cast<char>(c) << " is empty";
    EXPECT_TRUE(seen.insert(rows).second) << "glyph " << static_cast<char>(c) << " repeats another";
  }
  for (uint8_t row : present::GlyphRows(' ')) EXPECT_EQ(row, 0);
}

TEST(Font, UnprintableCharactersDrawAsQuestionMark) {
  for (unsigned char c : {0, 10, 31, 127, 128, 200, 255})
    EXPECT_EQ(present::GlyphRows(c), present::GlyphRows('?')) << static_cast<int>(c);
}

TEST(Font, AtlasHoldsTheGlyphBitsAsWhiteAndClear) {
  const std::vector<uint32_t> atlas = present::FontAtlas();
  ASSERT_EQ(atlas.size(), static_cast<size_t>(present::kFontAtlasWidth) * 8);
  const int glyph = 'A' - 32;
  const auto& rows = present::GlyphRows('A');
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const uint32_t texel =
          atlas[static_cast<size_t>(r) * present::kFontAtlasWidth + glyph * 8 + c];
      EXPECT_EQ(texel, (rows[r] & (0x80 >> c)) ? 0xFFFFFFFFu : 0x00FFFFFFu) << r << "," << c;
    }
}

TEST(TextLayout, CellsAdvanceBlanksSkipNewlinesReturn) {
  const std::vector<present::Vertex> v =
      present::TextVertices(10, 20, 2, "a b\nc", {255, 0, 0, 255});
  // 'a', 'b' and 'c': two triangles each; the blank takes room but draws none.
  ASSERT_EQ(v.size(), 18u);
  struct Case {
    size_t first;
    float x, y;
    char c;
  };
  const Case cases[] = {{0, 10, 20, 'a'}, {6, 42, 20, 'b'}, {12, 10, 36, 'c'}};
  for (const Case& k : cases) {
    EXPECT_EQ(v[k.first].x, k.x) << k.c;
    EXPECT_EQ(v[k.first].y, k.y) << k.c;
    EXPECT_EQ(v[k.first + 4].x, k.x + 16) << k.c;
    EXPECT_EQ(v[k.first + 4].y, k.y + 16) << k.c;
    EXPECT_FLOAT_EQ(v[k.first].u * present::kFontAtlasWidth, (k.c - 32) * 8.0f) << k.c;
    EXPECT_FLOAT_EQ(v[k.first + 4].u * present::kFontAtlasWidth, (k.c - 32) * 8.0f + 8) << k.c;
  }
  EXPECT_EQ(v[0].r, 1.0f);
  EXPECT_EQ(v[0].g, 0.0f);
}

TEST(Letterbox, FitsCentredInWholePixels) {
  struct Case {
    int out_w, out_h, w, h;
    present::Rect want;
  };
  const Case cases[] = {
      {1280, 800, 320, 217, {50, 0, 1180, 800}},  // the default window, aspect corrected
      {1280, 800, 320, 200, {0, 0, 1280, 800}},   // square pixels fill 16:10 exactly
      {640, 434, 320, 217, {0, 0, 640, 434}},     // an exact double
      {1920, 1080, 320, 217, {163, 0, 1593, 1080}},
      {800, 1280, 320, 200, {0, 390, 800, 500}},  // a tall window: bars above and below
      {641, 401, 320, 200, {0, 0, 641, 401}},     // rounding keeps the picture inside
      {300, 100, 0, 0, {0, 0, 300, 100}},         // no logical size: the whole drawable
      {0, 0, 320, 200, {0, 0, 0, 0}},             // a minimised window
  };
  for (const Case& c : cases) {
    const present::Rect r = present::Letterbox(c.out_w, c.out_h, c.w, c.h);
    EXPECT_EQ(r.x, c.want.x) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(r.y, c.want.y) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(r.w, c.want.w) << c.out_w << "x" << c.out_h;
    EXPECT_EQ(r.h, c.want.h) << c.out_w << "x" << c.out_h;
  }
}

}  // namespace
