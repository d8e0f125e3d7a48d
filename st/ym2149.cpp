#include "st/ym2149.h"

#include "st/state_archive.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace st {

namespace {

constexpr double kEpsilon = 1e-9;
// One-pole DC-removal filter: fraction of the difference taken per sample.
constexpr double kDcCoefficient = 0.0005;

constexpr std::array<double, 32> MakeVolumeTable() {
  constexpr std::array<int, 32> k = {0,     0,     305,   506,   718,   915,   1114,  1312,
                                     1597,  1946,  2298,  2647,  3181,  3823,  4460,  5097,
                                     6063,  7280,  8503,  9731,  11578, 13864, 16147, 18422,
                                     21871, 26242, 30630, 35024, 41626, 49676, 57666, 65535};
  std::array<double, 32> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = k[i] / 65535.0;
  return table;
}

uint32_t Period(const Ym2149& ym, int low_reg) {
  uint32_t p = ym.regs[low_reg] + 256u * ym.regs[low_reg + 1];
  return p == 0 ? 1 : p;
}

}  // namespace

const std::array<double, 32> kYmVolumeTable = MakeVolumeTable();

void YmWrite(Ym2149& ym, int reg, uint8_t value) {
  reg &= 15;
  ym.regs[reg] = value & kYmWriteMask[reg];
  if (reg == 13) {
    ym.env_counter = 0;
    ym.env_step = 0;
    ym.env_holding = 0;
    ym.env_invert = 0;
  }
}

uint8_t YmRead(const Ym2149& ym, int reg) { return ym.regs[reg & 15]; }

void YmReset(Ym2149& ym) {
  ym.regs.fill(0);
  ym.regs[7] = 0xFF;
  ym.noise_lfsr = 1;
  ym.env_holding = 1;
}

void SetSampleRate(Ym2149& ym, double rate) {
  if (rate > 0) ym.ticks_per_sample = ym.clock / rate;
}

uint32_t EnvelopeLevel(const Ym2149& ym) {
  if (ym.env_holding) return ym.env_hold_level;
  bool attack = (ym.regs[13] & 4) != 0;
  return (attack != (ym.env_invert != 0)) ? ym.env_step : 31 - ym.env_step;
}

namespace {

// What the registers say, decoded for Mix and Step.
struct Decoded {
  std::array<uint32_t, 3> tone_period;
  uint32_t noise_period;
  uint32_t env_period;
  std::array<bool, 3> tone_off;      // mixer bits 0-2
  std::array<bool, 3> noise_off;     // mixer bits 3-5
  std::array<bool, 3> use_envelope;  // amplitude bit 4
  std::array<double, 3> fixed;       // table level of a fixed amplitude
};

Decoded Decode(const Ym2149& ym) {
  Decoded d;
  for (int i = 0; i < 3; ++i) {
    d.tone_period[i] = Period(ym, 2 * i);
    d.tone_off[i] = (ym.regs[7] >> i) & 1;
    d.noise_off[i] = (ym.regs[7] >> (i + 3)) & 1;
    d.use_envelope[i] = (ym.regs[8 + i] & 0x10) != 0;
    d.fixed[i] = kYmVolumeTable[2u * (ym.regs[8 + i] & 15) + 1];
  }
  d.noise_period = ym.regs[6] == 0 ? 1 : ym.regs[6];
  d.env_period = Period(ym, 11);
  return d;
}

inline double MixDecoded(const Ym2149& ym, const Decoded& d) {
  double sum = 0;
  for (int i = 0; i < 3; ++i) {
    const bool open = (d.tone_off[i] || ym.tone_out[i]) && (d.noise_off[i] || ym.noise_out);
    if (open) sum += d.use_envelope[i] ? kYmVolumeTable[EnvelopeLevel(ym)] : d.fixed[i];
  }
  return sum / 3.0;
}

// One step; true when an output the mixer reads may have changed.
inline bool StepDecoded(Ym2149& ym, const Decoded& d) {
  bool changed = false;
  for (int i = 0; i < 3; ++i) {
    if (++ym.tone_counter[i] >= d.tone_period[i]) {
      ym.tone_counter[i] = 0;
      ym.tone_out[i] ^= 1;
      changed = true;
    }
  }

  ym.noise_half ^= 1;
  if (ym.noise_half == 0 && ++ym.noise_counter >= d.noise_period) {
    ym.noise_counter = 0;
    const uint32_t old = ym.noise_lfsr;
    ym.noise_lfsr = (old >> 1) + (((old ^ (old >> 3)) & 1) << 16);
    ym.noise_out = ym.noise_lfsr & 1;
    changed = true;
  }

  if (!ym.env_holding && ++ym.env_counter >= d.env_period) {
    ym.env_counter = 0;
    changed = true;
    if (++ym.env_step >= 32) {
      const uint8_t shape = ym.regs[13];
      const bool hold = shape & 1, alt = shape & 2, att = shape & 4, cont = shape & 8;
      if (!cont) {
        ym.env_holding = 1;
        ym.env_hold_level = 0;
      } else if (hold) {
        ym.env_holding = 1;
        ym.env_hold_level = (alt != att) ? 31 : 0;
      } else {
        ym.env_step = 0;
        if (alt) ym.env_invert ^= 1;
      }
    }
  }
  return changed;
}

}  // namespace

