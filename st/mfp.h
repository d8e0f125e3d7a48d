// The MC68901 multi-function peripheral at $FFFA01-$FFFA2F (odd addresses):
// four timers with prescalers and a 16-channel interrupt controller. Timers
// are computed from event times: a running timer holds the cycle of its next
// expiry. Left out: the USART, the general-purpose inputs other than the
// keyboard ACIA line, event counting on Timer A's input.
//
// Registers (index = (address - $FFFA01) / 2):
//   0 GPIP  1 AER  2 DDR  3 IERA  4 IERB  5 IPRA  6 IPRB  7 ISRA  8 ISRB
//   9 IMRA  10 IMRB  11 VR  12 TACR  13 TBCR  14 TCDCR
//   15 TADR  16 TBDR  17 TCDR  18 TDDR  19 SCR  20 UCR  21 RSR  22 TSR  23 UDR
// Channels: A registers hold 8-15, B registers 0-7. Timer A = 13, B = 8,
// C = 5, D = 4; keyboard/MIDI ACIA = 6.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace st {

class Archive;

enum MfpRegister : int {
  kGpip = 0,
  kAer,
  kDdr,
  kIera,
  kIerb,
  kIpra,
  kIprb,
  kIsra,
  kIsrb,
  kImra,
  kImrb,
  kVr,
  kTacr,
  kTbcr,
  kTcdcr,
  kTadr,
  kTbdr,
  kTcdr,
  kTddr,
  kScr,
  kUcr,
  kRsr,
  kTsr,
  kUdr,
};
enum MfpTimerId : int { kTimerA = 0, kTimerB, kTimerC, kTimerD };

inline constexpr int kChannelTimerA = 13;
inline constexpr int kChannelTimerB = 8;
inline constexpr int kChannelTimerC = 5;
inline constexpr int kChannelTimerD = 4;
inline constexpr int kChannelAcia = 6;
inline constexpr uint64_t kMfpClock = 2457600;  // Hz
// Machine cycles per MFP clock: 8,021,247 / 2,457,600.
inline constexpr double kCyclesPerMfpClock = 3.263853759765625;

// One MFP timer, computed from event times rather than ticked.
struct MfpTimer {
  uint64_t next = 0;  // machine cycle of the next expiry; 0 = not running
  double period = 0;  // machine cycles per expiry
  double phase = 0;   // fraction of a cycle carried between expiries
  int32_t count = 0;  // event counter (event-count mode)

  bool operator==(const MfpTimer&) const = default;
};

// The chip's state; a plain value copied with the machine.
struct Mfp {
  std::array<uint8_t, 24> regs{};    // registers GPIP ... UDR
  std::array<MfpTimer, 4> timers{};  // Timers A-D

  bool operator==(const Mfp&) const = default;
};

// What an operation did that the board around the chip acts on.
struct MfpEffects {
  // A timer started: the CPU slice under way was planned without its first
  // expiry.
  bool end_slice = false;
  bool irq_changed = false;      // the interrupt output changed ...
  bool irq = false;              // ... to this level
  std::vector<std::string> log;  // trace lines, in order

  bool operator==(const MfpEffects&) const = default;
};

// Register read at machine cycle `now`. `inputs` are the levels of the
// general-purpose input pins, which a GPIP read returns.
uint8_t MfpRead(const Mfp& mfp, int index, uint64_t now, uint8_t inputs);
// Register write (CPU or XBIOS) at machine cycle `now`; `trace` asks for a
// line on each timer started.
MfpEffects MfpWrite(Mfp& mfp, int index, uint8_t value, uint64_t now, bool trace);
// Channels requesting an interrupt now.
uint16_t MfpRequest(const Mfp& mfp);
// The chip's interrupt output (level 6 on the ST): some channel requests.
bool MfpInterrupt(const Mfp& mfp);
// Interrupt acknowledge: the vector of the highest pending channel, or 24
// (spurious interrupt) when none is pending.
int MfpAcknowledge(Mfp& mfp);
// Sets the channel pending if it is enabled; true when it did.
bool RaiseChannel(Mfp& mfp, int channel);
// Processes every timer expiry up to `clock`.
MfpEffects ProcessTimers(Mfp& mfp, uint64_t clock);
// The machine cycle of the next timer expiry; 0 when no timer runs. Asked
// before every CPU slice, so inline.
inline uint64_t NextTimerExpiry(const Mfp& mfp) {
  uint64_t next = 0;
  for (const MfpTimer& t : mfp.timers) {
    if (t.next != 0 && (next == 0 || t.next < next)) next = t.next;
  }
  return next;
}
// An event on the input of Timer A or B: in event-count mode (8) the timer
// counts down and, at zero, raises its channel and reloads from its data
// register (0 = 256).
MfpEffects CountEvent(Mfp& mfp, int timer);
// (Re)starts a timer after a control write at machine cycle `now`.
MfpEffects StartTimer(Mfp& mfp, int timer, uint64_t now, bool trace);
int TimerMode(const Mfp& mfp, int timer);
// Machine cycles per expiry of a delay mode with `data` (1-256).
double TimerPeriod(int mode, int data);
// Prescaler of a delay mode (1-7); 0 for the other modes.
int MfpPrescaler(int mode);

// The chip in a save state; and what in a state read is out of range for a
// machine whose clock is `clock` (null: nothing).
void Serialize(Archive& a, Mfp& mfp);
const char* StateProblem(const Mfp& mfp, uint64_t clock);

}  // namespace st
