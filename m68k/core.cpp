// The 68000 core's outer workings: the public operations, the execute loop
// with interrupts and trace, exception processing (including the group-0
// address-error frame and the double fault that halts the core) and the
// construction of the decode table.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "m68k/core.h"
#include "m68k/disasm.h"

namespace m68k::internal {

Cpu cpu;
Bus bus;

namespace {

bool g_table_built = false;
bool g_bound[65536];
bool g_in_group0 = false;  // building an address-error frame

// Handlers with per-register copies, put in place once the table is built.
struct Specialized {
    Handler generic;
    uint32_t mask;
    const Handler* copies;
};
std::vector<Specialized> g_specialized;

uint8_t NoRead8(uint32_t) { return 0xFF; }
uint16_t NoRead16(uint32_t) { return 0xFFFF; }
uint32_t NoRead32(uint32_t) { return 0xFFFFFFFF; }
void NoWrite8(uint32_t, uint8_t) {}
void NoWrite16(uint32_t, uint16_t) {}
void NoWrite32(uint32_t, uint32_t) {}

// Every slot nobody bound: Line-A, Line-F or an illegal pattern.
void Unassigned(uint32_t op) {
    if ((op >> 12) == 0xA) {
        cpu.trace_cancelled = 1;
        Exception(10, cpu.ppc, 34);
    } else if ((op >> 12) == 0xF) {
        cpu.trace_cancelled = 1;
        Exception(11, cpu.ppc, 34);
    } else {
        IllegalInstruction(op);
    }
}

void BuildTable() {
    for (auto& h : bus.table) h = Unassigned;
    std::memset(g_bound, 0, sizeof g_bound);
    RegisterMove();
    RegisterArith();
    RegisterLogic();
    RegisterShift();
    RegisterBit();
    RegisterControl();
    RegisterBcd();
    RegisterSystem();
    RegisterMuldiv();
    std::unordered_map<Handler, const Specialized*> specialized;
    for (const Specialized& s : g_specialized) specialized[s.generic] = &s;
    for (uint32_t op = 0; op < 65536; ++op) {
        auto found = specialized.find(bus.table[op]);
        if (found == specialized.end()) continue;
        const Specialized& s = *found->second;
        // The bits under the mask, packed from the lowest up (see Deposit).
        uint32_t index = 0, shift = 0;
        for (uint32_t bit = 1; bit < 0x10000; bit <<= 1) {
            if (s.mask & bit) index |= ((op & bit) ? 1u : 0u) << shift++;
        }
        bus.table[op] = s.copies[index];
    }
    g_specialized.clear();
    g_table_built = true;
}

void TakeInterrupt(int level) {
    cpu.stopped = 0;
    int answer = bus.cb.int_ack ? bus.cb.int_ack(level) : kAutovector;
    int vector = answer == kAutovector ? 24 + level : answer == kSpurious ? 24 : (answer & 0xFF);
    uint32_t old = GetSr();
    SetSr(((old | kSrS) & ~kSrT & ~0x0700u) | uint32_t(level) << 8);
    Push32(cpu.pc);
    Push16(old);
    cpu.pc = ReadLong(uint32_t(vector) * 4);
    cpu.cycles += 44;
    if (cpu.pc & 1) AddressError(cpu.pc, kFaultRead, true);
}

// Builds the 14-byte group-0 frame of the address error just recorded.
void AddressErrorException() {
    g_in_group0 = true;
    uint32_t old = GetSr();
    SetSr((old | kSrS) & ~kSrT);
    Push32(cpu.fault_pc);
    Push16(old);
    Push16(cpu.fault_ir);
    Push32(cpu.fault_address);
    Push16((cpu.fault_ir & 0xFFE0) | cpu.fault_status);
    cpu.pc = ReadLong(3 * 4);
    cpu.cycles += 50;
    g_in_group0 = false;
    if (cpu.pc & 1) AddressError(cpu.pc, kFaultRead, true);
}

void Halt() {
    cpu.halted = 1;
    cpu.stopped = 0;
    UpdateAttention();
    g_in_group0 = false;
    if (bus.cb.halted) bus.cb.halted(cpu.pc);
}

bool SliceOver() { return cpu.end_slice || cpu.cycles >= cpu.budget; }

// One step with every check: a pending trace, interrupts, the stopped and
// halted states, the instruction hook and the trace of this instruction.
// Returns true when Execute must return.
bool SlowStep() {
    if (cpu.trace_pending) {
        // The trace exception of the previous instruction comes first.
        cpu.trace_pending = 0;
        cpu.stopped = 0;
        Exception(9, cpu.pc, 34);
        UpdateAttention();
        return SliceOver();
    }
    int mask = int(cpu.sr >> 8) & 7;
    if (cpu.irq_level > mask || cpu.nmi_pending) {
        if (cpu.irq_level == 7) cpu.nmi_pending = 0;
        if (cpu.irq_level > mask || cpu.irq_level == 7) {
            TakeInterrupt(cpu.irq_level);
            UpdateAttention();
            return SliceOver();
        }
    }
    if (cpu.stopped || cpu.halted) {
        if (cpu.cycles < cpu.budget) cpu.cycles = cpu.budget;
        return true;
    }
    cpu.ppc = cpu.pc;
    if (bus.cb.instr_hook) bus.cb.instr_hook(cpu.pc, mask);
    const uint32_t trace = cpu.sr & kSrT;
    cpu.ae_code = -2;
    if (cpu.pc & 1) AddressError(cpu.pc, kFaultRead, true);
    const uint32_t op = Fetch16();
    // An exception taken without T (on the fast path, say) left the flag
    // set; it speaks only for the instruction that raised it.
    cpu.trace_cancelled = 0;
    bus.table[op](op);
    if (trace && !cpu.trace_cancelled) cpu.trace_pending = 1;
    UpdateAttention();
    return SliceOver();
}

// Runs instructions while nothing needs the slow path: `limit` is 0 while
// anything does, so the loop tests one condition per instruction. Kept out
// of line so that no value of it lives on into the slow path. The RAM block
// is held in registers here (SetRamFastPath ends the loop).
[[gnu::noinline]] void RunFast() {
    Handler* const table = bus.table;
    const uint8_t* const ram = bus.ram;
    const uint32_t ram_size = bus.ram_size;
    while (cpu.cycles < cpu.limit) {
        // The PC is even here: an odd one raises `attention`.
        const uint32_t pc = cpu.pc;
        // Code outside the RAM block, or at an address with bits above the
        // 24 of the bus, is fetched by the slow path.
        if (pc >= ram_size) [[unlikely]]
            return;
        cpu.ppc = pc;
        cpu.pc = pc + 2;
        const uint32_t op = LoadBig16(ram + pc);
        table[op](op);
    }
}

void RunLoop() {
    for (;;) {
        RunFast();
        if (SliceOver() || SlowStep()) return;
    }
}

}  // namespace

void AddressError(uint32_t address, uint32_t status, bool program) {
    if (g_in_group0) {
        // A fault while stacking a fault: the 68000 stops dead.
        Halt();
        throw AddressErrorSignal{};
    }
    bool super = cpu.sr & kSrS;
    uint32_t fc = program ? (super ? 6 : 2) : (super ? 5 : 1);
    cpu.fault_address = address;
    cpu.fault_status = status | fc;
    if (cpu.ae_code == -2) {
        // An access outside any effective address (a stack pop, say).
        cpu.ae_pc = cpu.ppc + 2;
        cpu.ae_time = 8;
    } else if (cpu.ae_code >= 0) {
        // The default for an operand access (see AeModeAdjust).
        // The operand's extension words were the last words fetched.
        int m = cpu.ae_code & 15, s = cpu.ae_code >> 4;
        const uint32_t base = cpu.pc - EaExtensionBytes(m);
        cpu.ae_pc = base + uint32_t(AeModeAdjust(m, s));
        cpu.ae_time = 4 + EaTime(m, 2) + 2 * int(base - cpu.ppc - 2);
    }
    cpu.fault_pc = cpu.ae_pc;
    cpu.fault_ir = ReadWordRaw((cpu.ae_time & 256) ? cpu.pc : cpu.ppc);
    cpu.cycles += cpu.ae_time & 255;
    throw AddressErrorSignal{};
}

void Bind(const char* pattern, Handler h) {
    uint32_t mask = 0, value = 0;
    int n = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p == ' ') continue;
        mask <<= 1;
        value <<= 1;
        if (*p == '0' || *p == '1') {
            mask |= 1;
            value |= uint32_t(*p == '1');
        }
        ++n;
    }
    if (n != 16) {
        std::fprintf(stderr, "m68k: bad opcode pattern \"%s\"\n", pattern);
        std::abort();
    }
    uint32_t free_bits = ~mask & 0xFFFF;
    uint32_t sub = free_bits;
    for (;;) {
        uint32_t op = value | sub;
        if (g_bound[op]) {
            std::fprintf(stderr, "m68k: opcode %04X bound twice (pattern \"%s\")\n", op, pattern);
            std::abort();
        }
        g_bound[op] = true;
        bus.table[op] = h;
        if (sub == 0) break;
        sub = (sub - 1) & free_bits;
    }
}

