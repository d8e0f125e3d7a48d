// The FAT12 root directory reader and the image writer behind mkdisk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/platform.h"
#include "tests/support/run_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

// i * 31 alone would repeat every 256 bytes. Adding i >> 8 makes each following block one higher,
// so offset 0 holds seed and offset 256 holds seed + 1, and swapped or repeated clusters show in a
// comparison.
Bytes Pattern(size_t size, uint8_t seed) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
  return out;
}

// A small disk to poke at: 1 reserved sector, 2 FATs of 1 sector, 16 root
// entries (one sector), clusters of 1 sector from sector 4 on.
struct SmallDisk {
  // These offsets follow from the boot sector fields set in the constructor: one reserved sector,
  // two FATs, then 16 entries of 32 bytes. Changing a field there means changing them here.
  static constexpr size_t kFat = 512;
  static constexpr size_t kRoot = 3 * 512;
  static constexpr size_t kData = 4 * 512;
  static constexpr size_t kCluster = 512;
  Bytes image;

  // With 40 sectors the data area is sectors 4 to 39, clusters 2 to 37. The zero fill leaves every
  // FAT entry free and makes every unused directory entry an end mark.
  explicit SmallDisk(size_t sectors = 40) : image(sectors * 512, 0) {
    // Boot sector words are low byte first, so $00 $02 reads as $0200 = 512.
    image[11] = 0x00;  // 512 bytes per sector
    image[12] = 0x02;
    image[13] = 1;   // sectors per cluster
    image[14] = 1;   // reserved sectors
    image[16] = 2;   // FATs
    image[17] = 16;  // root entries
    image[22] = 1;   // sectors per FAT
  }
  // Writes one 12-bit entry into the first FAT only; the second copy stays zero, so the reader has
  // to follow the first.
  void SetFat(unsigned c, unsigned value) {
    // Two entries share three bytes: entry 2 starts at byte 3 and entry 3 at byte 4, where they
    // meet in one byte.
    uint8_t* p = image.data() + kFat + c + c / 2;
    if (c & 1) {
      // An odd entry owns the high half of its first byte. The low half belongs to the entry
      // before it and must be kept, or setting cluster 3 would break the link of cluster 2.
      p[0] = static_cast<uint8_t>((p[0] & 0x0F) | (value << 4));
      p[1] = static_cast<uint8_t>(value >> 4);
    } else {
      p[0] = static_cast<uint8_t>(value);
      // An even entry owns only the low half of its second byte; the rest is the start of the next
      // entry.
      p[1] = static_cast<uint8_t>((p[1] & 0xF0) | ((value >> 8) & 0x0F));
    }
  }
  // Index 0 to 15 stays within the root directory; a higher one would land in the data area.
  void SetEntry(int index, const char name11[12], uint8_t attributes, unsigned cluster,
                uint32_t size) {
    uint8_t* e = image.data() + kRoot + static_cast<size_t>(index) * 32;
    // Exactly 11 bytes without the terminator, copied by count so that a name starting with a zero
    // byte is stored too.
    std::memcpy(e, name11, 11);
    e[11] = attributes;
    e[26] = static_cast<uint8_t>(cluster);
    e[27] = static_cast<uint8_t>(cluster >> 8);
    // The size is stored low byte first: 1100 = $044C becomes $4C $04 $00 $00.
    for (int i = 0; i < 4; ++i) e[28 + i] = static_cast<uint8_t>(size >> (8 * i));
  }
  void FillCluster(unsigned c, uint8_t value) {
    // Cluster numbers start at 2, so cluster 2 is the first sector of the data area. A number
    // below 2 would wrap around.
    std::memset(image.data() + kData + (c - 2) * kCluster, value, kCluster);
  }
  // A file in clusters first..first+count-1, chained in order.
  void AddFile(int index, const char name11[12], unsigned first, unsigned count, uint32_t size,
               uint8_t attributes = 0) {
    // The size is not checked against count. Cases use this to claim more bytes than the chain
    // holds.
    SetEntry(index, name11, attributes, first, size);
    for (unsigned k = 0; k < count; ++k) {
      // Each cluster is filled with its own number, so the bytes read back tell which clusters
      // were visited and in what order.
      FillCluster(first + k, static_cast<uint8_t>(first + k));
      // For first 2 and count 3 the links are 2 to 3, 3 to 4, and 4 to the end mark $FFF.
      SetFat(first + k, k + 1 < count ? first + k + 1 : 0xFFF);
    }
  }
};

