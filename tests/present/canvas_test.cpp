// Both presenters, chosen with QUORVEX_RENDERER: OpenGL (with the CRT) and
// SDL's software renderer (without). Each is named in the log, and its
// pictures are checked pixel by pixel.
#include <gtest/gtest.h>

#include "present/crt.h"
#include "present/font.h"
#include "tests/present/window_fixture.h"

namespace {

struct Presenter {
  const char* renderer;  // QUORVEX_RENDERER
  const char* name;      // what the canvas and the log call it
  bool crt;
};

class CanvasTest : public WindowTest, public ::testing::WithParamInterface<Presenter> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    setenv("QUORVEX_RENDERER", GetParam().renderer, 1);
    MakeWindow(640, 400, present::PresenterWindowFlags());
    ASSERT_NE(window, nullptr);
    canvas = present::CreateCanvas(window);
    ASSERT_NE(canvas, nullptr);
  }
  void TearDown() override {
    canvas.reset();
    WindowTest::TearDown();
  }
  uint32_t Pixel(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + x];
  }
  void Read() { ASSERT_TRUE(canvas->ReadPixels(pixels, w, h)); }
  // The canvas on a new window of `width` x `height` instead.
  void Reopen(int width, int height) {
    canvas.reset();
    SDL_DestroyWindow(window);
    window = nullptr;
    MakeWindow(width, height, present::PresenterWindowFlags());
    ASSERT_NE(window, nullptr);
    canvas = present::CreateCanvas(window);
    ASSERT_NE(canvas, nullptr);
  }

  std::unique_ptr<present::Canvas> canvas;
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
};

TEST_P(CanvasTest, NamedInTheLogWithCrtOnlyOnOpenGl) {
  EXPECT_EQ(canvas->Name(), GetParam().name);
  EXPECT_EQ(canvas->CrtAvailable(), GetParam().crt);
  EXPECT_NE(LogText().find("renderer " + std::string(GetParam().name) + "\n"), std::string::npos)
      << LogText();
  EXPECT_EQ(LogText().find("crt: no GPU renderer"), std::string::npos);
  EXPECT_EQ(LogText().find("crt: shader"), std::string::npos);
  present::Crt crt;
  EXPECT_EQ(present::InitCrt(crt, canvas.get()), GetParam().crt);
  EXPECT_EQ(present::CrtActive(crt), GetParam().crt);
  EXPECT_EQ(LogText().find("crt shader ready, on\n") != std::string::npos, GetParam().crt)
      << LogText();
}

// CRT off at an integer scale: every output pixel is its texel exactly.
TEST_P(CanvasTest, FrameAtAnIntegerScaleIsExact) {
  const std::vector<uint32_t> frame = TestFrame();
  canvas->SetLogicalSize(320, 200);
  canvas->Clear({0, 0, 0, 255});
  canvas->UploadFrame(frame.data());
  present::Crt crt;
  present::InitCrt(crt, canvas.get());
  crt.on = false;
  present::DrawFrameTexture(*canvas, crt, {0, 0, 320, 200});
  Read();
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 400);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Pixel(x, y) != frame[static_cast<size_t>(y / 2) * 320 + static_cast<size_t>(x / 2)])
        ++wrong;
  EXPECT_EQ(wrong, 0);
}

// CRT off at a non-integer scale: 320 x 217 letterboxed into 1280 x 800 is
// 1180 x 800, 3.6875 output pixels a texel. Columns of one texel, white and
// black by turns, show how the frame is scaled: nearest sampling makes them
// 3 or 4 pixels wide, all pure white or black; a sharp scaling keeps each
// texel's middle pure and blends the pixel an edge falls into.
TEST_P(CanvasTest, FrameAtANonIntegerScaleIsSharp) {
  Reopen(1280, 800);
  std::vector<uint32_t> frame(320 * 200);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = i % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
  canvas->SetLogicalSize(320, 217);
  const present::Rect viewport = canvas->LogicalViewport();
  ASSERT_EQ(viewport.x, 50);
  ASSERT_EQ(viewport.w, 1180);
  canvas->Clear({0, 0, 255, 255});
  canvas->UploadFrame(frame.data());
  canvas->DrawFrame({0, 0, 320, 217}, nullptr);
  Read();
  const float scale = 1180.0f / 320;
  for (int y : {1, 400, 798}) {
    SCOPED_TRACE(y);
    int blended = 0;
    for (int x = 50; x < 1230; ++x) {
      const int level = static_cast<int>(Pixel(x, y) & 255);
      blended += level > 8 && level < 247;
    }
    int impure_middles = 0;
    for (int texel = 0; texel < 320; ++texel) {
      const int x = 50 + static_cast<int>((static_cast<float>(texel) + 0.5f) * scale);
      impure_middles += Pixel(x, y) != frame[static_cast<size_t>(texel)];
    }
    // 319 edges, of which every 16th falls on a pixel boundary.
    EXPECT_GE(blended, 250);
    EXPECT_EQ(impure_middles, 0);
  }
}

