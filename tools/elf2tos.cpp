// elf2tos: turns a 68000 ELF executable linked at address 0 with its
// relocations kept (ld -q) into a TOS program file.
//
//   elf2tos INPUT.elf OUTPUT.PRG
//
// The ELF file must hold .text (entry at its first byte), then .data, then
// .bss, back to back from address 0; any other allocated section with
// contents is refused so that nothing is silently lost. Every R_68K_32
// relocation against a symbol in text, data or BSS becomes one entry of the
// TOS relocation table. A 16- or 8-bit absolute relocation against such a
// symbol cannot be expressed in TOS and is refused; relocations against
// absolute symbols and PC-relative ones need no entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/file_read.h"
#include "base/std_streams.h"
#include "disk/tos_program.h"

namespace {

// Loads the whole ELF file into memory and works on it in one pass through main: section headers,
// then names, then the choice and layout check of the three program sections, then the
// relocations, then the output. A failed check ends the process through Fail, so each step can
// rely on what the earlier ones established. The central rule is that text starts at 0 and data
// follows it directly, which makes a linked address and an index into the image the same number.
// The target is not touched until everything has been checked and encoded.
constexpr uint16_t kShnUndef = 0;
constexpr uint16_t kShnLoReserve = 0xFF00;
constexpr uint16_t kShnAbs = 0xFFF1;
constexpr uint32_t kShtProgbits = 1, kShtSymtab = 2, kShtRela = 4, kShtNobits = 8, kShtRel = 9;
constexpr uint32_t kShfAlloc = 2;
constexpr uint32_t kR68kNone = 0, kR68k32 = 1, kR68k16 = 2, kR68k8 = 3, kR68kPc32 = 4,
                   kR68kPc16 = 5, kR68kPc8 = 6;

// One section header decoded to host byte order; the name stays empty until a second pass, because
// the table holding the names is itself a section.
struct Section {
  std::string name;
  uint32_t type = 0, flags = 0, addr = 0, offset = 0, size = 0, link = 0, info = 0, entsize = 0;
};

class Elf {
 public:
  explicit Elf(std::vector<uint8_t> bytes) : b_(std::move(bytes)) {}

  // The readers below do no bounds check, so a range must pass here, or lie in a section that did,
  // before it is read. The sum is 64-bit, so 32-bit offsets and sizes from the file cannot wrap
  // it.
  bool Has(uint64_t at, uint64_t n) const { return at + n <= b_.size(); }
  uint8_t U8(uint64_t at) const { return b_[at]; }
  uint16_t U16(uint64_t at) const { return base::BigEndian16(b_.data() + at); }
  uint32_t U32(uint64_t at) const { return base::BigEndian32(b_.data() + at); }
  const std::vector<uint8_t>& Bytes() const { return b_; }

 private:
  std::vector<uint8_t> b_;
};

// Being noreturn, it lets callers use the checked value straight afterwards, such as the optional
// file in main.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "elf2tos: %s\n", message.c_str());
  std::exit(1);
}

