// Draws the two disk labels of the launcher and writes them as C++ source:
// run-length pairs (grey level, count) that the launcher decodes into its
// label textures. Each label is a 512 x 392 greyscale picture in the manner
// of a label written by hand with a felt-tip pen: a rough rectangle on white
// paper, the game's title inside in wobbly capitals and a small signature in
// the lower right.
//
// This file is the artwork's source: change the strokes or the layout here
// and the build regenerates the data.
//
//   card_art_gen OUT.cpp [PREVIEW_PREFIX]
//
// With a preview prefix the pictures are also written as PREFIX0.pgm and
// PREFIX1.pgm for looking at them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 392;
constexpr float kPaper = 0.965f;
constexpr float kInk = 0.08f;

struct Point {
  float x, y;
};
using Stroke = std::vector<Point>;

// Capitals on a 6 x 10 grid, y down, baseline at 10: the pen's path as a
// few control points, smoothed into curves when drawn.
std::vector<Point> Arc(float cx, float cy, float rx, float ry, float from, float to, int steps) {
  std::vector<Point> points;
  for (int i = 0; i <= steps; ++i) {
    float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return points;
}

const std::map<char, std::vector<Stroke>>& Glyphs() {
  constexpr float kPi = 3.14159265f;
  static const std::map<char, std::vector<Stroke>> glyphs = {
      {'A', {{{0, 10}, {3, 0}, {6, 10}}, {{1.1f, 6.3f}, {4.9f, 6.3f}}}},
      {'E', {{{6, 0.2f}, {0, 0}, {0.1f, 10}, {6, 9.8f}}, {{0.1f, 5}, {4.5f, 4.9f}}}},
      {'H', {{{0, 0}, {0, 10}}, {{6, 0}, {6, 10}}, {{0, 5.2f}, {6, 4.9f}}}},
      {'K', {{{0, 0}, {0, 10}}, {{5.8f, 0}, {0.2f, 6.2f}}, {{2.1f, 4.2f}, {6, 10}}}},
      {'L', {{{0, 0}, {0.1f, 10}, {5.6f, 9.9f}}}},
      {'N', {{{0, 10}, {0, 0}, {6, 10}, {6, 0}}}},
      {'O', {Arc(3, 5, 3, 5, -kPi / 2, 1.55f * kPi, 16)}},
      {'P',
       {{{0, 10}, {0, 0}}, {{0, 0}, {4, 0}, {5.6f, 1.4f}, {5.6f, 3.9f}, {4, 5.3f}, {0, 5.3f}}}},
      {'Q', {Arc(3, 5, 3, 5, -kPi / 2, 1.55f * kPi, 16), {{3.4f, 6.8f}, {6.3f, 10.6f}}}},
      {'R',
       {{{0, 10}, {0, 0}},
        {{0, 0}, {4, 0}, {5.5f, 1.3f}, {5.5f, 3.7f}, {4, 5}, {0, 5}},
        {{2, 5}, {6, 10}}}},
      {'S',
       {{{6, 1.2f},
         {4.6f, 0},
         {1.5f, 0},
         {0, 1.5f},
         {0.6f, 3.8f},
         {3, 5},
         {5.4f, 6.2f},
         {6, 8.5f},
         {4.5f, 10},
         {1.4f, 10},
         {0, 8.8f}}}},
      {'U', {{{0, 0}, {0, 7}, {1, 9.5f}, {3, 10}, {5, 9.5f}, {6, 7}, {6, 0}}}},
      {'V', {{{0, 0}, {3, 10}, {6, 0}}}},
      {'X', {{{0, 0}, {6, 10}}, {{6, 0}, {0, 10}}}},
  };
  return glyphs;
}

// A repeatable wobble: the same source always gives the same picture.
float Noise(uint32_t n) {
  n = (n << 13) ^ n;
  n = n * (n * n * 15731u + 789221u) + 1376312589u;
  return static_cast<float>(n & 0x7fffffff) / 1073741824.0f - 1.0f;
}

struct Picture {
  std::vector<float> grey = std::vector<float>(kWidth * kHeight, kPaper);

  // A round pen of `radius` pulled along a-b, anti-aliased by coverage.
  void Segment(Point a, Point b, float radius) {
    int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - radius - 1)));
    int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + radius + 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - radius - 1)));
    int y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + radius + 1)));
    float dx = b.x - a.x, dy = b.y - a.y;
    float length2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        float px = static_cast<float>(x) + 0.5f - a.x, py = static_cast<float>(y) + 0.5f - a.y;
        float t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
        float ex = px - t * dx, ey = py - t * dy;
        float coverage = std::clamp(radius + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
        float& g = grey[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
        g = std::min(g, kPaper + (kInk - kPaper) * coverage);
      }
    }
  }

  // Catmull-Rom through the points, the pen a little thicker mid-stroke.
  void Curve(const Stroke& points, float radius) {
    if (points.size() == 1) {
      Segment(points[0], points[0], radius);
      return;
    }
    auto at = [&](int i) {
      return points[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(points.size()) - 1))];
    };
    constexpr int kSteps = 10;
    Point previous = points[0];
    int spans = static_cast<int>(points.size()) - 1;
    for (int i = 0; i < spans; ++i) {
      Point p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
      for (int s = 1; s <= kSteps; ++s) {
        float t = static_cast<float>(s) / kSteps, t2 = t * t, t3 = t2 * t;
        Point p = {
            0.5f * (2 * p1.x + (p2.x - p0.x) * t + (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) * t2 +
                    (3 * p1.x - p0.x - 3 * p2.x + p3.x) * t3),
            0.5f * (2 * p1.y + (p2.y - p0.y) * t + (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) * t2 +
                    (3 * p1.y - p0.y - 3 * p2.y + p3.y) * t3)};
        float along = (static_cast<float>(i) + t) / static_cast<float>(spans);
        float pen = radius * (0.85f + 0.3f * std::sin(3.14159265f * along));
        Segment(previous, p, pen);
        previous = p;
      }
    }
  }
};

