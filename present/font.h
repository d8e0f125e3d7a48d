// The built-in 8x8 font: printable ASCII (32..126), drawn here. Each glyph
// is eight rows of eight pixels, bit 7 the leftmost; capitals stand seven
// rows tall on row 6, row 7 holds descenders, and the letters keep to
// columns 1..5 so neighbouring glyphs are two pixels apart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "present/canvas.h"

namespace present {

constexpr int kGlyphSize = 8;
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 95;

// The rows of `c`; characters outside printable ASCII draw as '?'.
const std::array<uint8_t, 8>& GlyphRows(unsigned char c);

// The font as one texture strip: kGlyphCount glyphs side by side, white
// where a pixel is set and transparent elsewhere (ARGB8888, 760 x 8).
constexpr int kFontAtlasWidth = kGlyphCount * kGlyphSize;
std::vector<uint32_t> FontAtlas();

// Two triangles a glyph with texture coordinates into FontAtlas(): cells of
// 8 * scale units from (x, y), '\n' starting a new line at x. Blanks make
// no triangles.
std::vector<Vertex> TextVertices(float x, float y, float scale, const std::string& text, Color c);

}  // namespace present
