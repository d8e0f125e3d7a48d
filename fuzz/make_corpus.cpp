// make_corpus: writes the seed inputs of the fuzz targets that are not plain
// copies of files the build makes, one folder per target under OUTDIR:
//
//   make_corpus OUTDIR PACKED.PRG PROGRAM.PRG...
//
//   disk/      a directory whose chains loop on one huge cluster
//   packed/    an image size (3 bytes) and a packed stream: that of PACKED.PRG
//              (a packprg output) and small hand-made ones
//   settings/  settings texts, typical and odd
//   machine/   each PROGRAM's text and data, relocated, behind a header of vector and
//              event choices, and three small programs that once exhausted
//              the host through GEMDOS (a file grown by 1 MB writes, handles
//              opened in a loop, a file refilled after a truncation)
//   state/     a save state of each PROGRAM after a few frames, one of them
//              with game and session chunks, an unknown chunk and a file open,
//              and that one again with a sound chip whose step takes no time
//
// The disk images and program files of the other seeds are made by mkdisk
// and the test programs' build steps.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/file_read.h"
#include "disk/depacker.h"
#include "disk/tos_program.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/state_file.h"
#include "tos/load_program.h"
#include "tos/rom.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "make_corpus: %s\n", message.c_str());
  std::exit(1);
}

Bytes ReadFile(const fs::path& path) {
  std::optional<Bytes> bytes = base::ReadWholeFile(path.string());
  if (!bytes) Fail("can't read " + path.string());
  return std::move(*bytes);
}

void WriteFile(const fs::path& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) Fail("can't write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) {
  WriteFile(path, Bytes(text.begin(), text.end()));
}

// 68000 code given as big-endian words, then a NUL-terminated name.
Bytes Code(std::initializer_list<uint16_t> words, const char* name) {
  Bytes out;
  for (uint16_t w : words) {
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(w));
  }
  out.insert(out.end(), name, name + std::strlen(name) + 1);
  return out;
}

// A machine input: 16 header bytes (all vectors left on their ROM stubs, no
// events unless given) and the code.
Bytes MachineInput(const Bytes& code, uint8_t vector_choice = 0, uint8_t events = 0) {
  Bytes out(16 + code.size(), 0);
  for (int i = 0; i < 6; ++i) out[size_t(i)] = vector_choice;
  for (int i = 8; i < 16; ++i) out[size_t(i)] = uint8_t(events + i);
  std::copy(code.begin(), code.end(), out.begin() + 16);
  return out;
}

