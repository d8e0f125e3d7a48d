// UnpackMainProgram on hand-built packed programs: the stream's items, its
// bounds, the size check and the relocation table behind the image; the
// stream decoder against a byte-by-byte reference on generated streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "disk/depacker.h"

namespace {

constexpr uint32_t kImage = disk::depacker::kImageSize;

// A compressed stream under construction; `size` counts the bytes it unpacks to.
struct Stream {
  std::vector<uint8_t> bytes;
  size_t size = 0;

  Stream& Literal(const std::vector<uint8_t>& run) {
    bytes.push_back(uint8_t(run.size()));
    bytes.insert(bytes.end(), run.begin(), run.end());
    size += run.size();
    return *this;
  }
  // Back-reference by distance (1-1024) and length (3-34).
  Stream& Copy(uint32_t distance, uint32_t length) {
    const uint32_t field = 1024 - distance;
    bytes.push_back(uint8_t(0x80 | (field >> 8) << 5 | (length - 3)));
    bytes.push_back(uint8_t(field));
    size += length;
    return *this;
  }
  // Zero bytes up to `total` unpacked bytes, as literal runs.
  Stream& ZerosUpTo(size_t total) {
    while (size < total) Literal(std::vector<uint8_t>(std::min<size_t>(127, total - size), 0));
    return *this;
  }
  // Pads the image to its full length and appends a relocation table.
  Stream& Relocations(uint32_t first, const std::vector<uint8_t>& steps) {
    ZerosUpTo(kImage);
    std::vector<uint8_t> table;
    base::AppendBigEndian32(table, first);
    table.insert(table.end(), steps.begin(), steps.end());
    return Literal(table);
  }
  Stream& Raw(const std::vector<uint8_t>& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
};

std::vector<uint8_t> Signature() {
  return {std::begin(disk::depacker::kSignature), std::end(disk::depacker::kSignature)};
}

// A packed program file: header, a 38-byte depacker stub whose signature
// stands at `signature_at` (or nowhere when negative), the stream, and
// `after_text` bytes behind the text (where a data segment would be).
std::vector<uint8_t> Packed(const std::vector<uint8_t>& stream, int signature_at = 0,
                            const std::vector<uint8_t>& after_text = {}) {
  std::vector<uint8_t> text(disk::depacker::kStreamOffset, 0x4E);
  text.insert(text.end(), stream.begin(), stream.end());
  if (signature_at >= 0) {
    const std::vector<uint8_t> s = Signature();
    std::copy(s.begin(), s.end(), text.begin() + signature_at);
  }
  std::vector<uint8_t> file = {0x60, 0x1A};
  base::AppendBigEndian32(file, uint32_t(text.size()));
  base::AppendBigEndian32(file, 0x11111111);  // data, BSS, symbols, flags: ignored
  base::AppendBigEndian32(file, 0x22222222);
  base::AppendBigEndian32(file, 0x33333333);
  base::AppendBigEndian32(file, 0);
  base::AppendBigEndian32(file, 0);
  file.push_back(0);
  file.push_back(0);
  file.insert(file.end(), text.begin(), text.end());
  file.insert(file.end(), after_text.begin(), after_text.end());
  return file;
}

disk::LoadedProgram Unpack(const std::vector<uint8_t>& file) {
  disk::LoadedProgram out;
  std::string error;
  EXPECT_TRUE(disk::UnpackMainProgram(file, out, error)) << error;
  return out;
}

std::vector<uint8_t> Head(const disk::LoadedProgram& p, size_t n) {
  return {p.image.begin(), p.image.begin() + long(std::min(n, p.image.size()))};
}

// 1024 bytes in which no two positions 256 apart hold the same value.
std::vector<uint8_t> History() {
  std::vector<uint8_t> h(1024);
  for (size_t i = 0; i < h.size(); ++i) h[i] = uint8_t(i + (i / 256) * 85);
  return h;
}

Stream& Literals(Stream& s, const std::vector<uint8_t>& bytes) {
  for (size_t at = 0; at < bytes.size(); at += 127)
    s.Literal({bytes.begin() + long(at), bytes.begin() + long(std::min(bytes.size(), at + 127))});
  return s;
}

TEST(UnpackMainProgram, LiteralsAndBackReferences) {
  struct Case {
    const char* what;
    Stream stream;
    std::vector<uint8_t> expected;
  };
  Stream longest;
  Literals(longest, History()).Copy(1024, 5);
  std::vector<uint8_t> longest_expected = History();
  for (size_t k = 0; k < 5; ++k) longest_expected.push_back(longest_expected[k]);

  const Case cases[] = {
      {"distance 1, length 34 repeats the last byte", Stream().Literal({0x41}).Copy(1, 34),
       std::vector<uint8_t>(35, 0x41)},
      {"distance equal to the output length copies from the first byte",
       Stream().Literal({1, 2, 3}).Copy(3, 5),
       {1, 2, 3, 1, 2, 3, 1, 2}},
      {"distance shorter than the length repeats the last bytes",
       Stream().Literal({7, 8, 9}).Copy(2, 6),
       {7, 8, 9, 8, 9, 8, 9, 8, 9}},
      {"longest distance 1024", longest, longest_expected},
      {"literal runs of 127 and 1", Stream().Literal(std::vector<uint8_t>(127, 0x5A)).Literal({3}),
       [] {
         std::vector<uint8_t> v(127, 0x5A);
         v.push_back(3);
         return v;
       }()},
  };
  for (const Case& c : cases) {
    Stream s = c.stream;
    ASSERT_EQ(s.size, c.expected.size()) << c.what;
    s.Relocations(0, {});
    const disk::LoadedProgram p = Unpack(Packed(s.bytes));
    ASSERT_EQ(p.image.size(), kImage) << c.what;
    EXPECT_EQ(Head(p, c.expected.size()), c.expected) << c.what;
    // The rest of the image is the zero filler.
    EXPECT_TRUE(std::all_of(p.image.begin() + long(c.expected.size()), p.image.end(),
                            [](uint8_t v) { return v == 0; }))
        << c.what;
  }
}

TEST(UnpackMainProgram, OffsetFieldTakesItsTopBitsFromTheControlByte) {
  // Control bits 6-5 are bits 9-8 of the offset field: field = high * 256 + b,
  // distance = 1024 - field.
  for (uint32_t high = 0; high < 4; ++high) {
    const uint8_t b = 24;
    Stream s;
    Literals(s, History());
    s.Raw({uint8_t(0x80 | high << 5 | 2), b});  // length 5
    s.size += 5;
    const size_t distance = 1024 - (high * 256 + b);
    std::vector<uint8_t> expected = History();
    for (size_t k = 0; k < 5; ++k) expected.push_back(expected[1024 - distance + k]);
    s.Relocations(0, {});
    EXPECT_EQ(Head(Unpack(Packed(s.bytes)), expected.size()), expected) << "high bits " << high;
  }
}

TEST(UnpackMainProgram, RelocationTableFollowsTheImage) {
  struct Case {
    const char* what;
    uint32_t first;
    std::vector<uint8_t> steps;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"zero first offset: no relocations", 0, {4, 4, 0}, {}},
      {"first offset only, stream ends", 8, {}, {8}},
      {"steps of 2 to 255, end byte", 8, {2, 255, 0}, {8, 10, 265}},
      {"runs of 1 only advance", 8, {1, 1, 6, 0}, {8, 8 + 508 + 6}},
      {"bytes after the end byte ignored", 8, {4, 0, 9, 9}, {8, 12}},
  };
  for (const Case& c : cases) {
    const disk::LoadedProgram p = Unpack(Packed(Stream().Relocations(c.first, c.steps).bytes));
    EXPECT_EQ(p.relocations, c.expected) << c.what;
    EXPECT_EQ(p.bss_size, disk::depacker::kBssSize) << c.what;
    EXPECT_EQ(p.image.size(), kImage) << c.what;
  }
}

TEST(UnpackMainProgram, WhereTheStreamEnds) {
  // An end byte before the end of the text: what follows is not decoded.
  Stream ended = Stream().Relocations(6, {4, 0});
  ended.Raw({0x00, 0x7F, 0xFF, 0xFF});
  EXPECT_EQ(Unpack(Packed(ended.bytes)).relocations, (std::vector<uint32_t>{6, 10}));

  // A back-reference control byte as the very last byte of the text.
  Stream cut = Stream().Relocations(6, {4});
  cut.Raw({0xFF});
  EXPECT_EQ(Unpack(Packed(cut.bytes)).relocations, (std::vector<uint32_t>{6, 10}));

  // The text's end stops decoding even without an end byte; data behind the
  // text is not part of the stream.
  Stream open = Stream().Relocations(6, {4});
  EXPECT_EQ(Unpack(Packed(open.bytes, 0, {6, 0xFF, 0xFF})).relocations,
            (std::vector<uint32_t>{6, 10}));

  // A literal run that ends exactly at the end of the text is whole.
  Stream exact = Stream().ZerosUpTo(kImage);
  exact.Literal({0, 0, 0, 2});
  EXPECT_EQ(Unpack(Packed(exact.bytes)).relocations, (std::vector<uint32_t>{2}));
}

TEST(UnpackMainProgram, SizeCheck) {
  disk::LoadedProgram out;
  std::string error;
  Stream short_by_one = Stream().ZerosUpTo(kImage + 3);
  EXPECT_FALSE(disk::UnpackMainProgram(Packed(short_by_one.bytes), out, error));
  EXPECT_EQ(error, "bad packed data (too short)");

  Stream enough = Stream().ZerosUpTo(kImage + 4);
  ASSERT_TRUE(disk::UnpackMainProgram(Packed(enough.bytes), out, error)) << error;
  EXPECT_TRUE(out.relocations.empty());
  EXPECT_EQ(out.image, std::vector<uint8_t>(kImage, 0));
  EXPECT_EQ(out.bss_size, 4810u);

  Stream nothing;
  nothing.Raw({0});
  EXPECT_FALSE(disk::UnpackMainProgram(Packed(nothing.bytes), out, error));
  EXPECT_EQ(error, "bad packed data (too short)");
}

TEST(UnpackMainProgram, Signature) {
  const std::vector<uint8_t> good = Stream().Relocations(0, {}).bytes;
  // Anywhere in the text: at its start, inside the stub, in the last 8 bytes.
  for (int at : {0, 30}) EXPECT_EQ(Unpack(Packed(good, at)).image.size(), kImage) << at;
  std::vector<uint8_t> tail = good;
  tail.push_back(0);  // end byte, then the signature as the text's last 8 bytes
  const std::vector<uint8_t> s = Signature();
  tail.insert(tail.end(), s.begin(), s.end());
  EXPECT_EQ(Unpack(Packed(tail, -1)).image.size(), kImage);

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // The signature's first 7 bytes end the text; the 8th is behind it.
  std::vector<uint8_t> straddling = good;
  straddling.push_back(0);
  straddling.insert(straddling.end(), s.begin(), s.end() - 1);
  std::vector<uint8_t> one_off = good;
  one_off.push_back(0);
  one_off.insert(one_off.end(), s.begin(), s.end());
  one_off.back() ^= 1;
  std::vector<uint8_t> seven_byte_text = {0x60, 0x1A, 0, 0, 0, 7};
  seven_byte_text.resize(28, 0);
  seven_byte_text.insert(seven_byte_text.end(), s.begin(), s.end() - 1);
  const Case cases[] = {
      {"no signature", Packed(good, -1)},
      {"signature with its last byte changed", Packed(one_off, -1)},
      {"signature crossing the end of the text", Packed(straddling, -1, {s.back()})},
      {"text of 7 bytes", seven_byte_text},
      {"text of 0 bytes", std::vector<uint8_t>{0x60, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    disk::LoadedProgram out;
    std::string error;
    EXPECT_FALSE(disk::UnpackMainProgram(c.file, out, error)) << c.what;
    EXPECT_EQ(error, "not the Quorvex program (depacker not found)") << c.what;
  }
}

TEST(UnpackMainProgram, Failures) {
  const std::vector<uint8_t> good = Packed(Stream().Relocations(0, {}).bytes);
  std::vector<uint8_t> bad_magic = good;
  bad_magic[0] = 0x61;
  const std::vector<uint8_t> short_text(good.begin(), good.end() - 1);
  std::vector<uint8_t> huge_text = good;
  huge_text[2] = huge_text[3] = huge_text[4] = huge_text[5] = 0xFF;

  Stream literal_past_end = Stream().ZerosUpTo(kImage + 4);
  literal_past_end.Raw({5, 1, 2, 3, 4});  // one byte short
  Stream before_start = Stream().Literal({1, 2, 3}).Copy(4, 3);
  before_start.ZerosUpTo(kImage + 4);
  Stream from_nothing = Stream().Copy(1, 3);
  from_nothing.ZerosUpTo(kImage + 4);
  Stream far_back = Stream().ZerosUpTo(1000).Copy(1001, 3);
  far_back.ZerosUpTo(kImage + 4);

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "not a TOS program"},
      {"27 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 27), "not a TOS program"},
      {"wrong magic", bad_magic, "not a TOS program"},
      {"text longer than the file", short_text, "truncated program"},
      {"text length $FFFFFFFF", huge_text, "truncated program"},
      {"literal run past the end of the text", Packed(literal_past_end.bytes), "bad packed data"},
      {"back-reference one byte before the output", Packed(before_start.bytes), "bad packed data"},
      {"back-reference into an empty output", Packed(from_nothing.bytes), "bad packed data"},
      {"back-reference 1001 bytes into 1000", Packed(far_back.bytes), "bad packed data"},
  };
  for (const Case& c : cases) {
    disk::LoadedProgram out;
    out.image = {9, 9};
    out.relocations = {4};
    out.bss_size = 77;
    std::string error;
    EXPECT_FALSE(disk::UnpackMainProgram(c.file, out, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
    // A failure leaves the record as it was.
    EXPECT_EQ(out.image, (std::vector<uint8_t>{9, 9})) << c.what;
    EXPECT_EQ(out.relocations, (std::vector<uint32_t>{4})) << c.what;
    EXPECT_EQ(out.bss_size, 77u) << c.what;
  }
}

// The format read one byte at a time, the way the original unpacking routine
// runs: the reference the decoder's chunked copies must match.
std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> out;
  size_t j = 0;
  while (j < stream.size() && stream[j] != 0) {
    const uint8_t c = stream[j];
    if (c >= 0x80) {
      if (j + 1 >= stream.size()) break;
      const size_t distance = 1024 - (size_t((c >> 5) & 3) * 256 + stream[j + 1]);
      for (size_t k = 0; k < size_t(c & 0x1F) + 3; ++k) out.push_back(out[out.size() - distance]);
      j += 2;
    } else {
      for (size_t k = 0; k < c; ++k) out.push_back(stream[j + 1 + k]);
      j += 1 + c;
    }
  }
  return out;
}

TEST(DecodeStream, MatchesByteByByteDecoding) {
  // Streams of random literal runs and back-references of every distance
  // that reaches into the output (short ones overlapping their own copy),
  // some ending in an end byte or a lone control byte, decoded into vectors
  // with and without reserved room; the output grows well past 4096 bytes.
  std::mt19937 random(1234);
  for (int round = 0; round < 200; ++round) {
    Stream s;
    const int items = int(random() % 400);
    for (int i = 0; i < items; ++i) {
      if (s.size == 0 || random() % 3 == 0) {
        std::vector<uint8_t> run(1 + random() % 127);
        for (uint8_t& b : run) b = uint8_t(random());
        s.Literal(run);
      } else {
        const uint32_t reach = uint32_t(std::min<size_t>(s.size, 1024));
        const uint32_t distance =
            random() % 2 ? 1 + random() % std::min(reach, 40u) : 1 + random() % reach;
        s.Copy(distance, 3 + random() % 32);
      }
    }
    if (round % 3 == 1) s.Raw({0, 0x55, 0x81});
    if (round % 3 == 2) s.Raw({0xC3});
    std::vector<uint8_t> out = {7, 7, 7};
    if (round % 2) out.reserve(100000);
    std::string error;
    ASSERT_TRUE(
        disk::depacker::DecodeStream(s.bytes.data(), s.bytes.data() + s.bytes.size(), out, error))
        << "round " << round << ": " << error;
    EXPECT_EQ(out.size(), s.size) << "round " << round;
    EXPECT_EQ(out, ReferenceDecode(s.bytes)) << "round " << round;
  }
}

TEST(SplitUnpacked, ImageOfAnySizeThenItsTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> unpacked;
    size_t image_size;
    bool ok;
    std::vector<uint32_t> relocations;
  };
  const Case cases[] = {
      {"empty image, no table entries", {0, 0, 0, 0}, 0, true, {}},
      {"two-byte image, offsets 2 and 258", {1, 2, 0, 0, 0, 2, 1, 2, 0}, 2, true, {2, 258}},
      {"table cut after the first offset", {1, 2, 0, 0, 0, 2}, 2, true, {2}},
      {"first offset one byte short", {1, 2, 0, 0, 2}, 2, false, {}},
      {"nothing behind the image", {1, 2, 3}, 3, false, {}},
  };
  for (const Case& c : cases) {
    disk::LoadedProgram out;
    out.relocations = {99};
    std::string error;
    EXPECT_EQ(disk::depacker::SplitUnpacked(c.unpacked, c.image_size, out, error), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(out.image,
                std::vector<uint8_t>(c.unpacked.begin(), c.unpacked.begin() + long(c.image_size)))
          << c.what;
      EXPECT_EQ(out.relocations, c.relocations) << c.what;
    } else {
      EXPECT_EQ(error, "bad packed data (too short)") << c.what;
      EXPECT_EQ(out.relocations, (std::vector<uint32_t>{99})) << c.what;
    }
  }
}

}  // namespace
