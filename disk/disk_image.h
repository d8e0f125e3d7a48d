// Game disk images: a raw sector image (.st) or an MSA file (.msa, tracks
// with optional $E5 run-length compression) becomes a flat sector image
// (sector n at n * 512); the FAT12 root directory of that image becomes the
// disk file map. Also the reverse, for the mkdisk tool and test fixtures:
// building a FAT12 image from files and packing it as MSA.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace disk {

// File name as stored in the root directory ("NAME.EXT", trailing blanks
// removed, no case change) -> contents. std::string orders and compares its
// bytes as unsigned char: a plain byte-wise, case-sensitive map.
using DiskFiles = std::map<std::string, std::vector<uint8_t>>;

// Reads an image file. On failure returns an empty vector and sets `error`
// to "can't read PATH" ("can't read PATH: not a regular file" for a folder,
// FIFO or device), "truncated MSA image", or (for a file or an MSA
// expansion over 32 MB, far beyond any floppy) "disk image too large" /
// "MSA image too large"; an MSA file whose first track is after its last
// gives an empty vector and leaves `error` alone.
std::vector<uint8_t> ReadDiskImage(const std::string& path, std::string& error);

// The same for the bytes of a file already in memory (at least 512 bytes).
std::vector<uint8_t> DecodeDiskImage(const std::vector<uint8_t>& file, std::string& error);

// Lists the files of the FAT12 root directory. Never fails: an image whose
// boot sector does not qualify gives an empty map; entries and chains stop
// at the end of the image, and a chain stops at a cluster it already took.
// Whatever the directory claims, a file is at most the image's data area and
// all files together at most four times the image.
DiskFiles ReadDiskFiles(const std::vector<uint8_t>& image);

// Geometry of an image built by MakeFat12Image; the default is the standard
// 720 KB double-sided disk: 80 tracks, 2 sides, 9 sectors of 512 bytes.
struct DiskGeometry {
  int tracks = 80;
  int sides = 2;
  int sectors_per_track = 9;
  int sectors_per_cluster = 2;
  int root_entries = 112;
  int sectors_per_fat = 5;
};

// One root directory entry to write: `name` is "NAME.EXT" (at most 8 + 3
// bytes, written as given; a volume label, attribute $08, takes up to 11
// bytes), `attributes` the FAT attribute byte.
struct DiskEntry {
  std::string name;
  std::vector<uint8_t> data;
  uint8_t attributes = 0;
};

// Builds a raw FAT12 sector image holding `entries` in order (contiguous
// cluster chains, a file of size 0 gets no cluster). Empty result and
// `error` set when a name does not fit 8.3, the geometry is unusable or the
// files do not fit.
std::vector<uint8_t> MakeFat12Image(const std::vector<DiskEntry>& entries,
                                    const DiskGeometry& geometry, std::string& error);

// Packs a raw image as an MSA file: each track side is stored compressed
// when that is shorter than the track, otherwise as it is. The image must
// hold tracks * sides * sectors_per_track sectors.
std::vector<uint8_t> EncodeMsa(const std::vector<uint8_t>& image, const DiskGeometry& geometry);

}  // namespace disk