// The expected content of a file read from these clusters in this order. The size cuts the last
// one: {2, 3, 4} with 1100 gives 512 twos, 512 threes and 76 fours.
Bytes ClusterBytes(std::initializer_list<unsigned> clusters, size_t size) {
  Bytes out;
  for (unsigned c : clusters) out.insert(out.end(), SmallDisk::kCluster, static_cast<uint8_t>(c));
  out.resize(size);
  return out;
}

TEST(ReadDiskFiles, BootSectorMustQualify) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, which lets the table stay a
    // simple array.
    void (*spoil)(Bytes&);
  };
  const Case cases[] = {
      {"shorter than a sector", [](Bytes& b) { b.resize(511); }},
      {"256 bytes per sector",
       [](Bytes& b) {
         // $00 $01 low byte first is 256.
         b[11] = 0;
         b[12] = 1;
       }},
      {"0 sectors per cluster", [](Bytes& b) { b[13] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    disk.AddFile(0, "FILE    TXT", 2, 1, 100);
    // Without this check an empty result after spoiling could just as well come from a disk that
    // was never readable.
    ASSERT_EQ(disk::ReadDiskFiles(disk.image).size(), 1u);  // the unspoilt disk has the file
    c.spoil(disk.image);
    EXPECT_TRUE(disk::ReadDiskFiles(disk.image).empty());
  }
  EXPECT_TRUE(disk::ReadDiskFiles({}).empty());
}

TEST(ReadDiskFiles, NamesAreTakenAsStored) {
  SmallDisk disk;
  // Stored names are eight plus three characters filled up with spaces. Trailing spaces of each
  // part go, inner ones stay, and the dot appears only when there is an extension.
  disk.AddFile(0, "FOO     TXT", 2, 1, 1);
  disk.AddFile(1, "README     ", 3, 1, 1);
  disk.AddFile(2, "qvrx1megprg", 4, 1, 1);
  disk.AddFile(3, "A B     C  ", 5, 1, 1);
  disk.AddFile(4, "        DAT", 6, 1, 1);
  // $E5 marks a deleted entry only as the very first byte; at the start of the extension it is an
  // ordinary character.
  disk.AddFile(5,
               "\x81\xFFX     "
               "\xE5  ",
               7, 1, 1);
  disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
  std::vector<std::string> names;
  for (const auto& [name, data] : files) names.push_back(name);
  // Byte order: '.', upper case, lower case, bytes >= $80.
  EXPECT_EQ(names, (std::vector<std::string>{".DAT", "A B.C", "FOO.TXT", "README", "qvrx1meg.prg",
                                             "\x81\xFFX.\xE5"}));
  // Lookup is by exact bytes, so a name stored in lower case is not found under its upper-case
  // form.
  EXPECT_EQ(files.count("QVRX1MEG.PRG"), 0u);
  // One byte of cluster 2, which is filled with twos.
  EXPECT_EQ(files.at("FOO.TXT"), Bytes{2});
}

TEST(ReadDiskFiles, SkipsDeletedLabelsAndFoldersAndStopsAtAnEmptyEntry) {
  SmallDisk disk;
  disk.AddFile(0, "MYDISK     ", 0x08, 0, 0);
  disk.SetEntry(0, "MYDISK     ", 0x08, 0, 0);
  // A first byte of $E5 marks the entry as deleted. Its chain is still intact, so only the mark
  // keeps it off the list.
  disk.AddFile(1, "\xE5OLD    TXT", 2, 1, 10);
  // A folder named like a file, holding an entry of its own.
  disk.AddFile(2, "SUBDIR  PRG", 3, 1, 0, 0x10);
  // Byte 512 of the data area is cluster 3, the folder's own cluster. INNER.PRG must not turn up,
  // since only the root directory is listed.
  std::memcpy(disk.image.data() + SmallDisk::kData + 512, "INNER   PRG", 11);
  disk.AddFile(3, "RO      TXT", 4, 1, 5, 0x01);
  // Hidden, system and archive bits, like read-only above, do not keep a file off the list.
  disk.AddFile(4, "HIDDEN  SYS", 5, 1, 5, 0x02 | 0x04 | 0x20);
  disk.AddFile(5, "LAST    TXT", 6, 1, 5);
  disk.SetEntry(6, "\0ND     TXT", 0, 7, 5);  // first byte $00: the directory ends here
  // A perfectly good entry, but it lies behind the end mark and must not be reached.
  disk.AddFile(7, "LATE    TXT", 8, 1, 5);
  disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
  std::vector<std::string> names;
  for (const auto& [name, data] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"HIDDEN.SYS", "LAST.TXT", "RO.TXT"}));
}

