// Reading disk images: raw and MSA files, the $E5 run-length rules, and the
// failure cases of the file reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/fifo.h"
#include "tests/support/run_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The iterator-pair string keeps zero bytes, which a plain char pointer would end at.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

// High byte first, the order of MSA words: 0x0E0F goes out as $0E, $0F. Bits above the low 16 are
// dropped by the casts.
void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// Ten bytes, five words. The sides word is one less than the number of sides, and the last track
// is inclusive, so sides 1 with tracks 0 to 1 calls for four records.
Bytes MsaHeader(unsigned sectors, unsigned sides, unsigned first, unsigned last) {
  Bytes out;
  Put16(out, 0x0E0F);
  Put16(out, sectors);
  Put16(out, sides);
  Put16(out, first);
  Put16(out, last);
  return out;
}

// Nothing is packed here: the caller passes the bytes as they stand in the file, either a raw
// track or runs written as $E5, value, 16-bit count. The length word holds at most 65535, so data
// must not be longer.
void AddRecord(Bytes& msa, const Bytes& data) {
  Put16(msa, static_cast<unsigned>(data.size()));
  msa.insert(msa.end(), data.begin(), data.end());
}

Bytes Filled(size_t size, uint8_t value) { return Bytes(size, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(ReadDiskImage, FileReadFailuresNameThePath) {
  TempFolder folder;
  WriteBytes(folder / "short.st", Filled(511, 0));
  std::filesystem::create_directory(folder / "folder.st");
  // Where no FIFO can be made, its case is skipped further down instead of failing.
  const bool fifo = MakeFifo(folder / "fifo.st");
  for (const std::string name : {"short.st", "missing.st", "folder.st", "fifo.st"}) {
    SCOPED_TRACE(name);
    if (name == "fifo.st" && !fifo) continue;
    // Starting from a non-empty text shows that a failure replaces the message rather than adding
    // to it.
    std::string error = "previous";
    Bytes image = disk::ReadDiskImage(folder / name, error);
    EXPECT_TRUE(image.empty());
    // A missing file gets the plain message too; the suffix is for a path that exists but is a
    // folder or a FIFO.
    const bool regular = name != "folder.st" && name != "fifo.st";
    EXPECT_EQ(error, "can't read " + (folder / name) + (regular ? "" : ": not a regular file"));
  }
}

TEST(ReadDiskImage, FileFarBeyondAnyFloppyIsRefused) {
  TempFolder folder;
  std::filesystem::path path = folder / "huge.st";
  WriteBytes(path.string(), Filled(512, 1));
  // 32 MiB is 33554432 bytes; this is one byte more. The second half of the test shrinks the file
  // to exactly the limit, which is still accepted.
  std::filesystem::resize_file(path, (32u << 20) + 1);  // sparse: costs no disk space
  std::string error;
  EXPECT_TRUE(disk::ReadDiskImage(path.string(), error).empty());
  EXPECT_EQ(error, "disk image too large");
  std::filesystem::resize_file(path, 32u << 20);
  // A successful read leaves the text alone, so the old message has to be cleared before checking
  // that none was added.
  error.clear();
  EXPECT_EQ(disk::ReadDiskImage(path.string(), error).size(), 32u << 20);
  EXPECT_EQ(error, "");
}

TEST(ReadDiskImage, RawImageIsReturnedAsItIsAndKeepsTheErrorText) {
  TempFolder folder;
  Bytes raw(512 * 3);
  // The pattern runs through all 256 byte values, $E5 among them, so any run expansion of a raw
  // image would show up as a difference.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 7);
  // The first word becomes $6007, which is not the MSA magic $0E0F, so the file is taken as raw.
  raw[0] = 0x60;
  WriteBytes(folder / "disk.st", raw);
  std::string error = "previous";
  EXPECT_EQ(disk::ReadDiskImage(folder / "disk.st", error), raw);
  EXPECT_EQ(error, "previous");

  // One sector is the smallest raw file that is accepted; 511 bytes already count as a failed
  // read.
  Bytes one_sector(512, 0xAA);
  WriteBytes(folder / "one.st", one_sector);
  EXPECT_EQ(disk::ReadDiskImage(folder / "one.st", error), one_sector);
}

TEST(ReadDiskImage, RawImageStartingWithTheMsaMagicIsReadAsMsa) {
  TempFolder folder;
  // 512 bytes: a header for one 1-sector track whose record claims more
  // bytes than the file holds.
  Bytes file = MsaHeader(1, 0, 0, 0);
  // The length word ends at byte 12, so only 500 of the 600 bytes it claims are there.
  Put16(file, 600);
  // The padding brings the file to a full sector; a shorter one would fail as unreadable before
  // its header was looked at.
  file.resize(512, 0x11);
  WriteBytes(folder / "odd.st", file);
  std::string error;
  EXPECT_TRUE(disk::ReadDiskImage(folder / "odd.st", error).empty());
  EXPECT_EQ(error, "truncated MSA image");
}

TEST(ReadDiskImage, MsaFileIsExpanded) {
  TempFolder folder;
  // One side and tracks 0 to 1, so two records of one 512-byte sector each.
  Bytes msa = MsaHeader(1, 0, 0, 1);
  AddRecord(msa, {0xE5, 0x42, 0x02, 0x00});  // 512 x $42
  // This record is exactly as long as the track, so it is taken as unpacked.
  AddRecord(msa, Filled(512, 0x24));
  msa.resize(std::max<size_t>(msa.size(), 512), 0);  // trailing bytes are ignored
  WriteBytes(folder / "disk.msa", msa);
  std::string error;
  Bytes image = disk::ReadDiskImage(folder / "disk.msa", error);
  EXPECT_EQ(image, Concat({Filled(512, 0x42), Filled(512, 0x24)}));
  EXPECT_EQ(error, "");
}

// One file image and what decoding it must give. Where an error is expected the image is empty,
// even if earlier records were whole.
struct MsaCase {
  const char* what;
  Bytes file;
  Bytes expected;
  const char* error;  // expected error text after starting from "previous"
};

// Each block builds a file of its own. With one sector per track, a full record expands to 512
// bytes.
std::vector<MsaCase> MsaCases() {
  std::vector<MsaCase> cases;
  {
    Bytes f = MsaHeader(1, 1, 0, 1);  // two sides: side 0 then side 1 per track
    AddRecord(f, {0xE5, 0x00, 0x02, 0x00});
    AddRecord(f, {0xE5, 0x01, 0x02, 0x00});
    AddRecord(f, {0xE5, 0x10, 0x02, 0x00});
    AddRecord(f, {0xE5, 0x11, 0x02, 0x00});
    cases.push_back({"sides = 1 reads two records per track", f,
                     Concat({Filled(512, 0), Filled(512, 1), Filled(512, 0x10), Filled(512, 0x11)}),
                     "previous"});
  }
  {
    Bytes f = MsaHeader(1, 0, 3, 4);  // one side; first track need not be 0
    AddRecord(f, {0xE5, 0x03, 0x02, 0x00});
    AddRecord(f, {0xE5, 0x04, 0x02, 0x00});
    cases.push_back({"sides = 0 reads one record per track", f,
                     Concat({Filled(512, 3), Filled(512, 4)}), "previous"});
  }
  {
    // Every third byte is $E5, 171 in all. Only the length word, equal to the track size, tells
    // the decoder not to read them as runs.
    Bytes track(512);
    for (size_t i = 0; i < track.size(); ++i)
      track[i] = i % 3 == 0 ? 0xE5 : static_cast<uint8_t>(i);
    Bytes f = MsaHeader(1, 0, 0, 0);
    AddRecord(f, track);
    cases.push_back(
        {"a record as long as the track is copied, $E5 included", f, track, "previous"});
  }
  {
    Bytes f = MsaHeader(1, 0, 0, 0);
    // $01 is copied, $E5 $07 $00 $00 is a run of no bytes, $02 is copied. The next $E5 has just
    // two bytes after it, too few for a value and a count, so it is copied with them.
    AddRecord(f, {0x01, 0xE5, 0x07, 0x00, 0x00, 0x02, 0xE5, 0x09, 0x00});
    cases.push_back({"a run of 0 adds nothing; $E5 among the last three bytes is a byte",
                     f,
                     {0x01, 0x02, 0xE5, 0x09, 0x00},
                     "previous"});
  }
  {
    Bytes f = MsaHeader(1, 0, 0, 0);
    AddRecord(f, {0xAA, 0xBB, 0xE5});
    cases.push_back({"$E5 as the last byte", f, {0xAA, 0xBB, 0xE5}, "previous"});
  }
  {
    // 256 + 768 bytes add up to the two tracks' 1024, but track 1 now starts at offset 256 instead
    // of 512.
    Bytes f = MsaHeader(1, 0, 0, 1);
    AddRecord(f, {0xE5, 0x01, 0x01, 0x00});  // 256 bytes only
    AddRecord(f, {0xE5, 0x02, 0x03, 0x00});  // 768 bytes
    cases.push_back({"short and long records shift later sectors without an error", f,
                     Concat({Filled(256, 1), Filled(768, 2)}), "previous"});
  }
  {
    Bytes f = MsaHeader(1, 0, 0, 1);
    // The first record is complete, yet its 512 bytes are not returned once the second one fails.
    AddRecord(f, {0xE5, 0x01, 0x02, 0x00});
    f.push_back(0x00);  // half a length word
    cases.push_back({"length word cut off", f, {}, "truncated MSA image"});
  }
  {
    Bytes f = MsaHeader(1, 0, 0, 1);
    AddRecord(f, {0xE5, 0x01, 0x02, 0x00});
    // The record claims five bytes and the file ends after four.
    Put16(f, 5);
    f.insert(f.end(), {1, 2, 3, 4});
    cases.push_back({"record data cut off", f, {}, "truncated MSA image"});
  }
  {
    Bytes f = MsaHeader(1, 0, 0, 0);
    cases.push_back({"no record at all", f, {}, "truncated MSA image"});
  }
  {
    // The range 5 to 4 holds no track, so no record is looked for and the missing data is no
    // error.
    Bytes f = MsaHeader(9, 1, 5, 4);
    cases.push_back({"first track after the last: empty, no message", f, {}, "previous"});
  }
  {
    // 600 records of 16 runs of 65535 bytes would expand to about 630 MB.
    Bytes f = MsaHeader(9, 0, 0, 599);
    // Each record is 64 bytes, not the 4608 of a nine-sector track, so it is read as runs. The
    // whole file is under 40 KB; only its expansion is huge.
    Bytes record;
    for (int i = 0; i < 16; ++i) record.insert(record.end(), {0xE5, 0x00, 0xFF, 0xFF});
    for (int t = 0; t < 600; ++t) AddRecord(f, record);
    cases.push_back({"expansion far beyond any floppy", f, {}, "MSA image too large"});
  }
  return cases;
}

TEST(DecodeDiskImage, MsaRules) {
  for (const MsaCase& c : MsaCases()) {
    SCOPED_TRACE(c.what);
    // Cases that succeed must leave this text as it is, and failing ones must replace it.
    std::string error = "previous";
    EXPECT_EQ(disk::DecodeDiskImage(c.file, error), c.expected);
    EXPECT_EQ(error, c.error);
  }
}

// Tracks of 512 bytes keep the expected record lengths easy to work out by hand.
disk::DiskGeometry OneSectorTracks() {
  disk::DiskGeometry g;
  g.tracks = 1;
  g.sides = 1;
  g.sectors_per_track = 1;
  return g;
}

// The check is an EXPECT because gtest's ASSERT macros return without a value and can't be used in
// a function that returns one.
Bytes DecodeOk(const Bytes& msa) {
  std::string error;
  Bytes image = disk::DecodeDiskImage(msa, error);
  EXPECT_EQ(error, "");
  return image;
}

TEST(EncodeMsa, PacksOnlyWhereItSavesSpace) {
  disk::DiskGeometry g = OneSectorTracks();
  g.tracks = 3;
  Bytes image;
  // Track 0: runs and single $E5 bytes, packs well.
  Bytes t0(512, 0);
  // Eleven $E5 bytes with zeros between them: at four bytes a run this comes to about 88 bytes.
  for (size_t i = 0; i < 512; i += 50) t0[i] = 0xE5;
  // Track 1: no runs at all, stays as it is.
  Bytes t1(512);
  // Neighbouring bytes differ by 13, so there are no repeats to gain from, and the two $E5 bytes
  // that occur would only make a packed record longer.
  for (size_t i = 0; i < 512; ++i) t1[i] = static_cast<uint8_t>(i * 13 + 1);
  // Track 2: packs to exactly 512 bytes (one $E5 costs 3 more, a run of 7
  // saves 3), which would read as an unpacked record: must stay unpacked.
  Bytes t2;
  t2.push_back(0xE5);
  t2.insert(t2.end(), 7, 0x11);
  // The filler stays within $20 to $DF, so it holds no $E5 and no two equal neighbours. Packed
  // size: 4 + 4 + 504 = 512.
  for (int i = 0; t2.size() < 512; ++i) t2.push_back(static_cast<uint8_t>(0x20 + i % 0xC0));
  image = Concat({t0, t1, t2});

  Bytes msa = disk::EncodeMsa(image, g);
  ASSERT_GE(msa.size(), 12u);
  // The first length word follows the ten header bytes; each step then skips that word and its
  // data.
  size_t offset = 10;
  std::vector<size_t> lengths;
  for (int t = 0; t < 3; ++t) {
    size_t length = static_cast<size_t>(msa[offset] << 8 | msa[offset + 1]);
    lengths.push_back(length);
    offset += 2 + length;
  }
  // Ending exactly at the file's end shows that three records were written and nothing after them.
  EXPECT_EQ(offset, msa.size());
  EXPECT_LT(lengths[0], 512u);
  EXPECT_EQ(lengths[1], 512u);
  EXPECT_EQ(lengths[2], 512u);
  EXPECT_EQ(DecodeOk(msa), image);
}

TEST(EncodeMsa, HeaderDescribesTheGeometry) {
  disk::DiskGeometry g;  // 80 tracks, 2 sides, 9 sectors
  std::string error;
  Bytes image = disk::MakeFat12Image({}, g, error);
  Bytes msa = disk::EncodeMsa(image, g);
  ASSERT_GE(msa.size(), 10u);
  // The last word is $4F = 79, the last track counted from 0, and the sides word is 1 for two
  // sides.
  EXPECT_EQ(Bytes(msa.begin(), msa.begin() + 10),
            (Bytes{0x0E, 0x0F, 0x00, 0x09, 0x00, 0x01, 0x00, 0x00, 0x00, 0x4F}));
  EXPECT_EQ(DecodeOk(msa), image);
  EXPECT_LT(msa.size(), image.size() / 20);  // an empty disk is mostly runs
}

TEST(EncodeMsa, RefusesAnImageSmallerThanItsGeometry) {
  disk::DiskGeometry g;
  // 5120 bytes are given where the default geometry needs 80 * 2 * 9 * 512 = 737280.
  EXPECT_TRUE(disk::EncodeMsa(Bytes(512 * 10), g).empty());
}

}  // namespace
