/* The keyboard through TOS: the program's own mouse and joystick handlers in
   the keyboard vector table, console keys through Bconin or Cconin, and IKBD
   commands sent when the test asks for them (CMD). */
#include "mailbox.h"
#include "tos.h"

#define Ikbdws(n, p) qv_trap14_wwl(0x19, (short)(n), (long)(p))

struct KbdVecs {
  long midivec, vkbderr, vmiderr, statvec, mousevec, clockvec, joyvec, midisys, ikbdsys;
};

static void Record(unsigned char kind, const unsigned char* p) {
  short n = COUNT;
  if (n >= LOG_ENTRIES) return;
  LOG[4 * n] = kind;
  LOG[4 * n + 1] = p[0];
  LOG[4 * n + 2] = p[1];
  LOG[4 * n + 3] = p[2];
  COUNT = n + 1;
}

/* Called through the ROM with the packet address on the stack (and in A0). */
void MouseHandler(unsigned char* packet) { Record('M', packet); }
void JoyHandler(unsigned char* packet) { Record('J', packet); }

static void RecordKey(long key) {
  unsigned char p[3];
  p[0] = (unsigned char)(key >> 16);
  p[1] = (unsigned char)key;
  p[2] = 0;
  Record('K', p);
}

static void SetMouse(char top, char x, char y) {
  static char params[4];
  params[0] = top;
  params[1] = 0;
  params[2] = x;
  params[3] = y;
  Initmous(1, params, MouseHandler);
}

int main(void) {
  static const unsigned char reset[2] = {0x80, 0x01};
  struct KbdVecs* kv = (struct KbdVecs*)Kbdvbase();
  int use_cconin = 0;
  BOX[0] = (long)kv;
  kv->joyvec = (long)JoyHandler;
  SetMouse(0, 1, 1);
  BOX[1] = kv->mousevec == (long)MouseHandler;
  BOX[2] = 0x600DF00D;
  for (;;) {
    if (use_cconin) {
      while (Cconis()) RecordKey(Cconin());
    } else {
      while (Bconstat(2)) RecordKey(Bconin(2));
    }
    switch (CMD) {
      case 0: continue;
      case 1: Bconout(4, 0x14); break;  /* joystick event reporting */
      case 2: SetMouse(0, 4, 4); break; /* thresholds 4/4 */
      case 3: SetMouse(1, 1, 1); break; /* Y origin at the bottom */
      case 4: Ikbdws(1, reset); break;  /* IKBD reset */
      case 5: use_cconin = 1; break;
      case 6: Bconout(4, 0x1A); break;  /* joysticks off */
      case 7: Initmous(0, 0, 0); break; /* mouse off */
      default: break;
    }
    CMD = 0;
    DONE = DONE + 1;
  }
}
