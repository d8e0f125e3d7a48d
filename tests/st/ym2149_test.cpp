// The YM2149 model checked numerically: register masks, the mixer and volume
// table, tone frequencies from zero crossings, envelope shapes, the noise
// register, sample counts and the DC filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "st/ym2149.h"

namespace {

using st::Ym2149;

constexpr double kDc = 0.0005;

Ym2149 ReadyChip() {
  Ym2149 ym;
  st::YmReset(ym);
  st::SetSampleRate(ym, 48000);
  return ym;
}

// Undoes the DC-removal filter: each output is (average - dc_before) scaled
// by (1 - k), and dc follows the averages, so the averages can be recovered.
std::vector<double> Averages(const std::vector<float>& out) {
  std::vector<double> avg;
  double dc = 0;
  for (float s : out) {
    double a = s / (1.0 - kDc) + dc;
    dc += (a - dc) * kDc;
    avg.push_back(a);
  }
  return avg;
}

TEST(Ym2149, ConstructedWithMixerOffAndTwoMegahertzClock) {
  Ym2149 ym;
  for (int r = 0; r < 16; ++r) EXPECT_EQ(st::YmRead(ym, r), r == 7 ? 0xFF : 0) << r;
  EXPECT_EQ(ym.clock, 2000000.0);
  EXPECT_EQ(ym.noise_lfsr, 1u);
  EXPECT_EQ(ym.env_holding, 1u);
  EXPECT_EQ(ym.ticks_per_sample, 1.0);
}

TEST(Ym2149, WritesAreMaskedPerRegister) {
  const uint8_t masks[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                             0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
  for (int r = 0; r < 16; ++r) {
    Ym2149 ym;
    st::YmWrite(ym, r, 0xFF);
    EXPECT_EQ(st::YmRead(ym, r), masks[r]) << "register " << r;
    st::YmWrite(ym, r, 0xA5);
    EXPECT_EQ(st::YmRead(ym, r), 0xA5 & masks[r]) << "register " << r;
  }
}

TEST(Ym2149, ShapeWriteRestartsTheEnvelopeOtherWritesDoNot) {
  Ym2149 ym = ReadyChip();
  st::YmWrite(ym, 11, 1);
  st::YmWrite(ym, 13, 0x0E);
  for (int i = 0; i < 40; ++i) st::Step(ym);  // into the falling half
  EXPECT_NE(ym.env_step, 0u);
  EXPECT_EQ(ym.env_invert, 1u);
  st::YmWrite(ym, 11, 1);  // period write: envelope runs on
  EXPECT_NE(ym.env_step, 0u);
  st::YmWrite(ym, 13, 0x0E);
  EXPECT_EQ(ym.env_step, 0u);
  EXPECT_EQ(ym.env_counter, 0u);
  EXPECT_EQ(ym.env_invert, 0u);
  EXPECT_EQ(ym.env_holding, 0u);
  EXPECT_EQ(st::EnvelopeLevel(ym), 0u);
}

TEST(Ym2149, ResetClearsRegistersButKeepsTiming) {
  Ym2149 ym = ReadyChip();
  for (int r = 0; r < 16; ++r) st::YmWrite(ym, r, 0x55);
  ym.noise_lfsr = 0x1234;
  ym.dc = 0.25;
  st::YmReset(ym);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(st::YmRead(ym, r), r == 7 ? 0xFF : 0) << r;
  EXPECT_EQ(ym.noise_lfsr, 1u);
  EXPECT_EQ(ym.env_holding, 1u);
  EXPECT_EQ(ym.dc, 0.25);
  EXPECT_NEAR(ym.ticks_per_sample, 2000000.0 / 48000.0, 1e-12);
}

TEST(Ym2149, VolumeTableEndsAndFixedAmplitudeIndex) {
  EXPECT_EQ(st::kYmVolumeTable[0], 0.0);
  EXPECT_EQ(st::kYmVolumeTable[1], 0.0);
  EXPECT_DOUBLE_EQ(st::kYmVolumeTable[2], 305 / 65535.0);
  EXPECT_DOUBLE_EQ(st::kYmVolumeTable[16], 6063 / 65535.0);
  EXPECT_EQ(st::kYmVolumeTable[31], 1.0);
  for (size_t i = 2; i < 32; ++i) EXPECT_GT(st::kYmVolumeTable[i], st::kYmVolumeTable[i - 1]) << i;

  // Mixer fully off (gates open) with fixed amplitudes: the mean of the
  // three table entries 2v + 1.
  struct Case {
    uint8_t a, b, c;
  };
  for (Case k : {Case{15, 0, 0}, Case{15, 15, 15}, Case{7, 3, 1}, Case{0, 0, 0}}) {
    Ym2149 ym = ReadyChip();
    st::YmWrite(ym, 7, 0x3F);
    st::YmWrite(ym, 8, k.a);
    st::YmWrite(ym, 9, k.b);
    st::YmWrite(ym, 10, k.c);
    double want = (st::kYmVolumeTable[2 * k.a + 1] + st::kYmVolumeTable[2 * k.b + 1] +
                   st::kYmVolumeTable[2 * k.c + 1]) /
                  3;
    EXPECT_DOUBLE_EQ(st::Mix(ym), want);
  }
}

TEST(Ym2149, MixerGatesFollowToneAndNoiseBits) {
  Ym2149 ym = ReadyChip();
  st::YmWrite(ym, 8, 15);
  const double full = st::kYmVolumeTable[31] / 3;
  struct Case {
    uint8_t mixer;
    uint32_t tone, noise;
    bool open;
  };
  const Case cases[] = {
      {0x3F, 0, 0, true},   // everything off: gate stays open
      {0x3E, 0, 0, false},  // tone A on, output low
      {0x3E, 1, 0, true},   // tone A on, output high
      {0x37, 1, 0, false},  // noise A on, noise low
      {0x37, 0, 1, true},   // noise A on, noise high
      {0x36, 1, 0, false},  // both on: both must be high
      {0x36, 0, 1, false}, {0x36, 1, 1, true}, {0xFF, 0, 0, true},  // bits 6-7 change nothing
  };
  for (const Case& c : cases) {
    st::YmWrite(ym, 7, c.mixer);
    ym.tone_out[0] = c.tone;
    ym.noise_out = c.noise;
    EXPECT_DOUBLE_EQ(st::Mix(ym), c.open ? full : 0.0) << std::hex << int(c.mixer);
  }
}

TEST(Ym2149, SilentAfterReset) {
  Ym2149 ym = ReadyChip();
  // Play something loud first, then reset.
  st::YmWrite(ym, 0, 100);
  st::YmWrite(ym, 7, 0x38);
  st::YmWrite(ym, 8, 15);
  std::vector<float> out;
  st::Generate(ym, 20000, out);
  st::YmReset(ym);
  ym.dc = 0;  // the filter's memory of the tone is not part of the check
  out.clear();
  st::Generate(ym, 200000, out);
  ASSERT_FALSE(out.empty());
  for (float s : out) ASSERT_EQ(s, 0.0f);
}

TEST(Ym2149, ConstantLevelDecaysThroughTheDcFilter) {
  Ym2149 ym = ReadyChip();
  st::YmWrite(ym, 7, 0x3F);
  st::YmWrite(ym, 8, 15);
  std::vector<float> out;
  st::Generate(ym, 2000000.0 / 48000.0 * 5000, out);
  ASSERT_GE(out.size(), 4999u);
  for (size_t n : {0u, 1u, 10u, 1000u, 4000u}) {
    double want = (1.0 / 3) * std::pow(1 - kDc, double(n + 1));
    EXPECT_NEAR(out[n], want, 1e-6) << n;
  }
}

// Rising zero crossings of the DC-free output over the second half of one
// emulated second: the tone's frequency in Hz over that half second.
TEST(Ym2149, ToneFrequencyFromZeroCrossings) {
  struct Case {
    int channel;
    uint32_t period;
  };
  for (Case c : {Case{0, 284}, Case{1, 142}, Case{2, 1000}, Case{0, 4095}, Case{1, 50}}) {
    Ym2149 ym = ReadyChip();
    st::YmWrite(ym, 2 * c.channel, c.period & 0xFF);
    st::YmWrite(ym, 2 * c.channel + 1, c.period >> 8);
    st::YmWrite(ym, 7, 0x3F & ~(1 << c.channel));
    st::YmWrite(ym, 8 + c.channel, 15);
    std::vector<float> out;
    st::Generate(ym, 2000000, out);
    ASSERT_EQ(out.size(), 48000u);
    int crossings = 0;
    for (size_t i = 24001; i < out.size(); ++i) crossings += (out[i - 1] < 0 && out[i] >= 0);
    double hz = 2000000.0 / (16.0 * c.period);
    EXPECT_NEAR(crossings, hz / 2, 1.5) << "period " << c.period;
  }
}

TEST(Ym2149, FastestToneAveragesToANearConstantLevel) {
  Ym2149 ym = ReadyChip();
  st::YmWrite(ym, 0, 1);
  st::YmWrite(ym, 7, 0x3E);
  st::YmWrite(ym, 8, 15);
  std::vector<float> out;
  st::Generate(ym, 2000000.0 / 48000.0 * 2000, out);
  std::vector<double> avg = Averages(out);
  // A sample spans 5.2 steps, so it holds 2.6 high steps give or take half a
  // step: never near silence or full level, and half level on average.
  double sum = 0;
  for (size_t i = 0; i < avg.size(); ++i) {
    EXPECT_NEAR(avg[i], 1.0 / 6, 0.5 / 5.2 / 3 + 1e-6) << i;
    sum += avg[i];
  }
  EXPECT_NEAR(sum / avg.size(), 1.0 / 6, 1e-3);
}

// Envelope shapes over three cycles of 32 steps: U rising, D falling,
// H holding 31, L holding 0.
TEST(Ym2149, EnvelopeShapes) {
  const char* shapes[16] = {"DLL", "DLL", "DLL", "DLL", "ULL", "ULL", "ULL", "ULL",
                            "DDD", "DLL", "DUD", "DHH", "UUU", "UHH", "UDU", "ULL"};
  for (int shape = 0; shape < 16; ++shape) {
    Ym2149 ym = ReadyChip();
    st::YmWrite(ym, 11, 0);  // period 0 counts as 1: one envelope step per generator step
    st::YmWrite(ym, 13, shape);
    for (int cycle = 0; cycle < 3; ++cycle) {
      for (uint32_t k = 0; k < 32; ++k) {
        uint32_t want = 0;
        switch (shapes[shape][cycle]) {
          case 'U': want = k; break;
          case 'D': want = 31 - k; break;
          case 'H': want = 31; break;
          case 'L': want = 0; break;
        }
        ASSERT_EQ(st::EnvelopeLevel(ym), want)
            << "shape " << shape << " cycle " << cycle << " step " << k;
        st::Step(ym);
      }
    }
  }
}

// The same shape seen in the samples: with an envelope step lasting many
// samples, every sample's average is the table level of the envelope step.
TEST(Ym2149, EnvelopeShapeInTheSamples) {
  Ym2149 ym = ReadyChip();
  st::YmWrite(ym, 7, 0x3F);
  st::YmWrite(ym, 8, 0x10);
  st::YmWrite(ym, 11, 0x00);
  st::YmWrite(ym, 12, 0x01);  // 256 generator steps = 2048 ticks per envelope step
  st::YmWrite(ym, 13, 0x0E);
  std::vector<float> out;
  st::Generate(ym, 2048.0 * 64, out);  // one rise and one fall
  std::vector<double> avg = Averages(out);
  const double tps = 2000000.0 / 48000.0;
  for (size_t i = 0; i < avg.size(); ++i) {
    double t0 = i * tps, t1 = (i + 1) * tps;
    int s0 = int(t0 / 2048), s1 = int((t1 - 1e-6) / 2048);
    if (s0 != s1 || s0 >= 64) continue;  // sample straddles a step
    int level = s0 < 32 ? s0 : 63 - s0;
    ASSERT_NEAR(avg[i], st::kYmVolumeTable[level] / 3, 1e-5) << "sample " << i;
  }
}

TEST(Ym2149, NoiseRegisterRunsThroughAllStates) {
  Ym2149 ym = ReadyChip();
  st::YmWrite(ym, 6, 1);
  uint32_t advances = 0;
  do {
    st::Step(ym);
    st::Step(ym);
    ++advances;
    ASSERT_LT(ym.noise_lfsr, 1u << 17);
    ASSERT_LE(advances, 1u << 17);
  } while (ym.noise_lfsr != 1);
  EXPECT_EQ(advances, (1u << 17) - 1);
}

TEST(Ym2149, NoiseIsClockedAtOneHundredTwentyFiveKilohertzOverPeriod) {
  for (uint8_t period : {0, 1, 2, 5, 31}) {
    Ym2149 ym = ReadyChip();
    st::YmWrite(ym, 6, period);
    uint32_t lfsr = ym.noise_lfsr, changes = 0;
    const int steps = 250000;  // one second
    for (int i = 0; i < steps; ++i) {
      st::Step(ym);
      if (ym.noise_lfsr != lfsr) ++changes;
      lfsr = ym.noise_lfsr;
    }
    uint32_t p = period == 0 ? 1 : period;
    EXPECT_EQ(changes, 125000u / p) << "period " << int(period);
  }
}

TEST(Ym2149, SamplesPerEmulatedSecond) {
  const double machine_second_ticks = 8021247 * st::kYmTicksPerMachineCycle;
  EXPECT_NEAR(machine_second_ticks, 2000000.0, 1e-6);

  // One call, whole frames as the frame loop does it, and irregular slices
  // as register writes cut them.
  struct Case {
    const char* name;
    std::vector<double> slices;
  };
  std::vector<Case> cases;
  cases.push_back({"one call", {machine_second_ticks}});
  {
    Case frames{"frames", {}};
    double left = 8021247;
    while (left > 0) {
      double cycles = std::min(left, 160256.0);
      frames.slices.push_back(cycles * st::kYmTicksPerMachineCycle);
      left -= cycles;
    }
    cases.push_back(frames);
  }
  {
    Case writes{"register writes", {}};
    uint64_t clock = 0, seed = 7;
    while (clock < 8021247) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      uint64_t next = std::min<uint64_t>(8021247, clock + 1 + (seed >> 33) % 700);
      writes.slices.push_back(double(next - clock) * st::kYmTicksPerMachineCycle);
      clock = next;
    }
    cases.push_back(writes);
  }
  for (const Case& c : cases) {
    Ym2149 ym = ReadyChip();
    std::vector<float> out;
    for (double t : c.slices) st::Generate(ym, t, out);
    EXPECT_NEAR(double(out.size()), 48000.0, 1.0) << c.name;
  }
}

TEST(Ym2149, FractionalSampleCarriesOver) {
  Ym2149 ym = ReadyChip();
  st::YmWrite(ym, 7, 0x3F);
  st::YmWrite(ym, 8, 15);
  std::vector<float> split, whole;
  Ym2149 other = ym;
  st::Generate(ym, 20.0, split);
  EXPECT_TRUE(split.empty());
  st::Generate(ym, 21.666666666666668, split);
  st::Generate(other, 41.666666666666668, whole);
  ASSERT_EQ(split.size(), 1u);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_NEAR(split[0], whole[0], 1e-7);
}

// The generator as its definition reads: one interval at a time, mixing
// before every interval and stepping at every step boundary.
void ReferenceGenerate(Ym2149& ym, double ticks, std::vector<float>& out) {
  while (ticks > 1e-9) {
    double dt =
        std::min({ticks, ym.step_ticks - ym.step_time, ym.ticks_per_sample - ym.sample_time});
    double level = st::Mix(ym);
    ym.sample_sum += level * dt;
    ym.sample_time += dt;
    ym.step_time += dt;
    if (ym.step_time >= ym.step_ticks - 1e-9) {
      ym.step_time = 0;
      st::Step(ym);
    }
    if (ym.sample_time >= ym.ticks_per_sample - 1e-9) {
      double average = ym.sample_sum / ym.ticks_per_sample;
      ym.dc += (average - ym.dc) * kDc;
      out.push_back(static_cast<float>(average - ym.dc));
      ym.sample_sum = 0;
      ym.sample_time = 0;
    }
    ticks -= dt;
  }
}

// The same definition computed as Generate computes it: up to the next
// step that may change the mixer's output (or the sample's end) in one
// interval, with the same operations on times and levels in the same order,
// the quiet steps in it taken one by one. Generate must match it bit for
// bit: how it finds the next change or counts the steps crossed may change,
// the samples may not.
uint32_t StepsToNextChange(const Ym2149& ym) {
  auto period = [&ym](int low) {
    uint32_t p = ym.regs[low] + 256u * ym.regs[low + 1];
    return p == 0 ? 1u : p;
  };
  auto steps = [](uint32_t counter, uint32_t p) { return counter < p ? p - counter : 1u; };
  uint32_t n = UINT32_MAX;
  for (int i = 0; i < 3; ++i) n = std::min(n, steps(ym.tone_counter[i], period(2 * i)));
  const uint32_t noise_period = ym.regs[6] == 0 ? 1u : ym.regs[6];
  n = std::min(n, (ym.noise_half ? 1u : 2u) + 2u * (steps(ym.noise_counter, noise_period) - 1));
  if (!ym.env_holding) n = std::min(n, steps(ym.env_counter, period(11)));
  return n;
}

void IntervalGenerate(Ym2149& ym, double ticks, std::vector<float>& out) {
  double level = st::Mix(ym);
  while (ticks > 1e-9) {
    const double to_change =
        (ym.step_ticks - ym.step_time) + double(StepsToNextChange(ym) - 1) * ym.step_ticks;
    const double dt = std::min({ticks, to_change, ym.ticks_per_sample - ym.sample_time});
    ym.sample_sum += level * dt;
    ym.sample_time += dt;
    ticks -= dt;
    const double total = ym.step_time + dt;
    if (total < ym.step_ticks - 1e-9) {
      ym.step_time = total;
    } else {
      const uint32_t crossed = total < 2 * ym.step_ticks - 1e-9
                                   ? 1u
                                   : static_cast<uint32_t>((total + 1e-9) / ym.step_ticks);
      ym.step_time = std::max(0.0, total - crossed * ym.step_ticks);
      for (uint32_t k = 0; k < crossed; ++k) st::Step(ym);
      level = st::Mix(ym);
    }
    if (ym.sample_time >= ym.ticks_per_sample - 1e-9) {
      const double average = ym.sample_sum / ym.ticks_per_sample;
      ym.dc += (average - ym.dc) * kDc;
      out.push_back(static_cast<float>(average - ym.dc));
      ym.sample_sum = 0;
      ym.sample_time = 0;
    }
  }
}

// Runs Generate, the interval-by-interval definition and IntervalGenerate
// side by side through random register writes and call lengths: all give
// the same samples and end in the same state, and Generate's samples and
// timing fields are IntervalGenerate's to the last bit.
void ExpectGenerateMatchesDefinition(uint64_t seed, double step_ticks, double rate) {
  Ym2149 fast = ReadyChip(), slow = ReadyChip(), exact = ReadyChip();
  for (Ym2149* ym : {&fast, &slow, &exact}) {
    ym->step_ticks = step_ticks;
    st::SetSampleRate(*ym, rate);
  }
  std::vector<float> fast_out, slow_out, exact_out;
  uint64_t x = seed * 0x9E3779B97F4A7C15ull;
  auto next = [&x](uint32_t range) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t((x >> 33) % range);
  };
  double total = 0;
  while (total < 1000000) {
    for (int w = 0, writes = int(next(3)); w < writes; ++w) {
      int reg = int(next(14));
      // Small periods keep the counters busy; some writes shrink a period
      // below a running counter.
      uint8_t value = uint8_t(reg == 7                                        ? next(64)
                              : reg == 1 || reg == 3 || reg == 5 || reg == 12 ? next(2)
                                                                              : next(256));
      st::YmWrite(fast, reg, value);
      st::YmWrite(slow, reg, value);
      st::YmWrite(exact, reg, value);
    }
    double ticks = next(5000) + next(1000) / 997.0;
    st::Generate(fast, ticks, fast_out);
    ReferenceGenerate(slow, ticks, slow_out);
    IntervalGenerate(exact, ticks, exact_out);
    total += ticks;
  }
  ASSERT_NEAR(double(fast_out.size()), double(slow_out.size()), 1.0);
  size_t n = std::min(fast_out.size(), slow_out.size());
  for (size_t i = 0; i < n; ++i) ASSERT_NEAR(fast_out[i], slow_out[i], 1e-5) << "sample " << i;
  EXPECT_EQ(fast.tone_counter, slow.tone_counter);
  EXPECT_EQ(fast.tone_out, slow.tone_out);
  EXPECT_EQ(fast.noise_lfsr, slow.noise_lfsr);
  EXPECT_EQ(fast.noise_counter, slow.noise_counter);
  EXPECT_EQ(fast.noise_half, slow.noise_half);
  EXPECT_EQ(fast.env_step, slow.env_step);
  EXPECT_EQ(fast.env_counter, slow.env_counter);
  EXPECT_EQ(fast.env_holding, slow.env_holding);
  EXPECT_NEAR(fast.step_time, slow.step_time, 1e-6);

