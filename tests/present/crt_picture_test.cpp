// The CRT post-process as the OpenGL presenter draws it, compared over the
// whole letterboxed picture with the CPU computation in crt_reference.h.
//
// Tolerance: 2 of 255 per channel. The shader and the reference both work
// in 32-bit floats but the GPU's exp, pow and sqrt differ in their last
// bits, and its texture coordinate at a pixel centre comes from
// interpolation. Where a floor() in the steps sits right on an integer, such
// a last-bit difference picks the neighbouring texel, so a pixel that
// misses also passes when the reference agrees at a texture coordinate
// within 4e-6 of the centre (a few float steps).
#include <gtest/gtest.h>

#include <cstdio>

#include "present/crt.h"
#include "present/gl_canvas.h"
#include "tests/present/crt_reference.h"
#include "tests/present/window_fixture.h"

namespace {

constexpr int kTolerance = 2;
constexpr float kCoordinateSlack = 4e-6f;

int ToByte(float c) { return static_cast<int>(std::lround(c * 255.0f)); }

// settings.txt with `lines` after the file's header.
std::string SettingsFile(const char* lines) {
  std::string text = "# Quorvex PC settings (edit while the game runs: it rereads this file)\n";
  text += lines;
  return text;
}

bool Matches(uint32_t got, const crt_reference::Rgb& want) {
  const int g[3] = {static_cast<int>((got >> 16) & 255), static_cast<int>((got >> 8) & 255),
                    static_cast<int>(got & 255)};
  for (int c = 0; c < 3; ++c)
    if (std::abs(g[c] - ToByte(want[c])) > kTolerance) return false;
  return true;
}

class CrtPictureTest : public WindowTest {
 protected:
  // Draws the test frame through the CRT into a w x h window letterboxed to
  // 320 x 217, and counts the pixels of the picture that differ from the
  // reference; the first few are reported. With `then_lines`, the settings
  // file is rewritten to those, reread as a running game rereads it, and
  // the next picture of the same canvas is checked too: what the presenter
  // works out once from the settings must follow them.
  void CheckPicture(int w, int h, const char* settings_lines, const char* then_lines = nullptr) {
    WriteTextFile(folder / "settings.txt", SettingsFile(settings_lines));
    settings::LoadSettings(folder / "settings.txt");
    MakeWindow(w, h, present::PresenterWindowFlags());
    ASSERT_NE(window, nullptr);
    std::unique_ptr<present::Canvas> canvas = present::CreateCanvas(window);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->Name(), "opengl");
    present::Crt crt;
    ASSERT_TRUE(present::InitCrt(crt, canvas.get()));
    ASSERT_TRUE(present::CrtActive(crt));
    canvas->SetLogicalSize(320, 217);
    {
      SCOPED_TRACE("first picture");
      ComparePicture(*canvas, crt, w, h);
    }
    if (!then_lines) return;
    WriteTextFile(folder / "settings.txt", SettingsFile(then_lines));
    settings::LoadSettings(folder / "settings.txt");
    present::ApplyCrtSettings(crt);
    SCOPED_TRACE("after the settings changed");
    ComparePicture(*canvas, crt, w, h);
  }