double Mix(const Ym2149& ym) { return MixDecoded(ym, Decode(ym)); }

void Step(Ym2149& ym) { StepDecoded(ym, Decode(ym)); }

namespace {

constexpr uint32_t kNever = UINT32_MAX;

// Steps up to and including the next one at which a counter reaches its
// period (1 when a shortened period has left it at or beyond).
uint32_t StepsToPeriod(uint32_t counter, uint32_t period) {
  return counter < period ? period - counter : 1u;
}

// Dividing by a power of two is multiplying by its reciprocal, bit for bit
// (far from the ends of the exponent range).
bool IsPowerOfTwo(double x) {
  return x >= 0x1p-500 && x <= 0x1p500 && (std::bit_cast<uint64_t>(x) & ((1ull << 52) - 1)) == 0;
}

// std::max(0.0, x), bit for bit, without a branch: whether an interval
// ended exactly on a step (leaving zero, or a rounding below it) follows no
// pattern a predictor could learn.
inline double AtLeastZero(double x) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(x), _mm_setzero_pd()));
#else
  return std::max(0.0, x);
#endif
}

// An empty statement the compiler must keep, so that the two arms of a
// branch are not merged into a select.
inline void KeepBranch() {
#if defined(__GNUC__)
  asm volatile("");
#endif
}

// Samples are gathered here and appended in blocks.
constexpr int kBlock = 256;