  ASSERT_EQ(fast_out.size(), exact_out.size());
  for (size_t i = 0; i < fast_out.size(); ++i)
    ASSERT_EQ(fast_out[i], exact_out[i]) << "sample " << i;
  EXPECT_TRUE(fast == exact);
}

// Generate skips over steps that change nothing; it must give the same
// samples and end in the same state as the interval-by-interval definition,
// whatever the registers do between calls.
TEST(Ym2149, GenerateMatchesTheStepByStepDefinition) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    ExpectGenerateMatchesDefinition(seed, 8.0, 48000);
  }
}

// Other step lengths (a state file holds one) and sample rates: a step
// length that is not a power of two takes the division Generate otherwise
// replaces by a multiplication, and the number of steps a sample spans
// changes the counts Generate tries first.
TEST(Ym2149, GenerateMatchesTheDefinitionForOtherStepsAndRates) {
  struct Case {
    double step_ticks, rate;
  };
  for (Case c : {Case{8.0, 44100}, Case{8.0, 8000}, Case{8.0, 250000}, Case{4.0, 48000},
                 Case{16.0, 22050}, Case{7.5, 48000}, Case{10.0, 44100}, Case{3.0, 96000}}) {
    SCOPED_TRACE(testing::Message() << "step " << c.step_ticks << ", rate " << c.rate);
    ExpectGenerateMatchesDefinition(5, c.step_ticks, c.rate);
  }
}

TEST(Ym2149, OneSamplePerTickBeforeTheRateIsSet) {
  Ym2149 ym;
  std::vector<float> out;
  st::Generate(ym, 100, out);
  EXPECT_EQ(out.size(), 100u);
}

}  // namespace
