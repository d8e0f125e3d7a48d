// GEMDOS answered on a machine whose RAM the test sets up: console calls,
// file names, handles, reads and writes bounded by RAM, seeking, and saving
// written files into the user folder.
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

#include "tests/support/files.h"
#include "tos/saved_files.h"
#include "tos_fixture.h"

namespace {

using tos_test::Args;
namespace fs = std::filesystem;

constexpr int32_t kNotFound = -33;
constexpr int32_t kNoHandles = -35;
constexpr int32_t kBadHandle = -37;

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class GemdosTest : public tos_test::TosTest {
 protected:
  int32_t Fopen(const std::string& name) { return Gemdos(0x3D, Args().L(Name(name)).W(0)); }
  int32_t Fcreate(const std::string& name) { return Gemdos(0x3C, Args().L(Name(name)).W(0)); }
  int32_t Fclose(int32_t h) { return Gemdos(0x3E, Args().W(uint16_t(h))); }
  int32_t Fread(int32_t h, uint32_t count, uint32_t buffer) {
    return Gemdos(0x3F, Args().W(uint16_t(h)).L(count).L(buffer));
  }
  int32_t Fwrite(int32_t h, uint32_t count, uint32_t buffer) {
    return Gemdos(0x40, Args().W(uint16_t(h)).L(count).L(buffer));
  }
  int32_t Fseek(int32_t offset, int32_t h, uint16_t mode) {
    return Gemdos(0x42, Args().L(uint32_t(offset)).W(uint16_t(h)).W(mode));
  }
  void AddFile(const std::string& name, size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i + 1);
    m->tos.files[name] = data;
  }
  fs::path SaveFolder() {
    fs::path p = dir / "user";
    fs::create_directories(p);
    m->tos.save_folder = p.string();
    return p;
  }
};

TEST_F(GemdosTest, ConsoleInputTakesKeysWithoutWaiting) {
  for (uint16_t fn : {0x01, 0x07, 0x08}) {
    m->tos.console_keys = {0x001E0061, 0x00300062};
    EXPECT_EQ(Gemdos(0x0B), -1);
    EXPECT_EQ(Gemdos(fn), 0x001E0061) << fn;
    EXPECT_EQ(Gemdos(fn), 0x00300062) << fn;
    EXPECT_EQ(Gemdos(fn), 0) << fn;
    EXPECT_EQ(Gemdos(0x0B), 0);
  }
}

TEST_F(GemdosTest, CrawioReadsOnFFAndOtherwiseWrites) {
  m->tos.console_keys = {0x00390020};
  EXPECT_EQ(Gemdos(0x06, Args().W(0x0041)), 0);  // output: the key stays
  EXPECT_EQ(m->tos.console_keys.size(), 1u);
  EXPECT_EQ(Gemdos(0x06, Args().W(0x00FF)), 0x00390020);
  EXPECT_EQ(Gemdos(0x06, Args().W(0x00FF)), 0);
}

TEST_F(GemdosTest, CconwsLogsTheString) {
  EXPECT_EQ(Gemdos(0x09, Args().L(Name("hello there"))), 0);
  EXPECT_TRUE(Logged("gemdos Cconws: hello there"));
  // Address bits above 24 are dropped; outside RAM the string is empty.
  EXPECT_EQ(Gemdos(0x09, Args().L(0xAB000000 | Name("high"))), 0);
  EXPECT_TRUE(Logged("gemdos Cconws: high"));
  EXPECT_EQ(Gemdos(0x09, Args().L(0x00FFFF00)), 0);
  EXPECT_TRUE(Logged("gemdos Cconws: "));
  // Stops at the end of RAM.
  for (uint32_t a = 0xFFFFC; a < 0x100000; ++a) m->ram[a] = 'z';
  EXPECT_EQ(Gemdos(0x09, Args().L(0xFFFFC)), 0);
  EXPECT_TRUE(Logged("gemdos Cconws: zzzz"));
}

TEST_F(GemdosTest, DrivesMshrinkAndTermination) {
  EXPECT_EQ(Gemdos(0x0E, Args().W(3)), 1);
  EXPECT_EQ(Gemdos(0x19), 0);
  EXPECT_EQ(Gemdos(0x4A, Args().W(0).L(0x10000).L(0x2000)), 0);
  EXPECT_FALSE(m->stopped);
  for (uint16_t fn : {0x00, 0x4C}) {
    m->stopped = false;
    Gemdos(fn, Args().W(0));
    EXPECT_TRUE(m->stopped) << fn;
  }
  EXPECT_TRUE(Logged("program ended (Pterm)"));
}

