/* Fixed RAM and hardware addresses as lvalues for the 68000 test programs.
   `qv_fixed` hides the address from the compiler, which would otherwise warn
   about low addresses as null-pointer arithmetic. */
#ifndef QV_RAM_H
#define QV_RAM_H

static inline unsigned long qv_fixed(unsigned long a) {
  __asm__("" : "+d"(a));
  return a;
}
#define RAM8(a) (*(volatile unsigned char*)qv_fixed(a))
#define RAM16(a) (*(volatile unsigned short*)qv_fixed(a))
#define RAM32(a) (*(volatile unsigned long*)qv_fixed(a))

#endif
