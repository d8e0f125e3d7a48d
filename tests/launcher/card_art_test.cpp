// The disk label pictures: the run-length decoding and the pictures built in.
#include <gtest/gtest.h>

#include <vector>

#include "launcher/card_art.h"

namespace launcher {
namespace {

constexpr size_t kPixels = static_cast<size_t>(kCardPictureWidth) * kCardPictureHeight;

struct DecodeCase {
  const char* name;
  std::vector<uint8_t> pairs;
  size_t opaque;         // pixels written
  uint32_t first, last;  // pixel 0 and the last written pixel
};

TEST(CardArt, DecodesRunLengthPairs) {
  // 784 runs of 256 would be 200,704 pixels: exactly the picture.
  std::vector<uint8_t> exact;
  for (int i = 0; i < 784; ++i) exact.insert(exact.end(), {200, 255, 200, 1});
  std::vector<uint8_t> over = exact;
  over.insert(over.end(), {7, 255, 9, 9});
  const DecodeCase cases[] = {
      {"no pairs", {}, 0, 0, 0},
      {"one run", {0x40, 3}, 3, 0xFF404040u, 0xFF404040u},
      {"a zero count adds nothing", {0x10, 2, 0x80, 0, 0xFF, 1}, 3, 0xFF101010u, 0xFFFFFFFFu},
      {"black is opaque", {0, 5}, 5, 0xFF000000u, 0xFF000000u},
      {"fills the picture exactly", exact, kPixels, 0xFFC8C8C8u, 0xFFC8C8C8u},
      {"pairs beyond the picture are ignored", over, kPixels, 0xFFC8C8C8u, 0xFFC8C8C8u},
  };
  for (const DecodeCase& t : cases) {
    SCOPED_TRACE(t.name);
    std::vector<uint32_t> argb = DecodeCardPicture({t.pairs.data(), t.pairs.size() / 2});
    ASSERT_EQ(argb.size(), kPixels);
    size_t opaque = 0;
    for (uint32_t p : argb) opaque += (p >> 24) == 0xFF;
    EXPECT_EQ(opaque, t.opaque);
    if (t.opaque > 0) {
      EXPECT_EQ(argb[0], t.first);
      EXPECT_EQ(argb[t.opaque - 1], t.last);
    }
    for (size_t i = t.opaque; i < kPixels; ++i) ASSERT_EQ(argb[i], 0u) << "pixel " << i;
  }
}

// Share of dark pixels (ink) in a region of a decoded picture.
double InkShare(const std::vector<uint32_t>& argb, int x0, int y0, int x1, int y1) {
  size_t ink = 0, all = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      uint32_t p = argb[static_cast<size_t>(y) * kCardPictureWidth + static_cast<size_t>(x)];
      ink += (p & 0xFF) < 96;
      ++all;
    }
  }
  return static_cast<double>(ink) / static_cast<double>(all);
}

TEST(CardArt, BuiltInLabelsAreHandDrawnLabels) {
  std::vector<uint32_t> pictures[2];
  for (int card = 0; card < 2; ++card) {
    SCOPED_TRACE(card);
    RunLengthPicture picture = CardPicture(card);
    ASSERT_NE(picture.pairs, nullptr);
    size_t covered = 0;
    for (size_t i = 0; i < picture.pair_count; ++i) covered += picture.pairs[2 * i + 1];
    EXPECT_EQ(covered, kPixels) << "the pairs should cover the picture exactly";
    pictures[card] = DecodeCardPicture(picture);
    for (uint32_t p : pictures[card]) {
      ASSERT_EQ(p >> 24, 0xFFu);
      // Grey: the three channels equal.
      ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF);
      ASSERT_EQ((p >> 8) & 0xFF, p & 0xFF);
    }
    // White paper with a little ink: a frame near the edges, the title
    // across the middle, a signature in the lower right.
    double all = InkShare(pictures[card], 0, 0, kCardPictureWidth, kCardPictureHeight);
    EXPECT_GT(all, 0.03);
    EXPECT_LT(all, 0.35);
    EXPECT_GT(InkShare(pictures[card], 0, 0, 60, kCardPictureHeight), 0.03)
        << "left edge of the frame";
    EXPECT_GT(InkShare(pictures[card], 0, 0, kCardPictureWidth, 50), 0.03)
        << "top edge of the frame";
    EXPECT_GT(InkShare(pictures[card], 80, 120, 430, 270), 0.08) << "title";
    EXPECT_GT(InkShare(pictures[card], 340, 290, 470, 345), 0.04) << "signature";
    EXPECT_EQ(InkShare(pictures[card], 100, 60, 300, 75), 0.0) << "paper above the title";
  }
  EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
}  // namespace launcher
