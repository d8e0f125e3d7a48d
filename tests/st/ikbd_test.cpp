// The IKBD and its ACIA without the CPU: bytes queued by the input entry
// points, their spacing and delivery, the command table, mouse packets, the
// console translation, and the TOS keyboard handler's packet assembly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/log.h"
#include "m68k/m68k.h"
#include "st/acia_ikbd.h"
#include "st/bus.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "st/mfp.h"
#include "st/wiring.h"
#include "tos/ikbdsys.h"

namespace {

using st::Machine;

// Copies the bytes still waiting, taking none and leaving the clock alone, so a test can compare
// the whole sequence at once.
std::vector<uint8_t> Queue(const Machine& m) { return {m.acia.queue.begin(), m.acia.queue.end()}; }

// No program is loaded: the tests call the input, ACIA and handler functions directly, so the
// helper fills in only the state those read.
std::unique_ptr<Machine> NewIkbdMachine() {
  auto m = std::make_unique<Machine>();
  // Bit 7 enables the receive interrupt. With $16, the same value without it, a delivered byte
  // sets no pending bit, as InterruptNeedsReceiveEnableAndTheMfpChannel checks.
  m->acia.control = 0x96;
  // Bit 6 is the keyboard ACIA's channel in the MFP's B registers. It has to be enabled here and
  // unmasked on the next line before a byte can request an interrupt.
  m->mfp.regs[st::kIerb] = 0x40;
  m->mfp.regs[st::kImrb] = 0x40;
  m->tos.kbdvbase = 0x2000;
  // Nine long vectors, $2000 to $2023, all hold the same default address. The handler tests
  // replace one slot and take a final PC of $FC0010 to mean that no program handler was entered.
  for (uint32_t slot = 0; slot < 9 * 4; slot += 4) st::PokeLong(*m, 0x2000 + slot, 0xFC0010);
  return m;
}

// A command may be spread over several calls, because the machine holds an unfinished one until
// its last byte comes.
void SendCommand(Machine& m, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) st::IkbdCommand(m, b);
}

// Pops every queued byte through the ACIA as the CPU would read it.
std::vector<uint8_t> Drain(Machine& m) {
  std::vector<uint8_t> out;
  while (!m.acia.queue.empty()) {
    // Moves the clock forward to the time the next byte is due, but never back if it is already
    // later. The read below matters as much: a full data register holds up the next delivery, and
    // the loop would not end.
    m.clock = std::max(m.clock, m.acia.next);
    st::DeliverAciaByte(m);
    out.push_back(st::AciaReadData(m));
  }
  return out;
}

// A break code is the make code with bit 7 set: $39 becomes $B9.
TEST(Ikbd, KeyPressAndReleaseQueueMakeAndBreakCodes) {
  auto m = NewIkbdMachine();
  st::KeyEvent(*m, 0x39, true);
  st::KeyEvent(*m, 0x39, false);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0x39, 0xB9}));
}

TEST(Acia, BytesAreSpacedByTenThousandTwoHundredFortyCycles) {
  auto m = NewIkbdMachine();
  m->clock = 1000;
  st::KeyEvent(*m, 0x10, true);
  st::KeyEvent(*m, 0x10, false);
  // The first byte queued on an idle line sets the due time, 11,240 here. The second one joins the
  // queue without moving it.
  EXPECT_EQ(m->acia.next, 1000u + 10240);

  // One cycle early nothing may arrive; the next check, at the exact cycle, must find the byte.
  m->clock = 1000 + 10239;
  st::DeliverAciaByte(*m);
  EXPECT_FALSE(m->acia.full);
  m->clock = 1000 + 10240;
  st::DeliverAciaByte(*m);
  ASSERT_TRUE(m->acia.full);
  EXPECT_EQ(m->acia.data, 0x10);
  // Bit 7 is the interrupt request, bit 1 the empty transmitter and bit 0 the full receiver. After
  // the read only bit 1 is left, hence $02 below.
  EXPECT_EQ(st::AciaStatus(m->acia), 0x83);
  EXPECT_EQ(m->mfp.regs[st::kIprb] & 0x40, 0x40);

  // The second byte waits for the CPU to read the first, then 10,240 more.
  m->clock = 40000;
  st::DeliverAciaByte(*m);
  EXPECT_EQ(m->acia.data, 0x10);
  m->clock = 50000;
  EXPECT_EQ(st::AciaReadData(*m), 0x10);
  EXPECT_EQ(st::AciaStatus(m->acia), 0x02);
  // The wait is counted from the read at 50,000, not from the first delivery at 11,240, so a slow
  // reader delays the rest of the queue and loses nothing.
  EXPECT_EQ(m->acia.next, 50000u + 10240);
  m->clock = 50000 + 10239;
  st::DeliverAciaByte(*m);
  EXPECT_FALSE(m->acia.full);
  m->clock = 50000 + 10240;
  st::DeliverAciaByte(*m);
  EXPECT_TRUE(m->acia.full);
  EXPECT_EQ(m->acia.data, 0x90);
}