// The body of Generate. Its arithmetic on times and levels is the same, in
// the same order, as stepping interval by interval, so the samples are the
// same to the last bit. What sets its pace is the chain of dependent
// operations that runs through every interval (the time into the step, and
// from it the next interval's length), and branches the processor cannot
// predict; so that chain is kept short (see below), and which generator is
// due, which channels are open and what a shift of the noise register gives
// are worked out with masks rather than branches.
//
// Each generator's counter is held as the step (counted from the start of
// the call) at which it next changes what the mixer reads; a run of quiet
// steps is then one addition. The chip's counters are worked out again when
// the call ends. (One call would need hours of chip time for the step count
// to reach kNever.)
template <bool kStepIsPowerOfTwo>
void GenerateFrom(Ym2149& ym, double ticks, std::vector<float>& out) {
  // The registers cannot change during one call, so they are decoded once,
  // straight into the forms used below (Decode's work, without its arrays).
  const std::array<uint32_t, 3> tone_period = {Period(ym, 0), Period(ym, 2), Period(ym, 4)};
  const uint32_t noise_period = ym.regs[6] == 0 ? 1 : ym.regs[6];
  const uint32_t env_period = Period(ym, 11);
  const uint32_t noise_step = 2 * noise_period;
  // The noise counter moves on every second step (when noise_half returns
  // to 0).
  const std::array<uint32_t, 5> due_at_start = {
      StepsToPeriod(ym.tone_counter[0], tone_period[0]),
      StepsToPeriod(ym.tone_counter[1], tone_period[1]),
      StepsToPeriod(ym.tone_counter[2], tone_period[2]),
      (ym.noise_half ? 1u : 2u) + 2u * (StepsToPeriod(ym.noise_counter, noise_period) - 1),
      ym.env_holding ? kNever : StepsToPeriod(ym.env_counter, env_period)};
  uint32_t due0 = due_at_start[0], due1 = due_at_start[1], due2 = due_at_start[2];
  uint32_t noise_due = due_at_start[3], env_due = due_at_start[4];
  uint32_t now = 0;

  // Mixer gates as bit masks (bit i: channel i). A tone output other than 0
  // or 1 (only a loaded state can hold one) stays non-zero when flipped, so
  // its gate is open like a tone switched off.
  const uint32_t mixer = ym.regs[7];
  uint32_t tone_bits =
      (ym.tone_out[0] & 1u) | (ym.tone_out[1] & 1u) << 1 | (ym.tone_out[2] & 1u) << 2;
  const uint32_t tone_open = (mixer & 7u) | uint32_t(ym.tone_out[0] > 1) |
                             uint32_t(ym.tone_out[1] > 1) << 1 | uint32_t(ym.tone_out[2] > 1) << 2;
  const uint32_t noise_open = (mixer >> 3) & 7u;
  const uint32_t tone_bits_at_start = tone_bits;
  uint32_t lfsr = ym.noise_lfsr;
  uint32_t noise_gate = noise_open | (ym.noise_out ? 7u : 0u);

  uint32_t env_step = ym.env_step, env_holding = ym.env_holding, env_invert = ym.env_invert;
  uint32_t env_hold_level = ym.env_hold_level;
  const uint8_t shape = ym.regs[13];
  const bool attack = (shape & 4) != 0;

  // amp[i][open]: what channel i adds to the mix. Adding the 0.0 of a
  // closed channel leaves the sum as skipping it would.
  const auto fixed = [&](int channel) {
    return kYmVolumeTable[2u * (ym.regs[8 + channel] & 15) + 1];
  };
  const bool env0 = ym.regs[8] & 0x10, env1 = ym.regs[9] & 0x10, env2 = ym.regs[10] & 0x10;
  double amp0[2] = {0.0, fixed(0)}, amp1[2] = {0.0, fixed(1)}, amp2[2] = {0.0, fixed(2)};
  // A falling envelope's level 31 - step is step ^ 31 (what a loaded state
  // may hold beyond 31 is cut to the table the same way).
  uint32_t env_flip = attack != (env_invert != 0) ? 0 : 31;
  const auto set_amps = [&] {
    const uint32_t level = env_holding ? env_hold_level : env_step ^ env_flip;
    const double env = kYmVolumeTable[level & 31];
    if (env0) amp0[1] = env;
    if (env1) amp1[1] = env;
    if (env2) amp2[1] = env;
  };
  set_amps();
  const auto mix = [&] {
    const uint32_t gate = (tone_bits | tone_open) & noise_gate;
    return ((amp0[gate & 1] + amp1[(gate >> 1) & 1]) + amp2[gate >> 2]) / 3.0;
  };
  double level = mix();
  uint32_t next_due = std::min(std::min(std::min(due0, due1), std::min(due2, noise_due)), env_due);

  const double step_ticks = ym.step_ticks, ticks_per_sample = ym.ticks_per_sample;
  const double inside_step = step_ticks - kEpsilon, inside_two = 2 * step_ticks - kEpsilon;
  const double sample_end = ticks_per_sample - kEpsilon;
  [[maybe_unused]] const double inverse_step = 1.0 / step_ticks;
  double step_time = ym.step_time, sample_time = ym.sample_time, sample_sum = ym.sample_sum;
  double dc = ym.dc;
  float block[kBlock];
  int filled = 0;
  // Steps a sample spans, as a first guess (0 if that is not a sane count).
  const double steps_per_sample = ticks_per_sample / step_ticks;
  uint32_t sample_crossed =
      steps_per_sample >= 0 && steps_per_sample < 65536 ? uint32_t(steps_per_sample) : 0;

  while (ticks > kEpsilon) {
    // Which comes first, the next change or the end of the sample, is left
    // to a branch rather than a min: predicted, it takes this subtraction
    // out of the chain. It also tells how many steps the interval most
    // likely crosses: up to the change, or as many as the last interval
    // that ended a sample.
    const double to_change = (step_ticks - step_time) + double(next_due - now - 1) * step_ticks;
    const double first = std::min(ticks, to_change);
    const double to_sample = ticks_per_sample - sample_time;
    double dt;
    uint32_t likely;
    if (to_sample < first) {
      dt = to_sample;
      likely = sample_crossed;
      KeepBranch();
    } else {
      dt = first;
      likely = next_due - now;
    }
    sample_sum += level * dt;
    sample_time += dt;
    ticks -= dt;

    // Steps crossed: none while inside the present step. The likely count is
    // only checked: converting the quotient to an integer and back would
    // lengthen the chain.
    const double total = step_time + dt;
    uint32_t crossed;
    if (total < inside_step) {
      crossed = 0;
    } else if (total < inside_two) {
      crossed = 1;
    } else {
      double whole;
      if constexpr (kStepIsPowerOfTwo) {
        whole = (total + kEpsilon) * inverse_step;
      } else {
        whole = (total + kEpsilon) / step_ticks;
      }
      const double guess = likely;
      crossed = whole >= guess && whole < guess + 1 ? likely : static_cast<uint32_t>(whole);
    }
    step_time = AtLeastZero(total - crossed * step_ticks);
    now += crossed;

    if (now == next_due) {
      const uint32_t hit0 = 0u - uint32_t(due0 == now), hit1 = 0u - uint32_t(due1 == now),
                     hit2 = 0u - uint32_t(due2 == now), noise_hit = 0u - uint32_t(noise_due == now);
      due0 += tone_period[0] & hit0;
      due1 += tone_period[1] & hit1;
      due2 += tone_period[2] & hit2;
      tone_bits ^= (hit0 & 1u) | (hit1 & 2u) | (hit2 & 4u);
      const uint32_t shifted = (lfsr >> 1) + (((lfsr ^ (lfsr >> 3)) & 1) << 16);
      lfsr ^= (lfsr ^ shifted) & noise_hit;
      noise_gate ^= (noise_gate ^ (noise_open | ((0u - (shifted & 1)) & 7u))) & noise_hit;
      noise_due += noise_step & noise_hit;
      if (env_due == now) {
        env_due = now + env_period;
        if (++env_step >= 32) {
          const bool hold = shape & 1, alt = shape & 2, cont = shape & 8;
          if (!cont) {
            env_holding = 1;
            env_hold_level = 0;
            env_due = kNever;
          } else if (hold) {
            env_holding = 1;
            env_hold_level = (alt != attack) ? 31 : 0;
            env_due = kNever;
          } else {
            env_step = 0;
            if (alt) {
              env_invert ^= 1;
              env_flip = attack != (env_invert != 0) ? 0 : 31;
            }
          }
        }
        set_amps();
      }
      next_due = std::min(std::min(std::min(due0, due1), std::min(due2, noise_due)), env_due);
      level = mix();
    }

    if (sample_time >= sample_end) {
      const double average = sample_sum / ticks_per_sample;
      dc += (average - dc) * kDcCoefficient;
      block[filled++] = static_cast<float>(average - dc);
      if (filled == kBlock) {
        out.insert(out.end(), block, block + filled);
        filled = 0;
      }
      sample_sum = 0;
      sample_time = 0;
      sample_crossed = crossed;
    }
  }
  out.insert(out.end(), block, block + filled);

  // The chip's counters after the steps taken: counted on from where they
  // were, or from their last restart (a generator restarted when its next
  // change moved).
  // (Selects rather than branches: whether a generator restarted during a
  // call follows no pattern.)
  const std::array<uint32_t, 3> due = {due0, due1, due2};
  for (int i = 0; i < 3; ++i) {
    const uint32_t restarted = tone_period[i] - (due[i] - now);
    const uint32_t counted = ym.tone_counter[i] + now;
    ym.tone_counter[i] = due[i] != due_at_start[i] ? restarted : counted;
    ym.tone_out[i] ^= ((tone_bits ^ tone_bits_at_start) >> i) & 1;
  }
  const bool noise_shifted = noise_due != due_at_start[3];
  const uint32_t since = noise_step - (noise_due - now);
  const uint32_t half = ym.noise_half;
  ym.noise_counter = noise_shifted ? since / 2 : ym.noise_counter + (now + uint32_t(half != 0)) / 2;
  ym.noise_half = noise_shifted ? since & 1 : half ^ (now & 1);
  ym.noise_out = noise_shifted ? lfsr & 1 : ym.noise_out;
  ym.noise_lfsr = lfsr;
  const uint32_t env_restarted = env_due == kNever ? 0 : env_period - (env_due - now);
  const uint32_t env_counted = env_holding ? ym.env_counter : ym.env_counter + now;
  ym.env_counter = env_due != due_at_start[4] ? env_restarted : env_counted;
  ym.env_step = env_step;
  ym.env_holding = env_holding;
  ym.env_invert = env_invert;
  ym.env_hold_level = env_hold_level;
  ym.step_time = step_time;
  ym.sample_time = sample_time;
  ym.sample_sum = sample_sum;
  ym.dc = dc;
}

}  // namespace

