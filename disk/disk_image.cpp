// Disk images and the FAT12 root directory.
//
// MSA file: a 10-byte big-endian header (magic $0E0F, sectors per track,
// sides - 1, first track, last track), then one record per track and side:
// a 16-bit length L and L bytes. A record as long as the track holds the
// sectors as they are; a shorter (or longer) one is run-length coded, where
// $E5 f n(16 bits) stands for n copies of f. A literal $E5 is therefore
// only safe as a run of one.
//
// FAT12 (as an ST formats it): boot sector, FATs, root directory, then the
// data clusters numbered from 2. Only the root directory is read.
#include "disk/disk_image.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "base/file_read.h"

namespace disk {

namespace {

constexpr size_t kSectorSize = 512;
constexpr int kMaxChainClusters = 4096;
// Far beyond any floppy (an extra-density disk holds 2.88 MB). Larger files
// are refused rather than read into memory whole, and a crafted MSA file
// could otherwise expand each 4-byte run to 64 KB until memory runs out.
constexpr size_t kMaxImageSize = 32u << 20;

using base::BigEndian16;
using base::LittleEndian16;
using base::LittleEndian32;
using base::PutLittleEndian16;
using base::PutLittleEndian32;

// "NAME" + "." + "EXT" with the blank padding of both fields removed.
std::string EntryName(const uint8_t* entry) {
  size_t name_size = 8;
  while (name_size > 0 && entry[name_size - 1] == ' ') --name_size;
  size_t ext_size = 3;
  while (ext_size > 0 && entry[8 + ext_size - 1] == ' ') --ext_size;
  std::string key(reinterpret_cast<const char*>(entry), name_size);
  if (ext_size > 0) {
    key += '.';
    key.append(reinterpret_cast<const char*>(entry + 8), ext_size);
  }
  return key;
}

// Splits "NAME.EXT" into the 11 blank-padded bytes of a directory entry.
bool PackEntryName(const std::string& name, uint8_t* out) {
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (static_cast<uint8_t>(base[0]) == 0xE5) return false;  // would read as deleted
  std::memset(out, ' ', 11);
  std::memcpy(out, base.data(), base.size());
  std::memcpy(out + 8, ext.data(), ext.size());
  return true;
}

// The run-length coding of one track side; runs are cut at 65535 bytes.
std::vector<uint8_t> CompressTrack(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < size) {
    uint8_t value = data[i];
    size_t run = 1;
    while (i + run < size && data[i + run] == value && run < 0xFFFF) ++run;
    // Four bytes code any run; worth it from five equal bytes on, and
    // always needed for $E5, which would otherwise start a run.
    if (run >= 5 || value == 0xE5) {
      out.push_back(0xE5);
      out.push_back(value);
      base::AppendBigEndian16(out, static_cast<unsigned>(run));
    } else {
      out.insert(out.end(), data + i, data + i + run);
    }
    i += run;
  }
  return out;
}

}  // namespace

std::vector<uint8_t> ReadDiskImage(const std::string& path, std::string& error) {
  base::FileBytes file = base::ReadFileBytes(path, kMaxImageSize);
  if (file.status == base::FileBytes::kTooLarge) {
    error = "disk image too large";
    return {};
  }
  // A folder, FIFO or device is refused by its type, before any read.
  if (file.status == base::FileBytes::kNotRegular) {
    error = "can't read " + path + ": " + file.reason;
    return {};
  }
  if (file.bytes.size() < kSectorSize) {
    error = "can't read " + path;
    return {};
  }
  return DecodeDiskImage(file.bytes, error);
}