TEST(Acia, EventsAfterAQuietSpellWaitOneByteTime) {
  auto m = NewIkbdMachine();
  st::KeyEvent(*m, 0x01, true);
  Drain(*m);
  // The due time left by the drained byte is now far in the past. The new byte has to be timed
  // from the clock instead, or it would arrive at once.
  m->clock = 1000000;  // long after the last byte
  st::KeyEvent(*m, 0x01, false);
  EXPECT_EQ(m->acia.next, 1000000u + 10240);
}

TEST(Acia, ReadingTwiceReturnsTheSameByteAndFreesOnce) {
  auto m = NewIkbdMachine();
  st::QueueBytes(*m, {0x42, 0x43});
  m->clock = m->acia.next;
  st::DeliverAciaByte(*m);
  // The read comes a little after the delivery, and the second one 5,000 cycles later, within one
  // byte time. If the second read also restarted the wait, the due time would move by 5,000 and
  // the comparison would show it.
  m->clock += 5;
  EXPECT_EQ(st::AciaReadData(*m), 0x42);
  uint64_t next = m->acia.next;
  m->clock += 5000;
  EXPECT_EQ(st::AciaReadData(*m), 0x42);
  EXPECT_EQ(m->acia.next, next);  // the second read changed nothing
  EXPECT_FALSE(m->acia.full);
}

TEST(Acia, InterruptNeedsReceiveEnableAndTheMfpChannel) {
  struct Case {
    uint8_t control, ierb;
    bool pending;
  };
  // The last row sets only bit 7 of the control register, which shows that the other bits have no
  // part in raising the channel.
  for (Case c : {Case{0x96, 0x40, true}, Case{0x16, 0x40, false}, Case{0x96, 0x00, false},
                 Case{0x80, 0xFF, true}}) {
    auto m = NewIkbdMachine();
    st::AciaWriteControl(m->acia, c.control);
    m->mfp.regs[st::kIerb] = c.ierb;
    st::QueueBytes(*m, {0x01});
    m->clock = m->acia.next;
    st::DeliverAciaByte(*m);
    EXPECT_TRUE(m->acia.full);
    EXPECT_EQ((m->mfp.regs[st::kIprb] & 0x40) != 0, c.pending)
        << std::hex << int(c.control) << " " << int(c.ierb);
    // Input 4 is active low: $FF with bit 4 cleared is $EF.
    EXPECT_EQ(st::MfpRead(*m, st::kGpip), 0xEF);  // the line is down either way
  }
}

