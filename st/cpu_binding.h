// Binds the one process-wide 68000 core to the machine it works on. The
// core's callbacks are free functions, so one process-wide pointer says which
// machine is current; the core's direct RAM path follows it.
//
// Each machine owns its CPU context. While a machine is current the core holds
// its live registers; binding another machine stores them back into the
// machine and loads the other's. Copying from or assigning to the current
// machine's context goes through the core, so `Machine copy = m;` is complete
// at any moment between frames.
#pragma once

#include <cstdint>

#include "m68k/m68k.h"

namespace st {

class Archive;
class Machine;
struct FrameResult;

// A machine's 68000 registers and core state.
class CpuContext {
 public:
  CpuContext() = default;
  CpuContext(const CpuContext& other);
  CpuContext& operator=(const CpuContext& other);
  // A destroyed current machine leaves the core unbound.
  ~CpuContext();

  // The registers as they are now (from the core while the machine is current).
  m68k::CpuState Get() const;
  // Replaces the registers (into the core too while the machine is current):
  // a loaded save state.
  void Set(const m68k::CpuState& state);
  // One register (m68k::Reg numbering), read and written with the core's own
  // rules (SR assembled from its flags, a write to it switching stacks).
  uint32_t Register(int reg) const;
  void SetRegister(int reg, uint32_t value);

 private:
  friend void SetCurrentMachine(Machine* m);
  friend FrameResult RunFrame(Machine& m);
  bool Live() const;
  m68k::CpuState state_;
};

// Makes `m` the machine the core works on (null: none): stores the core's
// state into the machine that was current, loads `m`'s, binds the core's
// callbacks and points its RAM fast path at `m`'s RAM.
void SetCurrentMachine(Machine* m);
Machine* CurrentMachine();

// The core's inputs, which belong to the current machine: for any other
// machine these do nothing (its interrupt level is set again when it runs).
// EndSlice ends the running CPU slice so the frame loop sees a new event.
void EndSlice(const Machine& m);
void SetIrqLevel(const Machine& m, int level);
// Cycles run so far in the present CPU slice of `m` (0 outside one).
int CyclesRunInSlice(const Machine& m);

// A register of `m` (m68k::Reg numbering): in the core while `m` is current,
// in its stored state otherwise. Hooks and TOS calls reach registers this
// way, so they act on the machine they were handed.
uint32_t GetReg(const Machine& m, int reg);
void SetReg(Machine& m, int reg, uint32_t value);

// Binds `m`, resets the core (registers cleared, supervisor mode, mask 7) and
// takes the reset stack pointer and PC from `m`'s RAM.
void ResetCpu(Machine& m);

// The 68000's registers and core state in a save state.
void Serialize(Archive& a, m68k::CpuState& c);

// Optional per-instruction observer (PC, interrupt mask); null switches it
// off. It costs nothing while off.
using InstructionObserver = void (*)(uint32_t pc, int mask);
void SetInstructionObserver(InstructionObserver observer);

}  // namespace st