std::vector<uint8_t> DecodeDiskImage(const std::vector<uint8_t>& file, std::string& error) {
  if (file.size() < 10 || file[0] != 0x0E || file[1] != 0x0F) return file;

  const uint8_t* header = file.data();
  size_t track_size = static_cast<size_t>(BigEndian16(header + 2)) * kSectorSize;
  unsigned sides = BigEndian16(header + 4);
  unsigned first_track = BigEndian16(header + 6);
  unsigned last_track = BigEndian16(header + 8);
  if (first_track > last_track) return {};

  std::vector<uint8_t> image;
  size_t offset = 10;
  for (unsigned track = first_track; track <= last_track; ++track) {
    for (unsigned side = 0; side <= sides; ++side) {
      if (file.size() - offset < 2) {
        error = "truncated MSA image";
        return {};
      }
      size_t length = BigEndian16(file.data() + offset);
      const uint8_t* data = file.data() + offset + 2;
      if (file.size() - offset - 2 < length) {
        error = "truncated MSA image";
        return {};
      }
      if (image.size() + length > kMaxImageSize) {
        error = "MSA image too large";
        return {};
      }
      if (length == track_size) {
        image.insert(image.end(), data, data + length);
      } else {
        size_t i = 0;
        while (i < length) {
          if (data[i] == 0xE5 && i + 4 <= length) {
            if (image.size() + BigEndian16(data + i + 2) > kMaxImageSize) {
              error = "MSA image too large";
              return {};
            }
            image.insert(image.end(), BigEndian16(data + i + 2), data[i + 1]);
            i += 4;
          } else {
            image.push_back(data[i]);
            i += 1;
          }
        }
      }
      offset += 2 + length;
    }
  }
  return image;
}

DiskFiles ReadDiskFiles(const std::vector<uint8_t>& image) {
  DiskFiles files;
  if (image.size() < kSectorSize) return files;
  const uint8_t* boot = image.data();
  if (LittleEndian16(boot + 11) != kSectorSize || boot[13] == 0) return files;

  const uint64_t size = image.size();
  const uint64_t reserved = LittleEndian16(boot + 14);
  const uint64_t fat_count = boot[16];
  const uint64_t root_entries = LittleEndian16(boot + 17);
  const uint64_t fat_sectors = LittleEndian16(boot + 22);
  const uint64_t fat_offset = reserved * kSectorSize;
  const uint64_t root_offset = (reserved + fat_count * fat_sectors) * kSectorSize;
  const uint64_t data_offset = root_offset + root_entries * 32;
  const uint64_t cluster_size = static_cast<uint64_t>(boot[13]) * kSectorSize;

  // The 12-bit FAT entry of cluster c; an entry that would lie outside the
  // image ends the chain (reads as end of chain).
  auto next_cluster = [&](uint64_t c) -> unsigned {
    uint64_t at = fat_offset + c + c / 2;
    if (at + 2 > size) return 0xFFF;
    unsigned word = LittleEndian16(image.data() + at);
    return (c & 1) ? word >> 4 : word & 0xFFF;
  };

  // A hostile directory must not make the reader hold more than a small
  // multiple of the image: each file is bounded by the data area (a chain
  // ends at a cluster it already visited, and every cluster lies inside the
  // image), and all files together by four times the image, which no
  // well-formed disk comes near since its files share no clusters.
  const uint64_t data_area = data_offset < size ? size - data_offset : 0;
  uint64_t budget = 4 * size;
  // visited[c] == entry number + 1 when the current entry's chain took c.
  std::vector<uint32_t> visited(0xFF0, 0);

  for (uint64_t i = 0; i < root_entries; ++i) {
    uint64_t at = root_offset + i * 32;
    if (at + 32 > size) break;
    const uint8_t* entry = image.data() + at;
    if (entry[0] == 0xE5) continue;
    if (entry[0] == 0x00) break;
    if (entry[11] & (0x08 | 0x10)) continue;

    const uint32_t stamp = static_cast<uint32_t>(i) + 1;
    const uint64_t limit = std::min<uint64_t>({LittleEndian32(entry + 28), data_area, budget});
    std::vector<uint8_t> contents;
    unsigned cluster = LittleEndian16(entry + 26);
    int taken = 0;
    // Stopping once the limit is reached gives the same bytes as collecting
    // the whole chain and cutting it. A revisited cluster ends the chain as
    // an end-of-chain mark would: a looping FAT would otherwise repeat the
    // same clusters up to the 4096-cluster cap.
    while (cluster >= 2 && cluster <= 0xFEF && taken < kMaxChainClusters &&
           contents.size() < limit && visited[cluster] != stamp) {
      uint64_t start = data_offset + (cluster - 2) * cluster_size;
      if (start + cluster_size > size) break;
      visited[cluster] = stamp;
      uint64_t take = std::min<uint64_t>(cluster_size, limit - contents.size());
      contents.insert(contents.end(), image.begin() + static_cast<std::ptrdiff_t>(start),
                      image.begin() + static_cast<std::ptrdiff_t>(start + take));
      ++taken;
      cluster = next_cluster(cluster);
    }
    budget -= contents.size();
    files[EntryName(entry)] = std::move(contents);
  }
  return files;
}