void Generate(Ym2149& ym, double ticks, std::vector<float>& out) {
  if (IsPowerOfTwo(ym.step_ticks)) GenerateFrom<true>(ym, ticks, out);
  else GenerateFrom<false>(ym, ticks, out);
}

void Serialize(Archive& a, Ym2149& y) {
  for (uint8_t& v : y.regs) a.U8(v);
  a.F64(y.step_ticks);
  a.F64(y.ticks_per_sample);
  a.F64(y.sample_time);
  a.F64(y.sample_sum);
  a.F64(y.step_time);
  a.F64(y.clock);
  for (uint32_t& v : y.tone_counter) a.U32(v);
  for (uint32_t& v : y.tone_out) a.U32(v);
  a.U32(y.noise_counter);
  a.U32(y.noise_lfsr);
  a.U32(y.noise_out);
  a.U32(y.noise_half);
  a.U32(y.env_counter);
  a.U32(y.env_step);
  a.U32(y.env_holding);
  a.U32(y.env_invert);
  a.U32(y.env_hold_level);
  a.F64(y.dc);
  int32_t select = y.select;
  a.I32(select);
  y.select = select;
}

const char* StateProblem(const Ym2149& y) {
  // The generator moves on by whole steps and whole samples: a step or a
  // sample shorter than a chip tick (or none, or NaN) never lets a call end,
  // and times outside their step or sample run it backwards.
  constexpr double kMax = std::numeric_limits<double>::max();
  if (!InRange(y.step_ticks, 1.0, kMax) || !InRange(y.ticks_per_sample, 1.0, kMax) ||
      !InRange(y.step_time, 0.0, y.step_ticks) ||
      !InRange(y.sample_time, 0.0, y.ticks_per_sample) ||
      !InRange(y.sample_sum, 0.0, y.ticks_per_sample) || !InRange(y.dc, -2.0, 2.0))
    return "sound timing";
  // Levels index the 32-step volume table; a held envelope's step is not
  // read (it stays at 32 when a single cycle ends).
  if (y.env_hold_level > 31 || (!y.env_holding && y.env_step > 31)) return "sound envelope";
  return nullptr;
}

}  // namespace st
