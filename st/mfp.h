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

#include <cstdint>

namespace st {

class Machine;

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
// Machine cycles per MFP clock: 8,021,247 / 2,457,600.
inline constexpr double kCyclesPerMfpClock = 3.263853759765625;

uint8_t MfpRead(Machine& m, int index);
// Register write (CPU or XBIOS); ends with UpdateIrq.
void MfpWrite(Machine& m, int index, uint8_t value);
// Channels requesting an interrupt now (level 6 when not empty).
uint16_t MfpRequest(const Machine& m);
// Level-6 acknowledge: the vector of the highest pending channel, or 24
// (spurious interrupt) when none is pending.
int MfpAcknowledge(Machine& m);
// Processes every timer expiry up to `clock`.
void ProcessTimers(Machine& m);
// Sets the channel pending if it is enabled.
void RaiseChannel(Machine& m, int channel);
// (Re)starts a timer after a control write.
void StartTimer(Machine& m, int timer);

// An event on the input of Timer A or B: in event-count mode (8) the timer
// counts down and, at zero, raises its channel and reloads from its data
// register (0 = 256). Timer B's input is the display-enable signal, one
// event per display line.
void CountEvent(Machine& m, int timer);
// Machine cycles per expiry of a delay mode with `data` (1-256).
double TimerPeriod(int mode, int data);

// Prescaler of a delay mode (1-7); 0 for the other modes.
int MfpPrescaler(int mode);
int TimerMode(const Machine& m, int timer);

}  // namespace st