std::vector<uint8_t> MakeFat12Image(const std::vector<DiskEntry>& entries, const DiskGeometry& g,
                                    std::string& error) {
  if (g.tracks < 1 || g.tracks > 255 || g.sides < 1 || g.sides > 2 || g.sectors_per_track < 1 ||
      g.sectors_per_track > 63 || g.sectors_per_cluster < 1 || g.sectors_per_cluster > 255 ||
      g.root_entries < 16 || g.root_entries > 4096 || g.root_entries % 16 != 0 ||
      g.sectors_per_fat < 1 || g.sectors_per_fat > 12) {
    error = "unusable disk geometry";
    return {};
  }
  const size_t total_sectors = static_cast<size_t>(g.tracks) * g.sides * g.sectors_per_track;
  const size_t root_sectors = static_cast<size_t>(g.root_entries) * 32 / kSectorSize;
  const size_t data_sector = 1 + 2 * static_cast<size_t>(g.sectors_per_fat) + root_sectors;
  if (data_sector >= total_sectors) {
    error = "unusable disk geometry";
    return {};
  }
  const size_t cluster_size = static_cast<size_t>(g.sectors_per_cluster) * kSectorSize;
  size_t cluster_count = (total_sectors - data_sector) / g.sectors_per_cluster;
  // A FAT12 cluster number stops at $FEF, and the FAT must hold every entry.
  cluster_count = std::min<size_t>(cluster_count, 0xFEF - 1);
  cluster_count = std::min<size_t>(cluster_count, g.sectors_per_fat * kSectorSize * 2 / 3 - 2);
  if (entries.size() > static_cast<size_t>(g.root_entries)) {
    error = "too many files for the root directory";
    return {};
  }

  std::vector<uint8_t> image(total_sectors * kSectorSize, 0);
  uint8_t* boot = image.data();
  boot[0] = 0x60;  // BRA.S: the usual start of an ST boot sector
  boot[1] = 0x38;
  std::memcpy(boot + 2, "QUORVX", 6);
  boot[8] = 0x51;  // serial number
  boot[9] = 0x56;
  boot[10] = 0x58;
  PutLittleEndian16(boot + 11, kSectorSize);
  boot[13] = static_cast<uint8_t>(g.sectors_per_cluster);
  PutLittleEndian16(boot + 14, 1);
  boot[16] = 2;
  PutLittleEndian16(boot + 17, static_cast<unsigned>(g.root_entries));
  PutLittleEndian16(boot + 19, static_cast<unsigned>(total_sectors));
  boot[21] = g.sides == 2 ? 0xF9 : 0xF8;
  PutLittleEndian16(boot + 22, static_cast<unsigned>(g.sectors_per_fat));
  PutLittleEndian16(boot + 24, static_cast<unsigned>(g.sectors_per_track));
  PutLittleEndian16(boot + 26, static_cast<unsigned>(g.sides));

  std::vector<unsigned> fat(cluster_count + 2, 0);
  fat[0] = 0xF00 | boot[21];
  fat[1] = 0xFFF;
  unsigned next_free = 2;
  uint8_t* root = image.data() + (1 + 2 * g.sectors_per_fat) * kSectorSize;

  for (size_t n = 0; n < entries.size(); ++n) {
    const DiskEntry& e = entries[n];
    uint8_t* entry = root + n * 32;
    bool packed = false;
    if (e.attributes & 0x08) {
      // A volume label fills name and extension as one 11-byte field.
      packed = !e.name.empty() && e.name.size() <= 11;
      std::memset(entry, ' ', 11);
      if (packed) std::memcpy(entry, e.name.data(), e.name.size());
    } else {
      packed = PackEntryName(e.name, entry);
    }
    if (!packed) {
      error = "name does not fit 8.3: " + e.name;
      return {};
    }
    entry[11] = e.attributes;
    size_t clusters = (e.data.size() + cluster_size - 1) / cluster_size;
    if (clusters > cluster_count + 2 - next_free) {
      error = "disk full at " + e.name;
      return {};
    }
    if (clusters > 0) {
      PutLittleEndian16(entry + 26, next_free);
      for (size_t k = 0; k < clusters; ++k) {
        unsigned c = next_free + static_cast<unsigned>(k);
        fat[c] = k + 1 < clusters ? c + 1 : 0xFFF;
        size_t start =
            (data_sector + (c - 2) * static_cast<size_t>(g.sectors_per_cluster)) * kSectorSize;
        size_t chunk = std::min(cluster_size, e.data.size() - k * cluster_size);
        std::memcpy(image.data() + start, e.data.data() + k * cluster_size, chunk);
      }
      next_free += static_cast<unsigned>(clusters);
    }
    // A directory's size field is 0 on FAT; everything else carries its length.
    PutLittleEndian32(entry + 28, (e.attributes & 0x10) ? 0 : static_cast<uint32_t>(e.data.size()));
  }

  for (int copy = 0; copy < 2; ++copy) {
    uint8_t* table =
        image.data() + (1 + static_cast<size_t>(copy) * g.sectors_per_fat) * kSectorSize;
    for (size_t c = 0; c < fat.size(); c += 2) {
      unsigned low = fat[c];
      unsigned high = c + 1 < fat.size() ? fat[c + 1] : 0;
      uint8_t* p = table + c * 3 / 2;
      p[0] = static_cast<uint8_t>(low);
      p[1] = static_cast<uint8_t>((low >> 8) | (high << 4));
      p[2] = static_cast<uint8_t>(high >> 4);
    }
  }
  return image;
}

