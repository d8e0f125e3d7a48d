// The TOS keyboard system handler (ikbdsys), reached through the ACIA
// interrupt routine in the fake ROM: it reassembles IKBD packets, hands them
// to the program's KBDVECS handlers (through the packet caller at $FC0080,
// with A0 pointing at the packet) and turns key codes into console
// characters (UK layout) for GEMDOS and BIOS console input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace st {
class Machine;
}

namespace tos {

// Console key queue capacity.
inline constexpr size_t kConsoleQueueLimit = 32;

// Run when the CPU executes the ILLEGAL at $FC0014: takes one byte from the
// ACIA.
void KeyboardSystemHandler(st::Machine& m);
// Total length of a packet by its header byte ($F6-$FF), 0 for other bytes.
int IkbdPacketLength(uint8_t header);
// KBDVECS offset of the handler for a packet header ($F6-$FF).
uint32_t KbdvecsSlot(uint8_t header);
// Console translation of one make/break code into `console_keys`.
void ConsoleKey(st::Machine& m, uint8_t code);
// The console character of a scan code (0 for none).
uint8_t ConsoleChar(uint8_t scan_code, bool shifted);

}  // namespace tos
