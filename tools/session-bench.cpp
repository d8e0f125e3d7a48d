// session-bench: headless frames per host second of the real executable,
// running the session test disk's busy main program (it spins between VBLs,
// so every cycle the CPU is given is used) at cpu speed 1 and 8.
//
//   session-bench [FRAMES]      (default 1000)
//
// Each speed runs twice and the faster run counts; start-up (SDL, the disk,
// the depacker) is part of every run, so it also reports a 1-frame run.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double RunSeconds(const std::string& user, int frames, int cpu) {
  std::string command = std::string("'") + QV_QUORVEX + "' --headless --disk='" + QV_SESSION_DISK +
                        "' --userdata='" + user + "' --frames=" + std::to_string(frames) +
                        " --cpu=" + std::to_string(cpu) + " >/dev/null 2>&1";
  auto start = std::chrono::steady_clock::now();
  int status = std::system(command.c_str());
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

double Best(const std::string& user, int frames, int cpu) {
  double best = -1;
  for (int i = 0; i < 2; ++i) {
    double s = RunSeconds(user, frames, cpu);
    if (s < 0) return -1;
    if (best < 0 || s < best) best = s;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (frames < 1) frames = 1000;
  std::filesystem::path user =
      std::filesystem::temp_directory_path() / ("qv_session_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(user);

  double startup = Best(user.string(), 1, 1);
  if (startup < 0) {
    std::fprintf(stderr, "session-bench: %s failed on %s\n", QV_QUORVEX, QV_SESSION_DISK);
    std::filesystem::remove_all(user);
    return 1;
  }
  std::printf("start-up and 1 frame: %.3f s\n", startup);
  int status = 0;
  for (int cpu : {1, 8}) {
    double s = Best(user.string(), frames, cpu);
    if (s < 0) {
      std::fprintf(stderr, "session-bench: run at cpu speed %d failed\n", cpu);
      status = 1;
      continue;
    }
    std::printf(
        "cpu speed %d: %d frames in %.3f s: %.1f frames/s (%.1f without start-up), %.2fx real "
        "time\n",
        cpu, frames, s, frames / s, frames / std::max(s - startup, 1e-9), frames / s / 50.0527);
  }
  std::filesystem::remove_all(user);
  return status;
}
