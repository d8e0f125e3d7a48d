// The launcher's shots as the tests read them: 24-bit bottom-up BMP files
// of the window (1280 x 800 with --window), pixels as 0xAARRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace launcher_test {

constexpr int kW = 1280, kH = 800;  // the window's size with --window

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> argb;

  uint32_t At(int x, int y) const {
    return argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  }
};

inline int R(uint32_t p) { return (p >> 16) & 0xFF; }
inline int G(uint32_t p) { return (p >> 8) & 0xFF; }
inline int B(uint32_t p) { return p & 0xFF; }

// A 24-bit bottom-up BMP as the program writes its shots.
inline bool LoadBmp(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  auto le32 = [&](size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  uint32_t offset = static_cast<uint32_t>(le32(10));
  image.w = le32(18);
  int32_t height = le32(22);
  if ((b[28] | b[29] << 8) != 24) return false;
  bool bottom_up = height > 0;
  image.h = std::abs(height);
  size_t stride = (static_cast<size_t>(image.w) * 3 + 3) & ~size_t{3};
  if (b.size() < offset + stride * static_cast<size_t>(image.h)) return false;
  image.argb.assign(static_cast<size_t>(image.w) * static_cast<size_t>(image.h), 0);
  for (int y = 0; y < image.h; ++y) {
    size_t row = offset + stride * static_cast<size_t>(bottom_up ? image.h - 1 - y : y);
    for (int x = 0; x < image.w; ++x) {
      size_t at = row + 3 * static_cast<size_t>(x);
      image.argb[static_cast<size_t>(y) * static_cast<size_t>(image.w) + static_cast<size_t>(x)] =
          0xFF000000u | b[at + 2] << 16 | b[at + 1] << 8 | b[at];
    }
  }
  return true;
}

}  // namespace launcher_test