// The ACIA's interrupt output as the rest of the machine sees it: on MFP
// input 4 while the byte waits, as a level-6 request only when channel 6 is
// enabled and unmasked, and gone from the input once the CPU reads the byte.
TEST(Acia, LineReachesTheMfpUntilTheByteIsRead) {
  struct Case {
    uint8_t control, ierb, imrb;
    bool requests;
  };
  // The second row separates mask from enable: the channel is enabled, yet with its IMRB bit clear
  // the MFP makes no request. In the last row the enable bit itself is missing.
  for (Case c : {Case{0x96, 0x40, 0x40, true}, Case{0x96, 0x40, 0x00, false},
                 Case{0x16, 0x40, 0x40, false}, Case{0x96, 0x00, 0x40, false}}) {
    auto m = NewIkbdMachine();
    st::AciaWriteControl(m->acia, c.control);
    m->mfp.regs[st::kIerb] = c.ierb;
    m->mfp.regs[st::kImrb] = c.imrb;
    EXPECT_FALSE(st::AciaInterrupt(m->acia));
    EXPECT_EQ(st::MfpRead(*m, st::kGpip), 0xFF);
    st::QueueBytes(*m, {0x01});
    m->clock = m->acia.next;
    st::DeliverAciaByte(*m);
    EXPECT_TRUE(st::AciaInterrupt(m->acia));
    EXPECT_EQ(st::MfpRead(*m, st::kGpip), 0xEF);
    EXPECT_EQ(st::MfpInterrupt(m->mfp), c.requests)
        << std::hex << int(c.control) << " " << int(c.ierb) << " " << int(c.imrb);
    EXPECT_EQ(st::AciaReadData(*m), 0x01);
    EXPECT_FALSE(st::AciaInterrupt(m->acia));
    EXPECT_EQ(st::MfpRead(*m, st::kGpip), 0xFF);
  }
}

// Lengths include the command byte, so $07 with one parameter counts 2. Values outside the command
// set, such as $55, count 1, so a stray byte is used up alone and cannot swallow the command after
// it.
TEST(Ikbd, CommandLengths) {
  struct Case {
    uint8_t first;
    int length;
  };
  const Case cases[] = {{0x07, 2}, {0x08, 1}, {0x09, 5}, {0x0A, 3}, {0x0B, 3}, {0x0C, 3},
                        {0x0D, 1}, {0x0E, 6}, {0x0F, 1}, {0x10, 1}, {0x11, 1}, {0x12, 1},
                        {0x13, 1}, {0x14, 1}, {0x15, 1}, {0x16, 1}, {0x17, 2}, {0x18, 1},
                        {0x19, 7}, {0x1A, 1}, {0x1B, 7}, {0x1C, 1}, {0x20, 4}, {0x21, 3},
                        {0x22, 3}, {0x80, 2}, {0x00, 1}, {0x55, 1}, {0xFF, 1}};
  for (Case c : cases) {
    EXPECT_EQ(st::IkbdCommandLength(c.first), c.length) << std::hex << int(c.first);
    // A command is held until its last byte arrives, then cleared.
    auto m = NewIkbdMachine();
    for (int i = 0; i < c.length; ++i) {
      EXPECT_EQ(m->acia.command.size(), size_t(i));
      // The filler $07 is itself a command code. Inside a held command it must count as a
      // parameter, so the first byte alone decides the length.
      st::IkbdCommand(*m, i == 0 ? c.first : 0x07);
    }
    EXPECT_TRUE(m->acia.command.empty()) << std::hex << int(c.first);
  }
}

