#include "tos/dispatch.h"

#include "base/log.h"
#include "m68k/m68k.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tos/bios.h"
#include "tos/gemdos.h"
#include "tos/ikbdsys.h"
#include "tos/rom.h"
#include "tos/xbios.h"

namespace tos {
namespace {

constexpr uint32_t kSupervisorBit = 0x2000;
constexpr uint32_t kNotImplemented = static_cast<uint32_t>(-32);
constexpr uint16_t kGemdosSuper = 0x20;
constexpr uint16_t kXbiosSupexec = 38;

// GEMDOS $20: switches between user and supervisor mode on the caller's
// request. `stack` 0 means "use the current user stack" (entering) or "keep
// the supervisor stack" (leaving).
void Super(st::Machine& m, uint32_t args, uint32_t caller_sr, uint32_t return_pc,
           uint32_t new_ssp) {
  uint32_t stack = st::PeekLong(m, args + 2);
  uint32_t usp = st::GetReg(m, m68k::kRegUSP);
  if (caller_sr & kSupervisorBit) {
    st::SetReg(m, m68k::kRegD0, usp);
    st::SetReg(m, m68k::kRegA7, new_ssp);
    st::SetReg(m, m68k::kRegUSP, new_ssp);
    st::SetReg(m, m68k::kRegSR, caller_sr & ~kSupervisorBit);
    if (stack != 0) st::SetReg(m, m68k::kRegISP, stack);
  } else {
    st::SetReg(m, m68k::kRegD0, new_ssp);
    st::SetReg(m, m68k::kRegSR, caller_sr | kSupervisorBit);
    st::SetReg(m, m68k::kRegA7, stack != 0 ? stack : usp);
  }
  st::SetReg(m, m68k::kRegPC, return_pc);
  if (m.trace) base::Log("gemdos Super($%X)", stack);
}

bool TosCall(st::Machine& m, uint32_t pc) {
  const char* name = pc == kGemdosEntry  ? "GEMDOS"
                     : pc == kBiosEntry  ? "BIOS"
                     : pc == kXbiosEntry ? "XBIOS"
                                         : nullptr;
  if (!name) return false;  // no ILLEGAL sits there; let the core report it
  uint32_t ssp = st::GetReg(m, m68k::kRegA7) & 0xFFFFFF;
  if (ssp >= 0x0FFFFB) {
    base::Log("trap with a bad supervisor stack $%X (pc $%X)", ssp, pc);
    st::StopMachine(m);
    return true;
  }
  // The 68000 short exception frame: SR word, then the return PC.
  uint32_t caller_sr = st::PeekWord(m, ssp);
  uint32_t return_pc = st::PeekLong(m, ssp + 2);
  uint32_t new_ssp = ssp + 6;
  uint32_t args =
      (caller_sr & kSupervisorBit) ? new_ssp : (st::GetReg(m, m68k::kRegUSP) & 0xFFFFFF);
  uint16_t fn = st::PeekWord(m, args);

  if (pc == kGemdosEntry && fn == kGemdosSuper) {
    Super(m, args, caller_sr, return_pc, new_ssp);
    return true;
  }
  if (pc == kXbiosEntry && fn == kXbiosSupexec) {
    // The routine runs in supervisor mode below the untouched exception
    // frame; its RTS lands on the RTE stub, which returns to the caller.
    uint32_t routine = st::PeekLong(m, args + 2);
    st::PokeLong(m, ssp - 4, kRteStub);
    st::SetReg(m, m68k::kRegA7, ssp - 4);
    st::SetReg(m, m68k::kRegPC, routine);
    return true;
  }

  uint32_t result = 0;
  bool handled = pc == kGemdosEntry ? GemdosCall(m, args, result)
                 : pc == kBiosEntry ? BiosCall(m, args, result)
                                    : XbiosCall(m, args, result);
  if (!handled) {
    uint16_t w[7];
    for (uint32_t i = 0; i < 7; ++i) w[i] = st::PeekWord(m, args + 2 + 2 * i);
    base::Log("args: %04X %04X %04X %04X %04X %04X %04X", w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
    base::Log("unimplemented %s call %u from $%06X", name, unsigned{fn}, return_pc);
    result = kNotImplemented;
  }
  // In this order, so that a user-mode caller is back on its own stack and
  // the supervisor stack is unwound.
  st::SetReg(m, m68k::kRegD0, result);
  st::SetReg(m, m68k::kRegA7, new_ssp);
  st::SetReg(m, m68k::kRegSR, caller_sr);
  st::SetReg(m, m68k::kRegPC, return_pc);
  return true;
}

}  // namespace

bool DispatchIllegal(st::Machine& m, uint16_t /*opcode*/) {
  const uint32_t pc = st::GetReg(m, m68k::kRegPPC) & 0xFFFFFF;

  if (const st::HookId hook = m.hooks.Find(pc)) {
    // A handler that leaves the PC alone continues after the ILLEGAL; one
    // that sets it (even to this very address) continues there.
    st::SetReg(m, m68k::kRegPC, pc + 2);
    if (!st::CallHook(m, hook)) {
      base::Log("hook %u at $%06X has no handler", unsigned{hook}, pc);
      st::StopMachine(m);
    }
    return true;
  }

  if (pc < st::kRomBase || pc >= st::kRomBase + st::kRomSize) return false;

  if (pc == kProgramReturnStub) {
    base::Log("program returned (rts from its entry)");
    st::StopMachine(m);
    return true;
  }
  if (pc == kIkbdSysStub) {
    KeyboardSystemHandler(m);
    return true;
  }
  if (pc < kExceptionStubs) return TosCall(m, pc);

  uint32_t vector = (pc - kExceptionStubs) / 2;
  uint32_t sp = st::GetReg(m, m68k::kRegA7) & 0xFFFFFF;
  base::Log("unhandled exception vector %u ($%X) from pc $%06X (sr $%04X)", vector, vector * 4,
            st::PeekLong(m, sp + 2), unsigned{st::PeekWord(m, sp)});
  st::StopMachine(m);
  return true;
}

}  // namespace tos
