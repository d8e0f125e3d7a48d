/*
 * Picks a BIOS function by the word at `fn_address`, reads its arguments from offset 2 on and
 * leaves the D0 value in `result`. Console input shares its key queue with GEMDOS, so a key taken
 * by one is gone for the other.
 */
#include "tos/bios.h"

#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/machine.h"
#include "tos/tos_args.h"

namespace tos {

namespace {

constexpr uint8_t kDeviceConsole = 2;
constexpr uint8_t kDeviceIkbd = 4;
constexpr uint32_t kTrue = static_cast<uint32_t>(-1);

}  // namespace

bool BiosCall(st::Machine& m, uint32_t fn_address, uint32_t& result) {
  switch (ArgWord(m, fn_address, 0)) {
    case 1:  // Bconstat
      result =
          ArgLowByte(m, fn_address, 2) == kDeviceConsole && !m.tos.console_keys.empty() ? kTrue : 0;
      return true;
    case 2:  // Bconin: never waits
      // Stays 0 for an empty queue or another device.
      result = 0;
      if (ArgLowByte(m, fn_address, 2) == kDeviceConsole && !m.tos.console_keys.empty()) {
        result = m.tos.console_keys.front();
        m.tos.console_keys.pop_front();
      }
      return true;
    case 3:  // Bconout: only the IKBD listens
      if (ArgLowByte(m, fn_address, 2) == kDeviceIkbd)
        st::IkbdCommand(m, ArgLowByte(m, fn_address, 4));
      result = 1;
      return true;
    case 5: {  // Setexc
      // Vector 28 gives $70; the low byte alone keeps the address within $3FC.
      const uint32_t vector_address = 4u * ArgLowByte(m, fn_address, 2);
      const uint32_t handler = ArgLong(m, fn_address, 4);
      // Read before the poke, so the caller gets the old handler; a handler of -1 only asks.
      result = st::PeekLong(m, vector_address);
      if (handler != 0xFFFFFFFF) st::PokeLong(m, vector_address, handler);
      return true;
    }
    case 8:  // Bcostat: always ready
      result = kTrue;
      return true;
    case 11:  // Kbshift: the mode argument is ignored
      result = m.tos.shift_state;
      return true;
    // `result` is untouched here; the dispatcher logs the call and answers -32.
    default: return false;
  }
}

}  // namespace tos
