// The files a run writes for later inspection, as byte images: the WAV
// capture (16-bit PCM, mono, 48 kHz, little-endian header), the machine
// screenshot (an uncompressed 24-bit BMP of the 320 x 200 frame image) and
// the player's screenshot (a PNG of the picture as shown).
// Writing them goes through WriteFileReplacing, so a failed write never
// leaves half a file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace session {

// One float sample as a signed 16-bit PCM value: above 1 gives 32767,
// otherwise max(s, -1) x 32767 truncated toward zero.
int16_t PcmSample(float s);

// The whole WAV file for the samples: a 44-byte header, then the samples.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples);

// A bottom-up 24-bit BMP (BITMAPINFOHEADER) of ARGB8888 pixels, `width`
// pixels a row, rows stored top first in `pixels`.
std::vector<uint8_t> EncodeBmp(const uint32_t* pixels, int width, int height);

// A PNG file (8-bit RGB, zlib-compressed rows without filters) of ARGB8888
// pixels, rows top first; empty when the size is not positive.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height);

// Writes bytes to `path` by way of a temporary file beside it; false when
// that fails (the target is then untouched).
bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool SaveFile(const std::string& path, const void* data, size_t size);

}  // namespace session
