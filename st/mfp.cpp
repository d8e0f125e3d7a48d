#include "st/mfp.h"

#include "st/state_archive.h"

#include <cmath>
#include <cstdio>

namespace st {
namespace {

constexpr int kTimerChannel[4] = {kChannelTimerA, kChannelTimerB, kChannelTimerC, kChannelTimerD};
constexpr int kTimerData[4] = {kTadr, kTbdr, kTcdr, kTddr};

// Enable, pending and in-service registers of a channel, and its bit.
int EnableRegister(int channel) { return channel >= 8 ? kIera : kIerb; }
int PendingRegister(int channel) { return channel >= 8 ? kIpra : kIprb; }
int InServiceRegister(int channel) { return channel >= 8 ? kIsra : kIsrb; }
// The low three bits of the channel select the bit: channel 13 is bit 5 (0x20) of an A register,
// channel 5 the same bit of a B register.
uint8_t ChannelBit(int channel) { return static_cast<uint8_t>(1u << (channel & 7)); }

int DataValue(const Mfp& mfp, int timer) {
  int data = mfp.regs[kTimerData[timer]];
  return data == 0 ? 256 : data;
}

// Gives -1 for 0, so callers test for a set bit first; the result is used as a shift count or
// channel number.
int HighestBit(uint32_t bits) {
  int h = -1;
  while (bits) {
    ++h;
    bits >>= 1;
  }
  return h;
}

// Records in `effects` the interrupt output after an operation that began
// with the output at `before`.
void NoteOutput(MfpEffects& effects, bool before, const Mfp& mfp) {
  effects.irq = MfpInterrupt(mfp);
  effects.irq_changed = effects.irq != before;
}

}  // namespace

int MfpPrescaler(int mode) {
  static constexpr int kPrescalers[8] = {0, 4, 10, 16, 50, 64, 100, 200};
  return (mode >= 1 && mode <= 7) ? kPrescalers[mode] : 0;
}

int TimerMode(const Mfp& mfp, int timer) {
  switch (timer) {
    case kTimerA: return mfp.regs[kTacr] & 0x0F;
    case kTimerB: return mfp.regs[kTbcr] & 0x0F;
    case kTimerC: return (mfp.regs[kTcdcr] >> 4) & 0x07;
    default: return mfp.regs[kTcdcr] & 0x07;
  }
}

uint16_t MfpRequest(const Mfp& mfp) {
  const auto& r = mfp.regs;
  // Channels 8-15 land in the high byte, so bit n of the result is channel n. With channel 5 in
  // service, the mask below becomes 0xFFFFFFC0 and leaves channels 6-15.
  uint32_t requests = (uint32_t(r[kIpra] & r[kImra]) << 8) | (r[kIprb] & r[kImrb]);
  uint32_t in_service = (uint32_t(r[kIsra]) << 8) | r[kIsrb];
  if ((r[kVr] & 0x08) && in_service != 0) {
    // Software end-of-interrupt: only channels above the highest one in
    // service may interrupt it.
    requests &= 0xFFFFFFFEu << HighestBit(in_service);
  }
  return static_cast<uint16_t>(requests);
}

bool MfpInterrupt(const Mfp& mfp) { return MfpRequest(mfp) != 0; }

int MfpAcknowledge(Mfp& mfp) {
  auto& r = mfp.regs;
  int channel = -1;
  if (uint8_t a = r[kIpra] & r[kImra]) {
    channel = 8 + HighestBit(a);
  } else if (uint8_t b = r[kIprb] & r[kImrb]) {
    channel = HighestBit(b);
  }
  if (channel < 0) return 24;  // spurious interrupt
  r[PendingRegister(channel)] &= static_cast<uint8_t>(~ChannelBit(channel));
  if (r[kVr] & 0x08) r[InServiceRegister(channel)] |= ChannelBit(channel);
  // The high four bits of VR give the vector base: VR 0x48 and channel 5 give vector 0x45.
  return channel | (r[kVr] & 0xF0);
}

bool RaiseChannel(Mfp& mfp, int channel) {
  if (channel < 0 || channel > 15) return false;
  // An event on a disabled channel is lost. A masked channel still becomes pending here and
  // requests once its mask bit is set.
  if (!(mfp.regs[EnableRegister(channel)] & ChannelBit(channel))) return false;
  mfp.regs[PendingRegister(channel)] |= ChannelBit(channel);
  return true;
}

double TimerPeriod(int mode, int data) {
  // Mode 5 (prescaler 64) with data 192 gives 12288 MFP clocks, or 40106.235 machine cycles: 200
  // Hz.
  return double(MfpPrescaler(mode)) * data * kCyclesPerMfpClock;
}

MfpEffects CountEvent(Mfp& mfp, int timer) {
  MfpEffects effects;
  if (TimerMode(mfp, timer) != 8) return effects;
  MfpTimer& t = mfp.timers[timer];
  t.count -= 1;
  if (t.count > 0) return effects;
  // The reload does not depend on the channel being enabled, so counting goes on without
  // interrupts.
  t.count = DataValue(mfp, timer);
  const bool before = MfpInterrupt(mfp);
  if (RaiseChannel(mfp, kTimerChannel[timer])) NoteOutput(effects, before, mfp);
  return effects;
}

MfpEffects ProcessTimers(Mfp& mfp, uint64_t clock) {
  MfpEffects effects;
  bool raised = false;
  bool before = false;
  for (int i = 0; i < 4; ++i) {
    MfpTimer& t = mfp.timers[i];
    // Catches up on every expiry due by `clock`. Pending is a single bit, so several expiries in
    // one call leave one request.
    while (t.next != 0 && t.next <= clock) {
      if (!raised) before = MfpInterrupt(mfp);
      raised |= RaiseChannel(mfp, kTimerChannel[i]);
      // Carrying the fraction prevents drift: a period of 40106.235 steps by 40106 four times,
      // then by 40107 with 0.175 left over.
      double x = t.period + t.phase;
      double step = std::floor(x);
      t.phase = x - step;
      // The minimum step of 1 guarantees that the loop moves forward.
      t.next += step >= 1 ? static_cast<uint64_t>(step) : 1;
    }
  }
  if (raised) NoteOutput(effects, before, mfp);
  return effects;
}

uint8_t MfpRead(const Mfp& mfp, int index, uint64_t now, uint8_t inputs) {
  if (index < 0 || index >= 24) return 0xFF;
  if (index == kGpip) return inputs;
  if (index >= kTadr && index <= kTddr) {
    int timer = index - kTadr;
    if (timer <= kTimerB && TimerMode(mfp, timer) == 8) {
      return static_cast<uint8_t>(mfp.timers[timer].count);
    }
    const MfpTimer& t = mfp.timers[timer];
    if (t.next == 0 || t.period <= 0) return mfp.regs[index];
    uint64_t remaining = t.next - (now < t.next ? now : t.next);
    int data = DataValue(mfp, timer);
    // Rounds the remaining share of the count up: with data 192 and period 40106.235, 20053 cycles
    // left give 95 + 1 = 96. A full count of 256 reads as 0.
    auto value = static_cast<int64_t>(double(remaining) / t.period * data);
    return static_cast<uint8_t>(value + 1);
  }
  return mfp.regs[index];
}

MfpEffects StartTimer(Mfp& mfp, int timer, uint64_t now, bool trace) {
  MfpEffects effects;
  MfpTimer& t = mfp.timers[timer];
  int mode = TimerMode(mfp, timer);
  int data = DataValue(mfp, timer);
  if (mode == 0 || mode >= 8) {
    t.next = 0;
    // A count still above zero is kept, so event counting resumes where it stood.
    if (mode == 8 && t.count <= 0) t.count = data;
    return effects;
  }
  if (t.next != 0) return effects;  // the same delay mode keeps running
  t.period = TimerPeriod(mode, data);
  if (trace) {
    char line[80];
    std::snprintf(line, sizeof line, "timer %c: mode %d data %d -> %.0f Hz", 'A' + timer, mode,
                  data, double(kMfpClock) / (double(MfpPrescaler(mode)) * data));
    effects.log.emplace_back(line);
  }
  t.phase = 0;
  t.next = now + static_cast<uint64_t>(t.period);
  // The frame loop planned the running CPU slice without this timer: end
  // the slice so the first expiry is not merged with later ones.
  effects.end_slice = true;
  return effects;
}

MfpEffects MfpWrite(Mfp& mfp, int index, uint8_t value, uint64_t now, bool trace) {
  MfpEffects effects;
  if (index < 0 || index >= 24) return effects;
  // Must be sampled before any register changes, or NoteOutput would see no difference.
  const bool before = MfpInterrupt(mfp);
  auto& r = mfp.regs;
  // Folds a timer start's effects into the write's.
  auto start = [&](int timer) {
    MfpEffects started = StartTimer(mfp, timer, now, trace);
    effects.end_slice |= started.end_slice;
    for (std::string& line : started.log) effects.log.push_back(std::move(line));
  };
  switch (index) {
    case kIera:
    case kIerb:
      // Disabling a channel drops its pending request.
      r[index] = value;
      // Each pending register sits two places after its enable register: 3 to 5, 4 to 6.
      r[index + 2] &= value;
      break;
    case kIpra:
    case kIprb:
    case kIsra:
    case kIsrb:
      // Only clearing is possible: an end of interrupt is the program
      // clearing its in-service bit.
      r[index] &= value;
      break;
    case kTacr:
    case kTbcr: {
      int timer = index == kTacr ? kTimerA : kTimerB;
      uint8_t old = r[index];
      r[index] = value & 0x1F;
      // Only a changed mode clears the expiry, which lets StartTimer start afresh; rewriting the
      // same mode leaves the timer undisturbed.
      if ((old ^ r[index]) & 0x0F) mfp.timers[timer].next = 0;
      start(timer);
      break;
    }
    case kTcdcr: {
      uint8_t old = r[index];
      r[index] = value & 0x77;
      if ((old ^ r[index]) & 0x70) mfp.timers[kTimerC].next = 0;
      if ((old ^ r[index]) & 0x07) mfp.timers[kTimerD].next = 0;
      start(kTimerC);
      start(kTimerD);
      break;
    }
    case kTadr:
    case kTbdr:
    case kTcdr:
    case kTddr: {
      int timer = index - kTadr;
      r[index] = value;
      int data = value == 0 ? 256 : value;
      int mode = TimerMode(mfp, timer);
      MfpTimer& t = mfp.timers[timer];
      if (mode == 0) t.count = data;
      // The expiry already scheduled stays; the new period counts from there on.
      if (t.next != 0) t.period = TimerPeriod(mode, data);
      break;
    }
    // Mask and vector register writes come here and can change the interrupt output, so it is
    // worked out again after the switch.
    default: r[index] = value; break;
  }
  NoteOutput(effects, before, mfp);
  return effects;
}

void Serialize(Archive& a, Mfp& mfp) {
  for (uint8_t& v : mfp.regs) a.U8(v);
  for (MfpTimer& t : mfp.timers) {
    a.U64(t.next);
    a.F64(t.period);
    a.F64(t.phase);
    a.I32(t.count);
  }
}

const char* StateProblem(const Mfp& mfp, uint64_t clock) {
  for (const MfpTimer& t : mfp.timers) {
    // Event counting reloads from the data register (1-256).
    if (t.count < 0 || t.count > 256) return "MFP counter";
    if (t.next == 0) continue;  // stopped: a start sets period and phase anew
    // Each expiry moves on by the whole cycles of period + phase, at least
    // one; a timer far behind the clock would expire that many times, one far
    // ahead overflows the count a data register read works out.
    if (!NearClock(t.next, clock) || !InRange(t.period, 1.0, TimerPeriod(7, 256)) ||
        !InRange(t.phase, 0.0, 1.0))
      return "MFP timer";
  }
  return nullptr;
}

}  // namespace st
