// The packed main program: a TOS program whose text holds a small unpacking
// routine and, from text offset 38, a byte-oriented compressed stream of
// literal runs and back-references. The stream unpacks to the program image
// (of a fixed length) followed by its TOS relocation table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/tos_program.h"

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

// Unpacks the main program. On success fills `out` (image, relocations,
// bss_size) and returns true; otherwise sets `error` and leaves `out` as it was.
bool UnpackMainProgram(const std::vector<uint8_t>& file, LoadedProgram& out, std::string& error);