TEST_P(CanvasTest, LetterboxedFrameLeavesBarsClear) {
  // 320 x 217 into 640 x 400 is bound by the height: 320 * 400 / 217 =
  // 589.9, so a 590 x 400 picture with 25-pixel bars left and right.
  const std::vector<uint32_t> frame(320 * 200, 0xFFFFFFFFu);
  canvas->SetLogicalSize(320, 217);
  const present::Rect viewport = canvas->LogicalViewport();
  EXPECT_EQ(viewport.x, 25);
  EXPECT_EQ(viewport.y, 0);
  EXPECT_EQ(viewport.w, 590);
  EXPECT_EQ(viewport.h, 400);
  canvas->Clear({0, 0, 255, 255});
  canvas->UploadFrame(frame.data());
  canvas->DrawFrame({0, 0, 320, 217}, nullptr);
  Read();
  for (int y : {0, 200, 399}) {
    EXPECT_EQ(Pixel(24, y), 0xFF0000FFu) << y;
    EXPECT_EQ(Pixel(25, y), 0xFFFFFFFFu) << y;
    EXPECT_EQ(Pixel(614, y), 0xFFFFFFFFu) << y;
    EXPECT_EQ(Pixel(615, y), 0xFF0000FFu) << y;
  }
}

TEST_P(CanvasTest, TextDrawsTheGlyphsInLogicalUnits) {
  canvas->SetLogicalSize(320, 200);
  canvas->Clear({0, 0, 0, 255});
  const std::string text = "Qv?";
  canvas->Text(10, 20, 1, text, {255, 200, 0, 255});
  Read();
  int wrong = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& rows = present::GlyphRows(static_cast<unsigned char>(text[i]));
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        const bool on = rows[r] & (0x80 >> c);
        // Each font pixel covers 2 x 2 output pixels at this scale.
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int x = (10 + static_cast<int>(i) * 8 + c) * 2 + dx;
            const int y = (20 + r) * 2 + dy;
            if (Pixel(x, y) != (on ? 0xFFFFC800u : 0xFF000000u)) ++wrong;
          }
      }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_P(CanvasTest, RectanglesBlendNormallyAndAdditively) {
  canvas->Clear({100, 0, 0, 255});
  canvas->FillRect({10, 10, 20, 20}, {0, 0, 200, 128});
  canvas->FillRect({40, 10, 20, 20}, {0, 100, 0, 255}, present::Blend::kAdditive);
  canvas->OutlineRect({70, 10, 20, 20}, {255, 255, 255, 255});
  Read();
  auto near = [](uint32_t got, int r, int g, int b) {
    const int gr = (got >> 16) & 255, gg = (got >> 8) & 255, gb = got & 255;
    return std::abs(gr - r) <= 1 && std::abs(gg - g) <= 1 && std::abs(gb - b) <= 1;
  };
  EXPECT_TRUE(near(Pixel(20, 20), 50, 0, 100)) << std::hex << Pixel(20, 20);
  EXPECT_TRUE(near(Pixel(50, 20), 100, 100, 0)) << std::hex << Pixel(50, 20);
  EXPECT_TRUE(near(Pixel(9, 9), 100, 0, 0));
  EXPECT_TRUE(near(Pixel(70, 15), 255, 255, 255));
  EXPECT_TRUE(near(Pixel(80, 20), 100, 0, 0));
}

TEST_P(CanvasTest, TexturedTrianglesTakeTheVertexColour) {
  const std::vector<uint32_t> texels(4 * 4, 0xFFFFFFFFu);
  const present::TextureId id = canvas->CreateTexture(4, 4, texels.data());
  ASSERT_NE(id, 0u);
  canvas->Clear({0, 0, 0, 255});
  const std::vector<present::Vertex> quad = {{100, 100, 0, 1, 0, 1, 0, 0},
                                             {140, 100, 0, 1, 0, 1, 1, 0},
                                             {140, 140, 0, 1, 0, 1, 1, 1},
                                             {100, 140, 0, 1, 0, 1, 0, 1}};
  canvas->Triangles(quad, {0, 1, 2, 0, 2, 3}, id, present::Blend::kNormal);
  // An out-of-range index draws nothing instead of reading past the list.
  canvas->Triangles(quad, {0, 1, 7}, id, present::Blend::kNormal);
  canvas->Triangles(quad, {0, 1, 2}, 99, present::Blend::kNormal);
  Read();
  EXPECT_EQ(Pixel(120, 120), 0xFF00FF00u);
  EXPECT_EQ(Pixel(90, 120), 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(Presenters, CanvasTest,
                         ::testing::Values(Presenter{"opengl", "opengl", true},
                                           Presenter{"software", "software", false}),
                         [](const ::testing::TestParamInfo<Presenter>& info) {
                           return info.param.name;
                         });

}  // namespace