// Each row starts from a new machine and gives the whole state expected afterwards, so side
// effects show too: $14 and $15 also turn the mouse off, while $1A stops joystick events and
// leaves the mouse as it was.
TEST(Ikbd, CommandActions) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool joy_events, mouse_on, y_invert;
    int tx, ty;
  };
  // Zero thresholds are raised to 1. A reset needs $01 after $80, and the row before it changes
  // every setting first so that the return to the defaults is visible. The last row sends three
  // whole commands, 5 + 3 + 6 bytes, whose parameters must not act as commands.
  const Case cases[] = {
      {"mouse off", {0x12}, true, false, false, 1, 1},
      {"relative mouse", {0x12, 0x08}, true, true, false, 1, 1},
      {"thresholds", {0x0B, 3, 5}, true, true, false, 3, 5},
      {"zero thresholds", {0x0B, 0, 0}, true, true, false, 1, 1},
      {"y at bottom", {0x0F}, true, true, true, 1, 1},
      {"y at top", {0x0F, 0x10}, true, true, false, 1, 1},
      {"joystick events", {0x14}, true, false, false, 1, 1},
      {"interrogation mode", {0x15}, false, false, false, 1, 1},
      {"joysticks off", {0x1A}, false, true, false, 1, 1},
      {"reset", {0x1A, 0x12, 0x0F, 0x0B, 9, 9, 0x80, 0x01}, true, true, false, 1, 1},
      {"not a reset", {0x1A, 0x80, 0x02}, false, true, false, 1, 1},
      {"ignored", {0x09, 1, 2, 3, 4, 0x0A, 5, 6, 0x0E, 0, 1, 2, 3, 4}, true, true, false, 1, 1},
  };
  for (const Case& c : cases) {
    auto m = NewIkbdMachine();
    for (uint8_t b : c.bytes) st::IkbdCommand(*m, b);
    EXPECT_EQ(m->acia.joy_events, c.joy_events) << c.name;
    EXPECT_EQ(m->acia.mouse_on, c.mouse_on) << c.name;
    EXPECT_EQ(m->acia.mouse_y_invert, c.y_invert) << c.name;
    EXPECT_EQ(m->acia.mouse_threshold[0], c.tx) << c.name;
    EXPECT_EQ(m->acia.mouse_threshold[1], c.ty) << c.name;
  }
}

// A bus write to $FFFC02 and a direct AciaWriteData call must reach the same command table;
// $FFFC00 sets the control register instead.
TEST(Ikbd, CpuWritesReachTheIkbd) {
  auto m = NewIkbdMachine();
  st::Write8(*m, 0xFFFC02, 0x12);  // the data register, as the CPU writes it
  EXPECT_FALSE(m->acia.mouse_on);
  st::AciaWriteData(*m, 0x08);
  EXPECT_TRUE(m->acia.mouse_on);
  st::Write8(*m, 0xFFFC00, 0x16);
  EXPECT_EQ(m->acia.control, 0x16);
}

TEST(Ikbd, CommandsAreTracedOnlyWithTrace) {
  // The process id keeps test processes running at the same time from writing to one another's
  // log.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("quorvex-ikbd-trace-" + std::to_string(::getpid()) + ".log"))
                               .string();
  base::OpenLog(path);
  auto m = NewIkbdMachine();
  // The last two bytes leave $0B one byte short of its three, so it is still held when trace goes
  // on.
  SendCommand(*m, {0x80, 0x01, 0x0B, 2});
  m->trace = true;
  SendCommand(*m, {0x12, 0x09, 1, 2, 3});
  // The fifth and last byte of $09. The command is logged once, although its bytes came in two
  // calls.
  SendCommand(*m, {4});
  base::OpenLog("");
  std::string text;
  {
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }  // closed before it is removed: Windows removes no open file
  std::filesystem::remove(path);
  // $80 was complete before trace went on; $0B is completed by the $12
  // (its Y threshold), so $12 is no command of its own.
  EXPECT_EQ(text, "ikbd: command $0B\nikbd: command $09\n");
  EXPECT_EQ(m->acia.mouse_threshold[1], 0x12);
}

TEST(Ikbd, ResetCommandAnswersF0) {
  auto m = NewIkbdMachine();
  SendCommand(*m, {0x80, 0x01});
  EXPECT_EQ(Queue(*m), std::vector<uint8_t>{0xF0});
  auto other = NewIkbdMachine();
  // Only $01 after $80 is a reset; both pairs here are used up as complete commands and answer
  // nothing.
  SendCommand(*other, {0x80, 0x00, 0x80, 0xFF});
  EXPECT_TRUE(other->acia.queue.empty());
}

