// The compressed stream inside an otherwise well-formed packed main program:
// the input becomes the text after the 38-byte unpacking stub, so every
// mutation reaches the stream decoder rather than the header checks. What
// unpacks is placed in a fresh machine.
#include <string>
#include <vector>

#include "disk/depacker.h"
#include "fuzz/fresh_machine.h"
#include "fuzz/fuzz_target.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "tos/load_program.h"

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (24 - 8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t text = depacker::kStreamOffset + size;
  std::vector<uint8_t> file(28 + text, 0);
  file[0] = 0x60;
  file[1] = 0x1A;
  Put32(file, 2, uint32_t(text));
  Put32(file, 10, depacker::kBssSize);
  std::copy(std::begin(depacker::kSignature), std::end(depacker::kSignature), file.begin() + 28);
  std::copy(data, data + size, file.begin() + 28 + depacker::kStreamOffset);

  LoadedProgram program;
  std::string error;
  if (!UnpackMainProgram(file, program, error)) {
    FUZZ_CHECK(!error.empty(), "a refused stream without a message");
    return 0;
  }
  FUZZ_CHECK(program.image.size() == depacker::kImageSize, "unpacked image of %zu bytes",
             program.image.size());
  st::Machine* m = &FreshMachine();
  const bool placed = tos::LoadProgram(*m, program, {}, "", error);
  FUZZ_CHECK(placed || error == "bad relocation", "unpacked program refused: %s", error.c_str());
  st::SetCurrentMachine(nullptr);
  return 0;
}
