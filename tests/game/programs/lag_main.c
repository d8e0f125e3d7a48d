/* LAGK.PRG: a program that answers joystick 1 after a known number of
   frames, for measuring a game's answer time. After every VBL it keeps the
   joystick state it sees in a ring of 16 frames and colours the whole
   picture (palette entry 0) white when the state of `delay` VBLs ago had any
   bit set, else black. The delay is the word at $60040 (poke offset
   $4FF40), 0 until poked; $60000 counts the VBLs seen. */
#include "ram.h"
#include "tos.h"

#define FRAMES 0x60000
#define JOY1 0x60031
#define DELAY 0x60040

extern volatile unsigned short vbl_count;
extern void vbl_handler(void);
extern void joy_handler(void);

int main(void) {
  Super(0);
  RAM32(0x70) = (unsigned long)vbl_handler;
  static const unsigned char ikbd_joysticks[2] = {0x12, 0x14};
  qv_trap14_wwl(25, 1, (long)ikbd_joysticks);
  unsigned long* kbdvecs = (unsigned long*)Kbdvbase();
  kbdvecs[6] = (unsigned long)joy_handler;

  unsigned char ring[16] = {0};
  unsigned short last = vbl_count;
  for (;;) {
    while (vbl_count == last) {
    }
    last = vbl_count;
    RAM16(FRAMES) = last;
    ring[last & 15] = RAM8(JOY1);
    const unsigned short delay = RAM16(DELAY) & 15;
    RAM16(0xFF8240) = ring[(last - delay) & 15] ? 0x777 : 0x000;
  }
}