TEST_F(GemdosTest, FunctionsOutsideTheTableAreNotHandled) {
  for (uint16_t fn : {0x02, 0x20, 0x2F, 0x41, 0x47, 0x4E, 0x56, 0xFFFF}) {
    bool handled = true;
    Gemdos(fn, {}, &handled);
    EXPECT_FALSE(handled) << fn;
  }
}

TEST_F(GemdosTest, NamesAreUpperCasedAndStrippedOfDriveAndFolder) {
  AddFile("HISCORE.DAT", 4);
  for (const char* name :
       {"HISCORE.DAT", "hiscore.dat", "A:\\HISCORE.DAT", "a:\\games\\quorvex\\HiScore.Dat",
        "A:HISCORE.DAT", "/x/y/hiscore.dat", "..\\HISCORE.DAT"}) {
    int32_t h = Fopen(name);
    ASSERT_GE(h, 6) << name;
    EXPECT_EQ(m->tos.handles[h].name, "HISCORE.DAT") << name;
    EXPECT_EQ(Fclose(h), 0);
  }
  // Bytes above $7F are left as they are.
  m->tos.files["\xE9T\xC9.X"] = {};
  EXPECT_GE(Fopen("\xE9t\xC9.x"), 6);
}

TEST_F(GemdosTest, MissingFileIsNotFoundAndTracedOnlyWithTrace) {
  EXPECT_EQ(Fopen("NOPE.DAT"), kNotFound);
  EXPECT_FALSE(Logged("gemdos Fopen(NOPE.DAT): not found"));
  m->trace = true;
  EXPECT_EQ(Fopen("a:\\nope.dat"), kNotFound);
  EXPECT_TRUE(Logged("gemdos Fopen(NOPE.DAT): not found"));
  EXPECT_TRUE(m->tos.handles.empty());
}

TEST_F(GemdosTest, HandlesStartAtSixAndAreReused) {
  AddFile("A.DAT", 1);
  EXPECT_EQ(Fopen("A.DAT"), 6);
  EXPECT_EQ(Fopen("A.DAT"), 7);
  EXPECT_EQ(Fcreate("B.DAT"), 8);
  EXPECT_EQ(Fclose(6), 0);
  EXPECT_EQ(Fopen("A.DAT"), 6);
  EXPECT_EQ(Fopen("A.DAT"), 9);
  EXPECT_EQ(Fclose(6), 0);
  EXPECT_EQ(Fclose(6), kBadHandle);
}

TEST_F(GemdosTest, FortyHandlesThenNoMoreHandles) {
  AddFile("A.DAT", 3);
  for (int32_t want = 6; want <= 45; ++want) ASSERT_EQ(Fopen("A.DAT"), want);
  EXPECT_EQ(m->tos.handles.size(), 40);
  EXPECT_EQ(Fopen("A.DAT"), kNoHandles);
  EXPECT_TRUE(Logged("gemdos Fopen(A.DAT): no more handles"));
  // A refused Fcreate neither empties the file nor logs again.
  EXPECT_EQ(Fcreate("A.DAT"), kNoHandles);
  EXPECT_EQ(m->tos.files["A.DAT"].size(), 3u);
  EXPECT_FALSE(Logged("gemdos Fcreate(A.DAT): no more handles"));
  // Freed handles come back lowest first.
  for (int32_t h : {45, 20, 7}) EXPECT_EQ(Fclose(h), 0);
  EXPECT_EQ(Fopen("A.DAT"), 7);
  EXPECT_EQ(Fcreate("B.DAT"), 20);
  EXPECT_EQ(Fopen("B.DAT"), 45);
  EXPECT_EQ(Fopen("B.DAT"), kNoHandles);
  EXPECT_EQ(Fwrite(46, 1, 0x8000), kBadHandle);
  // The table and the flag are part of the machine's copyable state.
  st::Machine copy = *m;
  EXPECT_EQ(copy.tos.handles[20].name, "B.DAT");
}

