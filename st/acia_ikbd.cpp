#include "st/acia_ikbd.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "base/log.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"

namespace st {

namespace {

void QueueRelativeMousePackets(Machine& m) {
  while (m.acia.queue.size() < kMouseQueueLimit) {
    if (std::abs(m.acia.mouse_accum[0]) < m.acia.mouse_threshold[0] &&
        std::abs(m.acia.mouse_accum[1]) < m.acia.mouse_threshold[1] &&
        m.acia.mouse_buttons == m.acia.mouse_reported_buttons) {
      return;
    }
    int32_t dx = std::clamp(m.acia.mouse_accum[0], -128, 127);
    int32_t dy = std::clamp(m.acia.mouse_accum[1], -128, 127);
    m.acia.mouse_accum[0] -= dx;
    m.acia.mouse_accum[1] -= dy;
    m.acia.mouse_reported_buttons = m.acia.mouse_buttons;
    if (m.acia.mouse_y_invert) dy = -dy;
    QueueBytes(m, {static_cast<uint8_t>(0xF8 + (m.acia.mouse_buttons & 3)),
                   static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)});
  }
}

void PerformCommand(Machine& m, const std::vector<uint8_t>& c) {
  switch (c[0]) {
    case 0x08: m.acia.mouse_on = true; break;
    case 0x0B:
      m.acia.mouse_threshold[0] = c[1] == 0 ? 1 : c[1];
      m.acia.mouse_threshold[1] = c[2] == 0 ? 1 : c[2];
      break;
    case 0x0F: m.acia.mouse_y_invert = true; break;
    case 0x10: m.acia.mouse_y_invert = false; break;
    case 0x12: m.acia.mouse_on = false; break;
    case 0x14:
      m.acia.joy_events = true;
      m.acia.mouse_on = false;
      break;
    case 0x15:
      m.acia.joy_events = false;
      m.acia.mouse_on = false;
      break;
    case 0x16: QueueBytes(m, {0xFD, m.acia.joy_state[0], m.acia.joy_state[1]}); break;
    case 0x1A: m.acia.joy_events = false; break;
    case 0x80:
      if (c[1] == 0x01) {
        m.acia.joy_events = true;
        m.acia.mouse_on = true;
        m.acia.mouse_y_invert = false;
        m.acia.mouse_threshold = {1, 1};
        QueueBytes(m, {0xF0});
      }
      break;
    default: break;  // accepted and ignored
  }
}

}  // namespace

void KeyEvent(Machine& m, uint8_t scan_code, bool pressed) {
  QueueBytes(m, {static_cast<uint8_t>(pressed ? scan_code : scan_code | 0x80)});
}

void JoystickEvent(Machine& m, int port, uint8_t state) {
  if (port != 0 && port != 1) return;
  if (m.acia.joy_state[port] == state) return;
  m.acia.joy_state[port] = state;
  // With the mouse on, port 0 is the mouse port and reports nothing.
  if (m.acia.joy_events && (port == 1 || !m.acia.mouse_on)) {
    QueueBytes(m, {static_cast<uint8_t>(0xFE + port), state});
  }
}

void MouseEvent(Machine& m, int dx, int dy, uint8_t buttons) {
  if (!m.acia.mouse_on) return;
  m.acia.mouse_accum[0] += dx;
  m.acia.mouse_accum[1] += dy;
  m.acia.mouse_buttons = buttons;
  QueueRelativeMousePackets(m);
}

void QueueBytes(Machine& m, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  if (m.acia.queue.empty() && !m.acia.full) {
    m.acia.next = std::max(m.acia.next, Now(m) + kAciaByteCycles);
  }
  m.acia.queue.insert(m.acia.queue.end(), bytes, bytes + count);
  EndSlice(m);
}

void QueueBytes(Machine& m, std::initializer_list<uint8_t> bytes) {
  QueueBytes(m, bytes.begin(), bytes.size());
}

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

void IkbdCommand(Machine& m, uint8_t byte) {
  m.acia.command.push_back(byte);
  if (m.acia.command.size() < static_cast<size_t>(IkbdCommandLength(m.acia.command[0]))) return;
  if (m.trace) base::Log("ikbd: command $%02X", m.acia.command[0]);
  // The command is taken out first: an action may not see its own bytes.
  std::vector<uint8_t> command;
  command.swap(m.acia.command);
  PerformCommand(m, command);
}

uint8_t AciaStatus(const AciaIkbd& acia) { return acia.full ? 0x83 : 0x02; }

void AciaWriteControl(AciaIkbd& acia, uint8_t value) { acia.control = value; }

bool AciaInterrupt(const AciaIkbd& acia) { return acia.full; }

uint8_t AciaReadData(Machine& m) {
  uint8_t value = m.acia.data;
  if (m.acia.full) {
    m.acia.full = false;
    m.acia.next = std::max(m.acia.next, Now(m) + kAciaByteCycles);
    EndSlice(m);
  }
  return value;
}

void AciaWriteData(Machine& m, uint8_t value) { IkbdCommand(m, value); }

bool DeliverAciaByte(AciaIkbd& acia, uint64_t clock) {
  if (acia.full || acia.queue.empty() || clock < acia.next) return false;
  acia.data = acia.queue.front();
  acia.queue.pop_front();
  acia.full = true;
  return (acia.control & 0x80) != 0;
}

}  // namespace st
