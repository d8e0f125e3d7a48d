/* The second stand-in, VELKSPAR.PRG: just enough of a game to exercise the
   second game's pointer scheme and entry-lane hook (README.md beside this
   file lists every address). It shows the title from its first frame and
   otherwise changes state only as follows (tests poke the state word for
   the menus):
     title:       a left click starts play
     play:        Right Shift pauses
     paused:      Space resumes, Q goes back to the title
     name entry:  a left click on a letter takes it and keeps the board busy
                  for 12 frames
   In play the entry lane runs a fixed schedule (lane_schedule below),
   counted in play frames, and the game's drawing pass runs every frame. */
#include "ram.h"
#include "tos.h"

#define STATE 0x4B632
#define POINTER_X 0x54DD0
#define POINTER_Y 0x54DD2
#define BUSY 0x10966
#define BOARD 0x1096E
#define LANE 0x46770

/* What the tests read (offsets from $010100 in parentheses). */
#define FRAMES 0x60000         /* (4FF00) frames seen */
#define LEFT_CLICKS 0x60004    /* (4FF04) left button presses */
#define RIGHT_CLICKS 0x60006   /* (4FF06) right button presses */
#define LEFT_SHIFTS 0x6000C    /* (4FF0C) Left Shift presses */
#define ALTERNATES 0x6000E     /* (4FF0E) Alternate presses */
#define CONTROL_FRAMES 0x60010 /* (4FF10) frames with Control held */
#define RIGHT_SHIFTS 0x60012   /* (4FF12) Right Shift presses */
#define LAST_KEY 0x60014       /* (4FF14) scan code of the last console key */
#define BUTTONS 0x60016        /* (4FF16) mouse buttons of the last packet */
#define PLAY_FRAMES 0x60020    /* (4FF20) frames of play */
#define DRAWN 0x60022          /* (4FF22) lane objects drawn this frame */
#define SKIPPED 0x60024        /* (4FF24) lane objects skipped this frame */
#define FIRST_DRAWN 0x60040    /* (4FF40) per object: play frame first drawn */
#define LEFT_LANE 0x60060      /* (4FF60) per object: play frame it left the lane */
#define HIDDEN_OUTSIDE 0x60080 /* (4FF80) per object: frames skipped outside the lane */
#define CLICKS 0x60100         /* (50000) 32 left clicks: frame, x, y, state */
#define NAME 0x60200           /* (50100) letters taken in name entry */

extern volatile unsigned short vbl_count;
extern void vbl_handler(void);
extern void mouse_handler(void);
extern void lane_draw(void);

/* The entry lane's schedule: object slot, the play frame it appears in row
   0, frames per row (it leaves the lane when it reaches row 14, then goes on
   to row 20 and disappears), its type, the slot it is chained to (-1: none)
   and a play frame at which it disappears early (0: never). */
struct LaneObject {
  short slot, spawn, period, type, link, vanish;
};
static const struct LaneObject lane_schedule[] = {
    {0, 10, 10, 1, -1, 0},   /* leaves at 150 */
    {1, 20, 7, 2, -1, 0},    /* leaves at 118 */
    {2, 30, 5, 0x1D, -1, 0}, /* type $1D: the game never draws it */
    {3, 40, 12, 3, 4, 0},    /* leaves at 208, chained to slot 4 */
    {4, 40, 8, 4, -1, 0},    /* leaves at 152 */
    {5, 50, 10, 5, -1, 150}, /* disappears in the lane at 150 */
    {6, 100, 3, 6, -1, 0},   /* leaves at 142, 42 frames after it appears */
};
#define LANE_OBJECTS (sizeof lane_schedule / sizeof lane_schedule[0])

static unsigned long object_address(int slot) {
  unsigned long a = LANE;
  for (int i = 0; i < slot; ++i) a += 180;
  return a;
}

/* One play frame of the lane: objects appear, move down a row every
   `period` frames (counted in the object's +20 word), disappear. */
static void lane_update(unsigned short p) {
  for (unsigned i = 0; i < LANE_OBJECTS; ++i) {
    const struct LaneObject* o = &lane_schedule[i];
    unsigned long a = object_address(o->slot);
    if (p == (unsigned short)o->spawn) {
      RAM16(a) = 1;
      RAM16(a + 4) = 0;
      RAM16(a + 6) = (unsigned short)o->type;
      RAM32(a + 14) = o->link >= 0 ? object_address(o->link) : 0;
      RAM16(a + 20) = 0;
      continue;
    }
    if (RAM16(a) == 0) continue;
    short row = (short)RAM16(a + 4);
    if (o->vanish && p == (unsigned short)o->vanish) {
      RAM16(a) = 0;
    } else if (++RAM16(a + 20) == (unsigned short)o->period) {
      RAM16(a + 20) = 0;
      ++row;
      RAM16(a + 4) = (unsigned short)row;
      if (row >= 20) RAM16(a) = 0;
    }
    int in_lane = RAM16(a) != 0 && row < 14;
    if (!in_lane && RAM16(LEFT_LANE + 2 * o->slot) == 0xFFFF) RAM16(LEFT_LANE + 2 * o->slot) = p;
  }
}