TEST_F(GemdosTest, WritesStopAtTheFileSizeCap) {
  constexpr uint32_t kCap = 2949120;
  static_assert(tos::kMaxGemdosFileSize == kCap);
  int32_t h = Fcreate("BIG.DAT");
  for (uint32_t a = 0; a < 0x100000; ++a) m->ram[a] = uint8_t(a * 7);
  // Writes from address 0: each moves at most the whole of RAM.
  EXPECT_EQ(Fwrite(h, 1000000, 0), 1000000);
  EXPECT_EQ(Fwrite(h, 1000000, 0), 1000000);
  EXPECT_FALSE(Logged("gemdos Fwrite(BIG.DAT): file full at 2949120 bytes"));
  EXPECT_EQ(Fwrite(h, 1000000, 0), int32_t(kCap - 2000000));
  EXPECT_TRUE(Logged("gemdos Fwrite(BIG.DAT): file full at 2949120 bytes"));
  EXPECT_EQ(Fwrite(h, 1000000, 0), 0);
  EXPECT_EQ(Fwrite(h, 1, 0), 0);
  const std::vector<uint8_t>& data = m->tos.files["BIG.DAT"];
  ASSERT_EQ(data.size(), kCap);
  EXPECT_EQ(data[kCap - 1], uint8_t((kCap - 2000000 - 1) * 7));
  // Logged once for the file, however often it is written.
  const std::string text = LogText();
  EXPECT_EQ(text.find("file full"), text.rfind("file full"));
  // Overwriting inside the file still works.
  EXPECT_EQ(Fseek(10, h, 0), 10);
  EXPECT_EQ(Fwrite(h, 100, 0), 100);
  EXPECT_EQ(data.size(), kCap);
}

TEST_F(GemdosTest, WriteThroughAnOldHandleAfterTruncationStaysWithinTheCap) {
  constexpr uint64_t kCap = tos::kMaxGemdosFileSize;
  int32_t old = Fcreate("T.DAT");
  for (int i = 0; i < 3; ++i) Fwrite(old, 1000000, 0);
  ASSERT_EQ(m->tos.handles[old].position, kCap);
  // Fcreate through a second handle empties the file; the first handle
  // still stands at the cap and zero-fills up to it, no further.
  int32_t other = Fcreate("T.DAT");
  EXPECT_TRUE(m->tos.files["T.DAT"].empty());
  EXPECT_EQ(Fwrite(old, 1000000, 0), 0);
  EXPECT_LE(m->tos.files["T.DAT"].size(), kCap);
  EXPECT_EQ(Fwrite(other, 4, 0), 4);
  EXPECT_LE(m->tos.files["T.DAT"].size(), kCap);
}

TEST_F(GemdosTest, ADiskFileBeyondTheCapCanBeWrittenWithinItsLength) {
  const size_t size = tos::kMaxGemdosFileSize + 100;
  AddFile("HUGE.DAT", size);
  int32_t h = Fopen("HUGE.DAT");
  EXPECT_EQ(Fseek(-50, h, 2), int32_t(size - 50));
  EXPECT_EQ(Fwrite(h, 200, 0x8000), 50);
  EXPECT_EQ(m->tos.files["HUGE.DAT"].size(), size);
}

TEST_F(GemdosTest, UnknownHandles) {
  AddFile("A.DAT", 10);
  for (int32_t h : {0, 1, 5, 6, 100, -1}) {
    EXPECT_EQ(Fclose(h), kBadHandle) << h;
    EXPECT_EQ(Fread(h, 10, 0x8000), kBadHandle) << h;
    EXPECT_EQ(Fwrite(h, 10, 0x8000), kBadHandle) << h;
    EXPECT_EQ(Fseek(0, h, 0), kBadHandle) << h;
  }
  EXPECT_EQ(m->tos.files["A.DAT"].size(), 10u);
}

TEST_F(GemdosTest, ReadStopsAtTheEndOfTheFile) {
  AddFile("DATA.BIN", 100);
  int32_t h = Fopen("DATA.BIN");
  EXPECT_EQ(Fseek(90, h, 0), 90);
  EXPECT_EQ(Fread(h, 100, 0x8000), 10);
  EXPECT_EQ(m->tos.handles[h].position, 100u);
  EXPECT_EQ(m->ram[0x8000], 91);
  EXPECT_EQ(m->ram[0x8009], 100);
  EXPECT_EQ(m->ram[0x800A], 0);
  EXPECT_EQ(Fread(h, 100, 0x8000), 0);
}

