// Disk image bytes as they would come from a .st or .msa file: decoded, the
// FAT12 root directory listed, and every file parsed as a TOS program and,
// where it carries the depacker, unpacked. Checks that the listing stays
// within the bounds the reader promises whatever the directory claims.
#include <string>
#include <vector>

#include "disk/depacker.h"
#include "disk/disk_image.h"
#include "disk/tos_program.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // ReadDiskImage refuses files shorter than a sector before decoding.
  if (size < 512) return 0;
  const std::vector<uint8_t> file(data, data + size);
  std::string error;
  const std::vector<uint8_t> image = disk::DecodeDiskImage(file, error);
  FUZZ_CHECK(image.size() <= (32u << 20), "decoded image of %zu bytes", image.size());

  const disk::DiskFiles files = disk::ReadDiskFiles(image);
  size_t total = 0;
  for (const auto& [name, contents] : files) {
    FUZZ_CHECK(contents.size() <= image.size(), "file of %zu bytes on an image of %zu",
               contents.size(), image.size());
    total += contents.size();
    disk::LoadedProgram program;
    std::string parse_error;
    if (disk::ParseTosProgram(contents, program, parse_error)) {
      FUZZ_CHECK(program.image.size() <= contents.size(), "program image larger than its file");
    } else {
      FUZZ_CHECK(!parse_error.empty(), "a refused program without a message");
    }
    disk::LoadedProgram unpacked;
    std::string unpack_error;
    if (disk::UnpackMainProgram(contents, unpacked, unpack_error)) {
      FUZZ_CHECK(unpacked.image.size() == disk::depacker::kImageSize, "unpacked image of %zu bytes",
                 unpacked.image.size());
    } else {
      FUZZ_CHECK(!unpack_error.empty(), "a refused packed program without a message");
    }
  }
  FUZZ_CHECK(total <= 4 * image.size(), "files of %zu bytes in all on an image of %zu", total,
             image.size());
  return 0;
}
