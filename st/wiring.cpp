#include "st/wiring.h"

#include "m68k/m68k.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/mfp.h"
#include "st/shifter.h"
#include "st/ym2149.h"

namespace st {

uint8_t ReadIo(Machine& m, uint32_t a) {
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
  if ((a & 0xFFFF00) == 0xFF8800) {
    if (a & 1) return;  // lower data byte: not connected to the sound chip
    if (a & 2) {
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

void UpdateIrq(Machine& m) {
  int level = 0;
  if (MfpInterrupt(m.mfp)) {
    level = 6;
  } else if (m.vbl_pending) {
    level = 4;
  }
  SetIrqLevel(m, level);
}

int InterruptAcknowledge(Machine& m, int level) {
  if (level == 4) {
    m.vbl_pending = false;
    m.vbl_acks += 1;
    UpdateIrq(m);
    return m68k::kAutovector;
  }
  if (level == 6) {
    const int vector = MfpAcknowledge(m.mfp);
    UpdateIrq(m);
    return vector;
  }
  UpdateIrq(m);
  return m68k::kAutovector;
}

uint8_t MfpRead(Machine& m, int index) {
  // Bit 4 low: the ACIA interrupts (its line is active low).
  const uint8_t inputs = AciaInterrupt(m.acia) ? 0xEF : 0xFF;
  return MfpRead(m.mfp, index, Now(m), inputs);
}

void RaiseChannel(Machine& m, int channel) {
  if (RaiseChannel(m.mfp, channel)) UpdateIrq(m);
}

void ProcessTimers(Machine& m) {
  if (ProcessTimers(m.mfp, m.clock)) UpdateIrq(m);
}

void DeliverAciaByte(Machine& m) {
  if (DeliverAciaByte(m.acia, m.clock)) RaiseChannel(m, kChannelAcia);
}

void DisplayLineEnded(Machine& m) {
  if (CountEvent(m.mfp, kTimerB)) UpdateIrq(m);
}

void VerticalBlank(Machine& m) {
  if (LatchVideoBase(m.shifter)) m.screen_flips += 1;
  m.vbl_pending = true;
  UpdateIrq(m);
}

}  // namespace st
