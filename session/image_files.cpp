#include "session/image_files.h"

#include <algorithm>

#include <zlib.h>

#include "base/file_write.h"

namespace session {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutText(std::vector<uint8_t>& out, const char* text) {
  while (*text) out.push_back(static_cast<uint8_t>(*text++));
}

// PNG numbers are big-endian.
void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// One PNG chunk: length, type, data, the CRC-32 of type and data.
void PutPngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBe32(out, static_cast<uint32_t>(crc));
}

constexpr uint32_t kSampleRate = 48000;

}  // namespace

int16_t PcmSample(float s) {
  if (s > 1.0f) return 32767;
  // NaN passes both comparisons and its integer conversion is undefined:
  // it becomes silence.
  if (s != s) return 0;
  float clamped = std::max(s, -1.0f);
  return static_cast<int16_t>(clamped * 32767.0f);
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples) {
  // The RIFF sizes are 32 bits: a capture longer than about 6 hours of
  // audio would not fit, so it is cut there.
  size_t count = std::min<size_t>(samples.size(), (0xFFFFFFFFu - 36u) / 2u);
  uint32_t data_bytes = static_cast<uint32_t>(count * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  PutText(out, "RIFF");
  Put32(out, 36 + data_bytes);
  PutText(out, "WAVEfmt ");
  Put32(out, 16);  // format chunk length
  Put16(out, 1);   // PCM
  Put16(out, 1);   // mono
  Put32(out, kSampleRate);
  Put32(out, kSampleRate * 2);  // bytes per second
  Put16(out, 2);                // block alignment
  Put16(out, 16);               // bits per sample
  PutText(out, "data");
  Put32(out, data_bytes);
  for (size_t i = 0; i < count; ++i) Put16(out, static_cast<uint16_t>(PcmSample(samples[i])));
  return out;
}

std::vector<uint8_t> EncodeBmp(const uint32_t* pixels, int width, int height) {
  const uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t image_bytes = row_bytes * static_cast<uint32_t>(height);
  const uint32_t offset = 14 + 40;
  std::vector<uint8_t> out;
  out.reserve(offset + image_bytes);
  // File header.
  PutText(out, "BM");
  Put32(out, offset + image_bytes);
  Put32(out, 0);
  Put32(out, offset);
  // BITMAPINFOHEADER: positive height means the bottom row comes first.
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);   // planes
  Put16(out, 24);  // bits per pixel
  Put32(out, 0);   // no compression
  Put32(out, image_bytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      out.push_back(static_cast<uint8_t>(row[x]));        // blue
      out.push_back(static_cast<uint8_t>(row[x] >> 8));   // green
      out.push_back(static_cast<uint8_t>(row[x] >> 16));  // red
    }
    for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < row_bytes; ++pad) out.push_back(0);
  }
  return out;
}

bool SaveFile(const std::string& path, const void* data, size_t size) {
  if (path.empty()) return false;
  return base::WriteFileReplacing(path, data, size);
}

bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return SaveFile(path, bytes.data(), bytes.size());
}

std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Each row: filter type 0 (none), then red, green, blue per pixel.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return {};
  packed.resize(packed_size);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, static_cast<uint32_t>(width));
  PutBe32(header, static_cast<uint32_t>(height));
  header.insert(header.end(),
                {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  PutPngChunk(out, "IHDR", header);
  PutPngChunk(out, "IDAT", packed);
  PutPngChunk(out, "IEND", {});
  return out;
}

}  // namespace session
