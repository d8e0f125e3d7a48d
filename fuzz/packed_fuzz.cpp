// The packed stream decoder and the relocation table behind what it unpacks.
// The input's first three bytes give an image size (big-endian), the rest is
// the stream; what unpacks is split into that image and its relocation table and
// placed in a fresh machine. The decoder does not depend on the image size,
// so small images reach the table and the loader with inputs of a few
// hundred bytes; the real program's 315 KB image, which takes a stream of at
// least 18.5 KB, is fuzzed whole by the program and disk targets.
#include <string>
#include <vector>

#include "disk/depacker.h"
#include "fuzz/fresh_machine.h"
#include "fuzz/fuzz_target.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "tos/load_program.h"
#include "tos/rom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t image_size = size_t(data[0]) << 16 | size_t(data[1]) << 8 | data[2];
  const uint8_t* stream = data + 3;
  const uint8_t* end = data + size;

  std::vector<uint8_t> unpacked;
  std::string error;
  if (!disk::depacker::DecodeStream(stream, end, unpacked, error)) {
    FUZZ_CHECK(error == "bad packed data", "a refused stream with the message %s", error.c_str());
    return 0;
  }
  // Literal runs give at most 127 bytes for 128, back-references 34 for 2.
  FUZZ_CHECK(unpacked.size() <= 17 * size_t(end - stream), "%zu bytes from a stream of %zu",
             unpacked.size(), size_t(end - stream));
  const size_t unpacked_size = unpacked.size();
  disk::LoadedProgram program;
  if (!disk::depacker::SplitUnpacked(std::move(unpacked), image_size, program, error)) {
    FUZZ_CHECK(unpacked_size < image_size + 4, "%zu unpacked bytes refused for an image of %zu",
               unpacked_size, image_size);
    return 0;
  }
  FUZZ_CHECK(program.image.size() == image_size, "image of %zu bytes, not %zu",
             program.image.size(), image_size);
  program.bss_size = disk::depacker::kBssSize;
  st::Machine* m = &FreshMachine();
  error.clear();
  const bool fits = tos::kTextStart + image_size + program.bss_size <= tos::kScreenBase;
  const bool placed = tos::LoadProgram(*m, program, {}, "", error);
  FUZZ_CHECK(placed || error == "bad relocation" || (!fits && error == "program too large"),
             "unpacked program refused: %s", error.c_str());
  st::SetCurrentMachine(nullptr);
  return 0;
}