  void ComparePicture(present::Canvas& canvas, const present::Crt& crt, int w, int h) {
    const std::vector<uint32_t> frame = TestFrame();
    canvas.Clear({255, 0, 255, 255});
    canvas.UploadFrame(frame.data());
    present::DrawFrameTexture(canvas, crt, {0, 0, 320, 217});
    std::vector<uint32_t> pixels;
    int out_w = 0, out_h = 0;
    ASSERT_TRUE(canvas.ReadPixels(pixels, out_w, out_h));
    ASSERT_EQ(out_w, w);
    ASSERT_EQ(out_h, h);

    const present::Rect vp = canvas.LogicalViewport();
    present::CrtUniforms u = crt.uniforms;
    u.dst[0] = vp.w;
    u.dst[1] = vp.h;
    const crt_reference::Source source{&frame};
    int wrong = 0;
    int lit = 0;
    for (int y = static_cast<int>(vp.y); y < static_cast<int>(vp.y + vp.h); ++y)
      for (int x = static_cast<int>(vp.x); x < static_cast<int>(vp.x + vp.w); ++x) {
        const uint32_t got =
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        if (got & 0xFFFFFF) ++lit;
        const float cu = (static_cast<float>(x) + 0.5f - vp.x) / vp.w;
        const float cv = (static_cast<float>(y) + 0.5f - vp.y) / vp.h;
        if (Matches(got, crt_reference::Pixel(source, u, cu, cv))) continue;
        bool near = false;
        for (float du : {-kCoordinateSlack, 0.0f, kCoordinateSlack})
          for (float dv : {-kCoordinateSlack, 0.0f, kCoordinateSlack})
            near = near || Matches(got, crt_reference::Pixel(source, u, cu + du, cv + dv));
        if (near) continue;
        if (++wrong <= 5) {
          const crt_reference::Rgb want = crt_reference::Pixel(source, u, cu, cv);
          ADD_FAILURE() << "pixel " << x << "," << y << ": got " << ((got >> 16) & 255) << " "
                        << ((got >> 8) & 255) << " " << (got & 255) << ", want " << ToByte(want[0])
                        << " " << ToByte(want[1]) << " " << ToByte(want[2]);
        }
      }
    EXPECT_EQ(wrong, 0);
    // A black picture would say little: most of it is lit.
    EXPECT_GT(lit, static_cast<int>(vp.w * vp.h) / 2);
    // The bars stay as cleared.
    if (vp.x > 0) {
      EXPECT_EQ(pixels[static_cast<size_t>(h / 2) * static_cast<size_t>(w)], 0xFFFF00FFu);
    }
  }
};

// The defaults, in the 1280 x 800 window a run opens: a 1180 x 800 picture.
TEST_F(CrtPictureTest, DefaultsMatchTheReference) { CheckPicture(1280, 800, "crt=1\n"); }

// A flat screen whose blur, mask, bleed and halation change while it runs,
// in a window whose picture is letterboxed across (a 1592 x 1080 picture).
TEST_F(CrtPictureTest, SettingsChangedWhileRunningMatchTheReference) {
  CheckPicture(1920, 1080, "crt=1\n",
               "crt=1\ncrt_defaults=3\ncrt_blur=0.9\ncrt_mask=0.7\ncrt_mask_bleed=0.2\n"
               "crt_halation=0.3\ncrt_halation_size=0.3\ncrt_scanlines=0.8\n");
}

// Curved screen (black corners, faded edges), strong halation over a wide
// step, a strong mask with little bleed, no scanlines' blur.
TEST_F(CrtPictureTest, CurvatureHalationAndMaskMatchTheReference) {
  CheckPicture(640, 434,
               "crt=1\ncrt_defaults=3\ncrt_curvature=0.35\ncrt_halation=0.4\n"
               "crt_halation_size=0.25\ncrt_mask=0.8\ncrt_mask_bleed=0.1\ncrt_blur=0.1\n"
               "crt_scanlines=0.9\ncrt_contrast=0.6\ncrt_brightness=0.1\n");
}

// Without the halation or the mask (their programs built without those
// steps), flat and curved, and then with them back while it runs.
TEST_F(CrtPictureTest, FlatStepsAtZeroMatchTheReference) {
  CheckPicture(1280, 800, "crt=1\ncrt_defaults=3\ncrt_halation=0\n",
               "crt=1\ncrt_defaults=3\ncrt_mask=0\n");
}

TEST_F(CrtPictureTest, CurvedStepsAtZeroMatchTheReference) {
  CheckPicture(640, 434, "crt=1\ncrt_defaults=3\ncrt_curvature=0.2\ncrt_halation=0\ncrt_mask=0\n",
               "crt=1\ncrt_defaults=3\ncrt_curvature=0.2\n");
}

