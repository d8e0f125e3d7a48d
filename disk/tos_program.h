// TOS program files (PRG): the 28-byte header with magic $601A, the text and
// data segments, an optional symbol table that is skipped, and the relocation
// table that lists the longwords to move when the program is placed in RAM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace disk {

// A parsed program, ready to be placed in a machine.
struct LoadedProgram {
  std::vector<uint8_t> image;         // text and data back to back, unrelocated
  std::vector<uint32_t> relocations;  // offsets into image of longwords to relocate, table order
  uint32_t bss_size = 0;              // zero bytes that follow the image in RAM
};

// Parses an ordinary TOS program file. On success fills `out` and returns true;
// otherwise sets `error` ("not a TOS program", "truncated program") and
// returns false. A missing or short relocation table is not an error.
bool ParseTosProgram(const std::vector<uint8_t>& file, LoadedProgram& out, std::string& error);

// Builds a TOS relocation table (first offset, then steps, then the end byte
// 0) from ascending offsets; an empty list gives the four zero bytes of "no
// relocations". Fails when the list cannot be expressed: an offset of 0, or
// two offsets that are not at least 2 bytes apart in ascending order.
bool EncodeRelocationTable(const std::vector<uint32_t>& offsets, std::vector<uint8_t>& table,
                           std::string& error);

}  // namespace disk
