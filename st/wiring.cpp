/*
 * Routes bus accesses, input events and frame events to the chip functions, then applies what they
 * report to the machine. The machine-level functions share names with the chip-level ones, and the
 * first argument selects the overload. A chip call returns its effects, and Act turns them into
 * log lines, an ended CPU slice or a new interrupt level. The CPU's level always comes from the
 * MFP output together with the pending vertical blank.
 */
#include "st/wiring.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "m68k/m68k.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/mfp.h"
#include "st/shifter.h"
#include "st/ym2149.h"

namespace st {
namespace {

// The CPU's interrupt level from the MFP's output and the pending VBL.
int IrqLevel(bool mfp, bool vbl) { return mfp ? 6 : vbl ? 4 : 0; }

void Act(Machine& m, const MfpEffects& effects) {
  for (const std::string& line : effects.log) base::Log("%s", line.c_str());
  if (effects.end_slice) EndSlice(m);
  // The level is recomputed from both sources, so an MFP output that falls while a vertical blank
  // is pending leaves level 4, not 0.
  if (effects.irq_changed) SetIrqLevel(m, IrqLevel(effects.irq, m.vbl_pending));
}

void Act(Machine& m, const AciaEffects& effects) {
  for (const std::string& line : effects.log) base::Log("%s", line.c_str());
  if (effects.end_slice) EndSlice(m);
}

}  // namespace

uint8_t ReadIo(Machine& m, uint32_t a) {
  // Tested before the 0xFF8000 cutoff, below which everything else reads 0xFF.
  if ((a & 0xFFF000) == kRomBase) return m.rom[a - kRomBase];
  if (a < 0xFF8000) return 0xFF;
  if ((a & 0xFFFF00) == 0xFF8800) {
    // The sound chip sits on the upper data byte: odd addresses never reach
    // it, and only the select port (bit 1 clear) reads back a register.
    if ((a & 1) || (a & 2)) return 0xFF;
    return YmRead(m.ym, m.ym.select);
  }
  if ((a & 0xFFFFC0) == 0xFFFA00) {
    if (!(a & 1)) return 0xFF;
    // Registers sit on odd addresses: 0xFFFA01 gives index 0, 0xFFFA07 gives (7 - 1) / 2 = 3.
    return MfpRead(m, static_cast<int>((a - 0xFFFA01) / 2));
  }
  if (IsShifterRegister(a)) return ShifterRead(m.shifter, a);
  switch (a) {
    case 0xFF8604:
    case 0xFF8605: return 0;
    case 0xFFFC00: return AciaStatus(m.acia);
    case 0xFFFC02: return AciaReadData(m);
    case 0xFFFC04: return 0x02;
    default: return 0xFF;
  }
}

void WriteIo(Machine& m, uint32_t a, uint8_t value) {
  if (a < 0xFF8000) return;  // unmapped space and the ROM
  // Only bits 0 and 1 are decoded within these 256 bytes, so the ports repeat every four bytes:
  // 0xFF8804 acts as 0xFF8800.
  if ((a & 0xFFFF00) == 0xFF8800) {
    if (a & 1) return;  // lower data byte: not connected to the sound chip
    if (a & 2) {
      // Sound up to now must be generated with the old register values, or the change would be
      // heard too early. Selecting a register alters no output and needs no catch-up.
      CatchUpSound(m);
      YmWrite(m.ym, m.ym.select, value);
    } else {
      m.ym.select = value & 0x0F;
    }
    return;
  }
  if ((a & 0xFFFFC0) == 0xFFFA00) {
    if (a & 1) MfpWrite(m, static_cast<int>((a - 0xFFFA01) / 2), value);
    return;
  }
  if (IsShifterRegister(a)) {
    ShifterWrite(m.shifter, a, value);
    return;
  }
  switch (a) {
    case 0xFFFC00: AciaWriteControl(m.acia, value); break;
    case 0xFFFC02: AciaWriteData(m, value); break;
    default: break;
  }
}

void KeyEvent(Machine& m, uint8_t scan_code, bool pressed) {
  Act(m, KeyEvent(m.acia, Now(m), scan_code, pressed));
}

void JoystickEvent(Machine& m, int port, uint8_t state) {
  Act(m, JoystickEvent(m.acia, Now(m), port, state));
}

void MouseEvent(Machine& m, int dx, int dy, uint8_t buttons) {
  Act(m, MouseEvent(m.acia, Now(m), dx, dy, buttons));
}

void MfpWrite(Machine& m, int index, uint8_t value) {
  Act(m, MfpWrite(m.mfp, index, value, Now(m), m.trace));
}

uint8_t MfpRead(Machine& m, int index) {
  // Bit 4 low: the ACIA interrupts (its line is active low).
  const uint8_t inputs = AciaInterrupt(m.acia) ? 0xEF : 0xFF;
  return MfpRead(m.mfp, index, Now(m), inputs);
}

uint8_t AciaReadData(Machine& m) {
  AciaDataRead read = AciaReadData(m.acia, Now(m));
  Act(m, read.effects);
  return read.value;
}

void AciaWriteData(Machine& m, uint8_t value) { IkbdCommand(m, value); }

void IkbdCommand(Machine& m, uint8_t byte) { Act(m, IkbdCommand(m.acia, Now(m), byte, m.trace)); }

void QueueBytes(Machine& m, const uint8_t* bytes, size_t count) {
  Act(m, QueueBytes(m.acia, Now(m), bytes, count));
}

void QueueBytes(Machine& m, std::initializer_list<uint8_t> bytes) {
  QueueBytes(m, bytes.begin(), bytes.size());
}

void UpdateIrq(Machine& m) { SetIrqLevel(m, IrqLevel(MfpInterrupt(m.mfp), m.vbl_pending)); }

int InterruptAcknowledge(Machine& m, int level) {
  if (level == 4) {
    // Cleared before UpdateIrq, which would otherwise raise level 4 again at once.
    m.vbl_pending = false;
    m.vbl_acks += 1;
    UpdateIrq(m);
    return m68k::kAutovector;
  }
  if (level == 6) {
    // The MFP must take the acknowledge before its output is sampled again. A vertical blank that
    // waited behind level 6 then shows as level 4 if the MFP output has dropped.
    const int vector = MfpAcknowledge(m.mfp);
    UpdateIrq(m);
    return vector;
  }
  UpdateIrq(m);
  return m68k::kAutovector;
}

void RaiseChannel(Machine& m, int channel) {
  if (RaiseChannel(m.mfp, channel)) UpdateIrq(m);
}

uint64_t NextChipEvent(const Machine& m, uint64_t limit) {
  uint64_t next = limit;
  // Zero means no expiry is scheduled and must not enter the minimum. With limit 1000, timer 0 and
  // a byte due at 700, the result is 700.
  if (uint64_t timer = NextTimerExpiry(m.mfp); timer != 0) next = std::min(next, timer);
  if (uint64_t byte = NextAciaDelivery(m.acia, m.clock); byte != 0) next = std::min(next, byte);
  return next;
}

void ProcessTimers(Machine& m) {
  // Most slices end before any expiry: no call into the chip then.
  const uint64_t next = NextTimerExpiry(m.mfp);
  if (next != 0 && next <= m.clock) Act(m, ProcessTimers(m.mfp, m.clock));
}

void DeliverAciaByte(Machine& m) {
  // AciaEffects carries no interrupt change, so a delivered byte reaches the CPU through the MFP
  // channel.
  if (DeliverAciaByte(m.acia, m.clock)) RaiseChannel(m, kChannelAcia);
}

void DisplayLineEnded(Machine& m) {
  // Timer B sees the lines only in event-count mode.
  if ((m.mfp.regs[kTbcr] & 0x0F) == 8) Act(m, CountEvent(m.mfp, kTimerB));
}

void VerticalBlank(Machine& m) {
  if (LatchVideoBase(m.shifter)) m.screen_flips += 1;
  m.vbl_pending = true;
  UpdateIrq(m);
}

}  // namespace st
