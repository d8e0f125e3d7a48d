/* The main stand-in, packed as QVRX1MEG.PRG: just enough of a game to
   exercise the main game's patch and shot hooks (README.md beside this file
   lists every address). Keys, read as console keys:
     title:  Space starts play
     play:   P pauses; fire on joystick 0 (or, with twin-stick on, any
             direction of joystick 0) creates a shot in the joystick's
             direction every 8 frames
     pause:  P resumes
     any:    T toggles twin-stick ($018717), H toggles the game's own shot
             rules ($011734) */
#include "ram.h"
#include "tos.h"

#define STATE 0x630C2
#define TITLE 0x0001561CUL
#define PLAY 0x00011FDAUL
#define PAUSED 0x00011E32UL
#define PLAYER_X 0x5D0A4
#define PLAYER_Y 0x5D0A6
#define SHOTS 0x650D4
#define TWIN_STICK 0x18717
#define OWN_RULES 0x11734
#define JOY0 0x60030
#define FRAMES 0x60000
#define PLAY_FRAMES 0x60002
#define HISTORY 0x70000 /* slot 0's x and y after each play frame, 256 deep */

extern volatile unsigned short vbl_count;
extern void vbl_handler(void);
extern void joy_handler(void);
extern void shot_create(long dx, long dy, long sprite);
extern void shots_move(void);
extern void flash(long colour);

/* The game's eight directions: x and y step of a joystick's bits. */
static void joystick_step(unsigned char joy, short* dx, short* dy) {
  *dx = (joy & 8) ? 3 : (joy & 4) ? -3 : 0;
  *dy = (joy & 2) ? 3 : (joy & 1) ? -3 : 0;
  if (*dx == 0 && *dy == 0) *dx = 3;
}

static short sprite_of(short dx, short dy) {
  if (dx == 0) return 30;
  if (dy == 0) return 29;
  return ((dx > 0) == (dy > 0)) ? 32 : 31;
}

static void key(unsigned char scan) {
  unsigned long state = RAM32(STATE);
  if (scan == 0x14) RAM8(TWIN_STICK) ^= 1;
  if (scan == 0x23) RAM8(OWN_RULES) ^= 1;
  if (state == TITLE && scan == 0x39) RAM32(STATE) = PLAY;
  else if (state == PLAY && scan == 0x19) RAM32(STATE) = PAUSED;
  else if (state == PAUSED && scan == 0x19) RAM32(STATE) = PLAY;
}

int main(void) {
  Super(0);
  RAM32(0x70) = (unsigned long)vbl_handler;
  static const unsigned char ikbd_joysticks[2] = {0x12, 0x14};
  qv_trap14_wwl(25, 1, (long)ikbd_joysticks);
  unsigned long* kbdvecs = (unsigned long*)Kbdvbase();
  kbdvecs[6] = (unsigned long)joy_handler;

  for (int i = 0; i < 64; ++i) RAM16(SHOTS + 16 * i) = 0xFFFF;
  RAM16(PLAYER_X) = 40;
  RAM16(PLAYER_Y) = 60;
  RAM32(STATE) = TITLE;

  unsigned short last = vbl_count;
  unsigned short cooldown = 0;
  unsigned short play_frames = 0;
  int flashed = 0;
  for (;;) {
    while (vbl_count == last) {
    }
    last = vbl_count;
    RAM16(FRAMES) = last;
    while (Bconstat(2)) key((unsigned char)(Bconin(2) >> 16));
    if (flashed) {
      RAM16(0xFF8240) = 0;
      flashed = 0;
    }
    if (RAM32(STATE) != PLAY) continue;

    ++play_frames;
    RAM16(PLAY_FRAMES) = play_frames;
    unsigned char joy = RAM8(JOY0);
    int aimed = RAM8(TWIN_STICK) && (joy & 15);
    if (cooldown) --cooldown;
    if ((joy & 0x80 || aimed) && cooldown == 0) {
      short dx, dy;
      joystick_step(joy, &dx, &dy);
      shot_create(dx, dy, sprite_of(dx, dy));
      cooldown = 8;
    }
    shots_move();
    RAM32(HISTORY + 4 * (play_frames & 255)) = RAM32(SHOTS);
    if ((play_frames & 31) == 0) {
      flash(0x777);
      flashed = 1;
    }
  }
}
