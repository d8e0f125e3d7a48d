/*
 * Computes everything the title screen shows as plain screen-space data: text lines with position,
 * scale and colour, and lit, projected polygons and meshes for the disks and glows. Nothing is
 * drawn and no state is kept here, so equal arguments give equal results. For a disk, the pose
 * goes into BuildDisk, whose faces are each placed in the world, projected by the camera, culled
 * by winding, lit with one colour and sorted by depth. For the texts, LayoutLauncher stacks lines
 * from the top and from the foot of the output, hangs the titles on projected points under the
 * disks and leaves the space between for the help page.
 */
#include "launcher/scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace launcher {

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A zero vector comes back unchanged instead of being divided by its zero length.
Vec3 Normalised(const Vec3& v) {
  float length = std::sqrt(Dot(v, v));
  if (length == 0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

// Tilt about x by the pitch, then turn about y by the yaw.
Vec3 Rotate(const DiskPose& pose, const Vec3& v) {
  float cp = std::cos(pose.pitch), sp = std::sin(pose.pitch);
  float cw = std::cos(pose.yaw), sw = std::sin(pose.yaw);
  float y1 = v.y * cp - v.z * sp;
  float z1 = v.y * sp + v.z * cp;
  // A positive yaw turns the front, local +z, toward +x: (0, 0, 1) becomes (sin yaw, 0, cos yaw)
  // when the pitch is 0.
  return {v.x * cw + z1 * sw, y1, -v.x * sw + z1 * cw};
}

present::Vertex MakeVertex(const ScreenPoint& p, const Rgba& c, float u = 0, float v = 0) {
  return {p.x, p.y, c.r, c.g, c.b, c.a, u, v};
}

// A flat rectangle in the disk's own coordinates, from (x0, y0) lower left to (x1, y1) upper
// right, at height z in front of the disk's middle plane.
struct Detail {
  float x0, y0, x1, y1, z;
  Rgba colour;
  float specular;
  bool textured;
};

// Front details in drawing order: the paper label (the card's picture), the
// metal shutter, its dark window, the ridge pressed into the shutter and the
// write-protect hole in the lower left.
constexpr Detail kDetails[] = {
    {-38, -44, 38, 14, 1.70f, {1, 1, 1, 1}, 0.15f, true},
    {-24, 20, 26, 47, 1.72f, {0.74f, 0.76f, 0.80f, 1}, 0.9f, false},
    {-10, 24, 4, 44, 1.74f, {0.05f, 0.05f, 0.07f, 1}, 0, false},
    {-16, 22, -14, 46, 1.73f, {0.55f, 0.57f, 0.60f, 1}, 0.5f, false},
    {-42, -45, -36, -39, 1.70f, {0.02f, 0.02f, 0.02f, 1}, 0, false},
};

// Does no culling of its own, so BuildDisk calls it only when the front face is visible.
DiskPolygon BuildDetail(const SceneCamera& camera, const DiskPose& pose, const Detail& d) {
  const Vec3 corners[4] = {
      {d.x0, d.y0, d.z}, {d.x1, d.y0, d.z}, {d.x1, d.y1, d.z}, {d.x0, d.y1, d.z}};
  // The picture's first row is its top: v = 0 at the label's upper edge.
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  Vec3 world[4];
  for (int i = 0; i < 4; ++i) world[i] = PlacePoint(pose, corners[i]);
  // The midpoint of two opposite corners is the centre, since turning and moving keep the
  // rectangle's shape. One light value is taken there for all four vertices.
  Vec3 centre = {(world[0].x + world[2].x) * 0.5f, (world[0].y + world[2].y) * 0.5f,
                 (world[0].z + world[2].z) * 0.5f};
  Rgba lit = LightSurface(camera, pose, TurnNormal(pose, {0, 0, 1}), centre, d.colour, d.specular);
  DiskPolygon polygon;
  polygon.textured = d.textured;
  float depth = 0;
  for (int i = 0; i < 4; ++i) {
    ScreenPoint p = camera.Project(world[i]);
    depth += p.depth;
    polygon.vertices.push_back(MakeVertex(p, lit, uv[i][0], uv[i][1]));
  }
  polygon.depth = depth / 4;
  return polygon;
}

}  // namespace

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The focal length follows the height alone, so the scene keeps its size relative to the height
// and a wider output just shows more at the sides. 1280 x 720 gives focal 1044 and a centre at
// (640, 338.4), slightly above the middle.
SceneCamera SceneCamera::ForOutput(int w, int h) {
  SceneCamera camera;
  camera.focal = 1.45f * static_cast<float>(h);
  camera.cx = 0.5f * static_cast<float>(w);
  camera.cy = 0.47f * static_cast<float>(h);
  return camera;
}

// The camera looks along its own -z, hence the negated depth. Screen y grows downward, hence the
// minus before the y term; this flip also reverses the sign that SignedArea gives a winding.
ScreenPoint SceneCamera::Project(const Vec3& p) const {
  Vec3 d = Sub(p, position);
  float c = std::cos(pitch), s = std::sin(pitch);
  float y = d.y * c - d.z * s;
  // Points nearer than 1 unit or behind the camera are treated as 1 unit away, which avoids a
  // division by zero and a mirrored image.
  float depth = std::max(1.0f, -(d.y * s + d.z * c));
  return {cx + focal * d.x / depth, cy - focal * y / depth, depth};
}

// Integer division makes the scale step up with each 300 pixels of height: 599 gives 1, 720 gives
// 2, 1080 gives 3.
int TextScale(int output_h) { return std::max(1, output_h / 300); }

TextLine CenteredText(float centre_x, float top, float scale, const std::string& text,
                      present::Color color) {
  // A character cell is 8 pixels wide at scale 1, a figure the rest of the layout relies on too.
  float width = static_cast<float>(text.size()) * 8 * scale;
  return {centre_x - width / 2, top, scale, text, color};
}

// Uses the same x of 62 as the resting disk in PoseFor, but no pose, so the titles stay still
// while the disks bob. The projected y serves as the top edge of the title.
ScreenPoint TitleAnchor(const SceneCamera& camera, int card) {
  float side = card == 0 ? -1.0f : 1.0f;
  return camera.Project({62 * side, -68, 40});
}

// The g + 1 keeps the chosen title larger where 3g/2 rounds down to g: g = 1 gives 2 against 1 for
// the other title, and g = 4 gives 6 against 4.
int ChosenTitleScale(int g) { return std::max(g + 1, 3 * g / 2); }
int OtherTitleScale(int g) { return std::max(g, 6 * g / 5); }

namespace {

float Floor(float v) { return std::floor(v); }

// A line at whole scale `scale` centred on `centre_x` from whole pixels,
// kept inside the output.
TextLine PlacedLine(float centre_x, float top, int scale, const std::string& text,
                    present::Color color, int w) {
  TextLine line = CenteredText(centre_x, top, static_cast<float>(scale), text, color);
  const float width = static_cast<float>(text.size() * 8) * static_cast<float>(scale);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. A line wider than the output therefore starts at 0 and runs off the right.
  line.x = std::clamp(Floor(line.x), 0.0f, std::max(0.0f, static_cast<float>(w) - width));
  line.y = Floor(line.y);
  return line;
}

// The largest whole scale, from `start` down to 1, at which `chars`
// characters fit in `room` pixels; 0 when not even 1 does.
int FittingScale(size_t chars, float room, int start) {
  // With 74 characters, 1228.8 pixels of room and a start of 2, the line needs 74 * 16 = 1184
  // pixels, so 2 is returned. Callers that must draw something raise a result of 0 to 1.
  for (int scale = start; scale >= 1; --scale)
    if (static_cast<float>(chars * 8 * static_cast<size_t>(scale)) <= room) return scale;
  return 0;
}

// `text` in lines of at most `width` characters, broken at blanks (a word
// longer than a line is cut) and at "\n".
std::vector<std::string> Wrap(const std::string& text, size_t width) {
  std::vector<std::string> out;
  // A width of 0 would cut nothing from the paragraph and the inner loop would never end.
  width = std::max<size_t>(width, 1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    // Without a further newline the length passed is npos, which takes the rest of the text. A
    // text that is empty or ends in a newline yields a final empty line.
    std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
    while (paragraph.size() > width) {
      // The search includes index `width` itself, so a word that exactly fills the line stays
      // whole: "hello world" at width 5 breaks into "hello" and "world".
      size_t cut = paragraph.rfind(' ', width);
      // A blank at index 0 would also give an empty cut and no progress, so it is handled like a
      // word that is too long.
      if (cut == std::string::npos || cut == 0) cut = width;
      out.push_back(paragraph.substr(0, cut));
      paragraph.erase(0, cut);
      while (!paragraph.empty() && paragraph.front() == ' ') paragraph.erase(0, 1);
    }
    out.push_back(paragraph);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// The prompt in two lines, broken at the run of blanks between items that
// comes nearest its middle.
std::vector<std::string> SplitPrompt(const std::string& prompt) {
  size_t best = std::string::npos;
  for (size_t at = prompt.find("   "); at != std::string::npos; at = prompt.find("   ", at + 1)) {
    // In a run of more than three blanks the search matches again one place further on; only the
    // start of the run counts as a break.
    if (at > 0 && prompt[at - 1] == ' ') continue;
    const auto distance = [&](size_t p) {
      return p > prompt.size() / 2 ? p - prompt.size() / 2 : prompt.size() / 2 - p;
    };
    // A tie goes to the earlier break. In a 74-character prompt with runs at 15, 24, 40, 52 and
    // 65, the middle is 37 and the break falls at 40.
    if (best == std::string::npos || distance(at) < distance(best)) best = at;
  }
  // A prompt with only single blanks, such as the one asking to confirm quitting, stays in one
  // piece.
  if (best == std::string::npos) return {prompt};
  size_t rest = prompt.find_first_not_of(' ', best);
  return {prompt.substr(0, best), rest == std::string::npos ? "" : prompt.substr(rest)};
}

}  // namespace

// The order matters: the notice moves `top_end` down, the placed titles decide where the lines
// beneath them go, and the help band is what remains between `top_end` and the titles.
LauncherLayout LayoutLauncher(const SceneCamera& camera, int w, int h, const LauncherTexts& texts) {
  LauncherLayout layout;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // A narrow output keeps its texts within its width.
  const int g = std::max(1, std::min(TextScale(h), w / 320));
  layout.g = g;
  const float gap = static_cast<float>(2 * g);

  layout.publisher =
      PlacedLine(fw / 2, Floor(0.06f * fh), g, texts.publisher, {120, 120, 135, 255}, w);
  float top_end = layout.publisher.y + static_cast<float>(8 * g);
  if (!texts.notice.empty()) {
    // One step smaller than the other texts once g reaches 3; at 1 and 2 it equals g.
    const int scale = std::max(1, g - (g > 2 ? 1 : 0));
    const size_t width = static_cast<size_t>(0.94f * fw / static_cast<float>(8 * scale));
    float y = top_end + 2 * gap;
    for (const std::string& line : Wrap(texts.notice, width)) {
      layout.notice.push_back(PlacedLine(fw / 2, y, scale, line, {240, 130, 100, 255}, w));
      y += static_cast<float>(10 * scale);
    }
    top_end = y;
  }

  // Seeds for the min and max below, which span both titles although their scales differ.
  float titles_top = fh, titles_bottom = 0;
  for (int card = 0; card < 2; ++card) {
    const size_t i = static_cast<size_t>(card);
    const bool chosen = card == texts.selected;
    const std::string& title = texts.titles[i];
    // Each title within its half of the output.
    int scale = chosen ? ChosenTitleScale(g) : OtherTitleScale(g);
    scale = std::max(1, FittingScale(title.size(), 0.48f * fw, scale));
    ScreenPoint anchor = TitleAnchor(camera, card);
    layout.titles[i] = PlacedLine(anchor.x, anchor.y, scale, title,
                                  chosen ? present::Color{255, 255, 255, 255}
                                         : present::Color{90, 90, 100, 255},
                                  w);
    titles_top = std::min(titles_top, layout.titles[i].y);
    titles_bottom = std::max(titles_bottom, layout.titles[i].y + static_cast<float>(8 * scale));
  }
  // Under the titles, one line each, at G: the demo lines level with each
  // other, then the continue line and the replays line side by side under the
  // chosen one.
  float y = titles_bottom + gap;
  bool any_demo = false;
  for (int card = 0; card < 2; ++card) {
    const size_t i = static_cast<size_t>(card);
    if (texts.demo_lines[i].empty()) continue;
    any_demo = true;
    const bool chosen = card == texts.selected;
    // Taken from the title as placed, since clamping may have moved it off its anchor. Four pixels
    // a character is half of the 8-pixel cell.
    const float centre = layout.titles[i].x + static_cast<float>(texts.titles[i].size() * 4) *
                                                  layout.titles[i].scale;
    layout.under_titles.push_back(PlacedLine(
        centre, y, std::max(1, FittingScale(texts.demo_lines[i].size(), 0.48f * fw, g)),
        texts.demo_lines[i],
        chosen ? present::Color{255, 176, 48, 255} : present::Color{120, 84, 24, 255}, w));
  }
  // Moves down once for both cards, as their demo lines share a row; without any demo line the
  // next row takes that place.
  if (any_demo) y += static_cast<float>(8 * g) + gap;
  // The continue and replays lines share one row, side by side.
  const size_t chosen = static_cast<size_t>(texts.selected == 0 ? 0 : 1);
  const float centre = layout.titles[chosen].x +
                       static_cast<float>(texts.titles[chosen].size() * 4) *
                           layout.titles[chosen].scale;
  // The three blanks exist only between two lines; a single one is centred under the title by
  // itself.
  const std::string spacer = !texts.continue_line.empty() && !texts.replays_line.empty() ? "   " : "";
  const float cell = static_cast<float>(8 * g);
  // The pair is centred as one string. With 12 and 16 characters and the spacer it is 31 cells,
  // 496 pixels at g = 2, so it starts 248 pixels left of the centre.
  const float left =
      centre - cell * static_cast<float>(texts.continue_line.size() + spacer.size() +
                                         texts.replays_line.size()) / 2;
  if (!texts.continue_line.empty())
    layout.under_titles.push_back(PlacedLine(
        left + cell * static_cast<float>(texts.continue_line.size()) / 2, y, g,
        texts.continue_line, {120, 220, 140, 255}, w));
  if (!texts.replays_line.empty()) {
    // PlacedLine wants a centre, so half of each line's own width is added to its left edge, here
    // and for the continue line.
    const float after = left + cell * static_cast<float>(texts.continue_line.size() + spacer.size());
    layout.under_titles.push_back(
        PlacedLine(after + cell * static_cast<float>(texts.replays_line.size()) / 2, y, g,
                   texts.replays_line, {120, 180, 230, 255}, w));
  }

  // The prompt at the foot of the output, in one line at the largest whole
  // scale up to G that fits, else in two.
  const float room = 0.96f * fw;
  std::vector<std::string> prompt_lines = {texts.prompt};
  int scale = FittingScale(texts.prompt.size(), room, g);
  if (scale == 0) {
    prompt_lines = SplitPrompt(texts.prompt);
    size_t longest = 0;
    for (const std::string& line : prompt_lines) longest = std::max(longest, line.size());
    // If even the longer half does not fit at scale 1, it is still placed at 1.
    scale = std::max(1, FittingScale(longest, room, g));
  }
  const float step = static_cast<float>(10 * scale);
  // The foot of the last line is fixed and further lines push the first one up. At height 720 and
  // scale 2 one line starts at 720 - 21 - 16 = 683, and two start at 663.
  float prompt_y = Floor(fh - Floor(0.03f * fh) - static_cast<float>(8 * scale) -
                         step * static_cast<float>(prompt_lines.size() - 1));
  for (const std::string& line : prompt_lines) {
    layout.prompt.push_back(PlacedLine(fw / 2, prompt_y, scale, line, {150, 150, 165, 255}, w));
    prompt_y += step;
  }

  const float band_top = top_end + 2 * gap;
  const float band_bottom = titles_top - 2 * gap;
  // The height is held at 0 when a long notice reaches down to the titles.
  layout.help_band = {0, band_top, fw, std::max(0.0f, band_bottom - band_top)};
  return layout;
}

present::Rect LineBox(const TextLine& line) {
  return {line.x, line.y, static_cast<float>(line.text.size() * 8) * line.scale, 8 * line.scale};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool Overlap(const present::Rect& a, const present::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

namespace {

// The page's size in characters: its longest line and its number of lines.
std::pair<float, float> PageSize(const std::vector<std::string>& lines) {
  // Both sizes are at least 1, even for an empty page, because the callers divide by them.
  size_t longest = 1;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  return {static_cast<float>(longest), static_cast<float>(std::max<size_t>(1, lines.size()))};
}

// The page at the largest whole zoom up to `fit` (but at least 1), centred
// in `around`; `whole` puts the box on whole pixels.
HelpLayout PlaceHelp(const std::vector<std::string>& lines, float fit, const present::Rect& around,
                     bool whole) {
  auto [l, n] = PageSize(lines);
  HelpLayout layout;
  // When `fit` is below 1 the zoom stays 1, so the box may be larger than `around` and stick out
  // evenly on both sides.
  layout.zoom = std::max(1, static_cast<int>(std::floor(fit)));
  const float z = static_cast<float>(layout.zoom);
  // Margins are 12 units at each side and 10 above and below, with 12 units a line; the offsets of
  // the lines below must match. A page of 40 by 20 characters is 344 x 260 at zoom 1.
  layout.box.w = z * (24 + 8 * l);
  layout.box.h = z * (20 + 12 * n);
  layout.box.x = around.x + (around.w - layout.box.w) / 2;
  layout.box.y = around.y + (around.h - layout.box.h) / 2;
  if (whole) {
    layout.box.x = Floor(layout.box.x);
    layout.box.y = Floor(layout.box.y);
  }
  for (size_t j = 0; j < lines.size(); ++j) {
    present::Color color =
        j == 0 ? present::Color{255, 255, 255, 255} : present::Color{200, 200, 210, 255};
    layout.lines.push_back({layout.box.x + 12 * z,
                            layout.box.y + 10 * z + 12 * static_cast<float>(j) * z, z, lines[j],
                            color});
  }
  return layout;
}

}  // namespace

HelpLayout LayoutHelpIn(const std::vector<std::string>& lines, const present::Rect& band) {
  auto [l, n] = PageSize(lines);
  // The 20 units of vertical margin are counted here, so the box stays within the band's height
  // whenever the zoom comes out at 1 or more without being raised.
  return PlaceHelp(lines, std::min(0.85f * band.w / (8 * l), band.h / (20 + 12 * n)), band, true);
}

HelpLayout LayoutHelp(const std::vector<std::string>& lines, int w, int h) {
  auto [l, n] = PageSize(lines);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Measures the text alone against 85% of the width and 70% of the height. A page of 40 by 20
  // characters on 1280 x 720 gives min(3.4, 2.1), hence zoom 2.
  return PlaceHelp(lines, std::min(0.85f * fw / (8 * l), 0.7f * fh / (12 * n)), {0, 0, fw, fh},
                   false);
}

// A triangle fan whose colour runs from `centre_colour` to black at the rim. Upright it stands in
// the x-y plane, otherwise it lies flat in x-z; each rim point is projected on its own, so
// perspective applies.
Mesh GlowEllipse(const SceneCamera& camera, const Vec3& centre, float a, float b, bool upright,
                 const Rgba& centre_colour) {
  Mesh mesh;
  mesh.vertices.reserve(kGlowSegments + 2);
  mesh.vertices.push_back(MakeVertex(camera.Project(centre), centre_colour));
  const Rgba rim{0, 0, 0, 1};
  // The inclusive bound repeats the first rim point at the end, so the last triangle can use j + 1
  // without wrapping round.
  for (int i = 0; i <= kGlowSegments; ++i) {
    float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kGlowSegments;
    Vec3 p = centre;
    p.x += a * std::cos(phi);
    if (upright) p.y += b * std::sin(phi);
    else p.z += b * std::sin(phi);
    mesh.vertices.push_back(MakeVertex(camera.Project(p), rim));
  }
  for (int j = 1; j <= kGlowSegments; ++j) {
    mesh.indices.push_back(0);
    mesh.indices.push_back(j);
    mesh.indices.push_back(j + 1);
  }
  return mesh;
}

// `s` is the eased highlight and `g` the eased launch progress, which stays 0 for a card that is
// not being launched. The sine terms are the idle motion, with a phase depending on the card so
// that the two disks do not move in step.
DiskPose PoseFor(int card, double elapsed, float highlight, double launch_timer, bool launched) {
  float side = card == 0 ? -1.0f : 1.0f;
  float k = static_cast<float>(card);
  float t = static_cast<float>(elapsed);
  float s = Smooth(highlight);
  // The 0.75 equals kLaunchSeconds in launcher/launcher.h; the two must change together or the
  // flight ends before or after the launch does.
  float g =
      (launched && launch_timer >= 0) ? Smooth(static_cast<float>(launch_timer / 0.75)) : 0.0f;
  DiskPose pose;
  // The launch brings the disk to the middle, 25 units lower and 250 nearer. Squaring g in z makes
  // the approach start slowly.
  pose.position.x = 62 * side * (1 - g);
  pose.position.y = 2 + 7 * s + 1.5f * std::sin(1.3f * t + 2.1f * k) - 25 * g;
  pose.position.z = 14 * s + 250 * g * g;
  pose.yaw = 0.42f * side * (1 - s) + 0.6f * side * g + 0.07f * std::sin(0.8f * t + 1.7f * k);
  pose.pitch = -0.1f * (1 - s) - 0.5f * g + 0.03f * std::sin(0.6f * t + k);
  // An unselected disk gets 0.18 and a fully highlighted one 1.13.
  pose.brightness = 0.18f + 0.95f * s;
  // The light stands above and in front of the disk and shares its x, so both cards are lit alike.
  pose.light = {pose.position.x, 230, 140};
  return pose;
}

Vec3 PlacePoint(const DiskPose& pose, const Vec3& local) {
  return Add(Rotate(pose, local), pose.position);
}

// A direction is turned but not moved. The result has unit length, so callers may pass normals of
// any length, as BuildDisk does for the edges.
Vec3 TurnNormal(const DiskPose& pose, const Vec3& local) { return Normalised(Rotate(pose, local)); }

// Diffuse light plus a highlight from the half vector between light and viewer. The brightness
// scales both but not the constant 0.07, so a dim disk never goes fully black: facing the light at
// brightness 0.18 without highlight gives 0.95 * 0.18 + 0.07 = 0.241.
Rgba LightSurface(const SceneCamera& camera, const DiskPose& pose, const Vec3& normal,
                  const Vec3& centre, const Rgba& colour, float specular_weight) {
  Vec3 l = Normalised(Sub(pose.light, centre));
  Vec3 v = Normalised(Sub(camera.position, centre));
  Vec3 half = Normalised(Add(l, v));
  float specular = specular_weight > 0
                       ? specular_weight * std::pow(std::max(0.0f, Dot(normal, half)), 24.0f)
                       : 0;
  float intensity =
      std::max(0.0f, (0.95f * std::max(0.0f, Dot(normal, l)) + specular) * pose.brightness + 0.07f);
  return {std::min(1.0f, intensity * colour.r), std::min(1.0f, intensity * colour.g),
          std::min(1.0f, intensity * colour.b), colour.a};
}

// Shoelace formula, with the modulo closing the outline. As screen y points down, an outline that
// looks counter-clockwise comes out negative; a unit square gives -1.
float SignedArea(const std::vector<present::Vertex>& points) {
  float sum = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const present::Vertex& a = points[i];
    const present::Vertex& b = points[(i + 1) % points.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

// Corners must run counter-clockwise seen from outside the disk. Returns whether the face was
// added, which BuildDisk uses to learn if the front shows.
bool AddFace(const SceneCamera& camera, const DiskPose& pose,
             const std::vector<Vec3>& local_corners, const Vec3& local_normal, const Rgba& colour,
             float specular_weight, std::vector<DiskPolygon>& faces) {
  if (local_corners.empty()) return false;
  DiskPolygon face;
  Vec3 centre;
  float depth = 0;
  std::vector<ScreenPoint> points;
  for (const Vec3& corner : local_corners) {
    Vec3 world = PlacePoint(pose, corner);
    centre = Add(centre, world);
    ScreenPoint p = camera.Project(world);
    depth += p.depth;
    points.push_back(p);
    face.vertices.push_back(MakeVertex(p, colour));
  }
  // Faces turned away have a positive area and those seen exactly edge-on have 0; both are dropped
  // before any lighting is worked out.
  if (SignedArea(face.vertices) >= 0) return false;
  float n = static_cast<float>(local_corners.size());
  face.depth = depth / n;
  centre = {centre.x / n, centre.y / n, centre.z / n};
  Rgba lit =
      LightSurface(camera, pose, TurnNormal(pose, local_normal), centre, colour, specular_weight);
  // The first vertices carried the unlit colour and served only the winding test; the kept
  // projections are now reused with the lit colour.
  face.vertices.clear();
  for (const ScreenPoint& p : points) face.vertices.push_back(MakeVertex(p, lit));
  faces.push_back(std::move(face));
  return true;
}

DiskDrawing BuildDisk(const SceneCamera& camera, const DiskPose& pose, const Rgba& body) {
  DiskDrawing drawing;
  const float h = kDiskHalfThickness;
  const Rgba rim{std::min(1.0f, 0.8f * body.r), std::min(1.0f, 0.8f * body.g),
                 std::min(1.0f, 0.8f * body.b), 1};
  for (size_t i = 0; i < kDiskOutline.size(); ++i) {
    const auto& a = kDiskOutline[i];
    const auto& b = kDiskOutline[(i + 1) % kDiskOutline.size()];
    std::vector<Vec3> corners = {
        {a[0], a[1], h}, {a[0], a[1], -h}, {b[0], b[1], -h}, {b[0], b[1], h}};
    // (dy, -dx) points outward for an outline running counter-clockwise seen from the front: the
    // edge (0, 0) to (10, 0) gives (0, -10), away from a body above it.
    AddFace(camera, pose, corners, {b[1] - a[1], -(b[0] - a[0]), 0}, rim, 0.2f, drawing.faces);
  }
  const Rgba slab{body.r, body.g, body.b, 1};
  std::vector<Vec3> back, front;
  // The back takes the outline in reverse so that it too runs counter-clockwise when seen from
  // behind. The decrement inside the condition lets the unsigned index stop after 0.
  for (size_t i = kDiskOutline.size(); i-- > 0;)
    back.push_back({kDiskOutline[i][0], kDiskOutline[i][1], -h});
  for (const auto& v : kDiskOutline) front.push_back({v[0], v[1], h});
  AddFace(camera, pose, back, {0, 0, -1}, slab, 0.25f, drawing.faces);
  drawing.front_visible = AddFace(camera, pose, front, {0, 0, 1}, slab, 0.25f, drawing.faces);

  // Farthest first, so nearer faces are drawn over those behind them; faces of equal depth keep
  // the order in which they were added.
  std::stable_sort(drawing.faces.begin(), drawing.faces.end(),
                   [](const DiskPolygon& a, const DiskPolygon& b) { return a.depth > b.depth; });
  // Details stay outside the sort and in table order, since they lie on the front face and must be
  // drawn after it.
  if (drawing.front_visible) {
    for (const Detail& d : kDetails) drawing.details.push_back(BuildDetail(camera, pose, d));
  }
  return drawing;
}

}  // namespace launcher
