// Decoder of the main program's packed format. The stream is read byte by
// byte from the file in memory; every read is checked against the end of the
// text segment and every back-reference against the start of the output.
//
// Control byte c:
//   $00       end of the stream
//   $01-$7F   c literal bytes follow
//   $80-$FF   back-reference, one more byte b: offset field
//             f = ((c >> 5) & 3) * 256 + b, distance 1024 - f (1-1024),
//             length (c & $1F) + 3 (3-34); copied byte by byte, so a distance
//             shorter than the length repeats the last bytes.
#include "disk/depacker.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/bytes.h"

namespace disk {

namespace {

constexpr size_t kHeaderSize = 28;

}  // namespace

namespace depacker {

bool DecodeStream(const uint8_t* p, const uint8_t* end, std::vector<uint8_t>& output,
                  std::string& error) {
  // `output` is grown ahead of what is written (zero-filled, within the
  // capacity the caller reserved where it can) and cut to `size` at the end.
  output.clear();
  size_t size = 0;
  const auto room = [&](size_t n) {
    if (output.size() - size < n)
      output.resize(std::max({size + n, 2 * output.size(), size_t{4096}}));
    return output.data() + size;
  };
  while (p < end) {
    const uint8_t c = *p;
    if (c >= 0x80) {
      if (end - p < 2) break;  // an incomplete back-reference at the very end
      const size_t field = size_t((c >> 5) & 3) * 256 + p[1];
      const size_t distance = 1024 - field;
      const size_t length = size_t(c & 0x1F) + 3;
      if (distance > size) {
        error = "bad packed data";
        return false;
      }
      // As if byte by byte, front to back: a distance shorter than the length
      // repeats the last `distance` bytes. Chunks of at most `distance` bytes
      // always read output that is already written and never overlap.
      uint8_t* to = room(length);
      for (size_t done = 0; done < length;) {
        const size_t n = std::min(distance, length - done);
        std::memcpy(to + done, to + done - distance, n);
        done += n;
      }
      size += length;
      p += 2;
    } else if (c == 0) {
      break;
    } else {
      if (size_t(end - p - 1) < c) {
        error = "bad packed data";
        return false;
      }
      std::memcpy(room(c), p + 1, c);
      size += c;
      p += 1 + c;
    }
  }
  output.resize(size);
  return true;
}

bool SplitUnpacked(std::vector<uint8_t> unpacked, size_t image_size, LoadedProgram& out,
                   std::string& error) {
  if (unpacked.size() < image_size + 4) {
    error = "bad packed data (too short)";
    return false;
  }
  std::vector<uint32_t> relocations;
  uint32_t offset = base::BigEndian32(&unpacked[image_size]);
  if (offset != 0) {
    relocations.push_back(offset);
    for (size_t i = image_size + 4; i < unpacked.size(); ++i) {
      const uint8_t step = unpacked[i];
      if (step == 0) break;
      if (step == 1) {
        offset += 254;
        continue;
      }
      offset += step;
      relocations.push_back(offset);
    }
  }
  unpacked.resize(image_size);
  out.image = std::move(unpacked);
  out.relocations = std::move(relocations);
  return true;
}

}  // namespace depacker

bool UnpackMainProgram(const std::vector<uint8_t>& file, LoadedProgram& out, std::string& error) {
  if (file.size() < kHeaderSize || file[0] != 0x60 || file[1] != 0x1A) {
    error = "not a TOS program";
    return false;
  }
  const uint64_t t = base::BigEndian32(&file[2]);
  if (file.size() < kHeaderSize + t) {
    error = "truncated program";
    return false;
  }
  const uint8_t* text = file.data() + kHeaderSize;
  const uint8_t* text_end = text + t;
  if (t < sizeof depacker::kSignature ||
      std::search(text, text_end, std::begin(depacker::kSignature),
                  std::end(depacker::kSignature)) == text_end) {
    error = "not the Quorvex program (depacker not found)";
    return false;
  }

  std::vector<uint8_t> unpacked;
  unpacked.reserve(depacker::kImageSize + 4096);
  if (!depacker::DecodeStream(text + std::min<uint64_t>(depacker::kStreamOffset, t), text_end,
                              unpacked, error))
    return false;
  if (!depacker::SplitUnpacked(std::move(unpacked), depacker::kImageSize, out, error)) return false;
  out.bss_size = depacker::kBssSize;
  return true;
}

}  // namespace disk