// With events off, a stick change is stored but not sent. The $16 command then answers with $FD,
// stick 0 and stick 1.
TEST(Ikbd, InterrogationReportsBothSticksEvenWithEventsOff) {
  auto m = NewIkbdMachine();
  SendCommand(*m, {0x15});
  st::JoystickEvent(*m, 0, 0x81);
  st::JoystickEvent(*m, 1, 0x04);
  EXPECT_TRUE(m->acia.queue.empty());
  SendCommand(*m, {0x16});
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xFD, 0x81, 0x04}));
}

TEST(Ikbd, JoystickPacketsByModeAndPort) {
  auto m = NewIkbdMachine();
  st::JoystickEvent(*m, 0, 0x01);  // mouse on: port 0 is the mouse
  EXPECT_TRUE(m->acia.queue.empty());
  st::JoystickEvent(*m, 1, 0x88);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xFF, 0x88}));
  st::JoystickEvent(*m, 1, 0x88);  // unchanged: nothing
  EXPECT_EQ(m->acia.queue.size(), 2u);

  // Turning joystick events on also turns the mouse off, which frees port 0 to report as a stick.
  // The header is $FE for port 0 and $FF for port 1.
  SendCommand(*m, {0x14});
  m->acia.queue.clear();
  st::JoystickEvent(*m, 0, 0x02);
  st::JoystickEvent(*m, 1, 0x00);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xFE, 0x02, 0xFF, 0x00}));

  SendCommand(*m, {0x1A});
  m->acia.queue.clear();
  st::JoystickEvent(*m, 1, 0x01);
  EXPECT_TRUE(m->acia.queue.empty());
  EXPECT_EQ(m->acia.joy_state[1], 0x01);  // the state is still followed
  st::JoystickEvent(*m, 2, 0x01);         // no such port
  st::JoystickEvent(*m, -1, 0x01);
  EXPECT_TRUE(m->acia.queue.empty());
}

// Movement is a signed byte, and each axis is cut on its own: 300 goes as 127 + 127 + 46.
// Downwards the limit is -128, so -200 goes as $80 (-128) and $B8 (-72), while the -3 fits in the
// first packet and leaves 0 for the second.
TEST(Ikbd, MouseMotionIsSplitIntoPacketsOfAtMost127) {
  auto m = NewIkbdMachine();
  st::MouseEvent(*m, 300, 0, 0);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xF8, 127, 0, 0xF8, 127, 0, 0xF8, 46, 0}));
  m->acia.queue.clear();
  st::MouseEvent(*m, -200, -3, 0);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xF8, 0x80, 0xFD, 0xF8, 0xB8, 0}));
}

TEST(Ikbd, MouseThresholdsHoldBackSmallMoves) {
  auto m = NewIkbdMachine();
  SendCommand(*m, {0x0B, 4, 4});
  st::MouseEvent(*m, 3, 0, 0);
  EXPECT_TRUE(m->acia.queue.empty());
  // Held motion adds up: 3 + 1 reaches the X threshold of 4. The packet then takes Y along as
  // well, although 2 is below its own threshold, and both sums return to zero.
  st::MouseEvent(*m, 1, 2, 0);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xF8, 4, 2}));
  EXPECT_EQ(m->acia.mouse_accum[0], 0);
  EXPECT_EQ(m->acia.mouse_accum[1], 0);
}

// The low two bits of the header are the buttons, so 2 gives $FA and 3 gives $FB. A change is sent
// without any motion; the repeated 2 is no change, so four events make three packets.
TEST(Ikbd, MouseButtonsAloneMakeAPacket) {
  auto m = NewIkbdMachine();
  st::MouseEvent(*m, 0, 0, 2);
  st::MouseEvent(*m, 0, 0, 2);
  st::MouseEvent(*m, 0, 0, 3);
  st::MouseEvent(*m, 0, 0, 0);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xFA, 0, 0, 0xFB, 0, 0, 0xF8, 0, 0}));
}

// With the origin at the bottom the sign of Y is turned round: the same move of 5 goes out as $FB,
// which is -5.
TEST(Ikbd, MouseYOrigin) {
  auto m = NewIkbdMachine();
  SendCommand(*m, {0x10});
  st::MouseEvent(*m, 0, 5, 0);
  SendCommand(*m, {0x0F});
  st::MouseEvent(*m, 0, 5, 0);
  EXPECT_EQ(Queue(*m), (std::vector<uint8_t>{0xF8, 0, 5, 0xF8, 0, 0xFB}));
}

