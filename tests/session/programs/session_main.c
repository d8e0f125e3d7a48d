/* The session's main test program, run packed as QVRX1MEG.PRG. It paints a
   known picture, plays a tone, reads and rewrites a saved file, and then
   spins through frames counted by its own VBL handler, writing what the
   session's tests look at into fixed RAM words (offsets from $10100 given for
   --watch and --poke):

     $60000 (4FF00)  frames seen by the program
     $60002 (4FF02)  spins of the wait loop in the last frame, divided by 16
     $60010 (4FF10)  written by a poke: $0BAD ends the program with code 3
     $60020 (4FF20)  the number read from SAVE.DAT (0 when there is none)
     $60030 (4FF30)  joystick 0 and 1 states from the IKBD's joystick packets
   It shows the same picture from two screens, $F8000 and $E8000, switching
   every second frame: the game draws 25 frames a second.
     $630C2          the main game's state word: title from frame 5, in play
                     (twin-stick, byte $18717 = 1) from frame 15 */
#include "ram.h"
#include "tos.h"

extern volatile unsigned short vbl_count;
extern void vbl_handler(void);
extern void joy_handler(void);

static const unsigned short palette[16] = {0x000, 0x700, 0x070, 0x007, 0x777, 0x123, 0x456, 0x765,
                                           0x321, 0x050, 0x005, 0x500, 0x707, 0x077, 0x770, 0x444};

/* Colour of 16-pixel group g on line y: the groups count up in the top half
   and down in the bottom half, so a picture stored upside down shows. */
static unsigned short group_colour(int g, int y) {
  int c = g & 15;
  return (unsigned short)(y < 100 ? c : 15 - c);
}

static void paint(unsigned short* screen) {
  for (int y = 0; y < 200; ++y) {
    for (int g = 0; g < 20; ++g) {
      unsigned short c = group_colour(g, y);
      for (int p = 0; p < 4; ++p) *screen++ = (c >> p) & 1 ? 0xFFFF : 0x0000;
    }
  }
}

static void sound_register(int reg, int value) {
  RAM8(0xFF8800) = (unsigned char)reg;
  RAM8(0xFF8802) = (unsigned char)value;
}

static unsigned short read_saved(void) {
  unsigned short value = 0;
  long handle = Fopen("SAVE.DAT", 0);
  if (handle >= 0) {
    if (Fread((short)handle, 2, &value) != 2) value = 0;
    Fclose((short)handle);
  }
  return value;
}

static void write_saved(unsigned short value) {
  long handle = Fcreate("SAVE.DAT", 0);
  if (handle >= 0) {
    Fwrite((short)handle, 2, &value);
    Fclose((short)handle);
  }
}

int main(void) {
  Super(0);
  Setpalette(palette);
  unsigned short* screen = (unsigned short*)Physbase();
  paint(screen);
  unsigned short* second_screen = (unsigned short*)qv_fixed(0xE8000);
  for (int i = 0; i < 16000; ++i) second_screen[i] = screen[i];

  unsigned short saved = read_saved();
  RAM16(0x60020) = saved;
  write_saved((unsigned short)(saved + 1));

  /* A tone on channel A: period 284 (about 440 Hz), full volume. */
  sound_register(0, 284 & 255);
  sound_register(1, 284 >> 8);
  sound_register(7, 0x3E);
  sound_register(8, 15);

  /* Mouse off, joystick events on: joystick 0 reports too. */
  static const unsigned char ikbd_joysticks[2] = {0x12, 0x14};
  qv_trap14_wwl(25, 1, (long)ikbd_joysticks);
  unsigned long* kbdvecs = (unsigned long*)Kbdvbase();
  kbdvecs[6] = (unsigned long)joy_handler;
  RAM32(0x70) = (unsigned long)vbl_handler;

  unsigned short last = vbl_count;
  for (;;) {
    unsigned long spins = 0;
    while (vbl_count == last) ++spins;
    last = vbl_count;
    RAM16(0x60000) = last;
    RAM16(0x60002) = (unsigned short)(spins >> 4);
    RAM8(0xFF8201) = (last & 2) ? 0x0E : 0x0F;
    RAM8(0xFF8203) = 0x80;
    if (last == 5) RAM32(0x630C2) = 0x0001561C;
    if (last == 15) {
      RAM8(0x18717) = 1;
      RAM32(0x630C2) = 0x00011FDA;
    }
    if (RAM16(0x60010) == 0x0BAD) return 3;
  }
}