void Specialize(Handler h, uint32_t mask, const Handler* copies) {
    g_specialized.push_back({h, mask, copies});
}

std::string Fill(std::string pattern, char letter, uint32_t value) {
    for (size_t i = pattern.size(); i-- > 0;) {
        if (pattern[i] == letter) {
            pattern[i] = (value & 1) ? '1' : '0';
            value >>= 1;
        }
    }
    return pattern;
}

void BindEa(const std::string& pattern, unsigned modes, Picker pick) {
    char buf[24];
    int len = 0;
    for (const char* p = pattern.c_str(); *p && len < 17; ++p)
        if (*p != ' ') buf[len++] = *p;
    buf[16] = 0;
    if (len != 16) {
        std::fprintf(stderr, "m68k: bad opcode pattern \"%s\"\n", pattern.c_str());
        std::abort();
    }
    for (uint32_t field = 0; field < 64; ++field) {
        int m = ModeOf(field);
        if (m < 0 || !(modes & (1u << m))) continue;
        for (int i = 0; i < 6; ++i) buf[10 + i] = (field >> (5 - i)) & 1 ? '1' : '0';
        Bind(buf, pick(m));
    }
}

void UpdateAttention() {
    cpu.attention = (cpu.sr & kSrT) || cpu.trace_pending || cpu.nmi_pending || cpu.stopped ||
                    cpu.halted || cpu.irq_level > int(cpu.sr >> 8 & 7) ||
                    bus.cb.instr_hook != nullptr || (cpu.pc & 1);
    cpu.limit = (cpu.attention || cpu.end_slice) ? 0 : cpu.budget;
}