TEST(ReadDiskFiles, ClusterChains) {
  struct Case {
    const char* what;
    void (*build)(SmallDisk&);
    Bytes expected;
  };
  const Case cases[] = {
      {"three clusters in order, cut to the size",
       [](SmallDisk& d) { d.AddFile(0, "F          ", 2, 3, 1100); },
       ClusterBytes({2, 3, 4}, 1100)},
      {"scattered chain 7 -> 3 -> 9",
       [](SmallDisk& d) {
         d.SetEntry(0, "F          ", 0, 7, 1536);
         for (unsigned c : {7u, 3u, 9u}) d.FillCluster(c, static_cast<uint8_t>(c));
         d.SetFat(7, 3);
         d.SetFat(3, 9);
         // $FF8 is the lowest end mark; AddFile writes $FFF, the highest, so both ends of the
         // range are covered.
         d.SetFat(9, 0xFF8);
       },
       ClusterBytes({7, 3, 9}, 1536)},
      {"chain ends early: the bytes found are kept",
       [](SmallDisk& d) { d.AddFile(0, "F          ", 2, 2, 5000); }, ClusterBytes({2, 3}, 1024)},
      {"bad cluster mark ends the chain",
       [](SmallDisk& d) {
         d.AddFile(0, "F          ", 2, 3, 1536);
         // The mark is in cluster 3's own entry, so cluster 3 is still read and only cluster 4 is
         // lost: 1024 of 1536 bytes.
         d.SetFat(3, 0xFF7);
       },
       ClusterBytes({2, 3}, 1024)},
      {"free cluster (0) in the chain ends it",
       [](SmallDisk& d) {
         d.AddFile(0, "F          ", 2, 3, 1536);
         // Cluster 2 is read before its link is looked at, hence one cluster of data rather than
         // none.
         d.SetFat(2, 0);
       },
       ClusterBytes({2}, 512)},
      {"size 0 with a valid first cluster",
       [](SmallDisk& d) { d.AddFile(0, "F          ", 2, 1, 0); }, Bytes{}},
      {"first cluster 1 gives no data",
       [](SmallDisk& d) { d.SetEntry(0, "F          ", 0, 1, 100); }, Bytes{}},
      {"first cluster beyond the image",
       [](SmallDisk& d) { d.SetEntry(0, "F          ", 0, 0xFE0, 100); }, Bytes{}},
      {"chain runs off the end of the image",
       [](SmallDisk& d) {
         d.AddFile(0, "F          ", 2, 1, 2048);
         d.SetFat(2, 37);  // sector 4 + 35 = 39 is the last sector
         d.FillCluster(37, 37);
         // Cluster 38 would start at sector 40, just past the image, so two of the four clusters
         // claimed are found.
         d.SetFat(37, 38);
       },
       ClusterBytes({2, 37}, 1024)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    c.build(disk);
    disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
    // Even a chain without data leaves the file listed with empty content. The assertion also
    // stops here before at() could throw.
    ASSERT_EQ(files.count("F"), 1u);
    EXPECT_EQ(files.at("F"), c.expected);
  }
}

TEST(ReadDiskFiles, ChainEndsAtARevisitedCluster) {
  struct Case {
    const char* what;
    void (*build)(SmallDisk&);
    Bytes expected;
  };
  const Case cases[] = {
      {"cluster pointing to itself",
       [](SmallDisk& d) {
         // The largest possible size, so the file's length can't be what ends the walk.
         d.SetEntry(0, "F          ", 0, 2, 0xFFFFFFFF);
         d.FillCluster(2, 2);
         d.SetFat(2, 2);
       },
       ClusterBytes({2}, 512)},
      {"two clusters pointing at each other",
       [](SmallDisk& d) {
         d.SetEntry(0, "F          ", 0, 2, 0xFFFFFFFF);
         d.FillCluster(2, 2);
         d.FillCluster(3, 3);
         d.SetFat(2, 3);
         d.SetFat(3, 2);
       },
       ClusterBytes({2, 3}, 1024)},
      {"loop back into the middle of the chain, size within the loop",
       [](SmallDisk& d) {
         // 1300 bytes need clusters 2, 3 and 4 only; the size is reached before the link from 5
         // back to 3 matters.
         d.AddFile(0, "F          ", 2, 4, 1300);
         d.SetFat(5, 3);  // 2 3 4 5 3 ...
       },
       ClusterBytes({2, 3, 4}, 1300)},
      {"loop back into the middle of the chain, size beyond it",
       [](SmallDisk& d) {
         // 9000 bytes are more than the four clusters hold, so the walk gets to cluster 5, finds 3
         // again and stops with 2048.
         d.AddFile(0, "F          ", 2, 4, 9000);
         d.SetFat(5, 3);
       },
       ClusterBytes({2, 3, 4, 5}, 2048)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    c.build(disk);
    disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
    ASSERT_EQ(files.count("F"), 1u);
    EXPECT_EQ(files.at("F"), c.expected);
  }
}

TEST(ReadDiskFiles, AnotherEntryMayWalkTheSameClusters) {
  // Each entry follows its own chain: a cluster taken by an earlier file
  // is still read for a later one that shares it.
  SmallDisk disk;
  disk.AddFile(0, "ONE        ", 2, 3, 1536);
  // Starts in the middle of ONE's chain. If visited clusters were remembered across files, TWO
  // would come out empty.
  disk.SetEntry(1, "TWO        ", 0, 3, 1024);
  disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
  EXPECT_EQ(files.at("ONE"), ClusterBytes({2, 3, 4}, 1536));
  EXPECT_EQ(files.at("TWO"), ClusterBytes({3, 4}, 1024));
}

// A crafted directory must not make the reader hold more than a small
// multiple of the image, however large the sizes it claims.
TEST(ReadDiskFiles, MemoryStaysWithinAMultipleOfTheImage) {
  // Adds up the file contents only; names are not counted.
  auto total = [](const disk::DiskFiles& files) {
    size_t sum = 0;
    for (const auto& [name, data] : files) sum += data.size();
    return sum;
  };
  auto data_area = [](const Bytes& image) { return image.size() - SmallDisk::kData; };
  {
    SCOPED_TRACE("255 sectors a cluster, 16 entries each looping on one cluster");
    // One cluster of 255 sectors fits after the root directory; every entry
    // claims 4 GB and starts at cluster 2, whose FAT entry points to itself.
    SmallDisk disk(4 + 255);
    // Clusters are now 255 sectors while kCluster is still 512 bytes, so FillCluster would not fit
    // this disk and is not used.
    disk.image[13] = 255;
    disk.SetFat(2, 2);
    for (int i = 0; i < 16; ++i) {
      char name[12] = "LOOPn      ";
      // Letters A to P give 16 different names; equal names would share one place in the result
      // and spoil the count below.
      name[4] = static_cast<char>('A' + i);
      disk.SetEntry(i, name, 0, 2, 0xFFFFFFFF);
    }
    disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
    ASSERT_EQ(files.size(), 16u);
    // The chain ends where it comes back to cluster 2: one cluster a file,
    // until all files together reach four times the image.
    EXPECT_EQ(files.at("LOOPA").size(), 255u * 512);
    // The image is 259 sectors, so four times that is 1036. Files A to D take 4 * 255 = 1020
    // sectors, and the fifth can't be whole any more.
    EXPECT_EQ(files.at("LOOPD").size(), 255u * 512);
    for (const auto& [name, data] : files) EXPECT_LE(data.size(), 255u * 512) << name;
    EXPECT_LE(total(files), 4 * disk.image.size());
  }
  {
    SCOPED_TRACE("16 entries sharing one long chain over the whole data area");
    SmallDisk disk(300);  // the one FAT sector covers 340 clusters
    // 300 sectors less the first four leave 296 clusters, numbered 2 to 297.
    const unsigned clusters = static_cast<unsigned>(data_area(disk.image) / 512);
    // Links beyond the first FAT sector would spill into the second copy, so the chain has to fit.
    ASSERT_LT(clusters + 2, 340u);
    disk.AddFile(0, "FIRST      ", 2, clusters, 0xFFFFFFFF);
    for (int i = 1; i < 16; ++i) {
      char name[12] = "SHAREn     ";
      name[5] = static_cast<char>('A' + i);
      disk.SetEntry(i, name, 0, 2, 0xFFFFFFFF);
    }
    disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
    // The first file is the whole data area; later ones stop once all files
    // together reach four times the image.
    EXPECT_EQ(files.at("FIRST").size(), data_area(disk.image));
    for (const auto& [name, data] : files) EXPECT_LE(data.size(), data_area(disk.image)) << name;
    EXPECT_LE(total(files), 4 * disk.image.size());
    // The lower bound catches a limit that cuts in too early. Four whole files are 4 * 296 = 1184
    // sectors, the limit is 1200, and at least 900 are wanted.
    EXPECT_GE(total(files), 3 * disk.image.size());
  }
}

TEST(ReadDiskFiles, LaterEntryWithTheSameNameWins) {
  SmallDisk disk;
  disk.AddFile(0, "SAME    TXT", 2, 1, 10);
  disk.AddFile(1, "SAME    TXT", 3, 1, 20);
  disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
  // Both entries end up under one name, and the content is that of the second: 20 bytes from
  // cluster 3.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.at("SAME.TXT"), ClusterBytes({3}, 20));
}

TEST(ReadDiskFiles, DirectoryCutByTheImageEnd) {
  SmallDisk disk;
  disk.AddFile(0, "ONE     TXT", 2, 1, 10);
  disk.AddFile(1, "TWO     TXT", 3, 1, 10);
  disk.AddFile(2, "THREE   TXT", 4, 1, 10);
  // Keep the first entry whole and half of the second: the listing stops
  // there, and ONE's cluster now lies beyond the end.
  disk.image.resize(SmallDisk::kRoot + 32 + 16);
  disk::DiskFiles files = disk::ReadDiskFiles(disk.image);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files.at("ONE.TXT").empty());
}

TEST(MakeFat12Image, WritesWhatTheReaderReads) {
  // With two sectors a cluster, the sizes cover no cluster, one byte of one, exactly one (1024), a
  // part-filled last one (3000) and a long chain (70000). The label, attribute $08, is an entry
  // without data.
  std::vector<disk::DiskEntry> entries = {
      {"LABEL12345X", {}, 0x08},         {"EMPTY.DAT", {}, 0},
      {"ONE.BIN", Pattern(1, 1), 0},     {"CLUSTER.BIN", Pattern(1024, 2), 0},
      {"BIG.PRG", Pattern(70000, 3), 0}, {"NOEXT", Pattern(3000, 4), 0},
      {"lower.txt", Pattern(10, 5), 0},
  };
  std::string error;
  Bytes image = disk::MakeFat12Image(entries, disk::DiskGeometry(), error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(image.size(), 737280u);
  disk::DiskFiles files = disk::ReadDiskFiles(image);
  EXPECT_EQ(files.size(), entries.size() - 1);  // not the label
  // Starts at 1 to pass over the label, which the reader does not list as a file.
  for (size_t i = 1; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].name);
    ASSERT_EQ(files.count(entries[i].name), 1u);
    EXPECT_EQ(files.at(entries[i].name), entries[i].data);
  }
  // The standard ST boot sector fields of a 720 KB disk.
  EXPECT_EQ(image[13], 2);
  // The total sector count, low byte first: 80 * 2 * 9 = 1440.
  EXPECT_EQ(image[19] | image[20] << 8, 1440);
  EXPECT_EQ(image[24], 9);
  EXPECT_EQ(image[26], 2);
  // Both FAT copies agree.
  EXPECT_TRUE(std::equal(image.begin() + 512, image.begin() + 512 * 6, image.begin() + 512 * 6));
}

