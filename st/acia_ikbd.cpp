/*
 * Turns keys, joystick moves, mouse motion and command replies into bytes on one queue, and passes
 * them singly to a receive register that the CPU reads. The producers end in QueueBytes;
 * DeliverAciaByte moves the front byte into `data` once `next` is reached and the register is
 * free, and AciaReadData frees it and sets the time for the following byte. What the caller must
 * act on comes back as AciaEffects or a return value.
 */
#include "st/acia_ikbd.h"

#include "st/state_archive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace st {

namespace {

// Folds the effects of a part of an operation into the whole's.
void Add(AciaEffects& into, AciaEffects part) {
  into.end_slice |= part.end_slice;
  for (std::string& line : part.log) into.log.push_back(std::move(line));
}

AciaEffects QueueRelativeMousePackets(AciaIkbd& acia, uint64_t now) {
  AciaEffects effects;
  while (acia.queue.size() < kMouseQueueLimit) {
    if (std::abs(acia.mouse_accum[0]) < acia.mouse_threshold[0] &&
        std::abs(acia.mouse_accum[1]) < acia.mouse_threshold[1] &&
        acia.mouse_buttons == acia.mouse_reported_buttons) {
      break;
    }
    // A packet holds one signed byte per axis; the rest goes round the loop again, so with room in
    // the queue a move of 300 leaves as 127, 127 and 46.
    int32_t dx = std::clamp(acia.mouse_accum[0], -128, 127);
    int32_t dy = std::clamp(acia.mouse_accum[1], -128, 127);
    acia.mouse_accum[0] -= dx;
    acia.mouse_accum[1] -= dy;
    acia.mouse_reported_buttons = acia.mouse_buttons;
    // Inverted only after the subtraction above, which needs the accumulator's own sign to bring
    // it towards zero.
    if (acia.mouse_y_invert) dy = -dy;
    Add(effects, QueueBytes(acia, now,
                            {static_cast<uint8_t>(0xF8 + (acia.mouse_buttons & 3)),
                             static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)}));
  }
  return effects;
}

AciaEffects PerformCommand(AciaIkbd& acia, uint64_t now, const std::vector<uint8_t>& c) {
  switch (c[0]) {
    case 0x08: acia.mouse_on = true; break;
    case 0x0B:
      // Zero becomes 1 because with a threshold of 0 the packet loop would never see a still mouse
      // as done and would fill the queue to its limit. IkbdCommand calls in only with a complete
      // command, so c[2] exists.
      acia.mouse_threshold[0] = c[1] == 0 ? 1 : c[1];
      acia.mouse_threshold[1] = c[2] == 0 ? 1 : c[2];
      break;
    case 0x0F: acia.mouse_y_invert = true; break;
    case 0x10: acia.mouse_y_invert = false; break;
    case 0x12: acia.mouse_on = false; break;
    case 0x14:
      acia.joy_events = true;
      acia.mouse_on = false;
      break;
    case 0x15:
      acia.joy_events = false;
      acia.mouse_on = false;
      break;
    case 0x16: return QueueBytes(acia, now, {0xFD, acia.joy_state[0], acia.joy_state[1]});
    case 0x1A: acia.joy_events = false; break;
    case 0x80:
      if (c[1] == 0x01) {
        acia.joy_events = true;
        acia.mouse_on = true;
        acia.mouse_y_invert = false;
        acia.mouse_threshold = {1, 1};
        return QueueBytes(acia, now, {0xF0});
      }
      break;
    default: break;  // accepted and ignored
  }
  return {};
}

}  // namespace

AciaEffects KeyEvent(AciaIkbd& acia, uint64_t now, uint8_t scan_code, bool pressed) {
  return QueueBytes(acia, now, {static_cast<uint8_t>(pressed ? scan_code : scan_code | 0x80)});
}

AciaEffects JoystickEvent(AciaIkbd& acia, uint64_t now, int port, uint8_t state) {
  if (port != 0 && port != 1) return {};
  if (acia.joy_state[port] == state) return {};
  // Stored before the reporting test, so command 0x16 answers with the present state even while
  // events are off.
  acia.joy_state[port] = state;
  // With the mouse on, port 0 is the mouse port and reports nothing.
  if (acia.joy_events && (port == 1 || !acia.mouse_on)) {
    return QueueBytes(acia, now, {static_cast<uint8_t>(0xFE + port), state});
  }
  return {};
}

AciaEffects MouseEvent(AciaIkbd& acia, uint64_t now, int dx, int dy, uint8_t buttons) {
  // Motion and buttons that arrive while the mouse is off are dropped, not saved up for later.
  if (!acia.mouse_on) return {};
  acia.mouse_accum[0] += dx;
  acia.mouse_accum[1] += dy;
  acia.mouse_buttons = buttons;
  return QueueRelativeMousePackets(acia, now);
}