struct Hand {
  float height;  // capital height in pixels
  float slant;   // x shift per pixel of height above the baseline
  float wobble;  // jitter of each control point, in grid units
  float pen;     // pen radius in pixels
  uint32_t seed;
};

// Writes `text` with its baseline starting at (x, baseline); returns the x
// after the last letter.
float Write(Picture& picture, const std::string& text, float x, float baseline, const Hand& hand) {
  const float unit = hand.height / 10;
  uint32_t n = hand.seed;
  for (char c : text) {
    if (c == ' ') {
      x += 5 * unit;
      continue;
    }
    auto glyph = Glyphs().find(c);
    if (glyph == Glyphs().end()) continue;
    float letter_rise = Noise(n++) * 0.5f;  // letters do not sit exactly on the line
    for (const Stroke& stroke : glyph->second) {
      Stroke placed;
      for (const Point& p : stroke) {
        float gx = p.x + hand.wobble * Noise(n++);
        float gy = p.y + hand.wobble * Noise(n++) + letter_rise;
        float up = (10 - gy) * unit;
        placed.push_back({x + gx * unit + up * hand.slant, baseline - up});
      }
      picture.Curve(placed, hand.pen);
    }
    x += (6 + 2.4f + 0.6f * Noise(n++)) * unit;
  }
  return x;
}

float TextWidth(const std::string& text, const Hand& hand) {
  float unit = hand.height / 10;
  float width = 0;
  for (char c : text) width += c == ' ' ? 5 * unit : 8.4f * unit;
  return width - 2.4f * unit;
}

// A rectangle drawn in four strokes, each edge slightly bowed, overshooting
// its corners as a quick hand does.
void RoughRectangle(Picture& picture, float x0, float y0, float x1, float y1, uint32_t seed) {
  const Point corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  uint32_t n = seed;
  for (int edge = 0; edge < 4; ++edge) {
    Point a = corners[edge], b = corners[(edge + 1) % 4];
    float dx = b.x - a.x, dy = b.y - a.y;
    float length = std::sqrt(dx * dx + dy * dy);
    float ux = dx / length, uy = dy / length;
    float over_start = 6 + 6 * Noise(n++), over_end = 8 + 6 * Noise(n++);
    Point start = {a.x - ux * over_start + 3 * Noise(n++), a.y - uy * over_start + 3 * Noise(n++)};
    Point end = {b.x + ux * over_end + 3 * Noise(n++), b.y + uy * over_end + 3 * Noise(n++)};
    float bow = 8 * Noise(n++);
    Point middle = {(start.x + end.x) / 2 - uy * bow, (start.y + end.y) / 2 + ux * bow};
    picture.Curve({start, middle, end}, 3.2f);
  }
}

