// The launcher's scene as numbers: camera, text layout, glows, disk pose,
// lighting, culling and face order.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "launcher/scene.h"

namespace launcher {
namespace {

// The depth and height of the title point (+-62, -68, 40) seen from the
// camera, worked out by hand: d = (+-62, -106, -290) turned by 0.11 rad.
constexpr float kTitleDepth = 299.88376f;
// With the camera at (0, 38, 330), the drop is 106 cos 0.11 - 290 sin 0.11, about 105.36 - 31.84.
// The depth is likewise 290 cos 0.11 + 106 sin 0.11.
constexpr float kTitleDrop = 73.523636f;

// An output size and a world point with the screen position in pixels and the depth along the view
// axis expected for it.
struct ProjectionCase {
  int w, h;
  Vec3 point;
  float x, y, depth;
};

TEST(SceneCamera, ProjectsKnownPoints) {
  const float c = std::cos(0.11f), s = std::sin(0.11f);
  // The expected numbers follow from the output size: the centre lies at half the width and 0.47
  // of the height (376 of 800, 507.6 of 1080), and the focal length is 1.45 times the height (1160
  // and 1566). A point is offset from the centre by focal length times sideways or downward
  // distance, divided by depth.
  const ProjectionCase cases[] = {
      // A point on the view axis 100 units ahead lands on the screen centre.
      {1280, 800, {0, 38 - 100 * s, 330 - 100 * c}, 640, 376, 100},
      {1920, 1080, {0, 38 - 100 * s, 330 - 100 * c}, 960, 507.6f, 100},
      // The title points below the disks.
      {1280,
       800,
       {-62, -68, 40},
       640 - 1160 * 62 / kTitleDepth,
       376 + 1160 * kTitleDrop / kTitleDepth,
       kTitleDepth},
      {1920,
       1080,
       {62, -68, 40},
       960 + 1566 * 62 / kTitleDepth,
       507.6f + 1566 * kTitleDrop / kTitleDepth,
       kTitleDepth},
      // The camera's own position and a point behind it: depth held at 1.
      {1280, 800, {0, 38, 330}, 640, 376, 1},
      {1280, 800, {10, 38, 400}, 640 + 1160 * 10, 376 + 1160 * (70 * s), 1},
  };
  for (const ProjectionCase& t : cases) {
    SCOPED_TRACE(testing::Message() << t.w << "x" << t.h << " (" << t.point.x << ", " << t.point.y
                                    << ", " << t.point.z << ")");
    ScreenPoint p = SceneCamera::ForOutput(t.w, t.h).Project(t.point);
    // The depth tolerance grows with the depth, 0.1 at 100 units, but stays at 0.001 for the
    // points held at depth 1. Those points show that the division uses the held depth: 10 units
    // sideways become 11600 pixels.
    EXPECT_NEAR(p.depth, t.depth, 1e-3f * std::max(1.0f, t.depth));
    EXPECT_NEAR(p.x, t.x, 0.05f);
    EXPECT_NEAR(p.y, t.y, 0.05f);
  }
}

TEST(SceneCamera, TitleAnchorsUnderTheDisks) {
  SceneCamera camera = SceneCamera::ForOutput(1280, 800);
  for (int card = 0; card < 2; ++card) {
    ScreenPoint p = TitleAnchor(camera, card);
    // Card 0 is on the left and card 1 on the right, mirrored about x = 640. The offset is 1160 *
    // 62 / 299.88, about 239.8 pixels, which gives 400.2 and 879.8 at the same height of about
    // 660.4.
    float side = card == 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(p.x, 640 + side * 1160 * 62 / kTitleDepth, 0.01f);
    EXPECT_NEAR(p.y, 376 + 1160 * kTitleDrop / kTitleDepth, 0.01f);
  }
}

TEST(TextLayout, ScaleFollowsTheOutputHeight) {
  // One scale step for every full 300 pixels of height, rounded down and never below 1. The pairs
  // sit on both sides of the steps: 299 would give 0 and is raised to 1, 599 is still 1, 600 is 2.
  const int cases[][2] = {{0, 1},   {299, 1}, {300, 1},  {599, 1},
                          {600, 2}, {800, 2}, {1080, 3}, {2160, 7}};
  for (const auto& t : cases) EXPECT_EQ(TextScale(t[0]), t[1]) << "height " << t[0];
}

TEST(TextLayout, CentredText) {
  // The first argument is the middle of the text and the second its top. Seven characters of 8
  // pixels at scale 1.5 are 84 wide, so the line starts at 640 - 42 = 598. The fractional scale
  // must come through unrounded.
  TextLine line = CenteredText(640, 48, 1.5f, "QUORVEX", {1, 2, 3, 4});
  EXPECT_FLOAT_EQ(line.x, 640 - 7 * 8 * 1.5f / 2);
  EXPECT_FLOAT_EQ(line.y, 48);
  EXPECT_FLOAT_EQ(line.scale, 1.5f);
  EXPECT_EQ(line.text, "QUORVEX");
}

// An output size, the length of the longest line and the number of lines, with the zoom expected
// from them.
struct HelpCase {
  int w, h;
  size_t longest, count;
  int zoom;
};

TEST(TextLayout, HelpBoxFitsTheOutput) {
  // The zoom is the smaller of 0.85 * width / (8 * longest) and 0.7 * height / (12 * count),
  // rounded down and at least 1. The padding has no part in it. In the 320 x 200 case the box is
  // 424 wide at zoom 1, so centring puts its left edge at -52.
  const HelpCase cases[] = {
      {1920, 1080, 50, 15, 4},  // min(1632 / 400, 756 / 180) = 4.08
      {1280, 800, 50, 15, 2},   // min(2.72, 3.11)
      {3840, 2160, 50, 15, 8},  // min(8.16, 8.4)
      {1920, 300, 50, 15, 1},   // height-bound: 210 / 180
      {320, 200, 50, 15, 1},    // too small for scale 1: still 1
      {1920, 1080, 10, 3, 20},  // min(20.4, 21)
  };
  for (const HelpCase& t : cases) {
    SCOPED_TRACE(testing::Message() << t.w << "x" << t.h << " L=" << t.longest << " n=" << t.count);
    // The long line sits in the middle of short ones, so a width taken from the first or last line
    // would be wrong.
    std::vector<std::string> lines(t.count, "x");
    lines[t.count / 2] = std::string(t.longest, 'y');
    HelpLayout help = LayoutHelp(lines, t.w, t.h);
    float z = static_cast<float>(t.zoom);
    // Every expected size below is a multiple of the zoom, so a wrong zoom ends the test instead
    // of causing a row of follow-up failures.
    ASSERT_EQ(help.zoom, t.zoom);
    // Unscaled, the box has 12 pixels of padding left and right, 10 above and below, 8 per
    // character and 12 per line. At 1280 x 800 with zoom 2 that makes 848 x 400, placed at (216,
    // 200).
    EXPECT_FLOAT_EQ(help.box.w, z * (24 + 8 * static_cast<float>(t.longest)));
    EXPECT_FLOAT_EQ(help.box.h, z * (20 + 12 * static_cast<float>(t.count)));
    EXPECT_FLOAT_EQ(help.box.x, (static_cast<float>(t.w) - help.box.w) / 2);
    EXPECT_FLOAT_EQ(help.box.y, (static_cast<float>(t.h) - help.box.h) / 2);
    // Must hold before the loop indexes help.lines.
    ASSERT_EQ(help.lines.size(), t.count);
    for (size_t j = 0; j < t.count; ++j) {
      EXPECT_FLOAT_EQ(help.lines[j].x, help.box.x + 12 * z);
      // In the 1280 x 800 case the first line starts at y = 200 + 20 = 220 and each further one 24
      // pixels lower.
      EXPECT_FLOAT_EQ(help.lines[j].y, help.box.y + 10 * z + 12 * static_cast<float>(j) * z);
      EXPECT_FLOAT_EQ(help.lines[j].scale, z);
    }
    // The first line of a page is brighter than the lines after it.
    EXPECT_EQ(help.lines[0].color.r, 255);
    EXPECT_EQ(help.lines[1].color.r, 200);
    EXPECT_EQ(help.lines[1].color.b, 210);
  }
}

TEST(TextLayout, HelpBoxOfTheFiftyCharacterPageAt1080p) {
  // Empty lines add to the height but not to the width, so the box is 4 * 424 = 1696 wide and 4 *
  // 200 = 800 high. Centring leaves 224 / 2 = 112 at the side and 280 / 2 = 140 above.
  std::vector<std::string> lines(15, "");
  lines[0] = std::string(50, 'W');
  HelpLayout help = LayoutHelp(lines, 1920, 1080);
  EXPECT_EQ(help.zoom, 4);
  EXPECT_FLOAT_EQ(help.box.x, 112);
  EXPECT_FLOAT_EQ(help.box.y, 140);
  EXPECT_FLOAT_EQ(help.box.w, 1696);
  EXPECT_FLOAT_EQ(help.box.h, 800);
}

TEST(TextLayout, EmptyPageStillGivesABox) {
  // With no lines both the longest length and the count are zero, the two numbers the zoom is
  // divided by. The result must still be a usable zoom and a box with some width.
  HelpLayout help = LayoutHelp({}, 1280, 800);
  EXPECT_GE(help.zoom, 1);
  EXPECT_GT(help.box.w, 0);
  EXPECT_TRUE(help.lines.empty());
}

TEST(Glow, FanFromTheCentreToABlackRim) {
  SceneCamera camera = SceneCamera::ForOutput(1280, 800);
  for (bool upright : {false, true}) {
    SCOPED_TRACE(upright ? "upright" : "horizontal");
    Vec3 centre{-62, -60, 10};
    Mesh mesh = GlowEllipse(camera, centre, 62, 38, upright, {0.3f, 0.3f, 0.34f, 1});
    // The centre plus 41 rim points make 42 vertices, and 40 triangles of three corners make 120
    // indices.
    ASSERT_EQ(mesh.vertices.size(), 42u);
    ASSERT_EQ(mesh.indices.size(), 120u);
    ScreenPoint c = camera.Project(centre);
    EXPECT_FLOAT_EQ(mesh.vertices[0].x, c.x);
    EXPECT_FLOAT_EQ(mesh.vertices[0].y, c.y);
    EXPECT_FLOAT_EQ(mesh.vertices[0].b, 0.34f);
    for (size_t i = 1; i < mesh.vertices.size(); ++i) {
      // The glow fades through its colour and not through transparency: the rim is black while its
      // alpha stays at 1.
      EXPECT_EQ(mesh.vertices[i].r + mesh.vertices[i].g + mesh.vertices[i].b, 0.0f);
      EXPECT_EQ(mesh.vertices[i].a, 1.0f);
    }
    // Rim point 0 at angle 0, point 10 a quarter turn on, the last closing
    // the ring.
    ScreenPoint p0 = camera.Project({centre.x + 62, centre.y, centre.z});
    EXPECT_NEAR(mesh.vertices[1].x, p0.x, 1e-3f);
    EXPECT_NEAR(mesh.vertices[1].y, p0.y, 1e-3f);
    // The 40 steps are 9 degrees each, so rim point 10, stored at vertex 11, is at 90 degrees.
    // There the second radius, 38, shows alone: along y for an upright ellipse, along z for a
    // lying one.
    Vec3 quarter =
        upright ? Vec3{centre.x, centre.y + 38, centre.z} : Vec3{centre.x, centre.y, centre.z + 38};
    ScreenPoint p10 = camera.Project(quarter);
    EXPECT_NEAR(mesh.vertices[11].x, p10.x, 1e-2f);
    EXPECT_NEAR(mesh.vertices[11].y, p10.y, 1e-2f);
    // Rim point 40 is computed at a full turn, where a float sine is not exactly zero, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(mesh.vertices[41].x, mesh.vertices[1].x, 1e-3f);
    // Triangle j joins the centre with vertices j and j + 1. The last one is (0, 40, 41), so the
    // repeated rim point closes the ring without wrapping an index.
    for (int j = 1; j <= 40; ++j) {
      EXPECT_EQ(mesh.indices[static_cast<size_t>(3 * (j - 1))], 0);
      EXPECT_EQ(mesh.indices[static_cast<size_t>(3 * (j - 1) + 1)], j);
      EXPECT_EQ(mesh.indices[static_cast<size_t>(3 * (j - 1) + 2)], j + 1);
    }
  }
}

// Inputs of PoseFor and the pose expected. A launch_timer of -1 stands for no launch, and launched
// says whether this card is the one being launched.
struct PoseCase {
  const char* name;
  int card;
  double elapsed;
  float highlight;
  double launch_timer;
  bool launched;
  Vec3 position;
  float yaw, pitch, brightness;
};

TEST(DiskPose, FollowsHighlightLaunchAndIdleMotion) {
  // The vertical bob two seconds in, for card 0 and card 1. The phase of 2.1 keeps the two disks
  // from moving in step, and at elapsed 0 the bob of card 0 is zero.
  const float bob0 = 1.5f * std::sin(1.3f * 2.0f), bob1 = 1.5f * std::sin(1.3f * 2.0f + 2.1f);
  // A resting disk has y = 2, z = 0, yaw -0.42 or 0.42, pitch -0.1 and brightness 0.18. Full
  // highlight raises y by 7 and z by 14, takes the resting yaw and pitch to 0 and adds 0.95 of
  // brightness; half of it gives 0.18 + 0.475 = 0.655. A launch is complete at 0.75 and stays
  // there, as the case at 0.9 shows. Halfway, x, y and the angles have gone half their way, but z
  // only a quarter: 250 * 0.25 = 62.5.
  const PoseCase cases[] = {
      {"left, idle, not chosen", 0, 0, 0, -1, false, {-62, 2, 0}, -0.42f, -0.1f, 0.18f},
      {"right, chosen, phase offsets",
       1,
       0,
       1,
       -1,
       false,
       {62, 9 + 1.5f * std::sin(2.1f), 14},
       0.07f * std::sin(1.7f),
       0.03f * std::sin(1.0f),
       1.13f},
      {"left chosen, fully launched",
       0,
       2,
       1,
       0.75,
       true,
       {0, -23 + 7 + bob0, 250 + 14},
       -0.6f + 0.07f * std::sin(1.6f),
       -0.5f + 0.03f * std::sin(1.2f),
       1.13f},
      {"right, launched while half highlighted",
       1,
       2,
       0.5f,
       0.9,
       true,
       {0, -23 + 3.5f + bob1, 250 + 7},
       0.21f + 0.6f + 0.07f * std::sin(1.6f + 1.7f),
       -0.05f - 0.5f + 0.03f * std::sin(2.2f),
       0.655f},
      {"the other card during a launch does not move",
       1,
       0,
       0,
       0.5,
       false,
       {62, 2 + 1.5f * std::sin(2.1f), 0},
       0.42f + 0.07f * std::sin(1.7f),
       -0.1f + 0.03f * std::sin(1.0f),
       0.18f},
      {"halfway through the launch",
       0,
       0,
       1,
       0.375,
       true,
       {-31, 9 - 12.5f, 14 + 62.5f},
       -0.3f,
       -0.25f,
       1.13f},
  };
  for (const PoseCase& t : cases) {
    SCOPED_TRACE(t.name);
    DiskPose pose = PoseFor(t.card, t.elapsed, t.highlight, t.launch_timer, t.launched);
    EXPECT_NEAR(pose.position.x, t.position.x, 1e-4f);
    EXPECT_NEAR(pose.position.y, t.position.y, 1e-4f);
    EXPECT_NEAR(pose.position.z, t.position.z, 1e-3f);
    EXPECT_NEAR(pose.yaw, t.yaw, 1e-5f);
    EXPECT_NEAR(pose.pitch, t.pitch, 1e-5f);
    EXPECT_NEAR(pose.brightness, t.brightness, 1e-5f);
    // The light follows the disk sideways only; its height and distance stay fixed even while a
    // launch moves the disk.
    EXPECT_FLOAT_EQ(pose.light.x, pose.position.x);
    EXPECT_FLOAT_EQ(pose.light.y, 230);
    EXPECT_FLOAT_EQ(pose.light.z, 140);
  }
}

TEST(DiskPose, PlacingPitchesThenTurns) {
  DiskPose pose;
  pose.position = {10, 20, 30};
  pose.pitch = static_cast<float>(std::numbers::pi / 2);  // local +y tips toward the viewer (+z)
  pose.yaw = static_cast<float>(std::numbers::pi / 2);    // then +z turns to +x
  // Pitch carries (0, 5, 0) to (0, 0, 5), yaw carries that to (5, 0, 0), and adding the position
  // gives (15, 20, 30). In the other order yaw would leave the point alone and the result would be
  // (10, 20, 35).
  Vec3 p = PlacePoint(pose, {0, 5, 0});
  EXPECT_NEAR(p.x, 15, 1e-4f);
  EXPECT_NEAR(p.y, 20, 1e-4f);
  EXPECT_NEAR(p.z, 30, 1e-4f);
  // A normal is turned like a point but not moved by the position, and it comes back with length 1
  // although it went in with length 3.
  Vec3 n = TurnNormal(pose, {0, 0, 3});
  EXPECT_NEAR(n.x, 0, 1e-5f);
  EXPECT_NEAR(n.y, -1, 1e-5f);
  EXPECT_NEAR(n.z, 0, 1e-5f);
  // A zero normal has no length to divide by. It must stay zero, since NaN would spread into the
  // lighting; the sum catches that because NaN never equals 0.
  Vec3 zero = TurnNormal(pose, {0, 0, 0});
  EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

TEST(Lighting, AmbientBrightnessAndClipping) {
  SceneCamera camera = SceneCamera::ForOutput(1280, 800);
  DiskPose pose;
  pose.light = {0, 230, 140};
  const Rgba blue{0.12f, 0.24f, 0.62f, 0.5f};
  // No normal: only the ambient 0.07 is left.
  pose.brightness = 1.13f;
  // The brightness of 1.13 must not scale the ambient part, and the surface's alpha passes through
  // unchanged.
  Rgba ambient = LightSurface(camera, pose, {0, 0, 0}, {0, 0, 0}, blue, 0.25f);
  EXPECT_NEAR(ambient.r, 0.07f * 0.12f, 1e-6f);
  EXPECT_NEAR(ambient.b, 0.07f * 0.62f, 1e-6f);
  EXPECT_FLOAT_EQ(ambient.a, 0.5f);
  // Facing the light: diffuse and specular scale with the brightness.
  Vec3 toward{0, 230.0f / std::sqrt(230.0f * 230 + 140 * 140),
              140.0f / std::sqrt(230.0f * 230 + 140 * 140)};
  // toward is the unit vector from the origin to the light, so the diffuse cosine is 1. With a
  // specular strength of 0 the result is (0.95 * 0.18 + 0.07) * 0.62, about 0.149.
  pose.brightness = 0.18f;
  Rgba dim = LightSurface(camera, pose, toward, {0, 0, 0}, blue, 0);
  EXPECT_NEAR(dim.b, (0.95f * 0.18f + 0.07f) * 0.62f, 1e-5f);
  pose.brightness = 1.13f;
  Rgba bright = LightSurface(camera, pose, toward, {0, 0, 0}, blue, 0);
  // About 0.709 here, still below the limit of 1. White reaches 1.1435 from ambient and diffuse
  // light alone, so the next case really needs the clipping.
  EXPECT_NEAR(bright.b, std::min(1.0f, (0.95f * 1.13f + 0.07f) * 0.62f), 1e-5f);
  // White in full light clips at 1.
  Rgba white = LightSurface(camera, pose, toward, {0, 0, 0}, {1, 1, 1, 1}, 0.9f);
  EXPECT_FLOAT_EQ(white.r, 1.0f);
  // Facing away from both light and camera: ambient only.
  Rgba away = LightSurface(camera, pose, {0, -toward.y, -toward.z}, {0, 0, 0}, blue, 0.9f);
  // A negative cosine has to count as zero, or the light behind the surface would darken even the
  // ambient part.
  EXPECT_NEAR(away.b, 0.07f * 0.62f, 1e-6f);
}

TEST(DiskFaces, SignedAreaIsNegativeForFacesSeenFromTheFront) {
  // Screen y grows downward: corners that run counter-clockwise in the
  // world (right, then up) run clockwise on screen.
  std::vector<present::Vertex> front = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  // The size of the result is the true area, 100 for a 10 x 10 square, and reversing the corners
  // flips only the sign.
  std::vector<present::Vertex> back = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  std::vector<present::Vertex> edge_on = {{0, 0}, {5, 5}, {10, 10}};
  EXPECT_FLOAT_EQ(SignedArea(front), -100);
  EXPECT_FLOAT_EQ(SignedArea(back), 100);
  EXPECT_FLOAT_EQ(SignedArea(edge_on), 0);
  EXPECT_FLOAT_EQ(SignedArea({}), 0);
}

TEST(DiskFaces, AddFaceRefusesFacesTurnedAwayOrEdgeOn) {
  SceneCamera camera = SceneCamera::ForOutput(1280, 800);
  DiskPose pose;
  pose.brightness = 1;
  std::vector<DiskPolygon> faces;
  const Rgba grey{0.5f, 0.5f, 0.5f, 1};
  // Counter-clockwise as seen from +z, the side the camera is on. Reversing the same corners gives
  // the face turned away.
  std::vector<Vec3> facing = {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}};
  std::vector<Vec3> away(facing.rbegin(), facing.rend());
  EXPECT_TRUE(AddFace(camera, pose, facing, {0, 0, 1}, grey, 0, faces));
  EXPECT_FALSE(AddFace(camera, pose, away, {0, 0, -1}, grey, 0, faces));
  EXPECT_FALSE(AddFace(camera, pose, {}, {0, 0, 1}, grey, 0, faces));
  // All corners in one point: no area, as a face seen exactly edge-on.
  EXPECT_FALSE(AddFace(camera, pose, {{5, 5, 0}, {5, 5, 0}, {5, 5, 0}}, {0, 0, 1}, grey, 0, faces));
  // A refused face must leave the list as it was.
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces[0].vertices.size(), 4u);
  // The stored depth is the mean over the corners, which for this square equals the depth of its
  // middle. A single corner would be off by about 10 * sin 0.11 = 1.1.
  EXPECT_NEAR(faces[0].depth, camera.Project({0, 0, 0}).depth, 1e-3f);
}

// Which slab faces face the camera, worked out in the world: a face is
// visible when the camera lies on the outer side of its plane.
int VisibleFacesInWorld(const SceneCamera& camera, const DiskPose& pose, bool& front) {
  int count = 0;
  // Takes the outward normal and a point of the face in the disk's own coordinates. One point is
  // enough, because the dot product with the direction to the eye is the same for every point of
  // the plane. The small threshold counts a face seen edge-on as hidden.
  auto facing = [&](const std::vector<Vec3>& local, Vec3 normal) {
    Vec3 n = TurnNormal(pose, normal);
    Vec3 c = PlacePoint(pose, local[0]);
    Vec3 to_eye{camera.position.x - c.x, camera.position.y - c.y, camera.position.z - c.z};
    return n.x * to_eye.x + n.y * to_eye.y + n.z * to_eye.z > 1e-3f;
  };
  // The five rim faces; the remainder joins the last corner back to the first.
  for (size_t i = 0; i < 5; ++i) {
    auto a = kDiskOutline[i], b = kDiskOutline[(i + 1) % 5];
    // For an outline running counter-clockwise, (dy, -dx) points outward: a bottom edge going
    // right has dy = 0 and gives a normal pointing down.
    if (facing({{a[0], a[1], kDiskHalfThickness}}, {b[1] - a[1], a[0] - b[0], 0})) ++count;
  }
  if (facing({{0, 0, -kDiskHalfThickness}}, {0, 0, -1})) ++count;
  front = facing({{0, 0, kDiskHalfThickness}}, {0, 0, 1});
  return count + (front ? 1 : 0);
}

// A pose with the number of visible faces counted by hand; -1 means no count is given and the
// calculation in the world decides alone.
struct CullCase {
  const char* name;
  Vec3 position;
  float yaw, pitch;
  int faces;
  bool front;
};

TEST(DiskFaces, CullingAndPaintersOrder) {
  SceneCamera camera = SceneCamera::ForOutput(1280, 800);
  // In the quarter turn the eye, at x = 0, lies between the planes of the front and the back, so
  // neither of them shows.
  const CullCase cases[] = {
      // Straight on, the eye below the top edge and inside the sides: only
      // the front shows.
      {"facing the camera", {0, 0, 0}, 0, 0, 1, true},
      {"turned right: the left rim shows", {0, 0, 0}, 0.6f, 0, 2, true},
      {"tipped forward: the top and the cut corner show", {0, 0, 0}, 0, 0.5f, 3, true},
      {"off to the left: the right rim and the cut corner show", {-62, 2, 0}, 0, 0, 3, true},
      {"turned away", {0, 0, 0}, 3.14159f, 0, 1, false},
      {"turned a quarter: only the left rim", {0, 0, 0}, 1.5707964f, 0, 1, false},
      {"launched and tipped", {0, -23, 264}, 0.6f, -0.5f, -1, true},
      {"idle left disk", {-62, 2, 0}, -0.42f, -0.1f, -1, true},
  };
  for (const CullCase& t : cases) {
    SCOPED_TRACE(t.name);
    DiskPose pose;
    pose.position = t.position;
    pose.yaw = t.yaw;
    pose.pitch = t.pitch;
    pose.brightness = 1;
    pose.light = {t.position.x, 230, 140};
    DiskDrawing disk = BuildDisk(camera, pose, {0.12f, 0.24f, 0.62f, 1});
    bool front_in_world = false;
    // Two independent routes must agree: this one uses normals in the world, while the faces
    // BuildDisk keeps are checked below by their winding on screen.
    int expected = VisibleFacesInWorld(camera, pose, front_in_world);
    if (t.faces >= 0) {
      EXPECT_EQ(expected, t.faces);
    }
    EXPECT_EQ(front_in_world, t.front);
    EXPECT_EQ(static_cast<int>(disk.faces.size()), expected);
    EXPECT_EQ(disk.front_visible, t.front);
    // The details lie on the front, so they come and go with it as a group of five.
    EXPECT_EQ(disk.details.size(), t.front ? 5u : 0u);
    // Farthest first, so that nearer faces are painted over farther ones; equal depths may come in
    // either order.
    for (size_t i = 1; i < disk.faces.size(); ++i)
      EXPECT_GE(disk.faces[i - 1].depth, disk.faces[i].depth);
    for (const DiskPolygon& face : disk.faces) {
      EXPECT_FALSE(face.textured);
      EXPECT_LT(SignedArea(face.vertices), 0);
    }
  }
}

TEST(DiskFaces, DetailsOnTheFront) {
  SceneCamera camera = SceneCamera::ForOutput(1280, 800);
  // The left disk, fully highlighted and not launched, so it faces the viewer and is brightly lit.
  DiskPose pose = PoseFor(0, 0, 1, -1, false);
  DiskDrawing disk = BuildDisk(camera, pose, {0.12f, 0.24f, 0.62f, 1});
  ASSERT_EQ(disk.details.size(), 5u);
  // Only the label carries the picture, upright: v = 0 along its top edge.
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  ASSERT_TRUE(disk.details[0].textured);
  // The corners run bottom left, bottom right, top right, top left, while v grows downward in the
  // picture.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(disk.details[0].vertices[static_cast<size_t>(i)].u, uv[i][0]);
    EXPECT_EQ(disk.details[0].vertices[static_cast<size_t>(i)].v, uv[i][1]);
  }
  // Screen y grows downward, so the smaller y proves that the edge with v = 0 really is the upper
  // one.
  EXPECT_LT(disk.details[0].vertices[3].y, disk.details[0].vertices[0].y);
  for (size_t i = 1; i < 5; ++i) EXPECT_FALSE(disk.details[i].textured);
  // The shutter window is dark, the shutter light; the label white paper.
  EXPECT_LT(disk.details[2].vertices[0].r, 0.1f);
  EXPECT_GT(disk.details[1].vertices[0].r, disk.details[2].vertices[0].r * 5);
  // The label of a disk that is not chosen is dim.
  DiskDrawing dim = BuildDisk(camera, PoseFor(0, 0, 0, -1, false), {0.12f, 0.24f, 0.62f, 1});
  ASSERT_EQ(dim.details.size(), 5u);
  // Brightness drops from 1.13 to 0.18 but the ambient part does not shrink with it, so the test
  // asks for less than half and not for an exact ratio.
  EXPECT_LT(dim.details[0].vertices[0].r, 0.5f * disk.details[0].vertices[0].r);
}

TEST(DiskFaces, CornersBehindTheCameraStayFinite) {
  SceneCamera camera = SceneCamera::ForOutput(1920, 1080);
  DiskPose pose;
  // Exactly the camera's position, so the eye is inside the disk and part of the corners lie
  // behind it.
  pose.position = {0, 38, 330};
  pose.brightness = 1;
  DiskDrawing disk = BuildDisk(camera, pose, {0.6f, 0.1f, 0.1f, 1});
  for (const DiskPolygon& face : disk.faces) {
    // Each corner's depth is held at 1 or more, so their mean is too, and the perspective division
    // never meets zero or a negative depth.
    EXPECT_GE(face.depth, 1.0f);
    for (const present::Vertex& v : face.vertices) {
      EXPECT_TRUE(std::isfinite(v.x));
      EXPECT_TRUE(std::isfinite(v.y));
    }
  }
}

}  // namespace
}  // namespace launcher
