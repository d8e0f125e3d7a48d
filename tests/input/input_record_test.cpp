// The frame's input record: its byte encoding round-trips, is the layout
// its header documents, and refuses what is not one whole record; its
// machine inputs reach the ST in order.
#include "patch/input_record.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace {

using input_test::Bytes;

patch::InputRecord Full() {
  patch::InputRecord r;
  r.Key(0x1E, true);
  r.Joystick(1, 0x81);
  r.Key(0x1E, false);
  r.Joystick(0, 0x0A);
  patch::GameEvent down;
  down.key = patch::Key::kLetter;
  down.letter = 'q';
  down.shift = true;
  down.st_key = 0x10;
  patch::GameEvent button;
  button.type = patch::GameEvent::Type::kButtonDown;
  button.button = patch::kPadDpadLeft;
  patch::GameEvent up;
  up.type = patch::GameEvent::Type::kKeyUp;
  up.st_key = 0x10;
  up.repeat = true;
  r.events = {down, button, up};
  patch::PadState pad;
  pad.left_x = -0.25f;
  pad.right_y = 1.0f;
  pad.right_trigger = 0.5f;
  pad.buttons = 1u << patch::kPadX | 1u << patch::kPadDpadRight;
  r.pad = pad;
  r.virtual_pad = true;
  r.mouse_dx = -70000;
  r.mouse_dy = 3;
  r.mouse_buttons = 2;
  r.aim = patch::Aim{true, 0.5f, -0.866f};
  r.actions = patch::kActionQuickSave | patch::kActionRewind | patch::kActionScreenshot |
              patch::kActionMenuBack;
  r.now_ms = 0x123456789AULL;
  return r;
}

TEST(InputRecord, RoundTrips) {
  patch::InputRecord pad_only;
  pad_only.pad = patch::PadState{};
  const patch::InputRecord cases[] = {patch::InputRecord{}, Full(), pad_only};
  for (const patch::InputRecord& c : cases) {
    const std::vector<uint8_t> bytes = patch::Encode(c);
    patch::InputRecord back;
    std::string error;
    ASSERT_TRUE(patch::Decode(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_TRUE(back == c);
    EXPECT_EQ(patch::Encode(back), bytes);
  }
}

TEST(InputRecord, EmptyRecordBytesAsDocumented) {
  patch::InputRecord r;
  r.actions = patch::kActionCrt;
  r.now_ms = 0x0102;
  r.Joystick(1, 0x80);
  r.mouse_dx = -1;
  // u16 actions, u64 clock, one machine input, no events, no pad, mouse,
  // aim.
  const Bytes expected = {0x02, 0x00, 0x02, 0x01, 0, 0, 0, 0, 0, 0,  //
                          1,    1,    1,    0x80,                    //
                          0,    0,                                   //
                          0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0,     //
                          0,    0,    0,    0,    0, 0, 0, 0, 0};
  EXPECT_EQ(patch::Encode(r), expected);
}

TEST(InputRecord, RefusesWhatIsNotOneWholeRecord) {
  const std::vector<uint8_t> good = patch::Encode(Full());
  patch::InputRecord out;
  out.mouse_dx = 99;
  std::string error;
  // Every shorter prefix is damaged.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(patch::Decode(good.data(), n, out, error)) << n;
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(patch::Decode(longer.data(), longer.size(), out, error));
  EXPECT_EQ(error, "input record followed by stray bytes");
  // Values out of their range: an unknown action bit, a machine input's
  // kind, a joystick port, a pad flag.
  const struct {
    size_t at;
    uint8_t value;
  } bad[] = {{1, 0x80}, {1, 0xFF}, {11, 2}, {15, 2}, {42, 3}};
  for (const auto& c : bad) {
    std::vector<uint8_t> broken = good;
    broken[c.at] = c.value;
    EXPECT_FALSE(patch::Decode(broken.data(), broken.size(), out, error)) << c.at;
    EXPECT_EQ(error, "input record damaged") << c.at;
  }
  EXPECT_EQ(out.mouse_dx, 99);  // never changed
}

TEST(InputRecord, MachineInputsReachTheStInOrder) {
  st::Machine m;
  m.acia.mouse_on = false;
  patch::InputRecord r;
  r.Key(0x39, true);
  r.Joystick(1, 0x01);
  r.Key(0x39, false);
  patch::ApplyMachineInput(m, r);
  EXPECT_EQ(Bytes(m.acia.queue.begin(), m.acia.queue.end()), (Bytes{0x39, 0xFF, 0x01, 0xB9}));
}

}  // namespace