std::string Hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "$%X", v);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  base::PrepareStdStreams();
  if (argc != 3) {
    std::fprintf(stderr, "usage: elf2tos INPUT.elf OUTPUT.PRG\n");
    return 2;
  }
  std::optional<std::vector<uint8_t>> file = base::ReadWholeFile(argv[1]);
  if (!file) Fail(std::string("cannot open ") + argv[1]);
  const Elf elf(std::move(*file));

  // ELF header: 32-bit, big-endian, executable, machine 68000 (4).
  if (!elf.Has(0, 52) || elf.U32(0) != 0x7F454C46) Fail("not an ELF file");
  if (elf.U8(4) != 1 || elf.U8(5) != 2) Fail("not a 32-bit big-endian ELF file");
  if (elf.U16(16) != 2) Fail("not an executable (link it first)");
  if (elf.U16(18) != 4) Fail("not a 68000 ELF file");
  const uint32_t entry = elf.U32(24);
  const uint32_t shoff = elf.U32(32);
  const uint16_t shentsize = elf.U16(46), shnum = elf.U16(48), shstrndx = elf.U16(50);
  // Fields up to byte 39 of each header are read, hence the minimum of 40; larger entries work
  // because the stride is the file's own shentsize. Requiring shstrndx below shnum also rules out
  // an empty table.
  if (shentsize < 40 || !elf.Has(shoff, uint64_t(shnum) * shentsize) || shstrndx >= shnum)
    Fail("bad section header table");

  std::vector<Section> sections(shnum);
  for (uint32_t i = 0; i < shnum; ++i) {
    const uint64_t h = shoff + uint64_t(i) * shentsize;
    Section& s = sections[i];
    s.type = elf.U32(h + 4);
    s.flags = elf.U32(h + 8);
    s.addr = elf.U32(h + 12);
    s.offset = elf.U32(h + 16);
    s.size = elf.U32(h + 20);
    s.link = elf.U32(h + 24);
    s.info = elf.U32(h + 28);
    s.entsize = elf.U32(h + 36);
    // A NOBITS section occupies no bytes in the file and type 0 is an unused entry, so neither has
    // a range to check. The later copies of text and data rely on this test.
    if (s.type != kShtNobits && s.type != 0 && !elf.Has(s.offset, s.size))
      Fail("section " + std::to_string(i) + " lies outside the file");
  }
  const Section& names = sections[shstrndx];
  for (uint32_t i = 0; i < shnum; ++i) {
    const uint32_t name_at = elf.U32(shoff + uint64_t(i) * shentsize);
    uint64_t p = uint64_t(names.offset) + name_at;
    const uint64_t end = uint64_t(names.offset) + names.size;
    while (p < end && elf.U8(p) != 0) sections[i].name.push_back(char(elf.U8(p++)));
    // Reaching the end means the name had no terminating zero inside the table, or started beyond
    // it.
    if (p >= end) Fail("bad section name table");
  }

  // -1 marks a section that was not found; only .text is mandatory.
  int text = -1, data = -1, bss = -1;
  for (int i = 0; i < int(shnum); ++i) {
    const Section& s = sections[i];
    // Sections that are not loaded, such as symbol tables and debug data, are left out of the
    // program without complaint.
    if (!(s.flags & kShfAlloc)) continue;
    if (s.name == ".text") text = i;
    else if (s.name == ".data") data = i;
    else if (s.name == ".bss") bss = i;
    else if (s.size != 0)
      Fail("unexpected allocated section " + s.name + " (" + std::to_string(s.size) +
           " bytes): the linker script must put everything into .text, .data and .bss");
  }
  if (text < 0) Fail("no .text section");
  const Section& t = sections[text];
  if (t.type != kShtProgbits || t.addr != 0) Fail(".text must start at address 0");
  // A TOS header has no field for an entry address: execution begins at the first byte of text.
  if (entry != 0) Fail("the entry point " + Hex(entry) + " is not the first byte of .text");
  const uint32_t text_size = t.size;
  // Both stay 0 for a missing section, so without .data a non-empty .bss has to begin right at the
  // end of .text.
  uint32_t data_size = 0, bss_size = 0;
  if (data >= 0) {
    const Section& d = sections[data];
    if (d.type != kShtProgbits || d.addr != text_size)
      Fail(".data must follow .text directly (at " + Hex(text_size) + ", found at " + Hex(d.addr) +
           ")");
    data_size = d.size;
  }
  if (bss >= 0) {
    const Section& s = sections[bss];
    if (s.size != 0 && s.addr != text_size + data_size)
      Fail(".bss must follow .data directly (at " + Hex(text_size + data_size) + ", found at " +
           Hex(s.addr) + ")");
    bss_size = s.size;
  }
  const uint64_t image_size = uint64_t(text_size) + data_size;

  std::vector<uint8_t> image;
  // The sections may lie apart in the file, so each is copied from its own offset. BSS adds no
  // bytes; only its size reaches the header.
  image.insert(image.end(), elf.Bytes().begin() + t.offset,
               elf.Bytes().begin() + t.offset + t.size);
  if (data >= 0)
    image.insert(image.end(), elf.Bytes().begin() + sections[data].offset,
                 elf.Bytes().begin() + sections[data].offset + data_size);

  // A symbol is relocatable when it lies in text, data or BSS.
  auto relocatable_section = [&](uint32_t index) {
    // The index comes from a 16-bit symbol field, so it can never equal the -1 of an absent
    // section.
    return int(index) == text || int(index) == data || int(index) == bss;
  };

  std::vector<uint32_t> relocations;
  for (const Section& r : sections) {
    if (r.type == kShtRel) Fail("REL relocations are not supported (expected RELA)");
    if (r.type != kShtRela) continue;
    // The info field names the section being patched. Relocations for sections that are not
    // loaded, such as debug data, are skipped.
    if (int(r.info) != text && int(r.info) != data) {
      if (r.info < shnum && (sections[r.info].flags & kShfAlloc) && r.size != 0)
        Fail("relocations for section " + sections[r.info].name + " cannot be kept");
      continue;
    }
    if (r.entsize != 12 || r.link >= shnum || sections[r.link].type != kShtSymtab)
      Fail("bad relocation section " + r.name);
    const Section& symtab = sections[r.link];
    const uint32_t count = r.size / 12;
    for (uint32_t k = 0; k < count; ++k) {
      const uint64_t e = uint64_t(r.offset) + uint64_t(k) * 12;
      const uint32_t where = elf.U32(e);
      const uint32_t info = elf.U32(e + 4);
      // The low byte is the type and the rest the symbol index: $00000501 is type 1 against symbol
      // 5, whose 16-byte entry starts at byte 80 of the symbol table.
      const uint32_t type = info & 0xFF, symbol = info >> 8;
      if (uint64_t(symbol) * 16 + 16 > symtab.size) Fail("bad symbol index in " + r.name);
      const uint64_t sym = uint64_t(symtab.offset) + uint64_t(symbol) * 16;
      const uint16_t shndx = elf.U16(sym + 14);
      const bool relocatable = relocatable_section(shndx);
      // Undefined symbols and those in other ordinary sections are refused, while reserved indices
      // from $FF00 up pass as not relocatable. R_68K_NONE is exempt because it patches nothing.
      if (!relocatable && shndx != kShnAbs && (shndx == kShnUndef || shndx < kShnLoReserve) &&
          type != kR68kNone)
        Fail("relocation at " + Hex(where) + " refers to a symbol outside text, data and BSS");
      switch (type) {
        case kR68kNone: break;
        case kR68k32:
          // An absolute value must stay the same wherever the program is loaded.
          if (!relocatable) break;
          // The whole longword must fit: with an image of $120 bytes, $11C is the last accepted
          // offset. An address in BSS fails too, as it has no stored bytes to patch.
          if (uint64_t(where) + 4 > image_size)
            Fail("relocation at " + Hex(where) + " lies outside the image");
          relocations.push_back(where);
          break;
        case kR68k16:
        case kR68k8:
          if (relocatable)
            Fail(std::string(type == kR68k16 ? "16" : "8") + "-bit absolute relocation at " +
                 Hex(where) + ": a TOS program can only relocate longwords (use a 32-bit address)");
          break;
        case kR68kPc32:
        case kR68kPc16:
        case kR68kPc8:
          // Code and target within the program move together and keep their distance; an absolute
          // target stays put while the code moves.
          if (!relocatable)
            Fail("PC-relative relocation at " + Hex(where) +
                 " against an absolute symbol would break when the program moves");
          break;
        default: Fail("unsupported relocation type " + std::to_string(type) + " at " + Hex(where));
      }
    }
  }

  std::string error;
  std::vector<uint8_t> table;
  if (!disk::EncodeRelocationTable(relocations, table, error)) Fail(error);

  // The header takes 2 + 6 * 4 + 2 = 28 bytes. Its first word is also a 68000 branch over the
  // remaining 26 bytes, to the start of text.
  std::vector<uint8_t> out = {0x60, 0x1A};
  base::AppendBigEndian32(out, text_size);
  base::AppendBigEndian32(out, data_size);
  base::AppendBigEndian32(out, bss_size);
  base::AppendBigEndian32(out, 0);  // symbols
  base::AppendBigEndian32(out, 0);  // reserved
  base::AppendBigEndian32(out, 0);  // program flags
  out.push_back(0);                 // absolute flag: relocation table follows
  out.push_back(0);
  out.insert(out.end(), image.begin(), image.end());
  // With a symbol size of 0, the relocation table comes directly after the data.
  out.insert(out.end(), table.begin(), table.end());

  const std::string target = argv[2];
  // Writing beside the target and renaming keeps an existing program in place if the write is seen
  // to fail. The inner block closes the stream before the rename.
  const std::string temporary = target + ".tmp";
  {
    std::ofstream o(temporary, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!o) Fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) Fail("cannot write " + target);
  return 0;
}