TEST(MakeFat12Image, Refusals) {
  struct Case {
    const char* what;
    std::vector<disk::DiskEntry> entries;
    disk::DiskGeometry geometry;
  };
  disk::DiskGeometry tiny;
  // Two tracks of two sides and nine sectors are 18432 bytes in all, too few for the 40000-byte
  // file.
  tiny.tracks = 2;
  disk::DiskGeometry no_sides;
  no_sides.sides = 0;
  const Case cases[] = {
      {"name longer than 8", {{"TOOLONGNAME.TXT", {}, 0}}, disk::DiskGeometry()},
      {"extension longer than 3", {{"FILE.TEXT", {}, 0}}, disk::DiskGeometry()},
      {"empty name", {{"", {}, 0}}, disk::DiskGeometry()},
      {"files do not fit", {{"BIG.BIN", Bytes(40000, 1), 0}}, tiny},
      {"no sides", {}, no_sides},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_TRUE(disk::MakeFat12Image(c.entries, c.geometry, error).empty());
    // Only the presence of a message is checked, not its wording.
    EXPECT_FALSE(error.empty());
  }
}

// mkdisk, run as the tests and later fixtures run it.
TEST(Mkdisk, RawAndMsaImagesReadBackByteForByte) {
  TempFolder folder;
  // source is the file in the temporary folder, name is what it must be called on the disk.
  struct File {
    std::string source, name;
    Bytes data;
  };
  const std::vector<File> files = {
      {"qvrx1meg.prg", "QVRX1MEG.PRG", Pattern(123457, 9)},
      {"empty.dat", "EMPTY.DAT", {}},
      {"runs.bin", "Runs.bin", Bytes(5000, 0xE5)},
  };
  // The third argument only holds the place of the output path, which the loop below fills in for
  // each format.
  std::vector<std::string> args = {MKDISK_PATH, "--label=TESTDISK", "OUT"};
  for (const File& f : files) {
    WriteTextFile(folder / f.source, std::string(f.data.begin(), f.data.end()));
    // A plain path takes its disk name from the file, in upper case. The form path=name gives the
    // name outright and keeps its case, as Runs.bin shows.
    args.push_back(f.name == "Runs.bin" ? (folder / f.source) + "=" + f.name : folder / f.source);
  }
  for (const std::string output : {"disk.st", "disk.msa"}) {
    SCOPED_TRACE(output);
    args[2] = folder / output;
    ProcessResult run = RunProcess(args);
    ASSERT_TRUE(run.exited) << run.output;
    ASSERT_EQ(run.exit_code, 0) << run.output;
    std::string error;
    // The same two calls serve both formats, because ReadDiskImage has already expanded the MSA
    // file to a raw image.
    disk::DiskFiles disk = disk::ReadDiskFiles(disk::ReadDiskImage(folder / output, error));
    EXPECT_EQ(error, "");
    ASSERT_EQ(disk.size(), files.size());
    for (const File& f : files) {
      ASSERT_EQ(disk.count(f.name), 1u) << f.name;
      EXPECT_EQ(disk.at(f.name), f.data) << f.name;
    }
  }
  EXPECT_EQ(std::filesystem::file_size(folder / "disk.st"), 737280u);
  // The files come to about 128 KB, so most of the disk is empty and packs into short runs.
  EXPECT_LT(std::filesystem::file_size(folder / "disk.msa"), 737280u / 2);
  std::string error;
  // Beyond the files, boot sector, FATs and unused sectors must agree as well: the format must not
  // change the disk's content.
  EXPECT_EQ(disk::ReadDiskImage(folder / "disk.msa", error),
            disk::ReadDiskImage(folder / "disk.st", error));
}

