// m68k-bench [--timed] [FRAMES]: the speed of the 68000 core on a fixed "game frame"
// workload (built at build time from bench/cpu-workload). The core runs it in
// frame-sized slices through the same kind of binding the machine uses: the
// RAM fast path for the 1 MB of RAM, memory callbacks for everything else.
//
// Harness: the image is loaded at $10100, the reset vectors give SSP $80000
// and PC $10100, the long at $400 is the frame count; the program ends with
// ILLEGAL after its main function and leaves its checksum in the long at
// $404. Every other vector points at a "bra.s *" of its own so that a fault
// spins instead of running wild, and the run gives up after a cycle ceiling
// and names the exception.
//
// The timing pass runs without an instruction hook and is timed in processor
// time of its thread (wall time is printed beside it); the instruction count
// comes from a second pass that counts through the hook. --timed skips that
// second pass (for profilers: only the timed workload is measured) and then
// reports 0 instructions.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/file_read.h"
#include "m68k/flat_memory.h"
#include "m68k/m68k.h"

#ifndef QV_BENCH_WORKLOAD
#define QV_BENCH_WORKLOAD ""
#endif

namespace {

constexpr uint32_t kRamSize = 0x100000;
constexpr uint32_t kLoadAddress = 0x10100;
constexpr uint32_t kStackTop = 0x80000;
constexpr uint32_t kFramesAddress = 0x400;
constexpr uint32_t kChecksumAddress = 0x404;
constexpr uint32_t kBackstops = 0x500;  // vector n -> "bra.s *" at $500 + 2n
constexpr int kSliceCycles = 160256;    // one 50 Hz ST frame
constexpr double kStClock = 8021247.0;
constexpr int kDefaultFrames = 2000;
constexpr int kMaxFrames = 1000000;

struct KnownChecksum {
  int frames;
  uint32_t checksum;
};
constexpr KnownChecksum kKnownChecksums[] = {
    {50, 0x4DD7BE11}, {100, 0x0E0340B0}, {250, 0x27551C74}, {2000, 0xCCD3D651}, {6000, 0x0D95652E},
};

std::vector<uint8_t> g_ram(kRamSize);
bool g_done = false;
uint64_t g_instructions = 0;

bool Illegal(uint16_t opcode) {
  if (opcode != 0x4AFC) return false;
  g_done = true;
  m68k::EndTimeslice();
  return true;
}
void CountInstruction(uint32_t, int) { ++g_instructions; }

void Put32(uint32_t address, uint32_t value) { base::PutBigEndian32(&g_ram[address], value); }
uint32_t Get32(uint32_t address) { return base::BigEndian32(&g_ram[address]); }

bool LoadFile(const char* path, std::vector<uint8_t>& out, std::string& error) {
  constexpr size_t kMaxImage = kStackTop - 0x1000 - kLoadAddress;
  base::FileBytes file = base::ReadFileBytes(path, kMaxImage);
  if (file.status == base::FileBytes::kCannotOpen) {
    error = std::string("cannot open ") + path + ": " + file.reason;
    return false;
  }
  if (file.status == base::FileBytes::kCannotRead) {
    error = std::string("cannot read ") + path;
    return false;
  }
  if (file.status == base::FileBytes::kTooLarge) {
    error =
        std::string(path) + ": not a workload image (over " + std::to_string(kMaxImage) + " bytes)";
    return false;
  }
  if (file.bytes.empty()) {
    error = std::string(path) + ": not a workload image (0 bytes)";
    return false;
  }
  out = std::move(file.bytes);
  return true;
}

struct RunResult {
  bool finished = false;
  uint64_t cycles = 0;
  double seconds = 0;  // processor time of this thread
  double wall_seconds = 0;
  uint32_t checksum = 0;
};

// Processor time of the calling thread: on a shared machine it measures the
// core rather than the neighbours.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One run of the workload from a fresh RAM image.
RunResult Run(const std::vector<uint8_t>& image, int frames, bool count) {
  std::fill(g_ram.begin(), g_ram.end(), 0);
  std::memcpy(g_ram.data() + kLoadAddress, image.data(), image.size());
  Put32(0, kStackTop);
  Put32(4, kLoadAddress);
  for (uint32_t vector = 2; vector < 256; ++vector) {
    Put32(vector * 4, kBackstops + 2 * vector);
    g_ram[kBackstops + 2 * vector] = 0x60;
    g_ram[kBackstops + 2 * vector + 1] = 0xFE;
  }
  Put32(kFramesAddress, uint32_t(frames));

  // The RAM through the fast path, the rest of the bus open: reads give
  // $FF, writes are dropped.
  m68k::Callbacks cb;
  cb.illegal = Illegal;
  cb.instr_hook = count ? CountInstruction : nullptr;
  m68k::FlatMemory memory;
  memory.bytes = g_ram.data();
  memory.size = kRamSize;
  m68k::StartFlatCore(memory, cb, true);
  m68k::SetIrqLevel(0);
  m68k::PulseReset();

  g_done = false;
  g_instructions = 0;
  // About 170,000 cycles a frame; a run far beyond that has gone wrong.
  const uint64_t ceiling = uint64_t(frames) * 400000 + 50000000;
  RunResult result;
  auto start = std::chrono::steady_clock::now();
  double cpu_start = ThreadSeconds();
  while (!g_done && result.cycles < ceiling) result.cycles += uint64_t(m68k::Execute(kSliceCycles));
  result.seconds = ThreadSeconds() - cpu_start;
  auto end = std::chrono::steady_clock::now();
  result.wall_seconds = std::chrono::duration<double>(end - start).count();
  result.finished = g_done;
  result.checksum = Get32(kChecksumAddress);
  m68k::SetRamFastPath(nullptr, 0);
  return result;
}

bool ParseFrames(const char* text, int& frames) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > kMaxFrames) return false;
  frames = int(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = kDefaultFrames;
  bool timed_only = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--timed") == 0) {
    timed_only = true;
    first = 2;
  }
  if (argc > first + 1 || (argc == first + 1 && !ParseFrames(argv[first], frames))) {
    std::fprintf(stderr, "usage: m68k-bench [--timed] [FRAMES]  (FRAMES: 1 to %d, default %d)\n",
                 kMaxFrames, kDefaultFrames);
    return 2;
  }
  const char* path = QV_BENCH_WORKLOAD;
  if (path[0] == '\0') {
    std::fprintf(stderr,
                 "m68k-bench: built without its workload (m68k-linux-gnu-gcc was not found)\n");
    return 1;
  }
  std::vector<uint8_t> image;
  std::string error;
  if (!LoadFile(path, image, error)) {
    std::fprintf(stderr, "m68k-bench: %s\n", error.c_str());
    return 1;
  }

  std::printf("m68k-bench: %d frames of the cpu workload (%zu bytes at $%X)\n", frames,
              image.size(), unsigned(kLoadAddress));
  RunResult timed = Run(image, frames, false);
  std::fflush(stdout);
  if (!timed.finished) {
    uint32_t pc = m68k::GetReg(m68k::kRegPC);
    std::fprintf(stderr, "m68k-bench: the workload did not finish within %" PRIu64 " cycles",
                 timed.cycles);
    uint32_t sp = m68k::GetReg(m68k::kRegA7) & 0xFFFFFF;
    if (pc >= kBackstops + 4 && pc < kBackstops + 512 && sp + 6 <= kRamSize) {
      // A group-0 frame has 8 more bytes below the SR and PC.
      uint32_t vector = (pc - kBackstops) / 2;
      uint32_t frame = vector <= 3 && sp + 14 <= kRamSize ? sp + 8 : sp;
      std::fprintf(stderr, ": exception vector %u from pc $%06X\n", unsigned(vector),
                   unsigned(Get32(frame + 2) & 0xFFFFFF));
    } else {
      std::fprintf(stderr, " (pc $%06X)\n", unsigned(pc));
    }
    return 1;
  }
  RunResult counted = timed_only ? timed : Run(image, frames, true);
  uint64_t instructions = timed_only ? 0 : g_instructions;

  const KnownChecksum* known = nullptr;
  for (const KnownChecksum& k : kKnownChecksums) {
    if (k.frames == frames) known = &k;
  }
  double cycles_per_second = double(timed.cycles) / timed.seconds;
  double mhz = cycles_per_second / 1e6;
  std::printf("host time:                          %.3f s of processor time (%.3f s wall)\n",
              timed.seconds, timed.wall_seconds);
  std::printf("emulated 68000 cycles per second:   %.0f\n", cycles_per_second);
  std::printf("multiple of the ST's 8,021,247 Hz:  %.1f x\n", cycles_per_second / kStClock);
  std::printf("emulated instructions per second:   %.0f\n", double(instructions) / timed.seconds);
  if (timed_only) {
    std::printf("instructions:                       not counted (--timed)\n");
  } else {
    std::printf("instructions:                       %" PRIu64
                " (counted through the instruction hook in a second, untimed pass)\n",
                instructions);
    std::printf("cycles per instruction:             %.2f\n",
                double(timed.cycles) / double(instructions));
  }
  bool good =
      counted.finished && counted.checksum == timed.checksum && counted.cycles == timed.cycles;
  if (!good) {
    std::printf("the counting pass differs: %" PRIu64 " cycles, checksum %08X\n", counted.cycles,
                unsigned(counted.checksum));
  }
  if (known) {
    if (known->checksum == timed.checksum) {
      std::printf("checksum:                           %08X (as expected)\n",
                  unsigned(timed.checksum));
    } else {
      std::printf("checksum mismatch: got %08X, expected %08X\n", unsigned(timed.checksum),
                  unsigned(known->checksum));
      good = false;
    }
  } else {
    std::printf("checksum:                           %08X (no reference for %d frames)\n",
                unsigned(timed.checksum), frames);
  }
  std::printf("%" PRIu64 " cycles, %" PRIu64 " instructions, checksum %08X: %.1f emulated MHz\n",
              timed.cycles, instructions, unsigned(timed.checksum), mhz);
  return good ? 0 : 1;
}
