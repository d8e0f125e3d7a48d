/* Sound: the test picks what the YM2149 plays (CMD): a 440 Hz tone, noise,
   an envelope, silence, or a constant level set right after a marked
   ILLEGAL instruction the test hooks to learn the moment of the write. */
#include "mailbox.h"
#include "tos.h"

#define YM_SELECT (*(volatile unsigned char*)0xFF8800)
#define YM_DATA (*(volatile unsigned char*)0xFF8802)

extern char ym_mark[];

static void Ym(int reg, int value) {
  YM_SELECT = (unsigned char)reg;
  YM_DATA = (unsigned char)value;
}

static void Silence(void) {
  Ym(7, 0xFF);
  Ym(8, 0);
  Ym(9, 0);
  Ym(10, 0);
}

int main(void) {
  Super(0);
  BOX[1] = (long)ym_mark;
  BOX[0] = 0x600DF00D;
  for (;;) {
    switch (CMD) {
      case 0: continue;
      case 1: /* tone A, period 284: 2,000,000 / (16 * 284) = 440.14 Hz */
        Silence();
        Ym(0, 284 & 0xFF);
        Ym(1, 284 >> 8);
        Ym(8, 15);
        Ym(7, 0x3E);
        break;
      case 2: /* noise on A, period 15 */
        Silence();
        Ym(6, 15);
        Ym(8, 15);
        Ym(7, 0x37);
        break;
      case 3: /* envelope /\/\ on A, period 256 (2048 chip ticks a step) */
        Silence();
        Ym(11, 0);
        Ym(12, 1);
        Ym(8, 0x10);
        Ym(7, 0x3F);
        Ym(13, 0x0E);
        break;
      case 4: Silence(); break;
      case 5: /* constant level, right after the mark */
        YM_SELECT = 7;
        __asm__ volatile(".globl ym_mark\nym_mark: .word 0x4afc" ::: "memory");
        YM_DATA = 0x3F;
        Ym(8, 15);
        break;
      default: break;
    }
    CMD = 0;
    DONE = DONE + 1;
  }
}
