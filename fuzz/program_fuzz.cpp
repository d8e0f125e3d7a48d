// Program file bytes: parsed as an ordinary TOS program and as the packed
// main program, and each one that parses placed in a fresh machine, where
// its relocations are applied.
#include <string>
#include <vector>

#include "disk/depacker.h"
#include "disk/tos_program.h"
#include "fuzz/fresh_machine.h"
#include "fuzz/fuzz_target.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "tos/load_program.h"
#include "tos/rom.h"

namespace {

// Compares the loader's verdict with the same sum worked out here. A program may end exactly at
// the screen base and still counts as fitting; one that does not fit passes the size check
// whatever the loader answers.
void Place(const disk::LoadedProgram& program) {
  st::Machine* m = &FreshMachine();
  std::string error;
  const bool fits = tos::kTextStart + program.image.size() + program.bss_size <= tos::kScreenBase;
  const bool placed = tos::LoadProgram(*m, program, {}, "", error);
  FUZZ_CHECK(placed || !error.empty(), "a refused program without a message");
  FUZZ_CHECK(placed || error != "program too large" || !fits,
             "a program that fits refused as too large");
  st::SetCurrentMachine(nullptr);
}

}  // namespace

// Both parsers get the same bytes, and a file that both accept is placed twice, each time in a
// machine reset by FreshMachine.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  disk::LoadedProgram program;
  std::string error;
  if (disk::ParseTosProgram(file, program, error)) {
    // The image follows a 28-byte header, so a 100-byte file can give at most 72 bytes.
    FUZZ_CHECK(program.image.size() + 28 <= file.size(), "image beyond the file");
    Place(program);
  } else {
    FUZZ_CHECK(!error.empty(), "a refused program without a message");
  }
  disk::LoadedProgram unpacked;
  // Without this, a message left by the first parser would satisfy the check on the second.
  error.clear();
  if (disk::UnpackMainProgram(file, unpacked, error)) {
    FUZZ_CHECK(unpacked.image.size() == disk::depacker::kImageSize, "unpacked image of %zu bytes",
               unpacked.image.size());
    Place(unpacked);
  } else {
    FUZZ_CHECK(!error.empty(), "a refused packed program without a message");
  }
  return 0;
}