static void lane_record(unsigned short p) {
  unsigned short drawn = RAM16(DRAWN);
  unsigned short skipped = RAM16(SKIPPED);
  for (int k = 0; k < 15; ++k) {
    unsigned short bit = (unsigned short)(1u << k);
    if ((drawn & bit) && RAM16(FIRST_DRAWN + 2 * k) == 0xFFFF) RAM16(FIRST_DRAWN + 2 * k) = p;
    if ((skipped & bit) && (short)RAM16(object_address(k) + 4) >= 14)
      ++RAM16(HIDDEN_OUTSIDE + 2 * k);
  }
}

static void left_click(unsigned short frame, unsigned short state) {
  unsigned short x = RAM16(POINTER_X);
  unsigned short y = RAM16(POINTER_Y);
  unsigned short n = RAM16(LEFT_CLICKS);
  if (n < 32) {
    unsigned long e = CLICKS + 8 * n;
    RAM16(e) = frame;
    RAM16(e + 2) = x;
    RAM16(e + 4) = y;
    RAM16(e + 6) = state;
  }
  RAM16(LEFT_CLICKS) = (unsigned short)(n + 1);
  if (state == 5) RAM16(STATE) = 1;
  if (state == 9 && RAM8(BUSY) == 0) {
    /* The cell under the pointer: 20 x 20 pixels centred on (75 + 20
       column, 90 + 20 row). */
    int column = ((int)x - 65) / 20;
    int row = ((int)y - 80) / 20;
    if ((int)x >= 65 && (int)y >= 80 && column < 10 && row < 4) {
      unsigned char c = RAM8(BOARD + 10 * row + column);
      if (c != ' ') {
        unsigned short len = 0;
        while (RAM8(NAME + len)) ++len;
        if (len < 31) RAM8(NAME + len) = c;
        RAM8(BUSY) = 12;
      }
    }
  }
}

int main(void) {
  Super(0);
  RAM32(0x70) = (unsigned long)vbl_handler;
  unsigned long* kbdvecs = (unsigned long*)Kbdvbase();
  kbdvecs[4] = (unsigned long)mouse_handler;

  for (int k = 0; k < 15; ++k) {
    RAM16(FIRST_DRAWN + 2 * k) = 0xFFFF;
    RAM16(LEFT_LANE + 2 * k) = 0xFFFF;
  }
  RAM16(POINTER_X) = 160;
  RAM16(POINTER_Y) = 100;
  RAM16(0x4D2E4) = 2;
  RAM16(STATE) = 5;

  unsigned short last = vbl_count;
  unsigned short last_buttons = 0;
  unsigned short last_shift = 0;
  unsigned short play_frames = 0;
  for (;;) {
    while (vbl_count == last) {
    }
    last = vbl_count;
    RAM16(FRAMES) = last;
    unsigned short state = RAM16(STATE);

    unsigned short shift = (unsigned short)Kbshift(-1);
    unsigned short pressed = shift & ~last_shift;
    last_shift = shift;
    if (pressed & 1) {
      ++RAM16(RIGHT_SHIFTS);
      if (state == 1) RAM16(STATE) = 12;
    }
    if (pressed & 2) ++RAM16(LEFT_SHIFTS);
    if (pressed & 8) ++RAM16(ALTERNATES);
    if (shift & 4) ++RAM16(CONTROL_FRAMES);

    while (Bconstat(2)) {
      unsigned char scan = (unsigned char)(Bconin(2) >> 16);
      RAM16(LAST_KEY) = scan;
      if (state == 12 && scan == 0x39) RAM16(STATE) = 1;
      if (state == 12 && scan == 0x10) RAM16(STATE) = 5;
    }

    unsigned short buttons = RAM16(BUTTONS);
    unsigned short down = buttons & ~last_buttons;
    last_buttons = buttons;
    if (down & 2) left_click(last, state);
    if (down & 1) ++RAM16(RIGHT_CLICKS);
    if (RAM8(BUSY)) --RAM8(BUSY);

    if (state != 1) continue;
    ++play_frames;
    RAM16(PLAY_FRAMES) = play_frames;
    lane_update(play_frames);
    lane_draw();
    lane_record(play_frames);
  }
}
