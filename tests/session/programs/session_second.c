/* The session's second test program, run under its own name and so treated
   as the second game: it writes the main game's title value to $630C2 (which
   must not be taken for a title screen here), sets the second game's state
   word $4B632 to 1 (in play) from frame 10, and ends by itself after 30
   frames. $60002 holds the wait loop's spins of the last frame / 16. */
#include "tos.h"

/* A fixed RAM address as a pointer the compiler cannot see through (it
   would otherwise warn about low addresses as null-pointer arithmetic). */
static inline unsigned long fixed(unsigned long a) {
  __asm__("" : "+d"(a));
  return a;
}
#define RAM16(a) (*(volatile unsigned short*)fixed(a))
#define RAM32(a) (*(volatile unsigned long*)fixed(a))

extern volatile unsigned short vbl_count;
extern void vbl_handler(void);

int main(void) {
  Super(0);
  RAM32(0x70) = (unsigned long)vbl_handler;
  RAM32(0x630C2) = 0x0001561C;
  unsigned short last = vbl_count;
  while (last < 30) {
    unsigned long spins = 0;
    while (vbl_count == last) ++spins;
    last = vbl_count;
    RAM16(0x60000) = last;
    RAM16(0x60002) = (unsigned short)(spins >> 4);
    if (last == 10) RAM16(0x4B632) = 1;
  }
  return 0;
}
