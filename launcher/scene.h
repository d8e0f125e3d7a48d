// The launcher's scene as numbers: its own small perspective camera, the
// soft glow ellipses under the disks, the 3.5-inch floppy disk models (pose,
// lighting, back-face culling, painter's order) and the 2-D layout of the
// texts and the help box. Nothing here draws; the launcher turns the results
// into calls of the drawing interface, so every figure is testable as is.
//
// World units are roughly millimetres (the disk is 90 x 94 x 3.3, as a real
// 3.5-inch disk); x right, y up, z toward the viewer, the floor near y = -60.
// All arithmetic is single precision.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "present/canvas.h"

namespace launcher {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// t clamped to 0..1, then t^2 (3 - 2t).
float Smooth(float t);

// A projected point; depth is the distance along the view axis, never below 1
// so that corners at or behind the camera plane still give finite points.
struct ScreenPoint {
  float x = 0, y = 0, depth = 1;
};

// The camera looks down the -z axis from above the disks, pitched down a
// little, with a focal length proportional to the output height so the scene
// keeps its framing at any window size.
struct SceneCamera {
  Vec3 position{0, 38, 330};
  float pitch = 0.11f;
  float focal = 0;
  float cx = 0, cy = 0;

  static SceneCamera ForOutput(int w, int h);
  ScreenPoint Project(const Vec3& p) const;
};

// ---- 2-D layout -------------------------------------------------------

// The text scale G: one font pixel per 300 output lines, at least 1.
int TextScale(int output_h);

struct TextLine {
  float x = 0, y = 0, scale = 1;  // top-left in output pixels
  std::string text;
  present::Color color;
};

// A line centred horizontally on `centre_x`, its top at `top`.
TextLine CenteredText(float centre_x, float top, float scale, const std::string& text,
                      present::Color color);

// Where a disk's title goes: the projection of the point under its disk.
ScreenPoint TitleAnchor(const SceneCamera& camera, int card);

// ---- the whole screen's texts ----------------------------------------
//
// Every text is drawn at a whole scale from a whole pixel, so each font
// pixel is a square block of output pixels and no glyph loses a row or a
// column; and no two texts' boxes meet, at any output from 640 x 400 up.

// The chosen title one step larger than the other, both at least G.
int ChosenTitleScale(int g);
int OtherTitleScale(int g);

// What the screen says, as the launcher decided it.
struct LauncherTexts {
  int selected = 0;
  std::array<std::string, 2> titles;
  std::array<std::string, 2> demo_lines;  // empty: none
  std::string continue_line;              // under the chosen title; empty: none
  std::string replays_line;               // under the continue line; empty: none
  std::string prompt;
  std::string publisher;
  std::string notice;  // a start-up message under the publisher line; "\n" breaks
};

struct LauncherLayout {
  int g = 1;
  TextLine publisher;
  std::vector<TextLine> notice;
  std::array<TextLine, 2> titles;
  std::vector<TextLine> under_titles;  // demo lines, continue and replays lines
  std::vector<TextLine> prompt;        // one line, or two when one does not fit
  // Where the help box may go: between the lines at the top and the titles.
  present::Rect help_band;
};

LauncherLayout LayoutLauncher(const SceneCamera& camera, int w, int h, const LauncherTexts& texts);

// The box a text line covers.
present::Rect LineBox(const TextLine& line);
// Whether two boxes share any pixel.
bool Overlap(const present::Rect& a, const present::Rect& b);

struct HelpLayout {
  int zoom = 1;  // Z, the page's text scale
  present::Rect box;
  std::vector<TextLine> lines;
};

// The help box for a page: the largest whole text scale that keeps the page
// within 85% of the width and 70% of the height, centred.
HelpLayout LayoutHelp(const std::vector<std::string>& lines, int w, int h);
// The same within `band` (85% of its width, all of its height), centred in
// it; whole pixels.
HelpLayout LayoutHelpIn(const std::vector<std::string>& lines, const present::Rect& band);

// ---- glows ------------------------------------------------------------

struct Mesh {
  std::vector<present::Vertex> vertices;
  std::vector<int> indices;
};

inline constexpr int kGlowSegments = 40;

// A fan from the centre (colour `centre`) to a black rim; drawn additively,
// the black rim adds nothing, so the ellipse fades out radially. Horizontal
// ellipses lie in the x-z plane (radius b along z), upright ones in the x-y
// plane (radius b along y).
Mesh GlowEllipse(const SceneCamera& camera, const Vec3& centre, float a, float b, bool upright,
                 const Rgba& centre_colour);

// ---- disks ------------------------------------------------------------

struct DiskPose {
  Vec3 position;
  float yaw = 0;    // about the y axis
  float pitch = 0;  // about the x axis
  float brightness = 0;
  Vec3 light;
};

// `highlight` is the card's eased highlight, `launch_timer` the launcher's
// (negative when idle); `launched` says whether this card is the one being
// launched.
DiskPose PoseFor(int card, double elapsed, float highlight, double launch_timer, bool launched);

// Local disk coordinates to the world: tilt by the pitch, turn by the yaw,
// then move to the position.
Vec3 PlacePoint(const DiskPose& pose, const Vec3& local);
// A local normal turned the same way and normalised (zero stays zero).
Vec3 TurnNormal(const DiskPose& pose, const Vec3& local);

// Blinn-Phong with one point light, a fixed ambient term and the pose's
// brightness; channels clipped at 1, alpha kept.
Rgba LightSurface(const SceneCamera& camera, const DiskPose& pose, const Vec3& normal,
                  const Vec3& centre, const Rgba& colour, float specular_weight);

// One convex polygon ready to draw: screen positions, the lit colour in
// every vertex, texture coordinates where the label goes.
struct DiskPolygon {
  std::vector<present::Vertex> vertices;
  float depth = 0;
  bool textured = false;
};

struct DiskDrawing {
  std::vector<DiskPolygon> faces;    // slab faces facing the camera, farthest first
  std::vector<DiskPolygon> details;  // label, shutter, window, ridge, hole; empty when
                                     // the front face is turned away
  bool front_visible = false;
};

// Projects and lights one slab face and appends it when it faces the camera
// (negative signed area); false, with nothing appended, when it faces away
// or is edge-on.
bool AddFace(const SceneCamera& camera, const DiskPose& pose,
             const std::vector<Vec3>& local_corners, const Vec3& local_normal, const Rgba& colour,
             float specular_weight, std::vector<DiskPolygon>& faces);

DiskDrawing BuildDisk(const SceneCamera& camera, const DiskPose& pose, const Rgba& body);

// The disk outline in its own x-y plane, counter-clockwise from the front,
// top-right corner cut.
inline constexpr std::array<std::array<float, 2>, 5> kDiskOutline = {
    {{-45, -47}, {45, -47}, {45, 41}, {39, 47}, {-45, 47}}};
inline constexpr float kDiskHalfThickness = 1.65f;

// The shoelace sum over the screen points, last joined to first. Screen y
// grows downward, so a face wound counter-clockwise in the world comes out
// negative when seen from its front.
float SignedArea(const std::vector<present::Vertex>& points);

}  // namespace launcher