TEST(Mkdisk, BadArgumentsFailWithAMessage) {
  TempFolder folder;
  WriteTextFile(folder / "a.txt", "x");
  // In order: no arguments, a missing source, a disk name over eight characters, three sides, an
  // unknown option, and an output folder that does not exist.
  const std::vector<std::vector<std::string>> runs = {
      {MKDISK_PATH},
      {MKDISK_PATH, folder / "d.st", folder / "missing.txt"},
      {MKDISK_PATH, folder / "d.st", (folder / "a.txt") + "=WAYTOOLONG.TXT"},
      {MKDISK_PATH, "--sides=3", folder / "d.st", folder / "a.txt"},
      {MKDISK_PATH, "--bogus", folder / "d.st"},
      {MKDISK_PATH, folder / "no/such/folder/d.st", folder / "a.txt"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.back());
    ProcessResult run = RunProcess(args);
    ASSERT_TRUE(run.exited);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find("mkdisk"), std::string::npos) << run.output;
  }
  // Three of the runs above name this output along with bad input, and the --bogus run names it
  // too; none may leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "d.st"));
}

// A disk formatted and filled by the DOS tools, with a label, a folder and
// a file inside it.
TEST(ForeignDisk, MkfsFatAndMcopy) {
  if (kWindowsBuild) GTEST_SKIP() << "dosfstools and mtools are Linux programs";
  // The tools are started by full path, so these are the places to look. Without them the test is
  // skipped, not failed.
  if (!std::filesystem::exists("/usr/sbin/mkfs.fat") || !std::filesystem::exists("/usr/bin/mcopy"))
    GTEST_SKIP() << "dosfstools or mtools not installed";
  TempFolder folder;
  std::string image = folder / "dos.st";
  ProcessResult made =
      RunProcess({"/usr/sbin/mkfs.fat", "-F", "12", "-C", "-n", "GAMEDISK", image, "720"});
  ASSERT_EQ(made.exit_code, 0) << made.output;
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"QVRX1MEG.PRG", Pattern(200000, 1)}, {"README.TXT", Pattern(700, 2)}, {"EMPTY", {}}};
  ProcessSetup setup;
  // Keeps mtools from rejecting the image over its own checks of the disk geometry.
  setup.set_environment.push_back({"MTOOLS_SKIP_CHECK", "1"});
  for (const auto& [name, data] : files) {
    WriteTextFile(folder / name, std::string(data.begin(), data.end()));
    ProcessResult copied =
        RunProcess({"/usr/bin/mcopy", "-i", image, folder / name, "::" + name}, setup);
    ASSERT_EQ(copied.exit_code, 0) << copied.output;
  }
  ASSERT_EQ(RunProcess({"/usr/bin/mmd", "-i", image, "::SUB"}, setup).exit_code, 0);
  // A copy inside the folder: INNER.TXT must not appear in the list of root files.
  ASSERT_EQ(
      RunProcess({"/usr/bin/mcopy", "-i", image, folder / "README.TXT", "::SUB/INNER.TXT"}, setup)
          .exit_code,
      0);
  ASSERT_EQ(RunProcess({"/usr/bin/mdel", "-i", image, "::EMPTY"}, setup).exit_code,
            0);  // a deleted entry

  std::string error;
  disk::DiskFiles disk = disk::ReadDiskFiles(disk::ReadDiskImage(image, error));
  std::vector<std::string> names;
  for (const auto& [name, data] : disk) names.push_back(name);
  // The label, the folder, the file inside it and the deleted EMPTY are all left out, which leaves
  // two names in byte order.
  EXPECT_EQ(names, (std::vector<std::string>{"QVRX1MEG.PRG", "README.TXT"}));
  EXPECT_EQ(disk.at("QVRX1MEG.PRG"), files[0].second);
  EXPECT_EQ(disk.at("README.TXT"), files[1].second);
}

}  // namespace
