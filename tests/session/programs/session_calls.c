/* A program that makes a GEMDOS call TOS does not answer, without pause,
   run under its own name and so treated as the second game, in play
   ($4B632 = 1) from the start. Each such call is logged, so a frame at a
   high CPU speed takes seconds: the long frame a request to end the run
   must not wait for. $60004 counts the calls. */
#include "tos.h"

static inline unsigned long fixed(unsigned long a) {
  __asm__("" : "+d"(a));
  return a;
}
#define RAM16(a) (*(volatile unsigned short*)fixed(a))
#define RAM32(a) (*(volatile unsigned long*)fixed(a))

int main(void) {
  Super(0);
  RAM16(0x4B632) = 1;
  for (;;) {
    qv_trap1_w(126);
    RAM32(0x60004) += 1;
  }
}
