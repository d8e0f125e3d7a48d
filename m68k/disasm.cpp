// The 68000 disassembler. Decodes by the opcode's top four bits and then by
// the fields the instruction set defines; every operand is checked against
// the addressing modes the 68000 allows for it, so that an unassigned pattern
// comes out as "dc.w" rather than as an instruction the CPU does not have.
#include "m68k/disasm.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace m68k {
namespace {

// One bit per effective-address kind, to describe the modes an operand may use.
enum : unsigned {
    // Bit positions mirror the opcode encoding, and EaKind depends on it: bits 0 to 6 are the
    // values of the 3-bit mode field, bits 7 to 11 are mode 7 with register 0 to 4. Reordering
    // these values would make every operand check test the wrong mode.
    kDn = 1u << 0,
    kAn = 1u << 1,
    kInd = 1u << 2,      // (An)
    kPostInc = 1u << 3,  // (An)+
    kPreDec = 1u << 4,   // -(An)
    kDisp = 1u << 5,     // (d16,An)
    kIndex = 1u << 6,    // (d8,An,Xn)
    kAbsW = 1u << 7,
    kAbsL = 1u << 8,
    kPcDisp = 1u << 9,    // (d16,PC)
    kPcIndex = 1u << 10,  // (d8,PC,Xn)
    kImm = 1u << 11,
};
constexpr unsigned kAll = 0xFFF;
// The sets below follow the 68000's operand classes. An is left out of the data class, and that is
// also the set used for byte-sized sources, since an address register has no byte access.
constexpr unsigned kData = kAll & ~kAn;
constexpr unsigned kControl = kInd | kDisp | kIndex | kAbsW | kAbsL | kPcDisp | kPcIndex;
constexpr unsigned kAlterable =
    kDn | kAn | kInd | kPostInc | kPreDec | kDisp | kIndex | kAbsW | kAbsL;
constexpr unsigned kDataAlt = kAlterable & ~kAn;
constexpr unsigned kMemAlt = kDataAlt & ~kDn;
// Control modes that can be written. MOVEM to memory uses this set plus -(An), which is not a
// control mode and has to be added by the caller.
constexpr unsigned kControlAlt = kControl & ~(kPcDisp | kPcIndex);

// The values match the usual 2-bit size field, so most decoders cast the field directly. A field
// of 3 has no Size and must be dealt with before the cast or before kSizeSuffix is indexed,
// because that table has three entries.
enum Size { kByte = 0, kWord = 1, kLong = 2 };
constexpr const char* kSizeSuffix[3] = {".b", ".w", ".l"};

// Condition names in the order of the 4-bit condition field.
constexpr const char* kConditions[16] = {"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                         "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};

// The attribute lets the compiler check each call's arguments against its format string, which is
// why a separate declaration precedes the definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Output beyond 95 characters is cut off by vsnprintf. The pieces formatted here are single
    // operands or short operand pairs; longer text is built by joining strings, so a new caller
    // with long arguments needs to keep this limit in mind.
    char buffer[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// "$1F" or "-$1F".
std::string SignedHex(int32_t value) {
    // Widening to 64 bits before negating keeps the most negative int32_t from overflowing. For
    // example, -32768 gives "-$8000".
    if (value < 0) return Format("-$%X", static_cast<unsigned>(-static_cast<int64_t>(value)));
    return Format("$%X", static_cast<unsigned>(value));
}

// The kind bit of a mode/register pair, 0 for the modes that do not exist.
unsigned EaKind(int mode, int reg) {
    // Mode 5 gives 1 << 5, which is kDisp. Mode 7 with register 4 gives 1 << 11, which is kImm.
    // Registers 5 to 7 of mode 7 give 0, which matches no allowed set and so is refused
    // everywhere.
    if (mode < 7) return 1u << mode;
    if (reg <= 4) return 1u << (7 + reg);
    return 0;
}

// Holds the state of one decode: Decode moves pc_ past the words it consumes and leaves the
// finished line in text_. Nothing resets pc_ to start_, so an object serves for a single
// instruction, and text() and length() are meaningful once Decode has returned true.
class Decoder {
public:
    Decoder(uint16_t (*read16)(uint32_t), uint32_t address)
        : read16_(read16), start_(address), pc_(address) {}

    // Decodes one instruction into text_; false for a pattern that is not one.
    bool Decode();
    const std::string& text() const { return text_; }
    // The distance covered by Fetch, opcode included: 2 for an instruction without extension
    // words, and 2 more for each one read. An operand that forgets to fetch its words would
    // therefore shift the disassembly of everything after it.
    int length() const { return static_cast<int>(pc_ - start_); }

private:
    uint16_t Fetch() {
        // The address is cut to the 68000's 24 bits for the read, while pc_ itself runs on
        // unmasked. An instruction that starts at $FFFFFE takes its second word from 0 and still
        // reports a length of 4.
        uint16_t word = read16_(pc_ & 0xFFFFFF);
        pc_ += 2;
        return word;
    }
    uint32_t Fetch32() {
        // The high word is fetched in its own statement because C++ does not fix the order in
        // which the operands of | are evaluated; with both calls in one expression the halves
        // could be swapped.
        uint32_t high = Fetch();
        return (high << 16) | Fetch();
    }

    // Formats an operand, reading its extension words; false if its mode is
    // not in allowed.
    bool Ea(int mode, int reg, Size size, unsigned allowed, std::string& out);
    // For the common layout with the mode in bits 3-5 and the register in bits 0-2. The
    // destination of MOVE has the two fields the other way round and calls Ea directly.
    bool Ea6(uint16_t op, Size size, unsigned allowed, std::string& out) {
        return Ea((op >> 3) & 7, op & 7, size, allowed, out);
    }
    std::string Immediate(Size size);
    std::string Index(uint16_t extension, const std::string& base);
    static std::string RegisterList(uint16_t mask, bool reversed);

    // Each decoder calls this as its last step before returning true, so text_ stays empty when a
    // pattern is rejected.
    void Emit(const std::string& mnemonic, const std::string& operands = "") {
        text_ = operands.empty() ? mnemonic : mnemonic + " " + operands;
    }

    bool Line0(uint16_t op);
    bool Move(uint16_t op);
    bool Line4(uint16_t op);
    bool Line4E(uint16_t op);
    bool Line5(uint16_t op);
    bool Branch(uint16_t op);
    bool Line8(uint16_t op);
    bool AddSub(uint16_t op, const char* name);
    bool LineB(uint16_t op);
    bool LineC(uint16_t op);
    bool Shift(uint16_t op);

    uint16_t (*read16_)(uint32_t);
    uint32_t start_;
    uint32_t pc_;
    std::string text_;
};

std::string Decoder::Immediate(Size size) {
    switch (size) {
        // A byte immediate still occupies a full extension word, of which the low byte counts.
        // Fetching the whole word keeps pc_ and the length right.
        case kByte: return Format("#$%X", Fetch() & 0xFF);
        case kWord: return Format("#$%X", Fetch());
        case kLong: return Format("#$%X", static_cast<unsigned>(Fetch32()));
    }
    return {};
}

// The brief extension word: index register, its size, an 8-bit displacement.
// The 68000 ignores the scale bits and bit 8.
std::string Decoder::Index(uint16_t extension, const std::string& base) {
    // The register number takes bits 12-14 and bit 15 chooses between address and data registers.
    // An extension of $9804 with base a0 reads as register 1, kind a, size l and displacement 4,
    // giving "($4,a0,a1.l)".
    int reg = (extension >> 12) & 7;
    char kind = (extension & 0x8000) ? 'a' : 'd';
    char size = (extension & 0x0800) ? 'l' : 'w';
    int32_t displacement = static_cast<int8_t>(extension & 0xFF);
    return Format("(%s,%s,%c%d.%c)", SignedHex(displacement).c_str(), base.c_str(), kind, reg,
                  size);
}

bool Decoder::Ea(int mode, int reg, Size size, unsigned allowed, std::string& out) {
    // The mode is tested before anything is fetched, so a refused operand consumes no words and
    // leaves out untouched. Callers that must read another word ahead of the operand repeat this
    // test themselves and can then ignore the result of Ea.
    if (!(EaKind(mode, reg) & allowed)) return false;
    switch (mode) {
        case 0: out = Format("d%d", reg); return true;
        case 1: out = Format("a%d", reg); return true;
        case 2: out = Format("(a%d)", reg); return true;
        case 3: out = Format("(a%d)+", reg); return true;
        case 4: out = Format("-(a%d)", reg); return true;
        case 5: {
            int32_t displacement = static_cast<int16_t>(Fetch());
            out = Format("(%s,a%d)", SignedHex(displacement).c_str(), reg);
            return true;
        }
        case 6: out = Index(Fetch(), Format("a%d", reg)); return true;
        default: break;
    }
    switch (reg) {
        case 0: out = Format("($%X).w", Fetch()); return true;
        case 1: out = Format("($%X).l", static_cast<unsigned>(Fetch32())); return true;
        case 2: {
            // PC-relative operands count from the address of their extension word, so pc_ has to
            // be saved before Fetch moves it on. With the opcode at $1000 and a displacement of
            // $10, base is $1002 and the text shows the resolved target, "($1012,pc)".
            uint32_t base = pc_;
            uint32_t target = base + static_cast<int16_t>(Fetch());
            out = Format("($%X,pc)", static_cast<unsigned>(target & 0xFFFFFF));
            return true;
        }
        case 3: {
            // The base is again the extension word's own address. The index register's value is
            // unknown here, so the printed address includes the displacement but not the index,
            // and the index is listed separately.
            uint32_t base = pc_;
            uint16_t extension = Fetch();
            uint32_t target = base + static_cast<int8_t>(extension & 0xFF);
            int index = (extension >> 12) & 7;
            out = Format("($%X,pc,%c%d.%c)", static_cast<unsigned>(target & 0xFFFFFF),
                         (extension & 0x8000) ? 'a' : 'd', index, (extension & 0x0800) ? 'l' : 'w');
            return true;
        }
        // Only register 4, the immediate mode, gets here: registers 5 to 7 have no kind bit and
        // were turned away at the top. This is also the one case where size matters, since it
        // decides how many words are read.
        default: out = Immediate(size); return true;
    }
}

// Bit 0 is d0 and bit 15 is a7; the predecrement form stores it reversed.
std::string Decoder::RegisterList(uint16_t mask, bool reversed) {
    if (reversed) {
        // Mirrors the mask so that one loop can print both forms. A predecrement mask of $C000 has
        // bits 15 and 14 set; they move to bits 0 and 1, and the list comes out as "d0-d1".
        uint16_t normal = 0;
        for (int i = 0; i < 16; ++i) {
            if (mask & (1u << i)) normal |= static_cast<uint16_t>(1u << (15 - i));
        }
        mask = normal;
    }
    // An empty mask is a valid encoding and needs some operand text; without this the line would
    // start with a bare comma.
    if (mask == 0) return "#0";
    std::string out;
    // Data and address registers are scanned separately so that a run cannot cross from d7 to a0.
    // A mask of $0180 gives "d7/a0", not a range.
    for (int group = 0; group < 2; ++group) {
        char kind = group == 0 ? 'd' : 'a';
        int i = 0;
        while (i < 8) {
            if (!(mask & (1u << (group * 8 + i)))) {
                ++i;
                continue;
            }
            // Extends the run while the next register is also in the mask. A lone register is
            // printed without a dash, and the scan resumes after the run, so no register is listed
            // twice.
            int end = i;
            while (end + 1 < 8 && (mask & (1u << (group * 8 + end + 1)))) ++end;
            if (!out.empty()) out += '/';
            out += Format("%c%d", kind, i);
            if (end > i) out += Format("-%c%d", kind, end);
            i = end + 1;
        }
    }
    return out;
}

bool Decoder::Decode() {
    uint16_t op = Fetch();
    // The top four bits pick the decoder, and each one sees the full opcode with pc_ already at
    // the first extension word. Branch targets and PC-relative operands rely on that position.
    switch (op >> 12) {
        case 0x0: return Line0(op);
        case 0x1:
        case 0x2:
        case 0x3: return Move(op);
        case 0x4: return Line4(op);
        case 0x5: return Line5(op);
        case 0x6: return Branch(op);
        case 0x7:
            // MOVEQ requires bit 8 to be clear. The data byte is sign-extended and shown in
            // decimal, so $70FF becomes "moveq #-1, d0".
            if (op & 0x0100) return false;
            Emit("moveq", Format("#%d, d%d", static_cast<int8_t>(op & 0xFF), (op >> 9) & 7));
            return true;
        case 0x8: return Line8(op);
        case 0x9: return AddSub(op, "sub");
        case 0xB: return LineB(op);
        case 0xC: return LineC(op);
        case 0xD: return AddSub(op, "add");
        case 0xE: return Shift(op);
        default: return false;  // Line-A and Line-F
    }
}

// Immediate arithmetic, the bit operations and MOVEP.
bool Decoder::Line0(uint16_t op) {
    static constexpr const char* kBitOps[4] = {"btst", "bchg", "bclr", "bset"};
    std::string ea;
    // Bit 8 separates the forms that name a data register in bits 9-11 from those that take an
    // immediate word, where the same bits select the operation.
    if (op & 0x0100) {
        int reg = (op >> 9) & 7;
        // An is not a legal operand for the bit operations, and MOVEP uses that gap in the
        // encoding. It has to be recognised before the Ea6 call below, which would refuse it.
        if (((op >> 3) & 7) == 1) {
            static constexpr const char* kMovep[4] = {"movep.w", "movep.l", "movep.w", "movep.l"};
            // Bit 0 of opmode is the size and bit 1 the direction: 0 and 1 load the data register
            // from memory, 2 and 3 store it.
            int opmode = (op >> 6) & 3;
            std::string memory =
                Format("(%s,a%d)", SignedHex(static_cast<int16_t>(Fetch())).c_str(), op & 7);
            if (opmode < 2) {
                Emit(kMovep[opmode], memory + Format(", d%d", reg));
            } else {
                Emit(kMovep[opmode], Format("d%d, ", reg) + memory);
            }
            return true;
        }
        int type = (op >> 6) & 3;
        // BTST Dn may test an immediate byte; the others write their operand.
        if (!Ea6(op, kByte, type == 0 ? kData : kDataAlt, ea)) return false;
        Emit(kBitOps[type], Format("d%d, ", reg) + ea);
        return true;
    }
    int kind = (op >> 9) & 7;
    if (kind == 4) {
        int type = (op >> 6) & 3;
        // Testing a bit with an immediate number may read PC-relative operands but not an
        // immediate one, unlike the register form above. The three operations that modify need a
        // data-alterable operand.
        unsigned allowed = type == 0 ? (kData & ~kImm) : kDataAlt;
        // The bit number's word precedes the operand's extension words, so it must be fetched
        // first. Checking the mode beforehand means nothing is read for a bad pattern, and the
        // later Ea6 call cannot fail.
        if (!(EaKind((op >> 3) & 7, op & 7) & allowed)) return false;
        int bit = Fetch() & 0xFF;
        Ea6(op, kByte, allowed, ea);
        Emit(kBitOps[type], Format("#%d, ", bit) + ea);
        return true;
    }
    static constexpr const char* kImmediateOps[8] = {"ori",   "andi", "subi", "addi",
                                                     nullptr, "eori", "cmpi", nullptr};
    const char* name = kImmediateOps[kind];
    int size_field = (op >> 6) & 3;
    if (name == nullptr || size_field == 3) return false;
    Size size = static_cast<Size>(size_field);
    // $3C is mode 7 with register 4, the immediate mode. As a destination it would fail the
    // data-alterable test below, so these special forms are picked out first.
    if ((op & 0x3F) == 0x3C) {
        // ORI, ANDI and EORI to the condition codes (byte) or the whole SR (word).
        if ((kind != 0 && kind != 1 && kind != 5) || size == kLong) return false;
        std::string value = Immediate(size);
        Emit(std::string(name) + kSizeSuffix[size], value + (size == kByte ? ", ccr" : ", sr"));
        return true;
    }
    // Same order as for the immediate bit operations: check the mode, read the immediate, then let
    // the operand read its own words. Swapping the last two would give each the other's words.
    if (!(EaKind((op >> 3) & 7, op & 7) & kDataAlt)) return false;
    std::string value = Immediate(size);
    Ea6(op, size, kDataAlt, ea);
    Emit(std::string(name) + kSizeSuffix[size], value + ", " + ea);
    return true;
}

bool Decoder::Move(uint16_t op) {
    // MOVE has its own size code in bits 12-13: 1 is byte, 3 is word and 2 is long. Entry 0 only
    // fills the table, as Decode sends opcodes with a top nibble of 1 to 3 here.
    static constexpr Size kMoveSizes[4] = {kByte, kByte, kLong, kWord};
    Size size = kMoveSizes[op >> 12];
    // The destination keeps its mode in bits 6-8 and its register in bits 9-11, the reverse of the
    // source. $2040 thus has size long, destination mode 1, register 0 and source d0: "movea.l d0,
    // a0".
    int dest_mode = (op >> 6) & 7;
    int dest_reg = (op >> 9) & 7;
    if (dest_mode == 1 && size == kByte) return false;  // no MOVEA.B
    unsigned dest_allowed = dest_mode == 1 ? kAn : kDataAlt;
    // The destination is checked before the source is formatted, because formatting the source may
    // read words. Source extension words come first in memory, so the source is also decoded
    // first.
    if (!(EaKind(dest_mode, dest_reg) & dest_allowed)) return false;
    std::string source, dest;
    if (!Ea6(op, size, size == kByte ? (kAll & ~kAn) : kAll, source)) return false;
    Ea(dest_mode, dest_reg, size, dest_allowed, dest);
    Emit(std::string(dest_mode == 1 ? "movea" : "move") + kSizeSuffix[size], source + ", " + dest);
    return true;
}

bool Decoder::Line4(uint16_t op) {
    std::string ea;
    int reg = (op >> 9) & 7;
    int mode = (op >> 3) & 7;
    int size_field = (op >> 6) & 3;
    // With bit 8 set, this group holds LEA and the word form of CHK; the other two size codes are
    // unassigned on the 68000.
    if (op & 0x0100) {
        if (size_field == 3) {
            if (!Ea6(op, kLong, kControl, ea)) return false;
            Emit("lea", ea + Format(", a%d", reg));
            return true;
        }
        if (size_field == 2) {
            if (!Ea6(op, kWord, kData, ea)) return false;
            Emit("chk.w", ea + Format(", d%d", reg));
            return true;
        }
        return false;
    }
    // A size field of 3 selects a different instruction in the cases below, and those paths name
    // their size explicitly. The 1 is a placeholder that keeps the cast within the enum.
    Size size = static_cast<Size>(size_field == 3 ? 1 : size_field);
    // Bit 8 is known to be clear at this point, so only even values can occur.
    switch ((op >> 8) & 0xF) {
        case 0x0:
            if (size_field == 3) {
                if (!Ea6(op, kWord, kDataAlt, ea)) return false;
                Emit("move.w", "sr, " + ea);
                return true;
            }
            if (!Ea6(op, size, kDataAlt, ea)) return false;
            Emit(std::string("negx") + kSizeSuffix[size], ea);
            return true;
        case 0x2:
            if (size_field == 3 || !Ea6(op, size, kDataAlt, ea)) return false;
            Emit(std::string("clr") + kSizeSuffix[size], ea);
            return true;
        case 0x4:
        case 0x6: {
            bool is_not = ((op >> 8) & 0xF) == 0x6;
            if (size_field == 3) {
                if (!Ea6(op, kWord, kData, ea)) return false;
                Emit("move.w", ea + (is_not ? ", sr" : ", ccr"));
                return true;
            }
            if (!Ea6(op, size, kDataAlt, ea)) return false;
            Emit(std::string(is_not ? "not" : "neg") + kSizeSuffix[size], ea);
            return true;
        }
        case 0x8:
            if (size_field == 0) {
                if (!Ea6(op, kByte, kDataAlt, ea)) return false;
                Emit("nbcd", ea);
                return true;
            }
            if (size_field == 1) {
                // SWAP takes the data-register slot that PEA cannot use, since Dn is not a control
                // mode. EXT shares its encoding with MOVEM to memory in the same way further down.
                if (mode == 0) {
                    Emit("swap", Format("d%d", op & 7));
                    return true;
                }
                if (!Ea6(op, kLong, kControl, ea)) return false;
                Emit("pea", ea);
                return true;
            }
            if (mode == 0) {
                Emit(size_field == 2 ? "ext.w" : "ext.l", Format("d%d", op & 7));
                return true;
            }
            {
                // The register mask follows the opcode directly, ahead of any address extension
                // words, so the mode is checked first and the mask read before Ea6. Storing allows
                // -(An) but neither (An)+ nor PC-relative modes.
                if (!(EaKind(mode, op & 7) & (kControlAlt | kPreDec))) return false;
                uint16_t mask = Fetch();
                Ea6(op, kWord, kControlAlt | kPreDec, ea);
                Emit(size_field == 2 ? "movem.w" : "movem.l",
                     RegisterList(mask, mode == 4) + ", " + ea);
                return true;
            }
        case 0xA:
            if (size_field == 3) {
                // This opcode lies in the TAS range with an immediate operand, which TAS does not
                // accept, so it must be matched before the general test.
                if (op == 0x4AFC) {
                    Emit("illegal");
                    return true;
                }
                if (!Ea6(op, kByte, kDataAlt, ea)) return false;
                Emit("tas", ea);
                return true;
            }
            if (!Ea6(op, size, kDataAlt, ea)) return false;
            Emit(std::string("tst") + kSizeSuffix[size], ea);
            return true;
        case 0xC: {
            // MOVEM from memory is the assigned use of this group. Loading also admits (An)+ and
            // PC-relative sources, and its mask is in normal order for all of them.
            if (size_field < 2) return false;
            if (!(EaKind(mode, op & 7) & (kControl | kPostInc))) return false;
            uint16_t mask = Fetch();
            Ea6(op, kWord, kControl | kPostInc, ea);
            Emit(size_field == 2 ? "movem.w" : "movem.l", ea + ", " + RegisterList(mask, false));
            return true;
        }
        case 0xE:
            // Size field 1 is a block of its own, without a general operand. Of the rest, 2 is JSR
            // and 3 is JMP, both taking control modes, and 0 is unassigned.
            if (size_field == 1) return Line4E(op);
            if (size_field == 0 || !Ea6(op, kLong, kControl, ea)) return false;
            Emit(size_field == 2 ? "jsr" : "jmp", ea);
            return true;
        default: return false;
    }
}

// $4E40-$4E7F: traps, LINK/UNLK, USP moves and the operand-less instructions.
bool Decoder::Line4E(uint16_t op) {
    int reg = op & 7;
    switch ((op >> 3) & 7) {
        // The 16 trap numbers use four bits, so they spill from the register field into the lowest
        // mode bit and cover two mode values.
        case 0:
        case 1: Emit("trap", Format("#%d", op & 0xF)); return true;
        case 2:
            Emit("link", Format("a%d, #", reg) + SignedHex(static_cast<int16_t>(Fetch())));
            return true;
        case 3: Emit("unlk", Format("a%d", reg)); return true;
        case 4: Emit("move.l", Format("a%d, usp", reg)); return true;
        case 5: Emit("move.l", Format("usp, a%d", reg)); return true;
        case 6:
            switch (reg) {
                case 0: Emit("reset"); return true;
                case 1: Emit("nop"); return true;
                case 2: Emit("stop", Format("#$%X", Fetch())); return true;
                case 3: Emit("rte"); return true;
                case 5: Emit("rts"); return true;
                case 6: Emit("trapv"); return true;
                case 7: Emit("rtr"); return true;
                // Reached for register 4 alone, which the 68000 leaves unassigned.
                default: return false;
            }
        default: return false;
    }
}

// ADDQ/SUBQ, Scc and DBcc.
bool Decoder::Line5(uint16_t op) {
    std::string ea;
    int size_field = (op >> 6) & 3;
    // A size field of 3 cannot be an ADDQ or SUBQ size and marks the conditional instructions.
    // Among these, mode 1 is DBcc, as An is not a valid destination for Scc.
    if (size_field == 3) {
        const char* condition = kConditions[(op >> 8) & 0xF];
        if (((op >> 3) & 7) == 1) {
            // The displacement counts from its own word, after the opcode. $51C8 $FFFE at $1000
            // has base $1002 and displacement -2, so it prints "dbra d0, $1000".
            uint32_t base = pc_;
            uint32_t target = base + static_cast<int16_t>(Fetch());
            // DBF is the loop counter form everyone writes as DBRA.
            std::string name = ((op >> 8) & 0xF) == 1 ? "dbra" : std::string("db") + condition;
            Emit(name, Format("d%d, $%X", op & 7, static_cast<unsigned>(target & 0xFFFFFF)));
            return true;
        }
        if (!Ea6(op, kByte, kDataAlt, ea)) return false;
        Emit(std::string("s") + condition, ea);
        return true;
    }
    Size size = static_cast<Size>(size_field);
    if (!Ea6(op, size, size == kByte ? (kAlterable & ~kAn) : kAlterable, ea)) return false;
    int data = (op >> 9) & 7;
    // Quick data has three bits and stands for 1 to 8, with 0 meaning 8. Bit 8 chooses
    // subtraction.
    Emit(std::string(op & 0x0100 ? "subq" : "addq") + kSizeSuffix[size],
         Format("#%d, ", data == 0 ? 8 : data) + ea);
    return true;
}

bool Decoder::Branch(uint16_t op) {
    int condition = (op >> 8) & 0xF;
    // Conditions 0 and 1, always and never, would be of little use as conditional branches; the
    // encoding gives them to BRA and BSR, so they bypass the name table.
    std::string name = condition == 0   ? "bra"
                       : condition == 1 ? "bsr"
                                        : std::string("b") + kConditions[condition];
    // Both forms count from the address after the opcode, so base is taken before the optional
    // word is fetched. $60FE at $1000 has base $1002 and displacement -2, a branch to itself.
    uint32_t base = pc_;
    int32_t displacement = static_cast<int8_t>(op & 0xFF);
    // A zero byte in the opcode means that a 16-bit displacement follows. A short branch to the
    // very next instruction therefore cannot be encoded.
    if (displacement == 0) {
        displacement = static_cast<int16_t>(Fetch());
        name += ".w";
    } else {
        name += ".s";
    }
    Emit(name, Format("$%X", static_cast<unsigned>((base + displacement) & 0xFFFFFF)));
    return true;
}

// OR, DIVU/DIVS, SBCD.
bool Decoder::Line8(uint16_t op) {
    std::string ea;
    int reg = (op >> 9) & 7;
    int opmode = (op >> 6) & 7;
    if (opmode == 3 || opmode == 7) {
        if (!Ea6(op, kWord, kData, ea)) return false;
        Emit(opmode == 3 ? "divu.w" : "divs.w", ea + Format(", d%d", reg));
        return true;
    }
    // Opmodes 0 to 2 put the result in the data register, 4 to 6 write it to memory; the low two
    // bits give the size in both halves. Opmodes 3 and 7 have already left for the divisions.
    Size size = static_cast<Size>(opmode & 3);
    if (opmode < 3) {
        if (!Ea6(op, size, kData, ea)) return false;
        Emit(std::string("or") + kSizeSuffix[size], ea + Format(", d%d", reg));
        return true;
    }
    // True for modes 0 and 1, register operands that the to-memory form does not accept. That
    // space belongs to SBCD, in byte size only, with bit 3 choosing between data registers and
    // predecrement.
    if (((op >> 3) & 6) == 0) {
        if (opmode != 4) return false;
        Emit("sbcd",
             (op & 8) ? Format("-(a%d), -(a%d)", op & 7, reg) : Format("d%d, d%d", op & 7, reg));
        return true;
    }
    if (!Ea6(op, size, kMemAlt, ea)) return false;
    Emit(std::string("or") + kSizeSuffix[size], Format("d%d, ", reg) + ea);
    return true;
}

// ADD/ADDA/ADDX and SUB/SUBA/SUBX share one layout.
bool Decoder::AddSub(uint16_t op, const char* name) {
    std::string ea;
    std::string base(name);
    int reg = (op >> 9) & 7;
    int opmode = (op >> 6) & 7;
    if (opmode == 3 || opmode == 7) {
        // The address-register forms exist in word and long size, and may take any source mode,
        // including An.
        Size size = opmode == 3 ? kWord : kLong;
        if (!Ea6(op, size, kAll, ea)) return false;
        Emit(base + "a" + kSizeSuffix[size], ea + Format(", a%d", reg));
        return true;
    }
    Size size = static_cast<Size>(opmode & 3);
    if (opmode < 3) {
        if (!Ea6(op, size, size == kByte ? kData : kAll, ea)) return false;
        Emit(base + kSizeSuffix[size], ea + Format(", d%d", reg));
        return true;
    }
    // With a register in the operand field, the to-memory direction becomes the extended form. It
    // has all three sizes, and the low register is the source while bits 9-11 name the
    // destination.
    if (((op >> 3) & 6) == 0) {
        Emit(base + "x" + kSizeSuffix[size],
             (op & 8) ? Format("-(a%d), -(a%d)", op & 7, reg) : Format("d%d, d%d", op & 7, reg));
        return true;
    }
    if (!Ea6(op, size, kMemAlt, ea)) return false;
    Emit(base + kSizeSuffix[size], Format("d%d, ", reg) + ea);
    return true;
}

// CMP/CMPA, EOR, CMPM.
bool Decoder::LineB(uint16_t op) {
    std::string ea;
    int reg = (op >> 9) & 7;
    int opmode = (op >> 6) & 7;
    if (opmode == 3 || opmode == 7) {
        Size size = opmode == 3 ? kWord : kLong;
        if (!Ea6(op, size, kAll, ea)) return false;
        Emit(std::string("cmpa") + kSizeSuffix[size], ea + Format(", a%d", reg));
        return true;
    }
    Size size = static_cast<Size>(opmode & 3);
    if (opmode < 3) {
        if (!Ea6(op, size, size == kByte ? kData : kAll, ea)) return false;
        Emit(std::string("cmp") + kSizeSuffix[size], ea + Format(", d%d", reg));
        return true;
    }
    // Only mode 1 is diverted here, unlike in the neighbouring groups, because EOR has no opposite
    // direction and so must accept a data register as its destination.
    if (((op >> 3) & 7) == 1) {
        Emit(std::string("cmpm") + kSizeSuffix[size], Format("(a%d)+, (a%d)+", op & 7, reg));
        return true;
    }
    if (!Ea6(op, size, kDataAlt, ea)) return false;
    Emit(std::string("eor") + kSizeSuffix[size], Format("d%d, ", reg) + ea);
    return true;
}

// AND, MULU/MULS, ABCD, EXG.
bool Decoder::LineC(uint16_t op) {
    std::string ea;
    int reg = (op >> 9) & 7;
    int opmode = (op >> 6) & 7;
    if (opmode == 3 || opmode == 7) {
        if (!Ea6(op, kWord, kData, ea)) return false;
        Emit(opmode == 3 ? "mulu.w" : "muls.w", ea + Format(", d%d", reg));
        return true;
    }
    Size size = static_cast<Size>(opmode & 3);
    if (opmode < 3) {
        if (!Ea6(op, size, kData, ea)) return false;
        Emit(std::string("and") + kSizeSuffix[size], ea + Format(", d%d", reg));
        return true;
    }
    if (((op >> 3) & 6) == 0) {
        int other = op & 7;
        // The mask keeps the opmode and the mode, leaving out both register numbers. Of the six
        // combinations possible here, the one for opmode 6 with mode 0 is unassigned and ends in
        // the default.
        switch (op & 0x01F8) {
            case 0x100: Emit("abcd", Format("d%d, d%d", other, reg)); return true;
            case 0x108: Emit("abcd", Format("-(a%d), -(a%d)", other, reg)); return true;
            case 0x140: Emit("exg", Format("d%d, d%d", reg, other)); return true;
            case 0x148: Emit("exg", Format("a%d, a%d", reg, other)); return true;
            case 0x188: Emit("exg", Format("d%d, a%d", reg, other)); return true;
            default: return false;
        }
    }
    if (!Ea6(op, size, kMemAlt, ea)) return false;
    Emit(std::string("and") + kSizeSuffix[size], Format("d%d, ", reg) + ea);
    return true;
}

// Shifts and rotates: by an immediate count or a register (on a data
// register), or by one on a memory word.
bool Decoder::Shift(uint16_t op) {
    static constexpr const char* kShiftNames[4] = {"as", "ls", "rox", "ro"};
    const char* direction = (op & 0x0100) ? "l" : "r";
    int size_field = (op >> 6) & 3;
    // Size 3 is the memory form. It keeps the operation in bits 9-10, where the register form has
    // its count, and the register form keeps the operation in bits 3-4.
    if (size_field == 3) {
        if (op & 0x0800) return false;  // bit-field instructions of later CPUs
        std::string ea;
        if (!Ea6(op, kWord, kMemAlt, ea)) return false;
        Emit(std::string(kShiftNames[(op >> 9) & 3]) + direction + ".w", ea);
        return true;
    }
    Size size = static_cast<Size>(size_field);
    int count = (op >> 9) & 7;
    // Bit 5 says whether bits 9-11 are a register number or a literal count, in which 0 stands for
    // 8. $E588 has the literal 2, direction left, size long and operation 1, giving "lsl.l #2,
    // d0".
    std::string source = (op & 0x20) ? Format("d%d", count) : Format("#%d", count == 0 ? 8 : count);
    Emit(std::string(kShiftNames[(op >> 3) & 3]) + direction + kSizeSuffix[size],
         source + Format(", d%d", op & 7));
    return true;
}

}  // namespace

// Returns the number of bytes to advance to the next instruction. The read callback receives
// addresses within 24 bits and may be called more than once for the opcode's address.
int DisassembleWith(uint16_t (*read16)(uint32_t), uint32_t address, char* text, size_t text_size) {
    Decoder decoder(read16, address);
    std::string out;
    // Stays at 2 for a rejected pattern, so the caller moves on by one word and the following word
    // is tried as an opcode.
    int length = 2;
    if (decoder.Decode()) {
        out = decoder.text();
        length = decoder.length();
    } else {
        out = Format("dc.w $%04X", read16(address & 0xFFFFFF));
    }
    // A size of 0 leaves the buffer untouched, and the length is still returned. Otherwise
    // snprintf cuts the text to fit and terminates it.
    if (text_size > 0) std::snprintf(text, text_size, "%s", out.c_str());
    return length;
}

}  // namespace m68k
