/*
 * Lends the one 68000 core to one machine at a time. While a machine is current the core holds its
 * registers and `state_` may be stale, so the CpuContext methods ask Live() which of the two to
 * use. SetCurrentMachine swaps the registers and then calls Bind, which must run again after a
 * change of g_current or g_observer because it chooses the callbacks and the RAM pointer from
 * them.
 */
#include "st/cpu_binding.h"

#include "st/state_archive.h"

#include "base/log.h"
#include "m68k/m68k.h"
#include "st/bus.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/wiring.h"

namespace st {
namespace {

// The machine the core works on, and the observer of every instruction.
Machine* g_current = nullptr;
InstructionObserver g_observer = nullptr;

uint8_t CoreRead8(uint32_t a) { return Read8(*g_current, a); }
uint16_t CoreRead16(uint32_t a) { return Read16(*g_current, a); }
uint32_t CoreRead32(uint32_t a) { return Read32(*g_current, a); }
void CoreWrite8(uint32_t a, uint8_t v) { Write8(*g_current, a, v); }
void CoreWrite16(uint32_t a, uint16_t v) { Write16(*g_current, a, v); }
void CoreWrite32(uint32_t a, uint32_t v) { Write32(*g_current, a, v); }
uint16_t CoreDisasm16(uint32_t a) { return DisasmRead16(*g_current, a); }
uint32_t CoreDisasm32(uint32_t a) { return DisasmRead32(*g_current, a); }
int CoreIntAck(int level) { return InterruptAcknowledge(*g_current, level); }
bool CoreIllegal(uint16_t opcode) { return g_current->trap && g_current->trap(*g_current, opcode); }
void CoreInstruction(uint32_t pc, int mask) {
  if (g_observer) g_observer(pc, mask);
}

// A double fault (address error while taking a group-0 exception) halts the
// 68000 until reset; for a program that is the end of the run.
void CoreHalted(uint32_t pc) {
  base::Log("cpu halted by a double fault at pc $%06X", pc & 0xFFFFFF);
  StopMachine(*g_current);
}

// With no current machine the callbacks stay at their defaults and the RAM path is cleared, so the
// core keeps no route to a machine that is gone.
void Bind() {
  m68k::Callbacks callbacks;
  if (g_current) {
    callbacks.read8 = CoreRead8;
    callbacks.read16 = CoreRead16;
    callbacks.read32 = CoreRead32;
    callbacks.write8 = CoreWrite8;
    callbacks.write16 = CoreWrite16;
    callbacks.write32 = CoreWrite32;
    callbacks.disasm_read16 = CoreDisasm16;
    callbacks.disasm_read32 = CoreDisasm32;
    callbacks.int_ack = CoreIntAck;
    callbacks.illegal = CoreIllegal;
    callbacks.halted = CoreHalted;
    callbacks.instr_hook = g_observer ? CoreInstruction : nullptr;
  }
  m68k::SetCallbacks(callbacks);
  if (g_current) {
    m68k::SetRamFastPath(g_current->ram.data(), kRamSize);
  } else {
    m68k::SetRamFastPath(nullptr, 0);
  }
}

}  // namespace

// Compares addresses, so a copy of the current machine's context is not itself live.
bool CpuContext::Live() const { return g_current != nullptr && &g_current->cpu == this; }

CpuContext::CpuContext(const CpuContext& other) {
  if (other.Live()) {
    m68k::GetContext(state_);
  } else {
    state_ = other.state_;
  }
}

CpuContext& CpuContext::operator=(const CpuContext& other) {
  if (this == &other) return *this;
  if (other.Live()) {
    m68k::GetContext(state_);
  } else {
    state_ = other.state_;
  }
  // A live target must reach the core as well, or the next slice would run on with the old
  // registers.
  if (Live()) m68k::SetContext(state_);
  return *this;
}

CpuContext::~CpuContext() {
  if (Live()) {
    // Cleared before Bind, which then takes its unbound branch; the registers are not saved, as
    // their owner is going away.
    g_current = nullptr;
    Bind();
  }
}

m68k::CpuState CpuContext::Get() const {
  if (!Live()) return state_;
  m68k::CpuState live;
  m68k::GetContext(live);
  return live;
}

void CpuContext::Set(const m68k::CpuState& state) {
  state_ = state;
  if (Live()) m68k::SetContext(state_);
}

uint32_t CpuContext::Register(int reg) const {
  if (Live()) return m68k::GetReg(reg);
  // The core is the one place that knows how a register sits in the state:
  // the stored state visits it, and the live one is put back unchanged.
  m68k::CpuState live;
  m68k::GetContext(live);
  m68k::SetContext(state_);
  const uint32_t value = m68k::GetReg(reg);
  m68k::SetContext(live);
  return value;
}

void CpuContext::SetRegister(int reg, uint32_t value) {
  if (Live()) {
    m68k::SetReg(reg, value);
    return;
  }
  m68k::CpuState live;
  m68k::GetContext(live);
  m68k::SetContext(state_);
  m68k::SetReg(reg, value);
  // Taken back before the live registers return; the other way round the write would be lost and
  // the current machine's registers stored here.
  m68k::GetContext(state_);
  m68k::SetContext(live);
}

uint32_t GetReg(const Machine& m, int reg) { return m.cpu.Register(reg); }

void SetReg(Machine& m, int reg, uint32_t value) { m.cpu.SetRegister(reg, value); }

void SetCurrentMachine(Machine* m) {
  if (m != g_current) {
    // The outgoing registers are stored first, since loading the new ones overwrites the core.
    if (g_current) m68k::GetContext(g_current->cpu.state_);
    if (m) m68k::SetContext(m->cpu.state_);
    g_current = m;
  }
  // Runs even when the machine is unchanged, which renews the callbacks and RAM pointer on every
  // RunFrame.
  Bind();
}

void EndSlice(const Machine& m) {
  if (g_current == &m) m68k::EndTimeslice();
}

void SetIrqLevel(const Machine& m, int level) {
  if (g_current == &m) m68k::SetIrqLevel(level);
}

int CyclesRunInSlice(const Machine& m) { return g_current == &m ? m68k::CyclesRun() : 0; }

void ResetCpu(Machine& m) {
  // Comes before Init so that another machine that was current has its registers stored before
  // they are wiped.
  SetCurrentMachine(&m);
  // Init clears the core's bindings along with its state.
  m68k::Init();
  Bind();
  // The reset takes the stack pointer and PC from RAM, so the machine has to be bound again by
  // now.
  m68k::PulseReset();
}

Machine* CurrentMachine() { return g_current; }

void Serialize(Archive& a, m68k::CpuState& c) {
  // The order of these calls fixes the layout of the saved registers.
  for (uint32_t& r : c.r) a.U32(r);
  a.U32(c.pc);
  a.U32(c.sr);
  a.U32(c.n_flag);
  a.U32(c.z_flag);
  a.U32(c.usp);
  a.U32(c.ssp);
  a.I32(c.cycles);
  a.I32(c.budget);
  a.I32(c.irq_level);
  a.I32(c.nmi_pending);
  a.I32(c.stopped);
  a.I32(c.halted);
  a.I32(c.end_slice);
  a.I32(c.limit);
  a.I32(c.attention);
  a.I32(c.trace_pending);
  a.I32(c.trace_cancelled);
  a.I32(c.in_execute);
  a.U32(c.ppc);
  a.U32(c.fault_address);
  a.U32(c.fault_status);
  a.U32(c.fault_pc);
  a.U32(c.ae_pc);
  a.I32(c.ae_time);
  a.I32(c.ae_code);
  a.U32(c.fault_ir);
}

void SetInstructionObserver(InstructionObserver observer) {
  g_observer = observer;
  Bind();
}

}  // namespace st
