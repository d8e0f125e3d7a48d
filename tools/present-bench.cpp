// present-bench: what presenting one frame costs, by stage: uploading the
// 320 x 200 frame, drawing it (through the CRT or plainly, with the clear),
// and presenting, at the window sizes players use. Each stage is closed with
// a finish so its work is not counted in the next one. The process's CPU
// time a frame is given too: on a busy machine it varies far less than the
// wall-clock times (a software renderer's threads are in the process; the X
// server's copy of the picture is not). Runs in a virtual X server
// (xvfb-run) when there is no display.
//
// The plain and the CRT picture are timed by turns in the same window,
// `rounds` times each, and each figure is the median over the rounds: a
// load that comes and goes on the machine then weighs on both alike, and
// the CRT's cost relative to the plain picture (the ratio of the CPU
// times) is comparable between runs.
//
//   present-bench [--frames=N] [--rounds=R] [--renderer=opengl|software]
//   (defaults 30 frames, 5 rounds, both presenters)
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/log.h"
#include "present/crt.h"
#include "present/presenter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A frame that changes every time, so no stage can skip work.
void FillFrame(std::vector<uint32_t>& frame, int n) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      frame[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)] =
          0xFF000000u |
          static_cast<uint32_t>(((x + n) & 255) << 16 | ((y * 3 + n) & 255) << 8 | ((x ^ y) & 255));
}

// Milliseconds a frame, one round's averages.
struct Stages {
  double upload = 0, draw = 0, present = 0, cpu = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

Stages MedianStages(const std::vector<Stages>& rounds) {
  std::vector<double> upload, draw, present, cpu;
  for (const Stages& s : rounds) {
    upload.push_back(s.upload);
    draw.push_back(s.draw);
    present.push_back(s.present);
    cpu.push_back(s.cpu);
  }
  return {Median(upload), Median(draw), Median(present), Median(cpu)};
}

// `frames` frames (after a few not counted) with the CRT as `crt` says.
Stages Time(present::Canvas& canvas, const present::Crt& crt, int frames) {
  std::vector<uint32_t> frame(320 * 200);
  Stages sum;
  const int warm_up = 3;
  for (int n = 0; n < warm_up + frames; ++n) {
    FillFrame(frame, n);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    const double cpu0 = CpuMs();
    const Clock::time_point t0 = Clock::now();
    canvas.UploadFrame(frame.data());
    canvas.Finish();
    const Clock::time_point t1 = Clock::now();
    canvas.Clear({0, 0, 0, 255});
    present::DrawFrameTexture(canvas, crt, {0, 0, 320, 217});
    canvas.Finish();
    const Clock::time_point t2 = Clock::now();
    canvas.Present();
    canvas.Finish();
    const Clock::time_point t3 = Clock::now();
    const double cpu1 = CpuMs();
    if (n < warm_up) continue;
    sum.cpu += cpu1 - cpu0;
    sum.upload += Ms(t1 - t0);
    sum.draw += Ms(t2 - t1);
    sum.present += Ms(t3 - t2);
  }
  const double f = frames;
  return {sum.upload / f, sum.draw / f, sum.present / f, sum.cpu / f};
}

void Print(const std::string& name, int w, int h, const char* crt, const Stages& s) {
  std::printf(
      "%-8s %4dx%-4d crt %-3s: upload %7.3f ms, draw %7.3f ms, present %7.3f ms, total %7.3f ms "
      "a frame (cpu %7.3f ms)\n",
      name.c_str(), w, h, crt, s.upload, s.draw, s.present, s.upload + s.draw + s.present, s.cpu);
}

struct Config {
  const char* renderer;  // QUORVEX_RENDERER
  int w, h;
};

void Run(const Config& c, int frames, int rounds) {
  setenv("QUORVEX_RENDERER", c.renderer, 1);
  SDL_Window* window =
      SDL_CreateWindow("present-bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, c.w, c.h,
                       present::PresenterWindowFlags());
  if (!window) {
    std::printf("%s %dx%d: no window (%s)\n", c.renderer, c.w, c.h, SDL_GetError());
    return;
  }
  {
    std::unique_ptr<present::Canvas> canvas = present::CreateCanvas(window);
    if (!canvas) {
      std::printf("%s %dx%d: no presenter\n", c.renderer, c.w, c.h);
      SDL_DestroyWindow(window);
      return;
    }
    canvas->SetLogicalSize(320, 217);
    present::Crt crt;
    const bool with_crt = present::InitCrt(crt, canvas.get());
    // The CRT with every step, without the halation and without the
    // shadow mask (their strength 0: programs built without those steps),
    // measured in turn with the plain picture.
    std::vector<Stages> plain, crt_on, no_halation, no_mask;
    const float halation = crt.uniforms.glow[2];
    const float mask = crt.uniforms.glow[0];
    for (int round = 0; round < rounds; ++round) {
      crt.on = false;
      plain.push_back(Time(*canvas, crt, frames));
      if (!with_crt) continue;
      crt.on = true;
      crt_on.push_back(Time(*canvas, crt, frames));
      crt.uniforms.glow[2] = 0;
      no_halation.push_back(Time(*canvas, crt, frames));
      crt.uniforms.glow[2] = halation;
      crt.uniforms.glow[0] = 0;
      no_mask.push_back(Time(*canvas, crt, frames));
      crt.uniforms.glow[0] = mask;
    }
    const Stages p = MedianStages(plain);
    Print(canvas->Name(), c.w, c.h, "off", p);
    if (with_crt) {
      const struct {
        const char* name;
        std::vector<Stages>* runs;
      } kinds[] = {{"on", &crt_on}, {"h0", &no_halation}, {"m0", &no_mask}};
      for (const auto& kind : kinds) {
        const Stages s = MedianStages(*kind.runs);
        Print(canvas->Name(), c.w, c.h, kind.name, s);
        std::printf("%-8s %4dx%-4d crt %s cpu / plain cpu: %.2f\n", canvas->Name().c_str(), c.w,
                    c.h, kind.name, p.cpu > 0 ? s.cpu / p.cpu : 0.0);
      }
    }
  }
  SDL_DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 30, rounds = 5;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0 && std::atoi(argv[i] + 9) > 0) {
      frames = std::atoi(argv[i] + 9);
    } else if (std::strncmp(argv[i], "--rounds=", 9) == 0 && std::atoi(argv[i] + 9) > 0) {
      rounds = std::atoi(argv[i] + 9);
    } else if (std::strncmp(argv[i], "--renderer=", 11) == 0) {
      only = argv[i] + 11;
    } else {
      std::fprintf(stderr,
                   "usage: present-bench [--frames=N] [--rounds=R] [--renderer=opengl|software]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  if ((!display || !*display) && !std::getenv("QUORVEX_BENCH_IN_XVFB")) {
    // No display: the same command again inside a virtual X server.
    setenv("QUORVEX_BENCH_IN_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1920x1080x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "present-bench: no display and no xvfb-run\n");
    return 1;
  }
  base::OpenLog("/dev/null");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "present-bench: SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  std::printf(
      "present-bench: %d frames a round, %d rounds by turns, medians; 320 x 217 letterboxed\n",
      frames, rounds);
  const Config configs[] = {
      {"opengl", 1280, 800},
      {"opengl", 1920, 1080},
      {"software", 1280, 800},
      {"software", 1920, 1080},
  };
  for (const Config& c : configs)
    if (only.empty() || only == c.renderer) Run(c, frames, rounds);
  SDL_Quit();
  return 0;
}