TEST_F(GemdosTest, ReadInPiecesAndSeek) {
  AddFile("DATA.BIN", 50);
  int32_t h = Fopen("data.bin");
  EXPECT_EQ(Fread(h, 20, 0x8000), 20);
  EXPECT_EQ(Fread(h, 20, 0x8100), 20);
  EXPECT_EQ(m->ram[0x8100], 21);
  EXPECT_EQ(Fseek(-5, h, 1), 35);
  EXPECT_EQ(Fread(h, 1, 0x8200), 1);
  EXPECT_EQ(m->ram[0x8200], 36);
  EXPECT_EQ(Fseek(-1, h, 2), 49);
  EXPECT_EQ(Fread(h, 1, 0x8200), 1);
  EXPECT_EQ(m->ram[0x8200], 50);
}

TEST_F(GemdosTest, SeekIsClampedToTheFile) {
  AddFile("DATA.BIN", 30);
  int32_t h = Fopen("DATA.BIN");
  struct Case {
    int32_t from;
    int32_t offset;
    uint16_t mode;
    int32_t want;
  };
  const Case cases[] = {
      {2, -5, 1, 0},
      {2, 5, 1, 7},
      {0, 5, 2, 30},
      {0, -30, 2, 0},
      {0, -31, 2, 0},
      {0, 12, 0, 12},
      {0, -1, 0, 0},
      {0, 31, 0, 30},
      {0, 1000000, 0, 30},
      {29, 5, 1, 30},
      {0, -3, 7, 27},  // any other mode counts from
                       // the end
      {5, INT32_MIN, 1, 0},
      {5, INT32_MAX, 1, 30},
  };
  for (const Case& c : cases) {
    Fseek(c.from, h, 0);
    EXPECT_EQ(Fseek(c.offset, h, c.mode), c.want) << c.from << " " << c.offset << " " << c.mode;
    EXPECT_EQ(m->tos.handles[h].position, uint64_t(c.want));
  }
}

TEST_F(GemdosTest, WriteAfterASeekPastNothingGrowsTheFileWithZeros) {
  int32_t h = Fcreate("NEW.DAT");
  EXPECT_EQ(Fseek(10, h, 0), 0);  // clamped: the file is empty
  m->ram[0x8000] = 0xAA;
  EXPECT_EQ(Fwrite(h, 10, 0x8100), 10);  // ten zero bytes from RAM
  EXPECT_EQ(Fseek(10, h, 0), 10);
  for (int i = 0; i < 4; ++i) m->ram[0x8000 + i] = uint8_t(0xA0 + i);
  EXPECT_EQ(Fwrite(h, 4, 0x8000), 4);
  std::vector<uint8_t> want(10, 0);
  for (int i = 0; i < 4; ++i) want.push_back(uint8_t(0xA0 + i));
  EXPECT_EQ(m->tos.files["NEW.DAT"], want);
  // Overwrite in the middle keeps the size.
  EXPECT_EQ(Fseek(2, h, 0), 2);
  EXPECT_EQ(Fwrite(h, 2, 0x8000), 2);
  EXPECT_EQ(m->tos.files["NEW.DAT"].size(), 14u);
  EXPECT_EQ(m->tos.files["NEW.DAT"][2], 0xA0);
}

TEST_F(GemdosTest, TransfersAreBoundedByTheEndOfRam) {
  AddFile("BIG.BIN", 1000);
  int32_t h = Fopen("BIG.BIN");
  struct Case {
    uint32_t buffer;
    uint32_t count;
    int32_t want;
  };
  const Case cases[] = {
      {0x0FFFF0, 100, 16},          {0x0FFFFF, 100, 1},    {0x100000, 100, 0}, {0xFFFFF0, 100, 0},
      {0x000FFFF0, 0xFFFFFFFF, 16}, {0xFF0FFFF0, 100, 16},  // high address bits dropped
  };
  for (const Case& c : cases) {
    Fseek(0, h, 0);
    EXPECT_EQ(Fread(h, c.count, c.buffer), c.want) << std::hex << c.buffer;
  }
  for (uint32_t a = 0xFFFF0; a < 0x100000; ++a) m->ram[a] = 0x5A;
  int32_t w = Fcreate("OUT.BIN");
  for (const Case& c : cases) {
    Fseek(0, w, 0);
    EXPECT_EQ(Fwrite(w, c.count, c.buffer), c.want) << std::hex << c.buffer;
  }
  EXPECT_EQ(m->tos.files["OUT.BIN"], std::vector<uint8_t>(16, 0x5A));
}

TEST_F(GemdosTest, FcreateOfAnOpenFileEmptiesItUnderBothHandles) {
  AddFile("SHARED.DAT", 20);
  int32_t a = Fopen("SHARED.DAT");
  int32_t b = Fcreate("shared.dat");
  EXPECT_NE(a, b);
  EXPECT_TRUE(m->tos.files["SHARED.DAT"].empty());
  EXPECT_EQ(Fread(a, 10, 0x8000), 0);
}

