// The decode table's binding: opcode patterns bound to handlers, a handler
// instance picked per addressing mode, and copies of the commonest handlers
// with their register fields fixed per opcode.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "m68k/builtins.h"
#include "m68k/core_state.h"
#include "m68k/effective_address.h"

namespace m68k::internal {

// Calls f(std::integral_constant<int, M>) for a run-time mode and returns
// its result: how a decode loop picks the template instance of a handler.
template <class F>
Handler ForMode(int m, F f) {
    switch (m) {
        case 0: return f(std::integral_constant<int, 0>{});
        case 1: return f(std::integral_constant<int, 1>{});
        case 2: return f(std::integral_constant<int, 2>{});
        case 3: return f(std::integral_constant<int, 3>{});
        case 4: return f(std::integral_constant<int, 4>{});
        case 5: return f(std::integral_constant<int, 5>{});
        case 6: return f(std::integral_constant<int, 6>{});
        case 7: return f(std::integral_constant<int, 7>{});
        case 8: return f(std::integral_constant<int, 8>{});
        case 9: return f(std::integral_constant<int, 9>{});
        case 10: return f(std::integral_constant<int, 10>{});
        default: return f(std::integral_constant<int, 11>{});
    }
}

// Binds every opcode matching `pattern` (16 significant characters, '0' and
// '1' fixed, any other letter free; spaces ignored). Binding a slot twice is
// a programming error and aborts at start-up.
void Bind(const char* pattern, Handler h);
// Binds `pattern` whose last 6 significant characters are the EA field, once
// per mode in `modes`, with the handler `pick(mode)`.
using Picker = Handler (*)(int mode);
void BindEa(const std::string& pattern, unsigned modes, Picker pick);
[[gnu::always_inline]] inline void Bind(const std::string& pattern, Handler h) {
    Bind(pattern.c_str(), h);
}
// Replaces the run of `letter` in a pattern by the bits of value.
std::string Fill(std::string pattern, char letter, uint32_t value);

// ---- Copies with fixed register fields ------------------------------------

// The low bits of `value` placed, lowest first, at the set bits of `mask`.
constexpr uint32_t Deposit(uint32_t value, uint32_t mask) {
    uint32_t out = 0;
    for (uint32_t bit = 1; bit != 0 && mask != 0; bit <<= 1) {
        if (mask & bit) {
            if (value & 1) out |= bit;
            value >>= 1;
            mask &= ~bit;
        }
    }
    return out;
}

// Handler H for the opcodes whose bits under Mask are Fixed. The register
// fields H decodes from those bits become constants: it addresses the
// registers directly and has no opcode or base address to keep across a
// bus callback, so it saves no registers on entry either.
template <Handler H, uint32_t Mask, uint32_t Fixed>
[[gnu::flatten]] void WithFields(uint32_t op) {
    H((op & ~Mask) | Fixed);
}

// Has copies of h put in its place in the table once the table is complete,
// one for each value of the bits under `mask` (copies[i] for the value i,
// see Deposit).
void Specialize(Handler h, uint32_t mask, const Handler* copies);

template <Handler H, uint32_t Mask, uint32_t... I>
void SpecializeEach(std::integer_sequence<uint32_t, I...>) {
    static constexpr Handler copies[] = {&WithFields<H, Mask, Deposit(I, Mask)>...};
    Specialize(H, Mask, copies);
}
// For the commonest instruction forms: their register fields (the bits
// under Mask) fixed per opcode, one copy of H for each value.
template <Handler H, uint32_t Mask>
void Specialize() {
    SpecializeEach<H, Mask>(std::make_integer_sequence<uint32_t, 1u << PopCount(Mask)>{});
}

// The register fields of an opcode: the EA register in bits 0-2 (used by
// the modes up to kIndex) and the register (or quick data, or shift count)
// in bits 9-11.
constexpr uint32_t kEaRegister = 0x0007;
constexpr uint32_t kRegisterField = 0x0E00;
constexpr uint32_t EaRegisterBits(int m) { return m <= kIndex ? kEaRegister : 0; }

void RegisterMove();
void RegisterArith();
void RegisterLogic();
void RegisterShift();
void RegisterBit();
void RegisterControl();
void RegisterBcd();
void RegisterSystem();
void RegisterMuldiv();

}  // namespace m68k::internal
