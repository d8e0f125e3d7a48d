// When the OpenGL presenter cannot be had, or QUORVEX_RENDERER names a
// driver SDL lacks, the run falls back to SDL's own renderer with the
// fallback line, and draws without the CRT.
#include <gtest/gtest.h>

#include "present/crt.h"
#include "tests/present/window_fixture.h"

namespace {

class FallbackTest : public WindowTest {};

TEST_F(FallbackTest, DefaultRendererWithTheReasonLogged) {
  struct Case {
    const char* renderer;  // QUORVEX_RENDERER, null for unset
    uint32_t window_flags;
    const char* reason;
  };
  const Case cases[] = {
      // A window made without OpenGL cannot take a GL context.
      {nullptr, 0, "the window was not made for OpenGL"},
      {"no-such-driver", SDL_WINDOW_OPENGL, "no render driver named no-such-driver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    base::OpenLog(log_path);
    if (c.renderer) {
      setenv("QUORVEX_RENDERER", c.renderer, 1);
    } else {
      unsetenv("QUORVEX_RENDERER");
    }
    MakeWindow(320, 200, c.window_flags);
    ASSERT_NE(window, nullptr);
    std::unique_ptr<present::Canvas> canvas = present::CreateCanvas(window);
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->CrtAvailable());
    const std::string log = LogText();
    const std::string line =
        std::string("crt: no GPU renderer (") + c.reason + "), using the default one\n";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("renderer " + canvas->Name() + "\n", at), std::string::npos) << log;

    const std::vector<uint32_t> frame(320 * 200, 0xFF336699u);
    canvas->UploadFrame(frame.data());
    present::Crt crt;
    present::InitCrt(crt, canvas.get());
    present::DrawFrameTexture(*canvas, crt, {0, 0, 320, 200});
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas->ReadPixels(pixels, w, h));
    EXPECT_EQ(pixels[static_cast<size_t>(100) * static_cast<size_t>(w) + 160], 0xFF336699u);
    canvas.reset();
    SDL_DestroyWindow(window);
    window = nullptr;
  }
}

}  // namespace
