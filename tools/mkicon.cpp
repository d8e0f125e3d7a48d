// mkicon: draws the program's icon, the launcher's blue 3.5-inch floppy disk
// (body with its cut corner, metal shutter with its window, paper label,
// write-protect hole), as an RGBA PNG of the given size, smoothed by 4 x 4
// samples a pixel. Used by the build for the icon sizes the desktop wants,
// and for the Windows icon file (the program's resources, the installer, the
// Start menu entry): 16, 32 and 48 pixels as classic 32-bit bitmaps (a DIB
// with its alpha and a 1-bit mask, as every reader of .ico files takes
// them) and 256 pixels as a PNG (as Windows Vista and later read that size).
//
//   mkicon SIZE OUTPUT.png
//   mkicon ico OUTPUT.ico
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/file_write.h"

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// A shape in the unit square, y downwards: `inside(x, y)`.
struct Layer {
  bool (*inside)(double x, double y);
  Rgba colour;
};

bool InRect(double x, double y, double left, double top, double right, double bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// The body with its cut top right corner, `inset` in from the edge.
bool InBody(double x, double y, double inset) {
  const double lo = 0.06 + inset, hi = 0.94 - inset;
  if (!InRect(x, y, lo, lo, hi, hi)) return false;
  return (x - y) < 0.80 - 1.4 * inset;
}

const Layer kLayers[] = {
    {[](double x, double y) { return InBody(x, y, 0.0); }, {20, 40, 104, 255}},
    {[](double x, double y) { return InBody(x, y, 0.03); }, {31, 61, 158, 255}},
    // The shutter, its slider groove and the window onto the disk.
    {[](double x, double y) { return InRect(x, y, 0.28, 0.06, 0.72, 0.38); }, {150, 156, 166, 255}},
    {[](double x, double y) { return InRect(x, y, 0.32, 0.09, 0.35, 0.35); }, {96, 100, 108, 255}},
    {[](double x, double y) { return InRect(x, y, 0.45, 0.10, 0.60, 0.34); }, {16, 16, 20, 255}},
    // The label with its orange stripe.
    {[](double x, double y) { return InRect(x, y, 0.18, 0.46, 0.82, 0.94); }, {226, 226, 222, 255}},
    {[](double x, double y) { return InRect(x, y, 0.18, 0.46, 0.82, 0.54); }, {242, 140, 31, 255}},
    {[](double x, double y) { return InRect(x, y, 0.24, 0.64, 0.76, 0.67); }, {60, 60, 64, 255}},
    {[](double x, double y) { return InRect(x, y, 0.24, 0.76, 0.62, 0.79); }, {60, 60, 64, 255}},
    // The write-protect hole.
    {[](double x, double y) { return InRect(x, y, 0.09, 0.83, 0.15, 0.89); }, {0, 0, 0, 255}},
};

// The colour at one sample: the topmost layer holding it, or transparent.
Rgba Sample(double x, double y) {
  Rgba colour{0, 0, 0, 0};
  for (const Layer& layer : kLayers) {
    if (layer.inside(x, y)) colour = layer.colour;
  }
  return colour;
}

std::vector<uint8_t> Draw(int size) {
  constexpr int kSamples = 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Colours weighted by their coverage, so edges fade into transparency
      // without a dark fringe.
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c =
              Sample((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      if (a > 0) {
        out[0] = static_cast<uint8_t>(r / a + 0.5);
        out[1] = static_cast<uint8_t>(g / a + 0.5);
        out[2] = static_cast<uint8_t>(b / a + 0.5);
      }
      out[3] = static_cast<uint8_t>(a / (kSamples * kSamples) + 0.5);
    }
  }
  return pixels;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  base::AppendBigEndian32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  base::AppendBigEndian32(out, Crc32(&out[start], out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: the icons are small
// and need no compressor.
std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out{0x78, 0x01};
  size_t at = 0;
  do {
    const size_t length = std::min<size_t>(65535, data.size() - at);
    out.push_back(at + length == data.size() ? 1 : 0);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(~length));
    out.push_back(static_cast<uint8_t>(~length >> 8));
    out.insert(out.end(), data.begin() + at, data.begin() + at + length);
    at += length;
  } while (at < data.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  base::AppendBigEndian32(out, b << 16 | a);
  return out;
}

std::vector<uint8_t> EncodePng(int size, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  base::AppendBigEndian32(header, static_cast<uint32_t>(size));
  base::AppendBigEndian32(header, static_cast<uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  std::vector<uint8_t> rows;
  const size_t stride = static_cast<size_t>(size) * 4;
  for (int y = 0; y < size; ++y) {
    rows.push_back(0);  // filter: none
    rows.insert(rows.end(), rgba.begin() + y * stride, rgba.begin() + (y + 1) * stride);
  }
  PutChunk(png, "IDAT", ZlibStored(rows));
  PutChunk(png, "IEND", {});
  return png;
}

// One .ico entry as a classic bitmap: a BITMAPINFOHEADER whose height counts
// the colour rows and the mask rows, the pixels bottom-up as BGRA, then the
// AND mask (1 bit a pixel, rows padded to 32 bits), set where the pixel is
// fully transparent for readers that ignore the alpha.
std::vector<uint8_t> EncodeDib(int size, const std::vector<uint8_t>& rgba) {
  const size_t side = static_cast<size_t>(size);
  const size_t mask_stride = (side + 31) / 32 * 4;
  const uint32_t image_bytes = static_cast<uint32_t>(side * side * 4 + mask_stride * side);
  std::vector<uint8_t> out;
  base::AppendLittleEndian32(out, 40);                               // header size
  base::AppendLittleEndian32(out, static_cast<uint32_t>(size));      // width
  base::AppendLittleEndian32(out, static_cast<uint32_t>(size * 2));  // colour and mask rows
  base::AppendLittleEndian16(out, 1);                                // planes
  base::AppendLittleEndian16(out, 32);                               // bits a pixel
  base::AppendLittleEndian32(out, 0);                                // BI_RGB
  base::AppendLittleEndian32(out, image_bytes);
  for (int i = 0; i < 4; ++i) base::AppendLittleEndian32(out, 0);  // resolution, palette
  for (size_t y = side; y-- > 0;) {
    for (size_t x = 0; x < side; ++x) {
      const uint8_t* p = &rgba[(y * side + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (size_t y = side; y-- > 0;) {
    std::vector<uint8_t> row(mask_stride, 0);
    for (size_t x = 0; x < side; ++x) {
      if (rgba[(y * side + x) * 4 + 3] == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// An .ico file: its directory, then each size's image, the largest a PNG.
std::vector<uint8_t> EncodeIco() {
  const int sizes[] = {16, 32, 48, 256};
  const size_t count = std::size(sizes);
  std::vector<std::vector<uint8_t>> images;
  for (int size : sizes) {
    const std::vector<uint8_t> rgba = Draw(size);
    images.push_back(size >= 256 ? EncodePng(size, rgba) : EncodeDib(size, rgba));
  }
  std::vector<uint8_t> out;
  base::AppendLittleEndian16(out, 0);  // reserved
  base::AppendLittleEndian16(out, 1);  // type: icon
  base::AppendLittleEndian16(out, static_cast<uint32_t>(count));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * count);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));  // width, 0 for 256
    out.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));  // height
    out.push_back(0);                                      // no palette
    out.push_back(0);                                      // reserved
    base::AppendLittleEndian16(out, 1);                    // colour planes
    base::AppendLittleEndian16(out, 32);                   // bits a pixel
    base::AppendLittleEndian32(out, static_cast<uint32_t>(images[i].size()));
    base::AppendLittleEndian32(out, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const std::vector<uint8_t>& image : images)
    out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkicon SIZE OUTPUT.png | mkicon ico OUTPUT.ico\n");
    return 2;
  }
  std::vector<uint8_t> file;
  if (std::string(argv[1]) == "ico") {
    file = EncodeIco();
  } else {
    char* end = nullptr;
    const long size = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || size < 8 || size > 1024) {
      std::fprintf(stderr, "mkicon: size %s: 8 to 1024 pixels\n", argv[1]);
      return 2;
    }
    const int side = static_cast<int>(size);
    file = EncodePng(side, Draw(side));
  }
  const base::WriteResult written = base::ReplaceFile(argv[2], file.data(), file.size());
  if (!written.written) {
    std::fprintf(stderr, "mkicon: %s: %s\n", argv[2], written.reason.c_str());
    return 1;
  }
  return 0;
}
