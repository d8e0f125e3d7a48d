// Launcher frame cost: Update plus Render, without presenting, at 1280 x 800
// and 1920 x 1080 through both presenters (OpenGL and SDL's software
// renderer), and the launcher's own work (state and scene arithmetic) on a
// canvas that draws nothing. Each run ends by waiting for the presenter to
// finish what it was given, so the GPU's queued work is counted.
//
//   launcher-bench [FRAMES]      (default 120)
//
// Windows need an X display: without one the benchmark runs itself again
// under xvfb-run, with Mesa's llvmpipe.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "present/gl_canvas.h"
#include "present/sdl_canvas.h"

namespace {

// A canvas that keeps nothing: what remains is the launcher's own cost.
class NullCanvas : public present::Canvas {
 public:
  int w = 1280, h = 800;
  std::string Name() const override { return "none"; }
  bool CrtAvailable() const override { return false; }
  void OutputSize(int& ow, int& oh) const override {
    ow = w;
    oh = h;
  }
  void SetLogicalSize(int, int) override {}
  present::Rect LogicalViewport() const override {
    return {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
  void Clear(present::Color) override {}
  void FillRect(const present::Rect&, present::Color, present::Blend) override {}
  void OutlineRect(const present::Rect&, present::Color) override {}
  void Triangles(const std::vector<present::Vertex>& v, const std::vector<int>&, present::TextureId,
                 present::Blend) override {
    vertices += v.size();
  }
  void Text(float, float, float, const std::string& text, present::Color) override {
    vertices += text.size();
  }
  present::TextureId CreateTexture(int, int, const uint32_t*) override { return 1; }
  void UploadFrame(const uint32_t*) override {}
  void DrawFrame(const present::Rect&, const present::CrtUniforms*) override {}
  bool ReadPixels(std::vector<uint32_t>&, int&, int&) override { return false; }
  void Present() override {}
  size_t vertices = 0;
};

// Runs `frames` launcher frames on `canvas`: the help page shown for the
// middle third, so its text is part of the cost. Milliseconds a frame.
double TimeFrames(present::Canvas& canvas, int frames) {
  uint64_t now_ms = 0;
  launcher::Launcher title(canvas, {}, [&] { return now_ms; });
  title.Reset(0);
  SDL_Event help{};
  help.type = SDL_CONTROLLERBUTTONDOWN;
  help.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
  for (int i = 0; i < 10; ++i) {
    title.Update(nullptr, 1.0 / 60);
    title.Render();
  }
  canvas.Finish();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    if (i == frames / 3 || i == 2 * frames / 3) title.HandleEvent(help);
    title.Update(nullptr, 1.0 / 60);
    title.Render();
    now_ms += 16;
  }
  canvas.Finish();
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 800}, {1920, 1080}};

void BenchPresenter(const char* name, int frames) {
  for (const Size& size : kSizes) {
    bool gl = std::strcmp(name, "opengl") == 0;
    SDL_Window* window =
        SDL_CreateWindow("launcher-bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.w,
                         size.h, gl ? SDL_WINDOW_OPENGL : 0);
    if (!window) {
      std::printf("%-8s %4dx%-4d  no window: %s\n", name, size.w, size.h, SDL_GetError());
      continue;
    }
    std::unique_ptr<present::Canvas> canvas;
    std::string error;
    if (gl) canvas = present::CreateGlCanvas(window, error);
    else canvas = present::CreateSdlCanvas(window, "software");
    if (!canvas) {
      std::printf("%-8s %4dx%-4d  no presenter: %s\n", name, size.w, size.h,
                  gl ? error.c_str() : SDL_GetError());
    } else {
      int w = 0, h = 0;
      canvas->OutputSize(w, h);
      double ms = TimeFrames(*canvas, frames);
      std::printf("%-8s %4dx%-4d  %7.3f ms a frame  (%d frames, output %dx%d)\n", name, size.w,
                  size.h, ms, frames, w, h);
    }
    canvas.reset();
    SDL_DestroyWindow(window);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 120;
  if (frames < 3) frames = 3;
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !std::getenv("QV_BENCH_UNDER_XVFB")) {
    setenv("QV_BENCH_UNDER_XVFB", "1", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1920x1080x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::printf("no display and no xvfb-run: only the launcher's own cost is measured\n");
  }

  std::printf("launcher frame: Update + Render, no present\n");
  for (const Size& size : kSizes) {
    NullCanvas canvas;
    canvas.w = size.w;
    canvas.h = size.h;
    double ms = TimeFrames(canvas, frames * 10);
    std::printf("%-8s %4dx%-4d  %7.3f ms a frame  (%d frames, launcher work only)\n", "none",
                size.w, size.h, ms, frames * 10);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::printf("SDL_Init: %s\n", SDL_GetError());
    return 0;
  }
  BenchPresenter("opengl", frames);
  BenchPresenter("software", frames);
  SDL_Quit();
  return 0;
}
