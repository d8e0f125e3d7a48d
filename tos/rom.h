// The fake ROM at $FC0000 and the low RAM that TOS would have set up: the
// exception vectors, the system variables and the keyboard vector table.
// There is no TOS ROM: the stubs are mostly ILLEGAL opcodes ($4AFC) that trap
// into the system, which answers by the address of the opcode.
//
// ROM layout:
//   $FC0000/$FC0004/$FC0008  ILLEGAL; RTE   GEMDOS, BIOS, XBIOS entries
//   $FC000C  RTE     default HBL/VBL handler, return address of Supexec
//   $FC0010  RTS     default keyboard-vector routine
//   $FC0014  ILLEGAL ikbdsys, the TOS keyboard system handler
//   $FC001C  ILLEGAL the program's entry returned
//   $FC0040  keyboard ACIA interrupt routine (MFP channel 6)
//   $FC0080  caller of a program's IKBD packet handler
//   $FC0400  256 ILLEGALs: vector n without a handler points to $FC0400 + 2n
#pragma once

#include <cstdint>

namespace st {
class Machine;
}

namespace tos {

inline constexpr uint32_t kGemdosEntry = 0xFC0000;
inline constexpr uint32_t kBiosEntry = 0xFC0004;
inline constexpr uint32_t kXbiosEntry = 0xFC0008;
inline constexpr uint32_t kRteStub = 0xFC000C;
inline constexpr uint32_t kRtsStub = 0xFC0010;
inline constexpr uint32_t kIkbdSysStub = 0xFC0014;
inline constexpr uint32_t kProgramReturnStub = 0xFC001C;
inline constexpr uint32_t kAciaInterrupt = 0xFC0040;
inline constexpr uint32_t kPacketCaller = 0xFC0080;
inline constexpr uint32_t kExceptionStubs = 0xFC0400;

inline constexpr uint32_t kKbdVecs = 0x2000;  // KBDVECS block
inline constexpr uint32_t kPacketHandlerSlot = 0x2040;
inline constexpr uint32_t kPacketBuffer = 0x2048;

inline constexpr uint32_t kSupervisorStack = 0x8000;
inline constexpr uint32_t kProgramBase = 0x10000;  // basepage
inline constexpr uint32_t kTextStart = 0x10100;
inline constexpr uint32_t kScreenBase = 0xF8000;
inline constexpr uint32_t kUserStack = 0xF7FF8;

// Fills `rom` with the stubs (all other bytes zero).
void WriteRom(st::Machine& m);
// Writes the reset stack, the exception vectors, the system variables and
// KBDVECS into (cleared) RAM and sets `kbdvbase`.
void WriteLowMemory(st::Machine& m);

}  // namespace tos