void SetSr(uint32_t v) {
    v &= kSrMask;
    if ((v ^ cpu.sr) & kSrS) {
        if (v & kSrS) {
            cpu.usp = cpu.r[15];
            cpu.r[15] = cpu.ssp;
        } else {
            cpu.ssp = cpu.r[15];
            cpu.r[15] = cpu.usp;
        }
    }
    cpu.sr = v & ~(kN | kZ);
    SetNZBits(v);
    UpdateAttention();
}

// Stack accesses fault with the plain frame details (see AddressError), not
// those of an earlier operand.
void Push16(uint32_t v) {
    cpu.ae_code = -2;
    cpu.r[15] -= 2;
    WriteWord(cpu.r[15], v);
}
void Push32(uint32_t v) {
    cpu.ae_code = -2;
    cpu.r[15] -= 4;
    WriteLong(cpu.r[15], v);
}
uint32_t Pop16() {
    cpu.ae_code = -2;
    uint32_t v = ReadWord(cpu.r[15]);
    cpu.r[15] += 2;
    return v;
}
uint32_t Pop32() {
    cpu.ae_code = -2;
    uint32_t v = ReadLong(cpu.r[15]);
    cpu.r[15] += 4;
    return v;
}

void Exception(int vector, uint32_t pc, int cycles) {
    uint32_t old = GetSr();
    SetSr((old | kSrS) & ~kSrT);
    Push32(pc);
    Push16(old);
    cpu.pc = ReadLong(uint32_t(vector) * 4);
    cpu.cycles += cycles;
    if (cpu.pc & 1) AddressError(cpu.pc, kFaultRead, true);
}

void PrivilegeViolation() {
    cpu.trace_cancelled = 1;
    Exception(8, cpu.ppc, 34);
}

void IllegalInstruction(uint32_t op) {
    if (bus.cb.illegal) {
        // The handler sees the PC at the opcode; one that leaves it there
        // gets the opcode again (each call costs an instruction's time).
        cpu.pc = cpu.ppc;
        if (bus.cb.illegal(uint16_t(op))) {
            cpu.cycles += 4;
            return;
        }
    }
    cpu.trace_cancelled = 1;
    Exception(4, cpu.ppc, 34);
}

}  // namespace m68k::internal

