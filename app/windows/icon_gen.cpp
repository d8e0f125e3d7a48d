// Draws the program's icon (a ring with a tail, the Q of Quorvex, in amber
// on a dark blue tile) at 16, 32, 48 and 256 pixels and writes it as a
// Windows .ico file with 32-bit pixels:   icon_gen OUTPUT.ico
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/bytes.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) { base::AppendLittleEndian16(out, v); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { base::AppendLittleEndian32(out, v); }

// Coverage of one pixel by the shape, 0 to 1, from 4x4 samples.
double Coverage(int size, int x, int y, bool (*inside)(double, double)) {
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const double u = (x + (sx + 0.5) / 4) / size * 2 - 1;
      const double v = (y + (sy + 0.5) / 4) / size * 2 - 1;
      if (inside(u, v)) ++hits;
    }
  }
  return hits / 16.0;
}

bool InTile(double u, double v) {
  const double r = 0.25;
  const double dx = std::fmax(std::fabs(u) - (0.96 - r), 0.0);
  const double dy = std::fmax(std::fabs(v) - (0.96 - r), 0.0);
  return dx * dx + dy * dy <= r * r;
}

bool InLetter(double u, double v) {
  const double d = std::sqrt(u * u + v * v);
  if (d >= 0.42 && d <= 0.66) return true;
  // The tail, from the ring's lower right outwards.
  const double t = (u + v) / std::sqrt(2.0);
  const double n = (u - v) / std::sqrt(2.0);
  return t >= 0.35 && t <= 0.88 && std::fabs(n) <= 0.11;
}

// The image of one size: BITMAPINFOHEADER, BGRA rows bottom-up, AND mask.
std::vector<uint8_t> Image(int size) {
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(size));
  Put32(out, static_cast<uint32_t>(size * 2));
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const double tile = Coverage(size, x, y, InTile);
      const double letter = Coverage(size, x, y, InLetter) * tile;
      const double r = 0x14 + (0xFF - 0x14) * letter;
      const double g = 0x1C + (0xB0 - 0x1C) * letter;
      const double b = 0x3C + (0x20 - 0x3C) * letter;
      out.push_back(static_cast<uint8_t>(std::lround(b)));
      out.push_back(static_cast<uint8_t>(std::lround(g)));
      out.push_back(static_cast<uint8_t>(std::lround(r)));
      out.push_back(static_cast<uint8_t>(std::lround(255 * tile)));
    }
  }
  const int mask_row = ((size + 31) / 32) * 4;
  out.insert(out.end(), static_cast<size_t>(mask_row * size), 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_gen OUTPUT.ico\n");
    return 2;
  }
  const int sizes[] = {16, 32, 48, 256};
  std::vector<std::vector<uint8_t>> images;
  for (int size : sizes) images.push_back(Image(size));
  std::vector<uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);
  Put16(file, static_cast<uint32_t>(images.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));  // 0 means 256
    file.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));
    file.push_back(0);
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !ok) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
