/* Records every byte the keyboard ACIA hands the CPU, as the main game reads
   them, so the input tests can check the whole road from a PC key or pad to
   the ST. Run packed as QVRX1MEG.PRG. It turns the mouse off and joystick
   events on, so both joysticks report, then takes MFP channel 6 itself
   (record_isr.S) and counts frames with its own VBL handler.

   Results, in free low RAM below the keyboard vector table:
     $1000  long $1A5C0DE5 once the handlers are installed
     $1104  word: entries in the log
     $1200  log, 4 bytes an entry: frame count (word) when the byte arrived,
            the byte, 0
   The game state word at $630C2 is left to the tests' pokes. */
#include "tos.h"

extern void record_isr(void);
extern void record_vbl(void);

static inline unsigned long fixed(unsigned long a) {
  __asm__("" : "+d"(a));
  return a;
}
#define RAM16(a) (*(volatile unsigned short*)fixed(a))
#define RAM32(a) (*(volatile unsigned long*)fixed(a))

int main(void) {
  Super(0);
  RAM16(0x1104) = 0;
  /* $12: mouse off; $14: joystick event reporting. */
  static const unsigned char joysticks_on[2] = {0x12, 0x14};
  qv_trap14_wwl(25, 1, (long)joysticks_on);
  Setexc(70, record_isr); /* MFP channel 6 at vector base $40 */
  RAM32(0x70) = (unsigned long)record_vbl;
  RAM32(0x1000) = 0x1A5C0DE5;
  for (;;) {
  }
}
