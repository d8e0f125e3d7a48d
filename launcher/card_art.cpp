/*
 * Expands the run-length pairs of a label into opaque grey pixels for its texture.
 */
#include "launcher/card_art.h"

#include <algorithm>

namespace launcher {

std::vector<uint32_t> DecodeCardPicture(const RunLengthPicture& picture) {
  const size_t total = static_cast<size_t>(kCardPictureWidth) * kCardPictureHeight;
  std::vector<uint32_t> argb(total, 0);
  size_t written = 0;
  for (size_t i = 0; i < picture.pair_count && written < total; ++i) {
    uint32_t level = picture.pairs[2 * i];
    // The last run is cut to the room left, so surplus data cannot write past the buffer.
    size_t count = std::min<size_t>(picture.pairs[2 * i + 1], total - written);
    // Level 0x11 becomes 0xFF111111.
    uint32_t pixel = 0xFF000000u | level << 16 | level << 8 | level;
    std::fill_n(argb.begin() + static_cast<std::ptrdiff_t>(written), count, pixel);
    written += count;
  }
  return argb;
}

}  // namespace launcher