TEST(Ikbd, MouseOffIgnoresMotionAndAFullQueueHoldsItBack) {
  auto m = NewIkbdMachine();
  SendCommand(*m, {0x12});
  st::MouseEvent(*m, 50, 50, 2);
  EXPECT_TRUE(m->acia.queue.empty());
  // Motion made while the mouse is off is dropped, not saved, so it cannot appear as a jump later.
  EXPECT_EQ(m->acia.mouse_accum[0], 0);

  auto busy = NewIkbdMachine();
  st::MouseEvent(*busy, 10000, 0, 0);
  // Sending stops at 24 bytes, eight packets of three. The 8 * 127 = 1,016 steps sent are taken
  // off the sum and the other 8,984 stay for later events.
  EXPECT_EQ(busy->acia.queue.size(), 24u);
  EXPECT_EQ(busy->acia.mouse_accum[0], 10000 - 8 * 127);
  busy->acia.queue.clear();
  st::MouseEvent(*busy, 0, 0, 0);  // the next event sends more of the rest
  EXPECT_EQ(busy->acia.queue.size(), 24u);
}

TEST(Console, ScanCodeTable) {
  struct Case {
    uint8_t scan;
    // Character codes; 0 marks a key that gives none, such as a modifier or a function key.
    uint8_t plain, shifted;
  };
  // Shifted 2 is a double quote and the apostrophe key gives '@', so a US layout would fail here.
  const Case cases[] = {
      {0x01, 0x1B, 0x1B}, {0x02, '1', '!'},   {0x03, '2', '"'}, {0x04, '3', '#'},
      {0x07, '6', '^'},   {0x0B, '0', ')'},   {0x0C, '-', '_'}, {0x0D, '=', '+'},
      {0x0E, 0x08, 0x08}, {0x0F, 0x09, 0x09}, {0x10, 'q', 'Q'}, {0x1A, '[', '{'},
      {0x1B, ']', '}'},   {0x1C, 0x0D, 0x0D}, {0x1E, 'a', 'A'}, {0x27, ';', ':'},
      {0x28, '\'', '@'},  {0x29, '`', '~'},   {0x2B, '#', '~'}, {0x2C, 'z', 'Z'},
      {0x32, 'm', 'M'},   {0x33, ',', '<'},   {0x34, '.', '>'}, {0x35, '/', '?'},
      {0x39, ' ', ' '},   {0x00, 0, 0},       {0x1D, 0, 0},     {0x2A, 0, 0},
      {0x36, 0, 0},       {0x37, 0, 0},       {0x38, 0, 0},     {0x3A, 0, 0},
      {0x3B, 0, 0},       {0x72, 0, 0},       {0x7F, 0, 0},
  };
  for (Case c : cases) {
    EXPECT_EQ(tos::ConsoleChar(c.scan, false), c.plain) << std::hex << int(c.scan);
    EXPECT_EQ(tos::ConsoleChar(c.scan, true), c.shifted) << std::hex << int(c.scan);
  }
}