// 132 KB: one reserved sector, one FAT sector, 16 root entries, then one
// cluster of 255 sectors whose FAT entry points to itself; every entry
// claims 4 GB and starts there.
Bytes LoopingDisk() {
  Bytes image(264 * 512, 0);
  image[11] = 0x00;
  image[12] = 0x02;
  image[13] = 255;
  image[14] = 1;
  image[16] = 1;
  image[17] = 16;
  image[22] = 1;
  uint8_t* fat = image.data() + 512;
  fat[3] = 0x02;  // cluster 2 (even): low 12 bits of the word at 3
  fat[4] = 0x00;
  for (int i = 0; i < 16; ++i) {
    uint8_t* e = image.data() + 1024 + i * 32;
    std::memcpy(e, "LOOP       ", 11);
    e[4] = uint8_t('A' + i);
    e[26] = 2;
    std::memset(e + 28, 0xFF, 4);
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_corpus OUTDIR PACKED.PRG PROGRAM.PRG...\n");
    return 2;
  }
  const fs::path out = argv[1];
  for (const char* target : {"disk", "packed", "settings", "machine", "state"})
    fs::create_directories(out / target);

  WriteFile(out / "disk" / "looping-chains.st", LoopingDisk());

  const Bytes packed = ReadFile(argv[2]);
  if (packed.size() < 28 || base::BigEndian32(packed, 2) < disk::depacker::kStreamOffset ||
      packed.size() < 28 + base::BigEndian32(packed, 2))
    Fail(std::string("not a packed program: ") + argv[2]);
  const size_t stream_start = 28 + disk::depacker::kStreamOffset;
  const size_t stream_end = 28 + base::BigEndian32(packed, 2);
  Bytes fixture = {uint8_t(disk::depacker::kImageSize >> 16), uint8_t(disk::depacker::kImageSize >> 8),
                   uint8_t(disk::depacker::kImageSize)};
  fixture.insert(fixture.end(), packed.begin() + long(stream_start),
                 packed.begin() + long(stream_end));
  WriteFile(out / "packed" / "fixture-stream", fixture);
  // An 8-byte image and its relocations at 2 and 4 (a literal run, a
  // back-reference of 3 bytes from 2 back, a literal run, the end byte); a
  // back-reference before any output; a literal run cut by the end.
  WriteFile(out / "packed" / "small-image",
            Bytes{0, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0xE0, 0xFE, 5, 0, 0, 2, 2, 0, 0});
  WriteFile(out / "packed" / "reference-first", Bytes{0, 0, 4, 0x80, 0x00, 0x00});
  WriteFile(out / "packed" / "literals-cut", Bytes{0, 0, 4, 0x7F, 0x01, 0x02});

  const std::string header =
      "# Quorvex PC settings (edit while the game runs: it rereads this file)\n";
  WriteText(out / "settings" / "typical.txt",
            header +
                "analog_aim=0\ncrt=1\ncrt_blur=0.25\ncrt_defaults=3\nskel_50fps=1\n"
                "skel_stick_curve=2\nskel_stick_deadzone=0.15\nskel_stick_speed=6\n");
  WriteText(out / "settings" / "odd-lines.txt",
            "crt_blur = 0.25\n crt_blur=7\n#crt=0\ncrt\n=5\nanalog_aim=banana\nx=1e999\ny=-nan\n"
            "skel_stick_speed=0.123456789\nz=\r\nw\t=2");
  WriteText(out / "settings" / "long-line.txt",
            std::string(300, 'a') + "=1\n" + std::string(254, 'b') + "=2\n");

  // Fcreate("BIG.DAT"), then Fwrite 1 MB from address 0 through it forever.
  WriteFile(out / "machine" / "fwrite-loop",
            MachineInput(Code({0x3F3C, 0x0000, 0x487A, 0x0026, 0x3F3C, 0x003C, 0x4E41, 0x508F,
                               0x3E00, 0x2F3C, 0x0000, 0x0000, 0x2F3C, 0x0010, 0x0000, 0x3F07,
                               0x3F3C, 0x0040, 0x4E41, 0x4FEF, 0x000C, 0x60E6},
                              "BIG.DAT")));
  // Fcreate("LEAK.DAT") forever, never closing.
  WriteFile(
      out / "machine" / "fcreate-loop",
      MachineInput(Code({0x3F3C, 0x0000, 0x487A, 0x000C, 0x3F3C, 0x003C, 0x4E41, 0x508F, 0x60EE},
                        "LEAK.DAT")));
  // Fcreate("T.DAT") as handle d7 and three 1 MB writes; then forever: a
  // second Fcreate empties the file (and is closed), and a write through d7,
  // still at the old end, fills it out again.
  WriteFile(out / "machine" / "truncate-refill",
            MachineInput(Code(
                {0x3F3C, 0x0000, 0x487A, 0x005E, 0x3F3C, 0x003C, 0x4E41, 0x508F, 0x3E00, 0x7A02,
                 0x2F3C, 0x0000, 0x0000, 0x2F3C, 0x0010, 0x0000, 0x3F07, 0x3F3C, 0x0040, 0x4E41,
                 0x4FEF, 0x000C, 0x51CD, 0xFFE6, 0x3F3C, 0x0000, 0x487A, 0x002E, 0x3F3C, 0x003C,
                 0x4E41, 0x508F, 0x3F00, 0x3F3C, 0x003E, 0x4E41, 0x588F, 0x2F3C, 0x0000, 0x0000,
                 0x2F3C, 0x0010, 0x0000, 0x3F07, 0x3F3C, 0x0040, 0x4E41, 0x4FEF, 0x000C, 0x60CC},
                "T.DAT")));

  for (int i = 3; i < argc; ++i) {
    disk::LoadedProgram program;
    std::string error;
    if (!disk::ParseTosProgram(ReadFile(argv[i]), program, error)) Fail(error + ": " + argv[i]);
    // Relocated here already: the machine target places its code without
    // a relocation table, at the text start.
    Bytes code = program.image;
    for (uint32_t offset : program.relocations) {
      if (uint64_t{offset} + 4 > code.size()) Fail(std::string("bad relocation: ") + argv[i]);
      base::PutBigEndian32(&code[offset], base::BigEndian32(code, offset) + tos::kTextStart);
    }
    const std::string name = fs::path(argv[i]).stem().string();
    // Once with every exception reported, once with all of them skipped or
    // taken at the start of the code, with key, stick and mouse events.
    WriteFile(out / "machine" / (name + "-stubs"), MachineInput(code));
    WriteFile(out / "machine" / (name + "-handled"), MachineInput(code, 0x9D, 0x80));

    st::Machine m;
    if (!tos::LoadProgram(m, program, {}, "", error)) Fail(error + ": " + argv[i]);
    for (int frame = 0; frame < 12 && st::RunFrame(m); ++frame) {
    }
    st::StateChunks extra;
    if (i == 3) {
      m.tos.files["SCORES.DAT"] = Bytes{1, 2, 3};
      m.tos.handles.Open({"SCORES.DAT", 2, true, false});
      extra = {{"GAME", Bytes(40, 0)}, {"SESS", Bytes{12, 0, 0, 0}}, {"ZZZZ", Bytes{1}}};
    }
    WriteFile(out / "state" / (name + ".qvs"),
              st::WriteStateFile(m, {fs::path(argv[i]).filename().string(), 1}, extra));
    if (i == 3) {
      // A sound chip whose step takes no time: one bit from a state the
      // reader refuses.
      st::Machine stalled = m;
      stalled.ym.step_ticks = 0;
      WriteFile(out / "state" / (name + "-stalled-sound.qvs"),
                st::WriteStateFile(stalled, {fs::path(argv[i]).filename().string(), 1}, {}));
    }
    st::SetCurrentMachine(nullptr);
  }
  return 0;
}