void Signature(Picture& picture, float right, float baseline, uint32_t seed) {
  Hand hand{26, 0.45f, 0.35f, 1.6f, seed};
  float x = right - TextWidth("RUNA", hand);
  float end = Write(picture, "RUNA", x, baseline, hand);
  // The flourish under the name.
  picture.Curve({{x - 6, baseline + 9},
                 {x + 30, baseline + 6},
                 {end - 10, baseline + 8},
                 {end + 6, baseline + 3}},
                1.4f);
}

Picture MainLabel() {
  Picture picture;
  RoughRectangle(picture, 34, 30, 478, 362, 11);
  Hand title{74, 0.12f, 0.35f, 5.0f, 101};
  Write(picture, "QUORVEX", (kWidth - TextWidth("QUORVEX", title)) / 2 - 8, 228, title);
  Signature(picture, 446, 326, 77);
  return picture;
}

Picture SecondLabel() {
  Picture picture;
  RoughRectangle(picture, 30, 34, 482, 358, 23);
  Hand title{62, 0.14f, 0.35f, 4.4f, 203};
  Write(picture, "SUPER", (kWidth - TextWidth("SUPER", title)) / 2 - 40, 150, title);
  Write(picture, "SKELVANE", (kWidth - TextWidth("SKELVANE", title)) / 2 - 8, 252, title);
  Signature(picture, 450, 330, 91);
  return picture;
}

// Sixteen grey levels keep the runs long; the pen's edges still blend.
std::vector<uint8_t> Levels(const Picture& picture) {
  std::vector<uint8_t> levels;
  levels.reserve(picture.grey.size());
  for (float g : picture.grey)
    levels.push_back(static_cast<uint8_t>(std::lround(std::clamp(g, 0.0f, 1.0f) * 15) * 17));
  return levels;
}

std::vector<uint8_t> RunLengthPairs(const std::vector<uint8_t>& levels) {
  std::vector<uint8_t> pairs;
  size_t i = 0;
  while (i < levels.size()) {
    uint8_t level = levels[i];
    size_t run = 1;
    while (i + run < levels.size() && levels[i + run] == level && run < 255) ++run;
    pairs.push_back(level);
    pairs.push_back(static_cast<uint8_t>(run));
    i += run;
  }
  return pairs;
}

void WritePreview(const std::string& path, const std::vector<uint8_t>& levels) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << kWidth << " " << kHeight << "\n255\n";
  out.write(reinterpret_cast<const char*>(levels.data()),
            static_cast<std::streamsize>(levels.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: card_art_gen OUT.cpp [PREVIEW_PREFIX]\n");
    return 2;
  }
  const Picture pictures[2] = {MainLabel(), SecondLabel()};
  std::string source =
      "// Generated by card_art_gen (launcher/art/card_art_gen.cpp) at build time;\n"
      "// edit the generator, not this file.\n"
      "#include \"launcher/card_art.h\"\n\nnamespace launcher {\n";
  for (int card = 0; card < 2; ++card) {
    std::vector<uint8_t> levels = Levels(pictures[card]);
    if (argc > 2) WritePreview(std::string(argv[2]) + std::to_string(card) + ".pgm", levels);
    std::vector<uint8_t> pairs = RunLengthPairs(levels);
    std::string name = "kCardPairs" + std::to_string(card);
    source += "static const uint8_t " + name + "[] = {";
    for (size_t i = 0; i < pairs.size(); ++i) {
      source += (i % 24 == 0) ? "\n    " : " ";
      source += std::to_string(pairs[i]) + ",";
    }
    source += "\n};\n";
  }
  source +=
      "\nRunLengthPicture CardPicture(int card) {\n"
      "    if (card == 0) return {kCardPairs0, sizeof kCardPairs0 / 2};\n"
      "    return {kCardPairs1, sizeof kCardPairs1 / 2};\n"
      "}\n\n}  // namespace launcher\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << source;
  out.close();
  if (!out) {
    std::fprintf(stderr, "card_art_gen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