// Shift state bits are 1 for right Shift, 2 for left Shift, 4 for Control and 8 for Alternate; a
// make code sets its bit and the break code clears it. A queued key holds the scan code in the
// high word and the character in the low word, so A gives $001E0061 plain and $001E0041 shifted.
TEST(Console, ModifiersSetShiftStateAndOnlyShiftShifts) {
  auto m = NewIkbdMachine();
  tos::ConsoleKey(*m, 0x1E);
  tos::ConsoleKey(*m, 0x2A);  // left Shift down
  EXPECT_EQ(m->tos.shift_state, 0x02);
  tos::ConsoleKey(*m, 0x1E);
  tos::ConsoleKey(*m, 0x9E);  // break codes add nothing
  tos::ConsoleKey(*m, 0xAA);  // left Shift up
  tos::ConsoleKey(*m, 0x36);  // right Shift
  tos::ConsoleKey(*m, 0x02);
  tos::ConsoleKey(*m, 0xB6);
  tos::ConsoleKey(*m, 0x1D);  // Control and Alternate do not shift
  tos::ConsoleKey(*m, 0x38);
  EXPECT_EQ(m->tos.shift_state, 0x0C);
  tos::ConsoleKey(*m, 0x1E);
  tos::ConsoleKey(*m, 0x9D);
  tos::ConsoleKey(*m, 0xB8);
  EXPECT_EQ(m->tos.shift_state, 0);
  std::vector<uint32_t> keys(m->tos.console_keys.begin(), m->tos.console_keys.end());
  EXPECT_EQ(keys, (std::vector<uint32_t>{0x001E0061, 0x001E0041, 0x00020021, 0x001E0061}));
}

TEST(Console, QueueHoldsThirtyTwoKeys) {
  auto m = NewIkbdMachine();
  // Repeated make codes with no break between them each count as a key. The last eight of the 40
  // find the queue full and are dropped.
  for (int i = 0; i < 40; ++i) tos::ConsoleKey(*m, 0x10);
  EXPECT_EQ(m->tos.console_keys.size(), 32u);
  tos::ConsoleKey(*m, 0x2A);  // modifiers still count when the queue is full
  EXPECT_EQ(m->tos.shift_state, 0x02);
}

// The TOS handler: one byte per call, as the ACIA interrupt routine runs it.
class KeyboardHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    m = NewIkbdMachine();
    m68k::Init();
  }
  // Delivers a byte and runs the handler for it; returns the PC it left.
  uint32_t Feed(uint8_t b) {
    // Puts the byte straight into the data register, past the queue and its timing.
    m->acia.data = b;
    m->acia.full = true;
    // A start value that differs from both results the tests expect, $FC0010 and $FC0080, so the
    // PC returned must have been set by the handler.
    st::SetReg(*m, m68k::kRegPC, 0xFC0014);
    tos::KeyboardSystemHandler(*m);
    // The handler has to read the data register itself; otherwise the ACIA would stay full.
    EXPECT_FALSE(m->acia.full);
    return st::GetReg(*m, m68k::kRegPC);
  }
  std::unique_ptr<Machine> m;
};

TEST_F(KeyboardHandler, KeysGoToTheConsole) {
  EXPECT_EQ(Feed(0x39), 0xFC0010u);
  EXPECT_EQ(Feed(0xB9), 0xFC0010u);
  ASSERT_EQ(m->tos.console_keys.size(), 1u);
  EXPECT_EQ(m->tos.console_keys.front(), 0x00390020u);
}

// Slot 16 still holds the default address, so the finished packet goes nowhere: $2040 stays zero.
// Its bytes $05 and $06 must not turn into key presses either.
TEST_F(KeyboardHandler, PacketsWithTheDefaultVectorAreDropped) {
  for (uint8_t b : {0xF8, 0x05, 0x06}) EXPECT_EQ(Feed(b), 0xFC0010u);
  EXPECT_EQ(m->tos.ikbd_packet_length, 0u);
  EXPECT_TRUE(m->tos.console_keys.empty());
  EXPECT_EQ(st::PeekLong(*m, 0x2040), 0u);
}

TEST_F(KeyboardHandler, MousePacketGoesToTheProgramHandler) {
  // Slot 16 is the mouse vector. Once the third byte is in, the handler leaves this address at
  // $2040, the packet at $2048 with A0 pointing to it, and the PC at $FC0080.
  st::PokeLong(*m, 0x2000 + 16, 0x00012340);
  EXPECT_EQ(Feed(0xF9), 0xFC0010u);
  // The full length is known from the header alone, before any data has come.
  EXPECT_EQ(m->tos.ikbd_packet_length, 3u);
  EXPECT_EQ(Feed(0x10), 0xFC0010u);
  EXPECT_EQ(Feed(0xF0), 0xFC0080u);
  EXPECT_EQ(st::GetReg(*m, m68k::kRegA0), 0x2048u);
  EXPECT_EQ(st::PeekLong(*m, 0x2040), 0x00012340u);
  EXPECT_EQ(m->ram[0x2048], 0xF9);
  EXPECT_EQ(m->ram[0x2049], 0x10);
  EXPECT_EQ(m->ram[0x204A], 0xF0);
  EXPECT_EQ(m->tos.ikbd_packet_length, 0u);
  EXPECT_TRUE(m->tos.console_keys.empty());
}