std::vector<uint8_t> EncodeMsa(const std::vector<uint8_t>& image, const DiskGeometry& g) {
  const size_t track_size = static_cast<size_t>(g.sectors_per_track) * kSectorSize;
  if (g.tracks < 1 || g.sides < 1 || g.sides > 2 || track_size == 0 ||
      image.size() < static_cast<size_t>(g.tracks) * g.sides * track_size)
    return {};
  std::vector<uint8_t> out;
  base::AppendBigEndian16(out, 0x0E0F);
  base::AppendBigEndian16(out, static_cast<unsigned>(g.sectors_per_track));
  base::AppendBigEndian16(out, static_cast<unsigned>(g.sides - 1));
  base::AppendBigEndian16(out, 0);
  base::AppendBigEndian16(out, static_cast<unsigned>(g.tracks - 1));
  for (int t = 0; t < g.tracks * g.sides; ++t) {
    const uint8_t* data = image.data() + static_cast<size_t>(t) * track_size;
    std::vector<uint8_t> packed = CompressTrack(data, track_size);
    // A record exactly as long as the track is read as uncompressed, so
    // packing only pays (and is only unambiguous) when strictly shorter.
    if (packed.size() < track_size) {
      base::AppendBigEndian16(out, static_cast<unsigned>(packed.size()));
      out.insert(out.end(), packed.begin(), packed.end());
    } else {
      base::AppendBigEndian16(out, static_cast<unsigned>(track_size));
      out.insert(out.end(), data, data + track_size);
    }
  }
  return out;
}

}  // namespace disk
