// The Motorola 68000: one process-wide core, reached only through its
// callbacks. It knows nothing of the machine around it: a plain 68000 with a
// 24-bit address bus on which no bus error is ever signalled.
//
// The caller binds the memory and event callbacks once (SetCallbacks) and may
// hand the core a direct pointer to the RAM at address 0 (SetRamFastPath):
// accesses inside that block bypass the callbacks. The block must behave
// exactly like the callbacks would for those addresses (plain big-endian RAM).
#pragma once

#include <cstddef>
#include <cstdint>

namespace m68k {

// Register numbering of GetReg/SetReg.
enum Reg : int {
    kRegD0 = 0,  // D0-D7 are 0-7
    kRegA0 = 8,  // A0-A7 are 8-15; A7 is the stack pointer of the present mode
    kRegA7 = 15,
    kRegPC = 16,
    kRegSR = 17,  // writing it swaps A7 with USP/ISP when S changes
    kRegUSP = 18,
    kRegISP = 19,
    kRegPPC = 20,  // address of the instruction being executed (read only)
};

// The whole core state: a plain block, copied as is by Get/SetContext. A
// machine keeps one while the core works on another.
struct CpuState {
    uint32_t r[16] = {};  // D0-D7 then A0-A7; A7 is the active stack pointer
    uint32_t pc = 0;      // next word to fetch
    // SR without N and Z: those two live in n_flag and z_flag, which the
    // instructions set by storing their result (see SetNZ); GetSr() puts
    // the whole register together.
    uint32_t sr = 0x2700;
    uint32_t n_flag = 0;  // N is bit 31
    uint32_t z_flag = 1;  // Z is set when this is 0
    uint32_t usp = 0;     // the user stack pointer while in supervisor mode
    uint32_t ssp = 0;     // the supervisor stack pointer while in user mode
    int32_t cycles = 0;   // cycles run in the current Execute
    int32_t budget = 0;
    int32_t irq_level = 0;
    int32_t nmi_pending = 0;  // level 7 is edge-triggered
    int32_t stopped = 0;
    int32_t halted = 0;
    int32_t end_slice = 0;
    int32_t limit = 0;          // the fast loop runs while cycles < limit (0: slow path due)
    int32_t attention = 0;      // something besides plain execution is due
    int32_t trace_pending = 0;  // trace exception due before the next instruction
    // Set by an exception that takes the place of the trace of the
    // instruction that raised it (illegal opcode, Line-A/F, privilege
    // violation); cleared as each instruction starts.
    int32_t trace_cancelled = 0;
    int32_t in_execute = 0;
    // Address of the instruction being executed (not beside `pc`: the two
    // stores of every instruction stay two plain stores).
    uint32_t ppc = 0;
    // Details of the last address error, for the group-0 frame.
    uint32_t fault_address = 0;
    uint32_t fault_status = 0;  // R/W, I/N and function code as stacked
    uint32_t fault_pc = 0;
    // What an address error at the next access stacks as PC and how many
    // cycles of the instruction it counts before the 50 of the exception:
    // set by the effective-address code, refined by handlers whose bus
    // order differs.
    uint32_t ae_pc = 0;
    int32_t ae_time = 0;   // cycles, plus 256 when the next opcode is already in IR
    int32_t ae_code = -2;  // mode + 16 * size of the operand being accessed (its
                           // extension words are the last ones fetched); -1: ae_pc
                           // and ae_time hold; -2: no operand yet (PC + 2, 8 cycles)
    uint32_t fault_ir = 0;

    bool operator==(const CpuState&) const = default;
};

// Answers of the interrupt-acknowledge callback besides a vector number.
constexpr int kAutovector = -1;  // use vector 24 + level
constexpr int kSpurious = -2;    // use vector 24

struct Callbacks {
    // Memory, instruction fetches included. Addresses carry 32 bits of which
    // the low 24 reach the bus.
    uint8_t (*read8)(uint32_t address) = nullptr;
    uint16_t (*read16)(uint32_t address) = nullptr;
    uint32_t (*read32)(uint32_t address) = nullptr;
    void (*write8)(uint32_t address, uint8_t value) = nullptr;
    void (*write16)(uint32_t address, uint16_t value) = nullptr;
    void (*write32)(uint32_t address, uint32_t value) = nullptr;
    // Side-effect-free reads for the disassembler.
    uint16_t (*disasm_read16)(uint32_t address) = nullptr;
    uint32_t (*disasm_read32)(uint32_t address) = nullptr;
    // Interrupt acknowledge for a level 1-7: a vector number (0-255),
    // kAutovector or kSpurious. Null means autovector.
    int (*int_ack)(int level) = nullptr;
    // An illegal opcode ($4AFC and every other unassigned pattern except
    // Line-A/Line-F). True: the instruction is done, execution goes on at the
    // PC the handler left (PC still points at the opcode unless it changed
    // it). False: the core takes the illegal-instruction exception (vector 4).
    // Null means not handled.
    bool (*illegal)(uint16_t opcode) = nullptr;
    // Before every instruction, with its address and the interrupt mask
    // (SR bits 8-10). Null costs nothing.
    void (*instr_hook)(uint32_t pc, int mask) = nullptr;
    // The core halted: an address error while it was taking a group-0
    // exception (double fault). The core stays halted until PulseReset.
    void (*halted)(uint32_t pc) = nullptr;
};

// Once per load: resets the core state and drops the callbacks and the RAM
// fast path (bind them again afterwards).
void Init();
void SetCallbacks(const Callbacks& callbacks);
// Direct RAM at 0..size-1 (size a multiple of 2); null disables the fast path.
void SetRamFastPath(uint8_t* ram, uint32_t size);

// Reads SSP from $000000 and PC from $000004 through read32; supervisor mode,
// interrupt mask 7; leaves the halted and stopped states.
void PulseReset();
// Runs whole instructions until the budget is used up (the last one may
// overshoot it) or EndTimeslice; returns the cycles actually run. A stopped
// or halted core consumes its budget.
int Execute(int cycles);
// Cycles executed so far in the current Execute; 0 outside it.
int CyclesRun();
// The current Execute returns after the present instruction.
void EndTimeslice();
// Interrupt request level 0-7; takes effect at the next instruction boundary.
void SetIrqLevel(int level);

uint32_t GetReg(int reg);
void SetReg(int reg, uint32_t value);

// The whole core state as one plain block (callbacks and the fast path are
// bindings, not state, and are not part of it).
size_t ContextSize();
void GetContext(void* destination);
void SetContext(const void* source);
void GetContext(CpuState& destination);
void SetContext(const CpuState& source);

// Whether the core runs `opcode` as an instruction of its own: false for the
// patterns it answers with an exception instead (ILLEGAL $4AFC, Line-A,
// Line-F and every unassigned pattern). Read-only; builds the decode table
// on first use.
bool IsInstruction(uint16_t opcode);

// One instruction at address as text (e.g. "move.w d0, (a1)+"), read through
// the disassembler callbacks; returns its length in bytes.
int Disassemble(uint32_t address, char* text, size_t text_size);

}  // namespace m68k
