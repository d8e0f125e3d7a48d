// The pure mappings: PC keys to ST scan codes, stick positions to the eight
// joystick directions, opposite directions cancelling.
#include <gtest/gtest.h>

#include <cmath>

#include "input/controls.h"
#include "tests/input/input_fixture.h"

namespace {

using input::StScancode;
using namespace input_test::stick_bits;

// Checks three pure input functions against fixed expectations: key codes to ST codes, stick
// positions to direction bits, and the cancelling of opposite bits. Both key tests read the same
// table, so a row added there is at once expected to map and dropped from the codes that must give
// 0. The sector test goes through a helper that turns a strength and an angle into two axis
// values. The tests change no shared state and can run in any order.
struct ScancodeRow {
  int sdl;
  uint8_t st;
};

// Every row of the table, by USB usage number.
const ScancodeRow kKeys[] = {
    {4, 0x1E},   {5, 0x30},   {6, 0x2E},   {7, 0x20},  {8, 0x12},   {9, 0x21},   {10, 0x22},
    {11, 0x23},  {12, 0x17},  {13, 0x24},  {14, 0x25}, {15, 0x26},  {16, 0x32},  {17, 0x31},
    {18, 0x18},  {19, 0x19},  {20, 0x10},  {21, 0x13}, {22, 0x1F},  {23, 0x14},  {24, 0x16},
    {25, 0x2F},  {26, 0x11},  {27, 0x2D},  {28, 0x15}, {29, 0x2C},  {30, 0x02},  {31, 0x03},
    {32, 0x04},  {33, 0x05},  {34, 0x06},  {35, 0x07}, {36, 0x08},  {37, 0x09},  {38, 0x0A},
    {39, 0x0B},  {40, 0x1C},  {41, 0x01},  {42, 0x0E}, {43, 0x0F},  {44, 0x39},  {45, 0x0C},
    {46, 0x0D},  {47, 0x1A},  {48, 0x1B},  {49, 0x2B}, {51, 0x27},  {52, 0x28},  {53, 0x29},
    {54, 0x33},  {55, 0x34},  {56, 0x35},  {57, 0x3A}, {58, 0x3B},  {59, 0x3C},  {60, 0x3D},
    {61, 0x3E},  {62, 0x3F},  {63, 0x40},  {64, 0x41}, {65, 0x42},  {66, 0x43},  {67, 0x44},
    {73, 0x52},  {74, 0x47},  {75, 0x62},  {76, 0x53}, {78, 0x61},  {79, 0x4D},  {80, 0x4B},
    {81, 0x50},  {82, 0x48},  {84, 0x65},  {85, 0x66}, {86, 0x4A},  {87, 0x4E},  {88, 0x72},
    {89, 0x6D},  {90, 0x6E},  {91, 0x6F},  {92, 0x6A}, {93, 0x6B},  {94, 0x6C},  {95, 0x67},
    {96, 0x68},  {97, 0x69},  {98, 0x70},  {99, 0x71}, {224, 0x1D}, {228, 0x1D}, {225, 0x2A},
    {229, 0x36}, {226, 0x38}, {230, 0x38},
};

// Two PC keys may share one ST code: 224 and 228 both expect 0x1D, 226 and 230 both 0x38. 225 and
// 229 stay apart as 0x2A and 0x36.
TEST(StScancode, EveryMappedKey) {
  for (const ScancodeRow& k : kKeys) EXPECT_EQ(StScancode(k.sdl), k.st) << "SDL scancode " << k.sdl;
}

TEST(StScancode, EveryOtherCodeIsNoKey) {
  // The range starts below zero and runs well past the largest listed code, 230, so it covers
  // negative input, gaps such as 50 and 100 to 223, and codes beyond the table.
  for (int code = -1; code <= 600; ++code) {
    bool listed = false;
    for (const ScancodeRow& k : kKeys) listed = listed || k.sdl == code;
    if (!listed) {
      EXPECT_EQ(StScancode(code), 0) << "SDL scancode " << code;
    }
  }
}

// A stick at `percent` of full deflection in direction `degrees`
// (counter-clockwise from right, y of the stick positive downwards).
uint8_t StickAt(double percent, double degrees) {
  double a = degrees * 3.14159265358979 / 180.0;
  // Rounds to whole steps of 1/32767, like a raw integer axis. The tiny residue of cos(90 degrees)
  // becomes exactly 0, while 35.1% becomes 11501/32767, still just beyond 0.35.
  auto axis = [](double v) { return static_cast<float>(std::lround(v * 32767.0)) / 32767.0f; };
  return input::StickDirection(axis(percent / 100.0 * std::cos(a)),
                               axis(-percent / 100.0 * std::sin(a)));
}

struct StickCase {
  double percent;
  double degrees;
  uint8_t bits;
};

TEST(StickDirection, DeadZoneAndEightSectorsCentredOnTheAxes) {
  // The dead zone goes by distance from the centre, not by single axes: 40% at 45 degrees puts
  // about 0.283 on both axes, each under 0.35, yet must give U | R.
  const StickCase cases[] = {
      // Inside the dead zone (radius 0.35) in every direction.
      {30, 0, 0},
      {30, 45, 0},
      {30, 90, 0},
      {30, 135, 0},
      {30, 180, 0},
      {30, 225, 0},
      {30, 270, 0},
      {30, 315, 0},
      {34.9, 90, 0},
      // Just outside it: the sector centres.
      {40, 0, R},
      {40, 45, U | R},
      {40, 90, U},
      {40, 135, U | L},
      {40, 180, L},
      {40, 225, D | L},
      {40, 270, D},
      {40, 315, D | R},
      {35.1, 180, L},
      // Sector edges lie 22.5 degrees either side of each centre.
      {100, 22, R},
      {100, 23, U | R},
      {100, 67, U | R},
      {100, 68, U},
      {100, 337, D | R},
      {100, 338, R},
      {100, 202, L},
      {100, 203, D | L},
      {100, 359, R},
  };
  for (const StickCase& c : cases)
    EXPECT_EQ(StickAt(c.percent, c.degrees), c.bits)
        << c.percent << "% at " << c.degrees << " degrees";
}

TEST(StickDirection, FullDeflectionOfTheRawAxesLimits) {
  // The quotient is slightly below -1, so the function must accept values just outside the unit
  // range.
  EXPECT_EQ(input::StickDirection(-32768 / 32767.0f, 0), L);
  EXPECT_EQ(input::StickDirection(0, -32768 / 32767.0f), U);
  EXPECT_EQ(input::StickDirection(-32768 / 32767.0f, -32768 / 32767.0f), U | L);
}

TEST(CancelOpposites, UpWithDownAndLeftWithRight) {
  // The two pairs cancel independently, and bits outside the four directions pass through: U | D |
  // L leaves L, and 0x80 survives even when both pairs cancel.
  const struct {
    uint8_t in, out;
  } cases[] = {
      {U | D, 0},     {L | R, 0},   {U | D | L | R | 0x80, 0x80}, {U | D | L, L}, {U | L | R, U},
      {U | R, U | R}, {0x80, 0x80},
  };
  for (const auto& c : cases) EXPECT_EQ(input::CancelOpposites(c.in), c.out) << int(c.in);
}

}  // namespace
