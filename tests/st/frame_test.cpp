// Frame timing constants and the interrupt acknowledge, checked on a machine
// that is not running.
#include <gtest/gtest.h>

#include "m68k/m68k.h"
#include "machine_fixture.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"
#include "st/wiring.h"

namespace {

using machine_test::NewMachine;

TEST(FrameTiming, FiftyAndSixtyHertz) {
  auto m = NewMachine();
  EXPECT_EQ(st::CyclesPerFrame(*m), 160256u);
  EXPECT_DOUBLE_EQ(st::FrameRate(*m), 50.0527094149361);
  m->frame_start = 1000;
  EXPECT_EQ(st::DisplayLineEnd(*m, 0), 1000u + 512 * 63 + 376);
  EXPECT_EQ(st::DisplayLineEnd(*m, 199), 1000u + 512 * 262 + 376);
  m->shifter.sync_mode = 0;
  EXPECT_EQ(st::CyclesPerFrame(*m), 133604u);
  EXPECT_DOUBLE_EQ(st::FrameRate(*m), 60.037476422861594);
  EXPECT_EQ(st::DisplayLineEnd(*m, 0), 1000u + 508 * 34 + 376);
  m->shifter.sync_mode = 3;  // bit 1 decides
  EXPECT_EQ(st::CyclesPerFrame(*m), 160256u);
}

// Level 4 consumes the VBL. Level 6 asks the MFP, whose vector is the high digit of VR plus the
// channel: 0x40 + 6 = 0x46. Bit 3 of VR makes the channel move from pending to in service.
TEST(InterruptAcknowledge, ByLevel) {
  st::SetCurrentMachine(nullptr);
  auto m = NewMachine();
  m->mfp.regs[st::kVr] = 0x48;
  m->vbl_pending = true;
  EXPECT_EQ(st::InterruptAcknowledge(*m, 4), m68k::kAutovector);
  EXPECT_FALSE(m->vbl_pending);
  EXPECT_EQ(m->vbl_acks, 1u);

  EXPECT_EQ(st::InterruptAcknowledge(*m, 6), 24);  // nothing pending: spurious
  m->mfp.regs[st::kIerb] = m->mfp.regs[st::kImrb] = 0x40;
  st::RaiseChannel(*m, 6);
  EXPECT_EQ(st::InterruptAcknowledge(*m, 6), 0x46);
  EXPECT_EQ(m->mfp.regs[st::kIsrb], 0x40);
  EXPECT_EQ(m->mfp.regs[st::kIprb], 0);

  EXPECT_EQ(st::InterruptAcknowledge(*m, 2), m68k::kAutovector);
  EXPECT_EQ(m->vbl_acks, 1u);
}

}  // namespace
