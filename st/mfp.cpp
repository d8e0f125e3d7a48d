#include "st/mfp.h"

#include <cmath>

#include "base/log.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/frame.h"
#include "st/machine.h"

namespace st {
namespace {

constexpr int kTimerChannel[4] = {kChannelTimerA, kChannelTimerB, kChannelTimerC, kChannelTimerD};
constexpr int kTimerData[4] = {kTadr, kTbdr, kTcdr, kTddr};

// Enable, pending and in-service registers of a channel, and its bit.
int EnableRegister(int channel) { return channel >= 8 ? kIera : kIerb; }
int PendingRegister(int channel) { return channel >= 8 ? kIpra : kIprb; }
int InServiceRegister(int channel) { return channel >= 8 ? kIsra : kIsrb; }
uint8_t ChannelBit(int channel) { return static_cast<uint8_t>(1u << (channel & 7)); }

int DataValue(const Machine& m, int timer) {
  int data = m.mfp[kTimerData[timer]];
  return data == 0 ? 256 : data;
}

int HighestBit(uint32_t bits) {
  int h = -1;
  while (bits) {
    ++h;
    bits >>= 1;
  }
  return h;
}

}  // namespace

int MfpPrescaler(int mode) {
  static constexpr int kPrescalers[8] = {0, 4, 10, 16, 50, 64, 100, 200};
  return (mode >= 1 && mode <= 7) ? kPrescalers[mode] : 0;
}

int TimerMode(const Machine& m, int timer) {
  switch (timer) {
    case kTimerA: return m.mfp[kTacr] & 0x0F;
    case kTimerB: return m.mfp[kTbcr] & 0x0F;
    case kTimerC: return (m.mfp[kTcdcr] >> 4) & 0x07;
    default: return m.mfp[kTcdcr] & 0x07;
  }
}

uint16_t MfpRequest(const Machine& m) {
  uint32_t requests = (uint32_t(m.mfp[kIpra] & m.mfp[kImra]) << 8) | (m.mfp[kIprb] & m.mfp[kImrb]);
  uint32_t in_service = (uint32_t(m.mfp[kIsra]) << 8) | m.mfp[kIsrb];
  if ((m.mfp[kVr] & 0x08) && in_service != 0) {
    // Software end-of-interrupt: only channels above the highest one in
    // service may interrupt it.
    requests &= 0xFFFFFFFEu << HighestBit(in_service);
  }
  return static_cast<uint16_t>(requests);
}

int MfpAcknowledge(Machine& m) {
  int channel = -1;
  if (uint8_t a = m.mfp[kIpra] & m.mfp[kImra]) {
    channel = 8 + HighestBit(a);
  } else if (uint8_t b = m.mfp[kIprb] & m.mfp[kImrb]) {
    channel = HighestBit(b);
  }
  if (channel < 0) {
    UpdateIrq(m);
    return 24;  // spurious interrupt
  }
  m.mfp[PendingRegister(channel)] &= static_cast<uint8_t>(~ChannelBit(channel));
  if (m.mfp[kVr] & 0x08) m.mfp[InServiceRegister(channel)] |= ChannelBit(channel);
  UpdateIrq(m);
  return channel | (m.mfp[kVr] & 0xF0);
}

void RaiseChannel(Machine& m, int channel) {
  if (channel < 0 || channel > 15) return;
  if (m.mfp[EnableRegister(channel)] & ChannelBit(channel)) {
    m.mfp[PendingRegister(channel)] |= ChannelBit(channel);
    UpdateIrq(m);
  }
}

double TimerPeriod(int mode, int data) {
  return double(MfpPrescaler(mode)) * data * kCyclesPerMfpClock;
}

void CountEvent(Machine& m, int timer) {
  if (TimerMode(m, timer) != 8) return;
  MfpTimer& t = m.timers[timer];
  t.count -= 1;
  if (t.count <= 0) {
    RaiseChannel(m, kTimerChannel[timer]);
    t.count = DataValue(m, timer);
  }
}

void StartTimer(Machine& m, int timer) {
  MfpTimer& t = m.timers[timer];
  int mode = TimerMode(m, timer);
  int data = DataValue(m, timer);
  if (mode == 0 || mode >= 8) {
    t.next = 0;
    if (mode == 8 && t.count <= 0) t.count = data;
    return;
  }
  if (t.next != 0) return;  // the same delay mode keeps running
  t.period = TimerPeriod(mode, data);
  if (m.trace) {
    Log("timer %c: mode %d data %d -> %.0f Hz", 'A' + timer, mode, data,
        double(kMfpClock) / (double(MfpPrescaler(mode)) * data));
  }
  t.phase = 0;
  t.next = Now(m) + static_cast<uint64_t>(t.period);
  // The frame loop planned the running CPU slice without this timer: end
  // the slice so the first expiry is not merged with later ones.
  EndSlice(m);
}

void ProcessTimers(Machine& m) {
  for (int i = 0; i < 4; ++i) {
    MfpTimer& t = m.timers[i];
    while (t.next != 0 && t.next <= m.clock) {
      RaiseChannel(m, kTimerChannel[i]);
      double x = t.period + t.phase;
      double step = std::floor(x);
      t.phase = x - step;
      t.next += step >= 1 ? static_cast<uint64_t>(step) : 1;
    }
  }
}

uint8_t MfpRead(Machine& m, int index) {
  if (index < 0 || index >= 24) return 0xFF;
  if (index == kGpip) return m.acia_full ? 0xEF : 0xFF;
  if (index >= kTadr && index <= kTddr) {
    int timer = index - kTadr;
    if (timer <= kTimerB && TimerMode(m, timer) == 8) {
      return static_cast<uint8_t>(m.timers[timer].count);
    }
    const MfpTimer& t = m.timers[timer];
    if (t.next == 0 || t.period <= 0) return m.mfp[index];
    uint64_t now = Now(m);
    uint64_t remaining = t.next - (now < t.next ? now : t.next);
    int data = DataValue(m, timer);
    auto value = static_cast<int64_t>(double(remaining) / t.period * data);
    return static_cast<uint8_t>(value + 1);
  }
  return m.mfp[index];
}

void MfpWrite(Machine& m, int index, uint8_t value) {
  if (index < 0 || index >= 24) return;
  switch (index) {
    case kIera:
    case kIerb:
      // Disabling a channel drops its pending request.
      m.mfp[index] = value;
      m.mfp[index + 2] &= value;
      break;
    case kIpra:
    case kIprb:
    case kIsra:
    case kIsrb:
      // Only clearing is possible: an end of interrupt is the program
      // clearing its in-service bit.
      m.mfp[index] &= value;
      break;
    case kTacr:
    case kTbcr: {
      int timer = index == kTacr ? kTimerA : kTimerB;
      uint8_t old = m.mfp[index];
      m.mfp[index] = value & 0x1F;
      if ((old ^ m.mfp[index]) & 0x0F) m.timers[timer].next = 0;
      StartTimer(m, timer);
      break;
    }
    case kTcdcr: {
      uint8_t old = m.mfp[index];
      m.mfp[index] = value & 0x77;
      if ((old ^ m.mfp[index]) & 0x70) m.timers[kTimerC].next = 0;
      if ((old ^ m.mfp[index]) & 0x07) m.timers[kTimerD].next = 0;
      StartTimer(m, kTimerC);
      StartTimer(m, kTimerD);
      break;
    }
    case kTadr:
    case kTbdr:
    case kTcdr:
    case kTddr: {
      int timer = index - kTadr;
      m.mfp[index] = value;
      int data = value == 0 ? 256 : value;
      int mode = TimerMode(m, timer);
      MfpTimer& t = m.timers[timer];
      if (mode == 0) t.count = data;
      if (t.next != 0) t.period = TimerPeriod(mode, data);
      break;
    }
    default: m.mfp[index] = value; break;
  }
  UpdateIrq(m);
}

}  // namespace st
