// Reading the arguments of a TOS call: big-endian words and longs that follow
// the function number in RAM. Every read is bounded by the end of RAM (bytes
// beyond it read as 0), and addresses taken from arguments keep 24 bits.
#pragma once

#include <cstdint>

#include "st/bus.h"
#include "st/machine.h"

namespace tos {

inline uint8_t PeekByte(const st::Machine& m, uint32_t address) {
  return address < st::kRamSize ? m.ram[address] : 0;
}
inline uint16_t ArgWord(const st::Machine& m, uint32_t fn_address, uint32_t offset) {
  return st::PeekWord(m, fn_address + offset);
}
inline int16_t ArgSignedWord(const st::Machine& m, uint32_t fn_address, uint32_t offset) {
  return static_cast<int16_t>(st::PeekWord(m, fn_address + offset));
}
// Small numbers (device, vector, channel) are carried in the low byte.
inline uint8_t ArgLowByte(const st::Machine& m, uint32_t fn_address, uint32_t offset) {
  return static_cast<uint8_t>(st::PeekWord(m, fn_address + offset));
}
inline uint32_t ArgLong(const st::Machine& m, uint32_t fn_address, uint32_t offset) {
  return st::PeekLong(m, fn_address + offset);
}
inline uint32_t ArgAddress(const st::Machine& m, uint32_t fn_address, uint32_t offset) {
  return st::PeekLong(m, fn_address + offset) & 0xFFFFFF;
}

}  // namespace tos
