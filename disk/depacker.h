// The packed main program: a TOS program whose text holds a small unpacking
// routine and, from text offset 38, a byte-oriented compressed stream of
// literal runs and back-references. The stream unpacks to the program image
// (of a fixed length) followed by its TOS relocation table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/tos_program.h"

namespace disk {

namespace depacker {
// Fixed properties of the main program; no header inside the stream says so.
inline constexpr uint32_t kImageSize = 315302;
inline constexpr uint32_t kBssSize = 4810;
// The stream starts here, counted from the start of the text segment.
inline constexpr uint32_t kStreamOffset = 38;
// MOVEA.L 4(SP),A3 / LEA $100(A3),A3: the depacker takes the basepage address
// and steps past the basepage. Its presence identifies the packed program.
inline constexpr uint8_t kSignature[8] = {0x26, 0x6F, 0x00, 0x04, 0x47, 0xEB, 0x01, 0x00};
}  // namespace depacker

namespace depacker {
// Decodes the packed stream in [begin, end) into `output`, up to its end byte
// or to `end`. Returns false with `error` set when a back-reference reaches
// before the start of the output or a literal run runs past `end`.
bool DecodeStream(const uint8_t* begin, const uint8_t* end, std::vector<uint8_t>& output,
                  std::string& error);

// What a stream unpacks to: the program image of `image_size` bytes, then the
// TOS relocation table. Fills `out.image` and `out.relocations`; returns false
// with `error` set (and `out` as it was) when the table's first offset is not
// all there.
bool SplitUnpacked(std::vector<uint8_t> unpacked, size_t image_size, LoadedProgram& out,
                   std::string& error);
}  // namespace depacker

// Unpacks the main program. On success fills `out` (image, relocations,
// bss_size) and returns true; otherwise sets `error` and leaves `out` as it was.
bool UnpackMainProgram(const std::vector<uint8_t>& file, LoadedProgram& out, std::string& error);

}  // namespace disk