// The mask repeats every three output columns across the whole width: a
// flat grey frame through a mask-only CRT gives the same three colours at
// columns p, p + 3, p + 6, ... whatever p.
TEST_F(CrtPictureTest, MaskPhaseRepeatsEveryThreeColumns) {
  WriteTextFile(
      folder / "settings.txt",
      SettingsFile("crt=1\ncrt_defaults=3\ncrt_scanlines=0\ncrt_halation=0\ncrt_mask=1\n"
                   "crt_mask_bleed=0\ncrt_overflow=0\ncrt_temperature=0\ncrt_saturation=1\n"
                   "crt_contrast=0\ncrt_brightness=0\n"));
  settings::LoadSettings(folder / "settings.txt");
  MakeWindow(960, 600, present::PresenterWindowFlags());
  ASSERT_NE(window, nullptr);
  std::unique_ptr<present::Canvas> canvas = present::CreateCanvas(window);
  ASSERT_NE(canvas, nullptr);
  present::Crt crt;
  ASSERT_TRUE(present::InitCrt(crt, canvas.get()));
  const std::vector<uint32_t> grey(320 * 200, 0xFF404040u);
  canvas->SetLogicalSize(320, 200);
  canvas->UploadFrame(grey.data());
  present::DrawFrameTexture(*canvas, crt, {0, 0, 320, 200});
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(canvas->ReadPixels(pixels, w, h));
  const size_t row = 300 * static_cast<size_t>(w);
  // With no bleed, column 0's red phosphor gets twice the light and the
  // other two half (before gamma); then green, then blue.
  for (int x = 0; x < 3; ++x) {
    const uint32_t p = pixels[row + static_cast<size_t>(x)];
    const int c[3] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255),
                      static_cast<int>(p & 255)};
    EXPECT_GT(c[x], c[(x + 1) % 3] + 20) << x;
    EXPECT_EQ(c[(x + 1) % 3], c[(x + 2) % 3]) << x;
  }
  int wrong = 0;
  for (int x = 3; x < w; ++x)
    if (pixels[row + static_cast<size_t>(x)] != pixels[row + static_cast<size_t>(x % 3)]) ++wrong;
  EXPECT_EQ(wrong, 0);
}

// A CRT shader that does not build: its info log is logged, the canvas
// carries on without the CRT and draws the frame plainly.
TEST_F(CrtPictureTest, BrokenShaderLogsAndDrawsPlainly) {
  MakeWindow(640, 400, present::PresenterWindowFlags());
  ASSERT_NE(window, nullptr);
  std::string error;
  std::unique_ptr<present::Canvas> canvas = present::CreateGlCanvas(
      window, error, "#version 330 core\nvoid main() { undefined_call(); }\n");
  ASSERT_NE(canvas, nullptr) << error;
  EXPECT_FALSE(canvas->CrtAvailable());
  const std::string log = LogText();
  const size_t at = log.find("crt: shader: ");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.find("undefined_call", at), std::string::npos) << log;
  present::Crt crt;
  EXPECT_FALSE(present::InitCrt(crt, canvas.get()));

  const std::vector<uint32_t> frame = TestFrame();
  canvas->SetLogicalSize(320, 200);
  canvas->UploadFrame(frame.data());
  crt.available = true;  // even a caller that insists gets the plain picture
  present::DrawFrameTexture(*canvas, crt, {0, 0, 320, 200});
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(canvas->ReadPixels(pixels, w, h));
  EXPECT_EQ(pixels[static_cast<size_t>(101) * 640 + 33], frame[50 * 320 + 16]);
  EXPECT_EQ(pixels[static_cast<size_t>(399) * 640 + 639], frame[199 * 320 + 319]);
}

}  // namespace