// The two bytes received become three in memory: header, stick 0, stick 1. The stick not named by
// the header keeps its last reported value, so the $FE packet still shows $81 for stick 1.
TEST_F(KeyboardHandler, JoystickHandlerGetsBothSticks) {
  st::PokeLong(*m, 0x2000 + 24, 0x00015000);
  Feed(0xFF);
  EXPECT_EQ(Feed(0x81), 0xFC0080u);
  EXPECT_EQ(m->ram[0x2048], 0xFF);
  EXPECT_EQ(m->ram[0x2049], 0x00);
  EXPECT_EQ(m->ram[0x204A], 0x81);
  Feed(0xFE);
  EXPECT_EQ(Feed(0x04), 0xFC0080u);
  EXPECT_EQ(m->ram[0x2048], 0xFE);
  EXPECT_EQ(m->ram[0x2049], 0x04);
  EXPECT_EQ(m->ram[0x204A], 0x81);
  EXPECT_EQ(m->tos.joy_report[0], 0x04);
  EXPECT_EQ(m->tos.joy_report[1], 0x81);
}

TEST_F(KeyboardHandler, PacketLengthsAndSlots) {
  struct Case {
    uint8_t header;
    int length;
    uint32_t slot;
  };
  const Case cases[] = {{0xF6, 8, 12}, {0xF7, 6, 16}, {0xF8, 3, 16}, {0xFB, 3, 16},
                        {0xFC, 7, 20}, {0xFD, 3, 24}, {0xFE, 2, 24}, {0xFF, 2, 24}};
  for (Case c : cases) {
    auto fresh = NewIkbdMachine();
    m = std::move(fresh);
    // The address contains the slot, for example $3000C for slot 12, and the other slots keep the
    // default. Finding it at $2040 proves that the right vector was read.
    const uint32_t handler = 0x00030000 + c.slot;
    st::PokeLong(*m, 0x2000 + c.slot, handler);
    uint32_t pc = Feed(c.header);
    // The PC is checked before each further byte, so a handover even one byte early fails, and the
    // check after the loop catches one that is late.
    for (int i = 1; i < c.length; ++i) {
      EXPECT_EQ(pc, 0xFC0010u) << std::hex << int(c.header) << " byte " << i;
      pc = Feed(static_cast<uint8_t>(0x20 + i));  // bytes that are not headers
    }
    EXPECT_EQ(pc, 0xFC0080u) << std::hex << int(c.header);
    EXPECT_EQ(st::PeekLong(*m, 0x2040), handler);
    EXPECT_EQ(m->ram[0x2048], c.header);
    // A key after the packet is a key again.
    Feed(0x10);
    EXPECT_EQ(m->tos.console_keys.size(), 1u) << std::hex << int(c.header);
  }
}

// Once a packet has begun, its length alone decides where it ends, so $FF and $FE are stored as
// movement although each would start a joystick packet on its own.
TEST_F(KeyboardHandler, HeaderInsideAPacketIsData) {
  st::PokeLong(*m, 0x2000 + 16, 0x00012340);
  Feed(0xF8);
  Feed(0xFF);  // dx = -1, not a joystick header
  EXPECT_EQ(Feed(0xFE), 0xFC0080u);
  EXPECT_EQ(m->ram[0x2049], 0xFF);
  EXPECT_EQ(m->ram[0x204A], 0xFE);
}

}  // namespace
