// The two disk label pictures (512 x 392, greyscale, drawn by
// launcher/art/card_art_gen.cpp) as run-length pairs, and their decoding into
// ARGB8888 pixels for the label textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace launcher {

inline constexpr int kCardPictureWidth = 512;
inline constexpr int kCardPictureHeight = 392;

// Pairs of bytes (grey level, count); `pair_count` pairs.
struct RunLengthPicture {
  const uint8_t* pairs = nullptr;
  size_t pair_count = 0;
};

// Card 0's (the main game's) or card 1's picture, generated at build time.
RunLengthPicture CardPicture(int card);

// Each pair appends `count` opaque grey pixels; a count of 0 appends nothing.
// Decoding stops when the picture is full or the pairs run out; pixels never
// written stay 0 (transparent black). Always 512 x 392 pixels.
std::vector<uint32_t> DecodeCardPicture(const RunLengthPicture& picture);

}  // namespace launcher
