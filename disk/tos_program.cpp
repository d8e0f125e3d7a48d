// TOS program parsing: header, image and relocation table. Every length in
// the header is untrusted; sums are formed in 64 bits so that no combination
// of lengths can wrap around and pass a bounds check.
#include "disk/tos_program.h"

#include "base/bytes.h"

namespace disk {

namespace {

constexpr size_t kHeaderSize = 28;

using base::BigEndian16;
using base::BigEndian32;

}  // namespace

bool ParseTosProgram(const std::vector<uint8_t>& file, LoadedProgram& out, std::string& error) {
  if (file.size() < kHeaderSize || file[0] != 0x60 || file[1] != 0x1A) {
    error = "not a TOS program";
    return false;
  }
  const uint64_t text = BigEndian32(file, 2);
  const uint64_t data = BigEndian32(file, 6);
  const uint32_t bss = BigEndian32(file, 10);
  const uint64_t symbols = BigEndian32(file, 14);
  const uint64_t table = kHeaderSize + text + data + symbols;
  if (file.size() < table) {
    error = "truncated program";
    return false;
  }
  out.image.assign(file.begin() + kHeaderSize, file.begin() + kHeaderSize + (text + data));
  out.relocations.clear();
  out.bss_size = bss;

  const bool absolute = BigEndian16(file, 26) != 0;
  if (absolute || file.size() < table + 4) return true;
  uint32_t offset = BigEndian32(file, table);
  if (offset == 0) return true;
  out.relocations.push_back(offset);
  for (size_t i = table + 4; i < file.size(); ++i) {
    const uint8_t step = file[i];
    if (step == 0) break;
    if (step == 1) {
      offset += 254;
      continue;
    }
    offset += step;
    out.relocations.push_back(offset);
  }
  return true;
}

bool EncodeRelocationTable(const std::vector<uint32_t>& offsets, std::vector<uint8_t>& table,
                           std::string& error) {
  table.clear();
  if (offsets.empty()) {
    table.assign(4, 0);
    return true;
  }
  if (offsets[0] == 0) {
    error = "a relocation at offset 0 cannot be expressed in a TOS relocation table";
    return false;
  }
  const uint32_t first = offsets[0];
  table = {uint8_t(first >> 24), uint8_t(first >> 16), uint8_t(first >> 8), uint8_t(first)};
  for (size_t i = 1; i < offsets.size(); ++i) {
    if (uint64_t(offsets[i]) < uint64_t(offsets[i - 1]) + 2) {
      error = "relocation offsets not ascending at least 2 bytes apart";
      return false;
    }
    uint32_t step = offsets[i] - offsets[i - 1];
    // A step byte of 1 means "add 254, relocate nothing"; a remainder of 1
    // would be read that way, so keep the last step at 255 or more instead.
    while (step > 255) {
      table.push_back(1);
      step -= 254;
    }
    table.push_back(uint8_t(step));
  }
  table.push_back(0);
  return true;
}

}  // namespace disk
