/* The packed-program fixture: a small program whose image is padded with data
   to exactly the main program's length (315,302 bytes), with relocated
   pointers spread through that data, both closer together than 254 bytes and
   farther apart. main() checks that every pointer of the table was relocated
   to point at its own slot and returns the number of pointers that do, so a
   machine test can compare the exit code (and fixture_good) with
   fixture_count. */
#include "tos.h"

extern unsigned long fixture_table[];
extern const unsigned short fixture_count;
volatile short fixture_good;

int main(void) {
  short good = 0;
  const unsigned char* p = (const unsigned char*)fixture_table;
  for (unsigned short i = 0; i < fixture_count; ++i) {
    const unsigned long* slot = (const unsigned long*)p;
    if (*slot == (unsigned long)slot) ++good;
    p += 8 + (i % 300) * 2;
  }
  fixture_good = good;
  return good;
}
