// The 24-bit 68000 bus of the ST: address decoding of RAM, the fake ROM and
// the I/O registers for byte, word and long accesses, and the machine's sense
// of the present moment inside a CPU slice.
//
// Memory map (upper 8 address bits ignored):
//   $000000-$0FFFFF  RAM                 $FC0000-$FC0FFF  fake ROM (read only)
//   $FF8201/$FF8203  screen base high/mid
//   $FF820A          sync mode           $FF8240-$FF825F  palette
//   $FF8260          resolution          $FF8604/$FF8605  DMA (reads 0)
//   $FF8800-$FF88FF  YM2149, even addresses only (upper data byte): bit 1
//                    clear = register select / read, bit 1 set = data write
//   $FFFA01-$FFFA2F  MFP 68901, odd addresses
//   $FFFC00/$FFFC02  keyboard ACIA control-status / data
// Unmapped reads give $FF, unmapped writes are dropped; there is no bus error.
#pragma once

#include <cstdint>
#include <string>

namespace st {

class Machine;

uint8_t Read8(Machine& m, uint32_t address);
uint16_t Read16(Machine& m, uint32_t address);
uint32_t Read32(Machine& m, uint32_t address);
void Write8(Machine& m, uint32_t address, uint8_t value);
void Write16(Machine& m, uint32_t address, uint16_t value);
void Write32(Machine& m, uint32_t address, uint32_t value);

// Side-effect-free reads for the disassembler: RAM, 0 elsewhere.
uint16_t DisasmRead16(const Machine& m, uint32_t address);
uint32_t DisasmRead32(const Machine& m, uint32_t address);

// The present machine cycle, including the part of the CPU slice run so far
// when `m` is the current machine inside Execute.
uint64_t Now(const Machine& m);

// A NUL-terminated string from RAM: at most 256 characters, never past the
// end of RAM; empty for an address outside RAM.
std::string ReadCString(const Machine& m, uint32_t address);

// Brings the sound generator up to Now (a look-ahead copy only moves its
// audio clock).
void CatchUpSound(Machine& m);

// Big-endian RAM helpers for the system's own code: bytes beyond the end of
// RAM read as 0 and are not written, so they never leave the buffer.
uint16_t PeekWord(const Machine& m, uint32_t address);
uint32_t PeekLong(const Machine& m, uint32_t address);
void PokeWord(Machine& m, uint32_t address, uint16_t value);
void PokeLong(Machine& m, uint32_t address, uint32_t value);

}  // namespace st
