#include "session/image_files.h"

#include <algorithm>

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

}  // namespace session
