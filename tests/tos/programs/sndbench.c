/* Sound benchmark load: a busy main loop and a Timer B interrupt every four
   display lines (50 a frame) that writes two tone registers while the word
   at CMD is non-zero. */
#include "mailbox.h"
#include "tos.h"

#define YM_SELECT (*(volatile unsigned char*)0xFF8800)
#define YM_DATA (*(volatile unsigned char*)0xFF8802)

void TimerBWrites(void);

static void Ym(int reg, int value) {
  YM_SELECT = (unsigned char)reg;
  YM_DATA = (unsigned char)value;
}

int main(void) {
  unsigned long n = 1;
  Super(0);
  Ym(0, 200);
  Ym(2, 150);
  Ym(4, 100);
  Ym(6, 7);
  Ym(7, 0x30);
  Ym(8, 15);
  Ym(9, 12);
  Ym(10, 0x10);
  Ym(11, 0);
  Ym(12, 4);
  Ym(13, 0x0E);
  Xbtimer(1, 8, 4, TimerBWrites);
  BOX[0] = 0x600DF00D;
  for (;;) {
    n = n * 5 + 1;
    BOX[1] = n;
  }
}