namespace m68k {

using namespace internal;

void Init() {
    if (!g_table_built) BuildTable();
    cpu = Cpu{};
    Callbacks none;
    none.read8 = NoRead8;
    none.read16 = NoRead16;
    none.read32 = NoRead32;
    none.write8 = NoWrite8;
    none.write16 = NoWrite16;
    none.write32 = NoWrite32;
    none.disasm_read16 = NoRead16;
    none.disasm_read32 = NoRead32;
    bus.cb = none;
    bus.ram = nullptr;
    bus.ram_size = 0;
}

void SetCallbacks(const Callbacks& callbacks) {
    Callbacks c = callbacks;
    if (!c.read8) c.read8 = NoRead8;
    if (!c.read16) c.read16 = NoRead16;
    if (!c.read32) c.read32 = NoRead32;
    if (!c.write8) c.write8 = NoWrite8;
    if (!c.write16) c.write16 = NoWrite16;
    if (!c.write32) c.write32 = NoWrite32;
    if (!c.disasm_read16) c.disasm_read16 = NoRead16;
    if (!c.disasm_read32) c.disasm_read32 = NoRead32;
    bus.cb = c;
    UpdateAttention();
}

void SetRamFastPath(uint8_t* ram, uint32_t size) {
    if (!ram) size = 0;
    if (size > 0x1000000) size = 0x1000000;
    bus.ram = ram;
    bus.ram_size = size & ~1u;
    if (cpu.in_execute) cpu.limit = 0;  // the execute loop takes up the new block
}

void PulseReset() {
    cpu.stopped = 0;
    cpu.halted = 0;
    cpu.nmi_pending = 0;
    SetSr(0x2700 | (GetSr() & 0x1F));
    cpu.r[15] = ReadLongRaw(0);
    cpu.pc = ReadLongRaw(4);
    cpu.ppc = cpu.pc;
}

int Execute(int cycles) {
    cpu.cycles = 0;
    cpu.budget = cycles;
    cpu.limit = cycles;
    cpu.end_slice = 0;
    cpu.in_execute = 1;
    UpdateAttention();
    for (;;) {
        if (cpu.halted) {
            if (cpu.cycles < cpu.budget) cpu.cycles = cpu.budget;
            break;
        }
        try {
            RunLoop();
            break;
        } catch (AddressErrorSignal&) {
            cpu.trace_cancelled = 0;
        }
        if (!cpu.halted) {
            try {
                AddressErrorException();
            } catch (AddressErrorSignal&) {
            }
        }
        UpdateAttention();
        if (SliceOver()) break;
    }
    int ran = cpu.cycles;
    cpu.cycles = 0;
    cpu.in_execute = 0;
    return ran;
}

int CyclesRun() { return cpu.in_execute ? cpu.cycles : 0; }

void EndTimeslice() {
    cpu.end_slice = 1;
    cpu.limit = 0;  // the execute loop leaves after the present instruction
}

void SetIrqLevel(int level) {
    level &= 7;
    if (level == 7 && cpu.irq_level != 7) cpu.nmi_pending = 1;
    cpu.irq_level = level;
    UpdateAttention();
}

uint32_t GetReg(int reg) {
    if (reg >= 0 && reg < 16) return cpu.r[reg];
    switch (reg) {
        case kRegPC: return cpu.pc;
        case kRegSR: return GetSr();
        case kRegUSP: return (cpu.sr & kSrS) ? cpu.usp : cpu.r[15];
        case kRegISP: return (cpu.sr & kSrS) ? cpu.r[15] : cpu.ssp;
        default: return cpu.ppc;
    }
}

void SetReg(int reg, uint32_t value) {
    if (reg >= 0 && reg < 16) {
        cpu.r[reg] = value;
        return;
    }
    switch (reg) {
        case kRegPC:
            cpu.pc = value;
            UpdateAttention();
            break;
        case kRegSR: SetSr(value); break;
        case kRegUSP:
            if (cpu.sr & kSrS) cpu.usp = value;
            else cpu.r[15] = value;
            break;
        case kRegISP:
            if (cpu.sr & kSrS) cpu.r[15] = value;
            else cpu.ssp = value;
            break;
        default: break;
    }
}

size_t ContextSize() { return sizeof(Cpu); }
void GetContext(void* destination) { std::memcpy(destination, &cpu, sizeof(Cpu)); }
void SetContext(const void* source) {
    std::memcpy(&cpu, source, sizeof(Cpu));
    UpdateAttention();
}
void GetContext(CpuState& destination) { destination = cpu; }
void SetContext(const CpuState& source) {
    cpu = source;
    UpdateAttention();
}

bool IsInstruction(uint16_t opcode) {
    if (!g_table_built) BuildTable();
    return bus.table[opcode] != Unassigned;
}

int Disassemble(uint32_t address, char* text, size_t text_size) {
    return DisassembleWith(bus.cb.disasm_read16, address, text, text_size);
}

}  // namespace m68k
