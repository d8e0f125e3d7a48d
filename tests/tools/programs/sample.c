/* A test program with something of everything elf2tos has to carry over:
   pointers to text, read-only data, data and BSS stored in the data segment
   (each a relocated longword), a BSS array, and the runtime's 32-bit multiply
   and divide helpers, whose results it records for the host to check:
   results[i] = { a * b, a / b, a % b (unsigned), a / b, a % b (signed) }. */
#include "tos.h"

#define PAIRS 12

/* volatile, so that GCC calls the helpers instead of folding constants */
volatile unsigned long operands[PAIRS][2] = {
    {7, 3},
    {100000, 7},
    {0xFFFFFFFFul, 1},
    {0xFFFFFFFFul, 0xFFFFFFFFul},
    {0xFFFFFFFEul, 0xFFFFFFFFul},
    {0xFFFFFFFFul, 0x80000001ul},
    {0x12345678ul, 0x9ABCul},
    {0xDEADBEEFul, 0x10000ul},
    {(unsigned long)-100, 7},
    {100, (unsigned long)-7},
    {(unsigned long)-100, (unsigned long)-7},
    {3, 0x12345ul},
};

unsigned long results[PAIRS][5];
static char scratch[64];
static const char greeting[] = "sample\r\n";
int main(void);

/* Pointers into every segment: relocated by TOS when the program is placed. */
void* pointers[] = {(void*)main, (void*)greeting, (void*)operands, (void*)scratch, (void*)results};

int main(void) {
  for (int i = 0; i < PAIRS; ++i) {
    const unsigned long a = operands[i][0], b = operands[i][1];
    results[i][0] = a * b;
    results[i][1] = a / b;
    results[i][2] = a % b;
    results[i][3] = (unsigned long)((long)a / (long)b);
    results[i][4] = (unsigned long)((long)a % (long)b);
  }
  scratch[0] = greeting[0];
  Cconws(pointers[1]);
  return 7;
}
