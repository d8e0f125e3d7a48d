// packprg: packs a TOS program into the main program's packed format.
//
//   packprg INPUT.PRG OUTPUT.PRG
//
// The output is a TOS program whose text starts with a 38-byte stub holding
// the depacker signature, followed by the compressed stream of the program
// image and its relocation table (see disk/depacker.h). The image must be
// exactly the main program's length and its BSS no larger than the main
// program's, since the unpacker takes both as fixed. The result is unpacked
// again and compared before it is written.
//
// Matching is greedy: at each position the longest match within the last
// 1024 bytes (3 to 34 bytes) is taken, found through hash chains of 3-byte
// prefixes with a bounded search depth.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/file_read.h"
#include "base/std_streams.h"
#include "disk/depacker.h"
#include "disk/tos_program.h"

namespace {

constexpr size_t kWindow = 1024;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 34;
constexpr size_t kMaxLiterals = 127;
constexpr int kChainDepth = 256;
constexpr uint32_t kHashBits = 15;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "packprg: %s\n", message.c_str());
  std::exit(1);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) { base::AppendBigEndian32(out, v); }

uint32_t Hash3(const uint8_t* p) {
  const uint32_t v = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

void FlushLiterals(const std::vector<uint8_t>& in, size_t from, size_t to,
                   std::vector<uint8_t>& out) {
  while (from < to) {
    const size_t n = std::min(kMaxLiterals, to - from);
    out.push_back(uint8_t(n));
    out.insert(out.end(), in.begin() + long(from), in.begin() + long(from + n));
    from += n;
  }
}

// Compresses `in` into the control-byte stream, ending with the end byte 0.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out;
  std::vector<int32_t> head(size_t(1) << kHashBits, -1);
  std::vector<int32_t> previous(in.size(), -1);
  auto insert = [&](size_t pos) {
    if (pos + kMinMatch > in.size()) return;
    const uint32_t h = Hash3(&in[pos]);
    previous[pos] = head[h];
    head[h] = int32_t(pos);
  };

  size_t literal_start = 0;
  size_t pos = 0;
  while (pos < in.size()) {
    size_t best_length = 0, best_distance = 0;
    if (pos + kMinMatch <= in.size()) {
      const size_t limit = std::min(kMaxMatch, in.size() - pos);
      int32_t candidate = head[Hash3(&in[pos])];
      for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
        const size_t distance = pos - size_t(candidate);
        if (distance > kWindow) break;
        size_t length = 0;
        while (length < limit && in[size_t(candidate) + length] == in[pos + length]) ++length;
        if (length > best_length) {
          best_length = length;
          best_distance = distance;
          if (length == limit) break;
        }
        candidate = previous[size_t(candidate)];
      }
    }
    if (best_length >= kMinMatch) {
      FlushLiterals(in, literal_start, pos, out);
      const size_t field = kWindow - best_distance;  // 0-1023
      out.push_back(uint8_t(0x80 | (field >> 8) << 5 | (best_length - kMinMatch)));
      out.push_back(uint8_t(field & 0xFF));
      for (size_t k = 0; k < best_length; ++k) insert(pos + k);
      pos += best_length;
      literal_start = pos;
    } else {
      insert(pos);
      ++pos;
    }
  }
  FlushLiterals(in, literal_start, pos, out);
  out.push_back(0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  base::PrepareStdStreams();
  if (argc != 3) {
    std::fprintf(stderr, "usage: packprg INPUT.PRG OUTPUT.PRG\n");
    return 2;
  }
  const std::optional<std::vector<uint8_t>> read = base::ReadWholeFile(argv[1]);
  if (!read) Fail(std::string("cannot open ") + argv[1]);
  const std::vector<uint8_t>& file = *read;

  disk::LoadedProgram program;
  std::string error;
  if (!disk::ParseTosProgram(file, program, error)) Fail(std::string(argv[1]) + ": " + error);
  if (program.image.size() != disk::depacker::kImageSize)
    Fail("the image has " + std::to_string(program.image.size()) +
         " bytes; the packed format holds exactly " + std::to_string(disk::depacker::kImageSize));
  if (program.bss_size > disk::depacker::kBssSize)
    Fail("the program needs " + std::to_string(program.bss_size) +
         " bytes of BSS; the unpacker gives " + std::to_string(disk::depacker::kBssSize));

  std::vector<uint8_t> table;
  if (!disk::EncodeRelocationTable(program.relocations, table, error)) Fail(error);
  std::vector<uint8_t> unpacked = program.image;
  unpacked.insert(unpacked.end(), table.begin(), table.end());

  const auto start = std::chrono::steady_clock::now();
  const std::vector<uint8_t> stream = Compress(unpacked);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  // The stub is never run here; it is what the unpacker recognises:
  // MOVEA.L 4(SP),A3 / LEA $100(A3),A3, then ILLEGAL and NOPs up to offset 38.
  std::vector<uint8_t> text(std::begin(disk::depacker::kSignature),
                            std::end(disk::depacker::kSignature));
  text.push_back(0x4A);
  text.push_back(0xFC);
  while (text.size() < disk::depacker::kStreamOffset) {
    text.push_back(0x4E);
    text.push_back(0x71);
  }
  text.insert(text.end(), stream.begin(), stream.end());
  if (text.size() % 2) text.push_back(0);  // keep the text length even

  std::vector<uint8_t> out = {0x60, 0x1A};
  Put32(out, uint32_t(text.size()));
  Put32(out, 0);                   // data
  Put32(out, disk::depacker::kBssSize);  // BSS
  Put32(out, 0);                   // symbols
  Put32(out, 0);                   // reserved
  Put32(out, 0);                   // program flags
  out.push_back(0);
  out.push_back(0);
  out.insert(out.end(), text.begin(), text.end());
  Put32(out, 0);  // the packed program itself has no relocations

  disk::LoadedProgram check;
  if (!disk::UnpackMainProgram(out, check, error)) Fail("self-check failed: " + error);
  if (check.image != program.image || check.relocations != program.relocations)
    Fail("self-check failed: the packed program does not unpack to the input");

  const std::string target = argv[2];
  const std::string temporary = target + ".tmp";
  {
    std::ofstream o(temporary, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!o) Fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) Fail("cannot write " + target);
  std::printf("packprg: %zu bytes (%zu relocations) packed into %zu in %.1f ms\n", unpacked.size(),
              program.relocations.size(), out.size(), ms);
  return 0;
}
