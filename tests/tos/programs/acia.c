/* The keyboard ACIA read directly: the program's own MFP channel 6 routine
   (acia_isr.S) stores every byte it reads from $FFFC02 in LOG. */
#include "mailbox.h"
#include "tos.h"

void AciaIsr(void);

int main(void) {
  Super(0);
  COUNT = 0;
  Setexc(70, AciaIsr); /* MFP channel 6 with vector base $40 */
  BOX[0] = 0x600DF00D;
  for (;;) {
  }
}