AciaEffects QueueBytes(AciaIkbd& acia, uint64_t now, const uint8_t* bytes, size_t count) {
  AciaEffects effects;
  if (count == 0) return effects;
  // Only an idle chip needs a start time here: waiting bytes already have one, and with the
  // register full AciaReadData sets it. A key at cycle 1000 with `next` at 0 can be delivered from
  // 11240.
  if (acia.queue.empty() && !acia.full) {
    acia.next = std::max(acia.next, now + kAciaByteCycles);
  }
  acia.queue.insert(acia.queue.end(), bytes, bytes + count);
  effects.end_slice = true;
  return effects;
}

AciaEffects QueueBytes(AciaIkbd& acia, uint64_t now, std::initializer_list<uint8_t> bytes) {
  return QueueBytes(acia, now, bytes.begin(), bytes.size());
}

// Commands that PerformCommand ignores need a length too, or their parameters would be taken for
// new commands: 0x09 takes four more bytes with it.
int IkbdCommandLength(uint8_t first) {
  switch (first) {
    case 0x07: return 2;
    case 0x09: return 5;
    case 0x0A: return 3;
    case 0x0B: return 3;
    case 0x0C: return 3;
    case 0x0E: return 6;
    case 0x17: return 2;
    case 0x19: return 7;
    case 0x1B: return 7;
    case 0x20: return 4;
    case 0x21: return 3;
    case 0x22: return 3;
    case 0x80: return 2;
    default: return 1;
  }
}

AciaEffects IkbdCommand(AciaIkbd& acia, uint64_t now, uint8_t byte, bool trace) {
  acia.command.push_back(byte);
  if (acia.command.size() < static_cast<size_t>(IkbdCommandLength(acia.command[0]))) return {};
  AciaEffects effects;
  if (trace) {
    char line[32];
    std::snprintf(line, sizeof line, "ikbd: command $%02X", acia.command[0]);
    effects.log.emplace_back(line);
  }
  // The command is taken out first: an action may not see its own bytes.
  std::vector<uint8_t> command;
  command.swap(acia.command);
  Add(effects, PerformCommand(acia, now, command));
  return effects;
}

uint8_t AciaStatus(const AciaIkbd& acia) { return acia.full ? 0x83 : 0x02; }

void AciaWriteControl(AciaIkbd& acia, uint8_t value) { acia.control = value; }

bool AciaInterrupt(const AciaIkbd& acia) { return acia.full; }

AciaDataRead AciaReadData(AciaIkbd& acia, uint64_t now) {
  AciaDataRead read;
  read.value = acia.data;
  // The gap to the next byte runs from this read: after a read at 50000 it comes no sooner than
  // 60240. A repeated read returns the same value and leaves `next` alone.
  if (acia.full) {
    acia.full = false;
    acia.next = std::max(acia.next, now + kAciaByteCycles);
    read.effects.end_slice = true;
  }
  return read;
}

bool DeliverAciaByte(AciaIkbd& acia, uint64_t clock) {
  if (acia.full || acia.queue.empty() || clock < acia.next) return false;
  acia.data = acia.queue.front();
  acia.queue.pop_front();
  acia.full = true;
  // False also covers a byte that did arrive while control bit 7 was clear, so it does not mean
  // that the register is still empty.
  return (acia.control & 0x80) != 0;
}

void Serialize(Archive& a, AciaIkbd& acia) {
  auto byte = [](Archive& ar, uint8_t& b) { ar.U8(b); };
  SerializeSequence(a, acia.queue, 1, kMaxStateQueue, byte);
  a.U64(acia.next);
  a.U8(acia.data);
  a.U8(acia.control);
  a.Bool(acia.full);
  a.Bytes(acia.command, kMaxStateQueue);
  a.Bool(acia.joy_events);
  for (uint8_t& v : acia.joy_state) a.U8(v);
  a.Bool(acia.mouse_on);
  a.Bool(acia.mouse_y_invert);
  for (int32_t& v : acia.mouse_threshold) a.I32(v);
  for (int32_t& v : acia.mouse_accum) a.I32(v);
  a.U8(acia.mouse_buttons);
  a.U8(acia.mouse_reported_buttons);
}

const char* StateProblem(const AciaIkbd& acia) {
  // Mouse motion is compared by its magnitude and added to; far beyond what
  // any report leaves behind, those overflow.
  constexpr int32_t kMaxMotion = 1 << 24;
  // Both ends of the range are accepted: 16777216 passes and 16777217 is reported.
  for (int32_t v : acia.mouse_accum) {
    if (v < -kMaxMotion || v > kMaxMotion) return "mouse motion";
  }
  return nullptr;
}

}  // namespace st
