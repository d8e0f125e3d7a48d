// The lines over the game and the pause menu at every window size from
// 640 x 400 to 3840 x 2160, with either picture height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "session/overlay_draw.h"

namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{640, 400},   {700, 450},   {1280, 800},
                           {1920, 1080}, {2560, 1080}, {3840, 2160}};

bool Whole(float v) { return v == std::floor(v); }
bool Meet(const present::Rect& a, const present::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The letterboxed picture as the presenter places it in an output of
// `size`, and its `scale` (output pixels to a picture pixel).
present::Rect Letterbox(const Size& size, int display_height, float& scale) {
  scale = std::min(static_cast<float>(size.w) / 320,
                   static_cast<float>(size.h) / static_cast<float>(display_height));
  return present::Rect{(static_cast<float>(size.w) - 320 * scale) / 2,
                       (static_cast<float>(size.h) - display_height * scale) / 2, 320 * scale,
                       display_height * scale};
}

// The lines over the game: a whole scale, inside the output, one under the
// other, and a single line within the picture's bottom ten lines, below the
// text the games draw above them.
TEST(OverlayLayout, WholeScalesFromTheFootOfTheOutput) {
  for (const Size& size : kSizes) {
    for (int display_height : {200, 217}) {
      SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " at " << display_height);
      float scale = 0;
      const present::Rect viewport = Letterbox(size, display_height, scale);
      for (const char* text :
           {"Press Esc again to quit", "state refused: made for SUPER SKELVANE, not QUORVEX",
            "O: resume   Esc: quit to title\nT / G: tentacle on / off\nREWIND 12.4 s"}) {
        std::vector<session::OverlayPlacement> placed =
            session::PlaceOverlay(text, viewport, size.w, size.h, display_height);
        ASSERT_FALSE(placed.empty());
        for (size_t i = 0; i < placed.size(); ++i) {
          const session::OverlayPlacement& p = placed[i];
          SCOPED_TRACE(p.text);
          EXPECT_GE(p.scale, 1);
          EXPECT_LE(static_cast<float>(p.scale), std::max(1.0f, scale));
          EXPECT_TRUE(Whole(p.x) && Whole(p.y));
          EXPECT_GE(p.box.x, 0);
          EXPECT_LE(p.box.x + p.box.w, static_cast<float>(size.w));
          EXPECT_LE(p.box.y + p.box.h, static_cast<float>(size.h));
          if (i > 0) {
            EXPECT_FALSE(Meet(placed[i - 1].box, p.box));
          }
        }
        if (placed.size() == 1 && scale >= 1) {
          const float picture_bottom = viewport.y + viewport.h;
          EXPECT_GE(placed[0].box.y,
                    std::min(picture_bottom, static_cast<float>(size.h)) - 10 * scale - 0.5f);
        }
      }
    }
  }
}

// The pause menu at a whole scale: the largest at which its 320-unit-wide
// picture fits the letterboxed picture, centred in it on whole pixels.
TEST(OverlayLayout, ThePauseMenuAtAWholeScaleInsideThePicture) {
  for (const Size& size : kSizes) {
    for (int display_height : {200, 217}) {
      SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " at " << display_height);
      float scale = 0;
      const present::Rect viewport = Letterbox(size, display_height, scale);
      const session::MenuFrame frame = session::PlaceMenu(viewport, display_height);
      EXPECT_EQ(frame.scale, static_cast<int>(std::floor(scale + 1e-4f)));
      const float w = 320.0f * static_cast<float>(frame.scale);
      const float h = static_cast<float>(display_height * frame.scale);
      EXPECT_TRUE(Whole(frame.x) && Whole(frame.y));
      EXPECT_GE(frame.x, std::floor(viewport.x));
      EXPECT_GE(frame.y, std::floor(viewport.y));
      EXPECT_LE(frame.x + w, viewport.x + viewport.w + 0.5f);
      EXPECT_LE(frame.y + h, viewport.y + viewport.h + 0.5f);
      // Centred to the pixel.
      EXPECT_LE(std::abs((frame.x - viewport.x) - (viewport.x + viewport.w - frame.x - w)), 1.0f);
      EXPECT_LE(std::abs((frame.y - viewport.y) - (viewport.y + viewport.h - frame.y - h)), 1.0f);
    }
  }
  // A picture smaller than the layout still gets one pixel a unit.
  EXPECT_EQ(session::PlaceMenu(present::Rect{0, 0, 160, 100}, 200).scale, 1);
}

}  // namespace
