// Random 68000 code run for a few frames in a fresh machine. The input is a
// 16-byte header and then the code, placed as a program at the text start:
//
//   byte 0-5   for the exception vectors 2-11 (bus error to line F) and the
//              traps #0, #2-#12 and #15, two bits each: 0 leaves the vector
//              on its ROM stub (the exception is reported and the run stops),
//              1 points it at an RTE (the exception is skipped), 2 and 3
//              point it into the code (the exception is taken there)
//   byte 6-7   where in the code a taken exception starts
//   byte 8-15  one byte of events before each of the frames after the first:
//              bits 0-6 a scan code, pressed when bit 7 is set; the same
//              byte also sets joystick 1 and moves the mouse
//
// Besides the sanitizers, the run fails when a frame makes the core run more
// instructions than the frame's cycles allow (a 68000 instruction takes at
// least 4 cycles; half of that is allowed), so that no program can keep the
// host busy inside one frame, and when GEMDOS lets a file grow past its cap.
#include <string>
#include <vector>

#include "fuzz/fresh_machine.h"
#include "fuzz/fuzz_target.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tos/gemdos.h"
#include "tos/load_program.h"
#include "tos/rom.h"

namespace {

constexpr size_t kHeader = 16;
constexpr int kFrames = 5;

uint64_t g_instructions = 0;
void CountInstruction(uint32_t, int) { ++g_instructions; }

// The vectors whose handling the header chooses, in header bit order.
constexpr uint8_t kVectors[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 32, 34,
                                35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 47};
static_assert(sizeof kVectors <= 24);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader + 2) return 0;
  // A program no larger than the free RAM below the screen.
  const size_t code_size = std::min<size_t>(size - kHeader, 64 * 1024);
  disk::LoadedProgram program;
  program.image.assign(data + kHeader, data + kHeader + code_size);
  program.bss_size = 1024;

  disk::DiskFiles files;
  files["INPUT.DAT"] = std::vector<uint8_t>(100, 0x41);
  st::Machine* m = &FreshMachine();
  std::string error;
  FUZZ_CHECK(tos::LoadProgram(*m, program, files, "", error), "placing the code: %s",
             error.c_str());

  const uint32_t entry_offset = (uint32_t(data[6]) << 8 | data[7]) % code_size & ~1u;
  for (size_t i = 0; i < sizeof kVectors; ++i) {
    const unsigned choice = (data[i / 4] >> (2 * (i % 4))) & 3;
    const uint32_t slot = uint32_t(kVectors[i]) * 4;
    if (choice == 1) st::PokeLong(*m, slot, tos::kRteStub);
    if (choice >= 2) st::PokeLong(*m, slot, tos::kTextStart + entry_offset);
  }

  st::SetInstructionObserver(CountInstruction);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame > 0) {
      const uint8_t event = data[8 + (frame - 1) % 8];
      st::KeyEvent(*m, event & 0x7F, event & 0x80);
      st::JoystickEvent(*m, 1, event);
      st::MouseEvent(*m, int(event & 0x0F) - 8, int(event >> 4) - 8, event & 3);
    }
    g_instructions = 0;
    const uint64_t limit = st::CyclesPerFrame(*m) / 2;
    const bool running = st::RunFrame(*m).running;
    FUZZ_CHECK(g_instructions <= limit, "frame %d ran %llu instructions", frame,
               static_cast<unsigned long long>(g_instructions));
    if (!running) break;
  }
  st::SetInstructionObserver(nullptr);
  for (const auto& [name, contents] : m->tos.files) {
    FUZZ_CHECK(contents.size() <= std::max<uint64_t>(tos::kMaxGemdosFileSize, 100),
               "file %s grew to %zu bytes", name.c_str(), contents.size());
  }
  st::SetCurrentMachine(nullptr);
  return 0;
}