TEST_F(GemdosTest, TraceLinesOnlyWithTrace) {
  AddFile("T.DAT", 8);
  int32_t h = Fopen("T.DAT");
  Fread(h, 4, 0x8000);
  Fclose(h);
  EXPECT_EQ(LogText().find("gemdos F"), std::string::npos);

  m->trace = true;
  h = Fopen("t.dat");
  EXPECT_EQ(Fread(h, 100, 0x8000), 8);
  EXPECT_EQ(Fread(h, 100, 0x100000), 0);
  EXPECT_EQ(Fwrite(h, 2, 0x8000), 2);
  int32_t c = Fcreate("N.DAT");
  EXPECT_TRUE(Logged("gemdos Fopen(T.DAT) = 6"));
  EXPECT_TRUE(Logged("gemdos Fread(T.DAT, 100) = 8"));
  EXPECT_TRUE(Logged("gemdos Fread(T.DAT, 0) = 0"));
  EXPECT_TRUE(Logged("gemdos Fwrite(T.DAT, 2) = 2"));
  EXPECT_TRUE(Logged("gemdos Fcreate(N.DAT) = " + std::to_string(c)));
}

TEST_F(GemdosTest, ClosingAWrittenFileSavesIt) {
  fs::path user = SaveFolder();
  int32_t h = Fcreate("a:\\scores.dat");
  for (int i = 0; i < 5; ++i) m->ram[0x8000 + i] = uint8_t('a' + i);
  Fwrite(h, 5, 0x8000);
  EXPECT_FALSE(fs::exists(user / "SCORES.DAT"));  // nothing until the close
  EXPECT_EQ(Fclose(h), 0);
  EXPECT_EQ(ReadFile(user / "SCORES.DAT"), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_TRUE(Logged("saved " + (user / "SCORES.DAT").string() + " (5 bytes)"));
  // Nothing else was left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(user), fs::directory_iterator()), 1);
}

TEST_F(GemdosTest, FcreateThenFcloseSavesAnEmptyFile) {
  fs::path user = SaveFolder();
  WriteFile(user / "EMPTY.DAT", "old contents");
  EXPECT_EQ(Fclose(Fcreate("EMPTY.DAT")), 0);
  ASSERT_TRUE(fs::exists(user / "EMPTY.DAT"));
  EXPECT_EQ(fs::file_size(user / "EMPTY.DAT"), 0u);
  EXPECT_TRUE(Logged("saved " + (user / "EMPTY.DAT").string() + " (0 bytes)"));
}

TEST_F(GemdosTest, WhenFilesAreSaved) {
  struct Case {
    const char* name;
    bool create, write, look_ahead, folder;
    bool saved;
  };
  const Case cases[] = {
      {"read only", false, false, false, true, false},
      {"opened and written", false, true, false, true, true},
      {"created", true, false, false, true, true},
      {"look-ahead copy", true, true, true, true, false},
      {"no save folder", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    fs::path user = dir / "user";
    fs::create_directories(user);
    if (c.folder) m->tos.save_folder = user.string();
    m->look_ahead = c.look_ahead;
    AddFile("GAME.CFG", 3);
    int32_t h = c.create ? Fcreate("GAME.CFG") : Fopen("GAME.CFG");
    if (c.write) Fwrite(h, 2, 0x8000);
    EXPECT_EQ(Fclose(h), 0) << c.name;
    EXPECT_EQ(fs::exists(user / "GAME.CFG"), c.saved) << c.name;
    EXPECT_EQ(LogText().find("saved " + user.string()) != std::string::npos, c.saved) << c.name;
    TearDown();
  }
}

TEST_F(GemdosTest, FilesStillOpenAtTheEndAreNotSaved) {
  fs::path user = SaveFolder();
  {
    st::Machine copy = *m;
    uint32_t result = 0;
    st::PokeWord(copy, kCallArea, 0x3C);
    st::PokeLong(copy, kCallArea + 2, Name("OPEN.DAT"));
    ASSERT_TRUE(tos::GemdosCall(copy, kCallArea, result));
  }
  EXPECT_FALSE(fs::exists(user / "OPEN.DAT"));
}

// Whatever the program asks for, the saved file lands directly in the user
// folder, or nowhere.
TEST_F(GemdosTest, NamesNeverReachOutsideTheUserFolder) {
  fs::path user = SaveFolder();
  struct Case {
    const char* name;
    const char* saved_as;  // null: refused
  };
  const Case cases[] = {
      {"..\\..\\EVIL.DAT", "EVIL.DAT"},
      {"A:\\..\\X", "X"},
      {"../../../tmp/escape", "ESCAPE"},
      {"a:..\\..\\up.dat", "UP.DAT"},
      {"/etc/passwd", "PASSWD"},
      {"../", nullptr},
      {"..", nullptr},
      {".", nullptr},
      {"A:\\", nullptr},
      {"A:..", nullptr},
      {"", nullptr},
      {"dir\\..", nullptr},
  };
  for (const Case& c : cases) {
    int32_t h = Fcreate(c.name);
    ASSERT_GE(h, 6) << c.name;
    m->ram[0x8000] = 'x';
    EXPECT_EQ(Fwrite(h, 1, 0x8000), 1);
    EXPECT_EQ(Fclose(h), 0) << c.name;
    if (c.saved_as) {
      EXPECT_EQ(ReadFile(user / c.saved_as), std::vector<uint8_t>{'x'}) << c.name;
    }
  }
  EXPECT_TRUE(Logged("can't write " + (user / "..").string()));
  EXPECT_TRUE(Logged("can't write " + user.string() + "/"));
  // Only the log file and the user folder are in the parent, and the user
  // folder holds only the plain names.
  EXPECT_EQ(FolderNames(dir), (std::vector<std::string>{"test.log", "user"}));
  EXPECT_EQ(FolderNames(user),
            (std::vector<std::string>{"ESCAPE", "EVIL.DAT", "PASSWD", "UP.DAT", "X"}));
}

// A write that fails part-way, as on a full disk: a file size limit (with
// SIGXFSZ ignored, so the write reports the error instead of ending the
// process). The test's log file stays below it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(GemdosTest, FailedSaveLogsAndKeepsTheOldFile) {
  fs::path user = SaveFolder();
  WriteFile(user / "KEEP.DAT", "previous");
  int32_t h = Fcreate("KEEP.DAT");
  EXPECT_EQ(Fwrite(h, 0x10000, 0x8000), 0x10000);
  {
    FileSizeLimit limit(0x8000);
    EXPECT_EQ(Fclose(h), 0);
  }
  EXPECT_TRUE(Logged("can't write " + (user / "KEEP.DAT").string()));
  EXPECT_EQ(ReadFile(user / "KEEP.DAT"),
            (std::vector<uint8_t>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
  // No half-written temporary file is left beside it.
  EXPECT_EQ(FolderNames(user), (std::vector<std::string>{"KEEP.DAT"}));
  // The machine's copy is the new one either way.
  EXPECT_EQ(m->tos.files["KEEP.DAT"].size(), 0x10000u);
}

TEST_F(GemdosTest, FailedRenameRemovesTheTemporaryFile) {
  fs::path user = SaveFolder();
  fs::create_directories(user / "BLOCKED.DAT" / "inside");  // cannot be replaced by a file
  int32_t h = Fcreate("BLOCKED.DAT");
  EXPECT_EQ(Fclose(h), 0);
  EXPECT_TRUE(Logged("can't write " + (user / "BLOCKED.DAT").string()));
  EXPECT_EQ(FolderNames(user), (std::vector<std::string>{"BLOCKED.DAT"}));
  EXPECT_TRUE(fs::is_directory(user / "BLOCKED.DAT" / "inside"));
}

TEST_F(GemdosTest, MissingSaveFolderLogsAndCarriesOn) {
  m->tos.save_folder = (dir / "does" / "not" / "exist").string();
  int32_t h = Fcreate("X.DAT");
  EXPECT_EQ(Fclose(h), 0);
  EXPECT_TRUE(Logged("can't write " + m->tos.save_folder + "/X.DAT"));
  EXPECT_FALSE(fs::exists(dir / "does"));
}

}  // namespace

namespace {

using Report = std::pair<std::string, bool>;

std::vector<Report> Reports(const st::Machine& m) {
  std::vector<Report> out;
  for (const st::SaveReport& r : m.tos.save_reports) out.emplace_back(r.name, r.saved);
  return out;
}

size_t Count(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line + "\n"); at != std::string::npos;
       at = text.find(line + "\n", at + 1))
    ++n;
  return n;
}

// A save folder that does not exist yet: every save fails until the test
// makes it.
class FailedSaveTest : public GemdosTest {
 protected:
  void SetUp() override {
    GemdosTest::SetUp();
    user = dir / "user";
    m->tos.save_folder = user.string();
  }
  // Fcreate, write `text`, and (unless `keep_open`) close; the handle.
  int32_t Write(const std::string& name, const std::string& text, bool keep_open = false) {
    int32_t h = Fcreate(name);
    EXPECT_GE(h, 6) << name;
    for (size_t i = 0; i < text.size(); ++i) m->ram[0x8000 + i] = uint8_t(text[i]);
    // The game is told each step worked, saved or not.
    EXPECT_EQ(Fwrite(h, uint32_t(text.size()), 0x8000), int32_t(text.size())) << name;
    if (!keep_open) {
      EXPECT_EQ(Fclose(h), 0) << name;
    }
    return h;
  }
  std::string Path(const std::string& name) { return (user / name).string(); }
  std::string Saved(const std::string& name) {
    std::vector<uint8_t> bytes = ReadFile(user / name);
    return std::string(bytes.begin(), bytes.end());
  }

  fs::path user;
};

TEST_F(FailedSaveTest, IsKeptReportedAndWrittenByALaterClose) {
  Write("SCORES.DAT", "12345");
  EXPECT_TRUE(Logged("can't write " + Path("SCORES.DAT")));
  EXPECT_EQ(Reports(*m), (std::vector<Report>{{"SCORES.DAT", false}}));
  EXPECT_EQ(m->tos.unsaved, (std::set<std::string>{"SCORES.DAT"}));
  m->tos.save_reports.clear();  // as the session takes them

  // Still unwritable: the other file fails too; the earlier one is tried
  // again without a second line.
  Write("OPTIONS.DAT", "ab");
  EXPECT_EQ(Count(LogText(), "can't write " + Path("SCORES.DAT")), 1u);
  EXPECT_TRUE(Logged("can't write " + Path("OPTIONS.DAT")));
  EXPECT_EQ(Reports(*m), (std::vector<Report>{{"OPTIONS.DAT", false}}));
  m->tos.save_reports.clear();

  // The folder is back: the next close saves what was kept as well.
  fs::create_directories(user);
  Write("LEVEL.DAT", "7");
  EXPECT_EQ(Saved("LEVEL.DAT"), "7");
  EXPECT_EQ(Saved("SCORES.DAT"), "12345");
  EXPECT_EQ(Saved("OPTIONS.DAT"), "ab");
  EXPECT_TRUE(Logged("saved " + Path("SCORES.DAT") + " (5 bytes)"));
  EXPECT_TRUE(m->tos.unsaved.empty());
  // The two late saves are news; the ordinary one is not.
  EXPECT_EQ(Reports(*m), (std::vector<Report>{{"OPTIONS.DAT", true}, {"SCORES.DAT", true}}));

  // Nothing is saved twice once it got through.
  Write("LEVEL.DAT", "8");
  EXPECT_EQ(Count(LogText(), "saved " + Path("SCORES.DAT") + " (5 bytes)"), 1u);
}

TEST_F(FailedSaveTest, NamesThatCanNeverBeSavedAreReportedButNotKept) {
  fs::create_directories(user);
  Write("..", "x");
  EXPECT_EQ(Reports(*m), (std::vector<Report>{{"..", false}}));
  EXPECT_TRUE(m->tos.unsaved.empty());
}

TEST_F(FailedSaveTest, LookAheadCopiesNeitherSaveNorReport) {
  m->look_ahead = true;
  Write("SCORES.DAT", "1");
  EXPECT_TRUE(m->tos.save_reports.empty());
  EXPECT_TRUE(m->tos.unsaved.empty());
  EXPECT_EQ(LogText().find("can't write"), std::string::npos);
}

// What the session's end saves: written files still open and earlier
// failures, each once; never a file only created (the previous copy in the
// folder is worth more than an empty one), nor one only read.
TEST_F(FailedSaveTest, TheSessionsEndSavesOpenWrittenAndUnsavedFiles) {
  struct Case {
    const char* name;
    bool folder_at_end;  // the folder exists when the session ends
    bool look_ahead;
  };
  const Case cases[] = {
      {"folder back at the end", true, false},
      {"folder still missing", false, false},
      {"look-ahead copy", true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    Write("FAILED.DAT", "failed");  // closed while the folder was missing
    fs::create_directories(user);
    std::ofstream(user / "CREATED.DAT") << "previous";
    std::ofstream(user / "READ.DAT") << "previous";
    AddFile("READ.DAT", 3);
    const int32_t open_written = Write("OPEN.DAT", "open", true);
    const int32_t twice = Fopen("OPEN.DAT");  // a second handle on it
    const int32_t created = Fcreate("CREATED.DAT");
    const int32_t read = Fopen("READ.DAT");
    ASSERT_GE(std::min({open_written, twice, created, read}), 6) << c.name;
    EXPECT_EQ(Fread(read, 3, 0x9000), 3) << c.name;
    if (!c.folder_at_end) fs::remove_all(user);
    m->look_ahead = c.look_ahead;

    tos::SaveUnsavedFiles(*m);

    const std::string log = LogText();
    if (c.look_ahead) {
      EXPECT_EQ(FolderNames(user), (std::vector<std::string>{"CREATED.DAT", "READ.DAT"}));
      EXPECT_EQ(m->tos.unsaved, (std::set<std::string>{"FAILED.DAT"})) << c.name;
    } else if (c.folder_at_end) {
      EXPECT_EQ(Saved("FAILED.DAT"), "failed") << c.name;
      EXPECT_EQ(Saved("OPEN.DAT"), "open") << c.name;
      EXPECT_EQ(Count(log, "saved " + Path("OPEN.DAT") + " (4 bytes)"), 1u) << c.name;
      EXPECT_EQ(Saved("CREATED.DAT"), "previous") << c.name;
      EXPECT_EQ(Saved("READ.DAT"), "previous") << c.name;
      EXPECT_TRUE(m->tos.unsaved.empty()) << c.name;
      // Saved once: a second end (or a close now) has nothing new to write.
      tos::SaveUnsavedFiles(*m);
      EXPECT_EQ(Count(LogText(), "saved " + Path("OPEN.DAT") + " (4 bytes)"), 1u) << c.name;
    } else {
      EXPECT_EQ(Count(log, "can't write " + Path("FAILED.DAT")), 2u) << c.name;
      EXPECT_EQ(Count(log, "can't write " + Path("OPEN.DAT")), 1u) << c.name;
      EXPECT_EQ(m->tos.unsaved, (std::set<std::string>{"FAILED.DAT", "OPEN.DAT"})) << c.name;
    }
    TearDown();
  }
}

// A machine copy shares file contents nobody has changed, and a write on
// either side stays on that side.
TEST_F(GemdosTest, MachineCopiesShareFilesUntilOneSideWrites) {
  AddFile("LEVEL.DAT", 1000);
  AddFile("OTHER.DAT", 10);
  const std::vector<uint8_t> before = m->tos.files["LEVEL.DAT"];
  std::unique_ptr<st::Machine> original = std::move(m);
  m = std::make_unique<st::Machine>(*original);  // the calls below act on the copy
  EXPECT_EQ(m->tos.files["LEVEL.DAT"].data(), original->tos.files["LEVEL.DAT"].data());

  const int32_t h = Fopen("LEVEL.DAT");
  Fseek(10, h, 0);
  m->ram[0x8000] = 0xEE;
  EXPECT_EQ(Fwrite(h, 1, 0x8000), 1);
  EXPECT_EQ(m->tos.files["LEVEL.DAT"][10], 0xEE);
  EXPECT_EQ(original->tos.files["LEVEL.DAT"], before);
  // The file not written is still shared.
  EXPECT_EQ(m->tos.files["OTHER.DAT"].data(), original->tos.files["OTHER.DAT"].data());
  // A file created on the copy is the copy's alone.
  Fclose(Fcreate("OTHER.DAT"));
  EXPECT_TRUE(m->tos.files["OTHER.DAT"].empty());
  EXPECT_EQ(original->tos.files["OTHER.DAT"].size(), 10u);

  // The other way round: the original writes, a copy made before keeps
  // its bytes, and assigning over a machine shares again.
  st::Machine kept = *original;
  m = std::move(original);
  const int32_t g = Fopen("LEVEL.DAT");
  m->ram[0x8000] = 0x11;
  EXPECT_EQ(Fwrite(g, 1, 0x8000), 1);
  EXPECT_EQ(kept.tos.files["LEVEL.DAT"], before);
  EXPECT_EQ(m->tos.files["LEVEL.DAT"][0], 0x11);
  kept = *m;
  EXPECT_EQ(kept.tos.files["LEVEL.DAT"].data(), m->tos.files["LEVEL.DAT"].data());
}

}  // namespace
