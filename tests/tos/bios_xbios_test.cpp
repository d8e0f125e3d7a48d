// BIOS and XBIOS answered on a machine set up by the test: console, IKBD
// output, vectors, screen and palette, MFP interrupts and timers, Random.
#include "st/acia_ikbd.h"
#include "st/mfp.h"
#include "st/wiring.h"
#include "tos_fixture.h"

namespace {

using tos_test::Args;

// Exercises emulated BIOS and XBIOS calls by packing their arguments with Args, passing them to
// Bios or Xbios, and comparing the result with the machine state behind it. The fixture's machine
// `m` carries that state: RAM, vectors, IKBD, shifter, MFP and log. Many steps build on the
// previous one, since a call often returns or changes what an earlier call left, so reordering
// lines inside a test changes the expected values. Several cases aim at the end of RAM, whose last
// byte is 0xFFFFF.
class BiosTest : public tos_test::TosTest {};
class XbiosTest : public tos_test::TosTest {
 protected:
  // Mouse off, Y origin at the bottom, thresholds 9/9: Initmous must undo it.
  void SendOff() {
    for (uint8_t b : {0x12, 0x0F, 0x0B, 9, 9}) st::IkbdCommand(*m, b);
  }
};

// Copies the IKBD's pending output into a vector so that it can be compared with a literal byte
// list.
std::vector<uint8_t> Queue(const st::Machine& m) {
  return {m.acia.queue.begin(), m.acia.queue.end()};
}

TEST_F(BiosTest, ConsoleStatusAndInputOnlyOnDeviceTwo) {
  EXPECT_EQ(Bios(1, Args().W(2)), 0);
  EXPECT_EQ(Bios(2, Args().W(2)), 0);  // never waits
  m->tos.console_keys = {0x00100071, 0x00110077};
  // Keys are waiting during this loop, so the zeros come from the device number. 0x0201 has low
  // byte 1 and is no console either. The loop must not consume a key, because both are read in
  // order below.
  for (uint16_t device : {0, 1, 3, 4, 5, 0x0201}) {
    EXPECT_EQ(Bios(1, Args().W(device)), 0) << device;
    EXPECT_EQ(Bios(2, Args().W(device)), 0) << device;
  }
  EXPECT_EQ(Bios(1, Args().W(2)), -1);
  EXPECT_EQ(Bios(2, Args().W(2)), 0x00100071);
  EXPECT_EQ(Bios(2, Args().W(0xFF02)), 0x00110077);  // the low byte carries the device
  EXPECT_EQ(Bios(1, Args().W(2)), 0);
}

TEST_F(BiosTest, BconoutToTheIkbdResetsIt) {
  EXPECT_EQ(Bios(3, Args().W(2).W('x')), 1);
  EXPECT_EQ(Bios(3, Args().W(4).W(0x1A)), 1);  // joysticks off
  EXPECT_FALSE(m->acia.joy_events);
  // Only the low byte goes out: 0x80 opens the two-byte reset command, so nothing is answered
  // until 0x01 completes it. The reset then queues 0xF0 and turns joystick events back on.
  EXPECT_EQ(Bios(3, Args().W(4).W(0xFF80)), 1);
  EXPECT_TRUE(m->acia.queue.empty());
  EXPECT_EQ(Bios(3, Args().W(4).W(0x01)), 1);
  EXPECT_EQ(Queue(*m), std::vector<uint8_t>{0xF0});
  EXPECT_TRUE(m->acia.joy_events);
}

TEST_F(BiosTest, SetexcReturnsTheOldVectorAndKeepsItOnMinusOne) {
  // Vectors are four bytes each, so number 28 lives at 28 * 4 = 0x70.
  st::PokeLong(*m, 0x70, 0xFC000C);
  EXPECT_EQ(uint32_t(Bios(5, Args().W(28).L(0x00012000))), 0xFC000Cu);
  EXPECT_EQ(st::PeekLong(*m, 0x70), 0x00012000u);
  EXPECT_EQ(uint32_t(Bios(5, Args().W(28).L(0xFFFFFFFF))), 0x00012000u);
  EXPECT_EQ(st::PeekLong(*m, 0x70), 0x00012000u);
  EXPECT_EQ(Bios(5, Args().W(0x0145).L(0x00034000)), 0);  // low byte: vector 69
  EXPECT_EQ(st::PeekLong(*m, 69 * 4), 0x00034000u);
}

TEST_F(BiosTest, BcostatKbshiftAndUnknownFunctions) {
  EXPECT_EQ(Bios(8, Args().W(2)), -1);
  m->tos.shift_state = 0x0A;
  // An argument of -1 reads the shift state without changing it.
  EXPECT_EQ(Bios(11, Args().W(0xFFFF)), 0x0A);
  EXPECT_EQ(m->tos.shift_state, 0x0A);
  for (uint16_t fn : {0, 4, 6, 7, 9, 10, 12, 100}) {
    // Starts as true so that the check passes only if the call itself clears it.
    bool handled = true;
    Bios(fn, {}, &handled);
    EXPECT_FALSE(handled) << fn;
  }
}

TEST_F(XbiosTest, InitmousTypeZeroSwitchesTheMouseOff) {
  EXPECT_EQ(Xbios(0, Args().W(0).L(0).L(0x12345)), 0);
  EXPECT_FALSE(m->acia.mouse_on);
  // 0x2010 is the mouse vector, 16 bytes into the table at 0x2000 that Xbios(34) returns.
  EXPECT_EQ(st::PeekLong(*m, 0x2010), 0xFC0010u);  // vector untouched
}

TEST_F(XbiosTest, InitmousRelativeSetsTheIkbdAndTheVector) {
  struct Case {
    uint16_t type;
    uint8_t top, x, y;
    bool invert;
    int tx, ty;
  };
  // The second case asks for thresholds 0/0 and expects 1/1, as zero is raised to one. Its top
  // byte of 1 selects the inverted Y axis, while the cases with 0 must clear the inversion.
  for (Case c : {Case{1, 0, 2, 3, false, 2, 3}, Case{1, 1, 0, 0, true, 1, 1},
                 Case{4, 0, 5, 6, false, 5, 6}}) {
    // SetUp and TearDown are run by hand around each case, so that SendOff and the log checks
    // apply to that case alone.
    SetUp();
    SendOff();
    const uint32_t block = 0x9000;
    m->ram[block] = c.top;
    m->ram[block + 1] = 0;
    m->ram[block + 2] = c.x;
    m->ram[block + 3] = c.y;
    m->trace = true;
    EXPECT_EQ(Xbios(0, Args().W(c.type).L(block).L(0x00016000)), 0);
    EXPECT_EQ(st::PeekLong(*m, 0x2010), 0x00016000u);
    EXPECT_TRUE(m->acia.mouse_on);
    EXPECT_EQ(m->acia.mouse_y_invert, c.invert);
    EXPECT_EQ(m->acia.mouse_threshold[0], c.tx);
    EXPECT_EQ(m->acia.mouse_threshold[1], c.ty);
    // No command may be left half sent, or the IKBD would take the next bytes as its parameters.
    EXPECT_TRUE(m->acia.command.empty());
    // The log shows the thresholds as requested, so the second case logs 0/0 although 1/1 is in
    // force.
    EXPECT_TRUE(Logged("Initmous: relative, threshold " + std::to_string(c.x) + "/" +
                       std::to_string(c.y) + ", vector $16000"));
    EXPECT_EQ(Logged("Initmous type 4: treated as relative"), c.type == 4);
    TearDown();
  }
}

TEST_F(XbiosTest, InitmousBlockOutsideRamReadsNothingFromOutside) {
  SendOff();
  EXPECT_EQ(Xbios(0, Args().W(1).L(0xFFFFFE).L(0x00016000)), 0);
  EXPECT_TRUE(m->acia.mouse_on);
  EXPECT_FALSE(m->acia.mouse_y_invert);  // top-mode byte read as 0
  EXPECT_EQ(m->acia.mouse_threshold[0], 1);
  EXPECT_FALSE(Logged("Initmous: relative, threshold 0/0, vector $16000"));  // trace is off
}

TEST_F(XbiosTest, ScreenBaseAndResolution) {
  m->shifter.screen_base_high = 0x0F;
  m->shifter.screen_base_mid = 0x80;
  m->shifter.resolution = 0;
  // The base is built from two registers: 0x0F << 16 | 0x80 << 8 = 0xF8000.
  EXPECT_EQ(Xbios(2), 0xF8000);
  EXPECT_EQ(Xbios(3), 0xF8000);
  EXPECT_EQ(Xbios(4), 0);
  // -1 in any of the three arguments leaves that setting as it was.
  EXPECT_EQ(Xbios(5, Args().L(0xFFFFFFFF).L(0xFFFFFFFF).W(0xFFFF)), 0);
  EXPECT_EQ(Xbios(2), 0xF8000);
  EXPECT_EQ(Xbios(5, Args().L(0x12345678).L(0x000F0000).W(0xFFFF)), 0);
  EXPECT_EQ(Xbios(2), 0xF0000);
  EXPECT_EQ(m->shifter.video_base, 0u);  // the picture follows at the next VBL
  EXPECT_EQ(Xbios(5, Args().L(0xFFFFFFFF).L(0x0007A1FF).W(1)), 0);
  EXPECT_EQ(Xbios(2), 0x7A100);  // the low byte of the base is not kept
  EXPECT_EQ(Xbios(4), 1);
}

TEST_F(XbiosTest, SetpaletteAndSetcolor) {
  // The extra high bits must be masked off, leaving three bits per gun: for i = 9 the word 0xF999
  // is stored as 0x111.
  for (int i = 0; i < 16; ++i) st::PokeWord(*m, 0x9000 + 2 * i, uint16_t(0xF000 | (i * 0x111)));
  EXPECT_EQ(Xbios(6, Args().L(0x9000)), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m->shifter.palette[i], (i * 0x111) & 0x0777) << i;
  EXPECT_EQ(Xbios(7, Args().W(3).W(0xFFFF)), 0x333);  // -1 reads only
  EXPECT_EQ(m->shifter.palette[3], 0x333);
  // The return value is the colour before the change, so each call here expects what the previous
  // one stored.
  EXPECT_EQ(Xbios(7, Args().W(3).W(0x0FFF)), 0x333);
  EXPECT_EQ(m->shifter.palette[3], 0x777);
  EXPECT_EQ(Xbios(7, Args().W(19).W(0x0123)), 0x777);  // colour number AND 15
  EXPECT_EQ(m->shifter.palette[3], 0x123);
  // A table running past the end of RAM reads zeros there.
  st::PokeWord(*m, 0xFFFFC, 0x0700);
  st::PokeWord(*m, 0xFFFFE, 0x0070);
  EXPECT_EQ(Xbios(6, Args().L(0xFFFFC)), 0);
  EXPECT_EQ(m->shifter.palette[0], 0x700);
  EXPECT_EQ(m->shifter.palette[1], 0x070);
  for (int i = 2; i < 16; ++i) EXPECT_EQ(m->shifter.palette[i], 0) << i;
}

TEST_F(XbiosTest, MfpintStoresTheVectorOnly) {
  EXPECT_EQ(Xbios(13, Args().W(5).L(0x00018000)), 0);
  // MFP channel n uses vector 0x40 + n, so channel 5 is at 0x45 * 4 = 0x114.
  EXPECT_EQ(st::PeekLong(*m, 0x114), 0x00018000u);
  EXPECT_EQ(m->mfp.regs[st::kIerb], 0);
  EXPECT_EQ(m->mfp.regs[st::kImrb], 0);
}

TEST_F(XbiosTest, RandomFollowsItsSeed) {
  // The seed is advanced first and the result is its upper 24 bits: 0x7EE30319 >> 8 = 0x7EE303.
  EXPECT_EQ(Xbios(17), 0x7EE303);
  EXPECT_EQ(m->tos.random_seed, 0x7EE30319u);
  uint32_t seed = 0x7EE30319;
  for (int i = 0; i < 100; ++i) {
    // Relies on uint32_t arithmetic wrapping modulo 2^32, which keeps this copy in step with the
    // machine's seed.
    seed = seed * 3141592621u + 1;
    int32_t r = Xbios(17);
    ASSERT_EQ(uint32_t(r), seed >> 8);
    ASSERT_LT(r, 1 << 24);
  }
  st::Machine fresh;
  EXPECT_EQ(fresh.tos.random_seed, 0x12345678u);
}

TEST_F(XbiosTest, IkbdwsSendsCountPlusOneBytes) {
  m->ram[0x9000] = 0x80;
  m->ram[0x9001] = 0x01;
  m->ram[0x9002] = 0x12;
  // The count argument is one less than the number of bytes, so 1 sends 0x80 0x01, a full reset,
  // and stops before the mouse-off byte 0x12.
  EXPECT_EQ(Xbios(25, Args().W(1).L(0x9000)), 0);
  EXPECT_EQ(Queue(*m), std::vector<uint8_t>{0xF0});
  EXPECT_TRUE(m->acia.mouse_on);  // the third byte was not sent
  EXPECT_EQ(Xbios(25, Args().W(0).L(0x9002)), 0);
  EXPECT_FALSE(m->acia.mouse_on);
  // A buffer at the end of RAM: only the bytes inside it are sent.
  m->ram[0xFFFFF] = 0x0B;  // thresholds command, waiting for two more bytes
  // This asks for 65536 bytes with only one inside RAM. Had zeros been sent for the rest, they
  // would have completed the command and emptied the buffer.
  EXPECT_EQ(Xbios(25, Args().W(0xFFFF).L(0xFFFFF)), 0);
  EXPECT_EQ(m->acia.command, std::vector<uint8_t>{0x0B});
}

TEST_F(XbiosTest, JenabintAndJdisint) {
  struct Case {
    uint16_t channel;
    int enable, mask;
    uint8_t bit;
  };
  // Channels 0 to 7 use the B registers and 8 to 15 the A registers, with bit channel & 7: channel
  // 13 gives bit 5, 0x20.
  for (Case c : {Case{6, st::kIerb, st::kImrb, 0x40}, Case{13, st::kIera, st::kImra, 0x20},
                 Case{8, st::kIera, st::kImra, 0x01}, Case{0, st::kIerb, st::kImrb, 0x01}}) {
    m->mfp.regs.fill(0);
    m->mfp.regs[c.enable] = 0x80;  // another channel, left as it is
    const uint8_t other = m->mfp.regs[c.enable];
    EXPECT_EQ(Xbios(27, Args().W(c.channel)), 0);
    EXPECT_EQ(m->mfp.regs[c.enable], other | c.bit) << c.channel;
    EXPECT_EQ(m->mfp.regs[c.mask], c.bit) << c.channel;
    st::RaiseChannel(*m, c.channel);
    // The pending register sits two places after the enable register of the same half, hence the +
    // 2.
    EXPECT_NE(m->mfp.regs[c.enable + 2] & c.bit, 0) << c.channel;  // pending
    EXPECT_EQ(Xbios(26, Args().W(c.channel)), 0);
    EXPECT_EQ(m->mfp.regs[c.enable], other) << c.channel;
    EXPECT_EQ(m->mfp.regs[c.mask], 0) << c.channel;
    EXPECT_EQ(m->mfp.regs[c.enable + 2] & c.bit, 0) << c.channel;  // disabling dropped the request
  }
}

TEST_F(XbiosTest, XbtimerBCountsDisplayLines) {
  m->trace = true;
  EXPECT_EQ(Xbios(31, Args().W(1).W(8).W(100).L(0x00019000)), 0);
  // Control 8 is event-count mode, in which timer B counts input events, here display lines,
  // instead of clock ticks.
  EXPECT_EQ(m->mfp.regs[st::kTbcr], 8);
  EXPECT_EQ(m->mfp.regs[st::kTbdr], 100);
  EXPECT_EQ(m->mfp.timers[st::kTimerB].count, 100);
  EXPECT_EQ(m->mfp.regs[st::kIera] & 0x01, 0x01);
  EXPECT_EQ(m->mfp.regs[st::kImra] & 0x01, 0x01);
  // Timer B is channel 8: bit 0 of the A registers and vector 0x48 * 4 = 0x120.
  EXPECT_EQ(st::PeekLong(*m, 0x120), 0x00019000u);
  EXPECT_TRUE(Logged("Xbtimer: timer B control 8 data 100 vector $19000"));
}

TEST_F(XbiosTest, XbtimerARestartsTheTimer) {
  EXPECT_EQ(Xbios(31, Args().W(0).W(1).W(0).L(0x0001A000)), 0);
  EXPECT_EQ(m->mfp.regs[st::kTacr], 1);
  EXPECT_NE(m->mfp.timers[st::kTimerA].next, 0u);
  // Control 1 divides the MFP clock by 4 and data 0 counts as 256, so a period is 1024 MFP clocks,
  // expressed here in units of the machine's clock.
  EXPECT_NEAR(m->mfp.timers[st::kTimerA].period, 3342.18625, 1e-6);
  EXPECT_EQ(st::PeekLong(*m, 0x134), 0x0001A000u);
  EXPECT_EQ(m->mfp.regs[st::kIera] & 0x20, 0x20);
  EXPECT_EQ(m->mfp.regs[st::kImra] & 0x20, 0x20);
  // The same call later starts a new period from now (stop, then start).
  m->clock = 100000;
  EXPECT_EQ(Xbios(31, Args().W(0).W(1).W(0).L(0x0001A000)), 0);
  // `next` is an absolute time with the fraction dropped: 100000 + 3342 = 103342.
  EXPECT_EQ(m->mfp.timers[st::kTimerA].next, 100000u + 3342);
  EXPECT_FALSE(Logged("Xbtimer: timer A control 1 data 0 vector $1A000"));  // trace is off
}

TEST_F(XbiosTest, XbtimerCAndDShareTheirControlRegister) {
  EXPECT_EQ(Xbios(31, Args().W(3).W(7).W(2).L(0x0001B000)), 0);
  EXPECT_EQ(m->mfp.regs[st::kTcdcr], 0x07);
  EXPECT_EQ(Xbios(31, Args().W(2).W(5).W(192).L(0x0001C000)), 0);
  // Timer C's control sits in the high nibble and D's in the low one, so starting C with 5 must
  // keep D's 7, giving 0x57.
  EXPECT_EQ(m->mfp.regs[st::kTcdcr], 0x57);
  EXPECT_EQ(m->mfp.regs[st::kTcdr], 192);
  EXPECT_EQ(m->mfp.regs[st::kTddr], 2);
  EXPECT_EQ(st::PeekLong(*m, 0x110), 0x0001B000u);  // channel 4
  EXPECT_EQ(st::PeekLong(*m, 0x114), 0x0001C000u);  // channel 5
  EXPECT_EQ(m->mfp.regs[st::kIerb] & 0x30, 0x30);
  EXPECT_EQ(m->mfp.regs[st::kImrb] & 0x30, 0x30);
  EXPECT_NE(m->mfp.timers[st::kTimerC].next, 0u);
  EXPECT_NE(m->mfp.timers[st::kTimerD].next, 0u);
  EXPECT_EQ(Xbios(31, Args().W(3).W(0).W(2).L(0x0001B000)), 0);  // D stopped, C runs on
  EXPECT_EQ(m->mfp.regs[st::kTcdcr], 0x50);
  // A `next` of 0 marks a stopped timer.
  EXPECT_EQ(m->mfp.timers[st::kTimerD].next, 0u);
  EXPECT_NE(m->mfp.timers[st::kTimerC].next, 0u);
}

TEST_F(XbiosTest, KbdvbaseVsyncAndUnknownFunctions) {
  EXPECT_EQ(Xbios(34), 0x2000);
  EXPECT_EQ(Xbios(37), 0);
  // `handled` must come back false for these, including 0xFFFF, far above the numbers in use.
  for (uint16_t fn : {1, 8, 14, 21, 32, 38, 39, 64, 0xFFFF}) {
    bool handled = true;
    Xbios(fn, {}, &handled);
    EXPECT_FALSE(handled) << fn;
  }
}

}  // namespace
