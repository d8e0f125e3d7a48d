/* Files: the first run reads a disk file in pieces, seeks in it and writes a
   new file; a later run finds the saved file and reads it back. */
#include "mailbox.h"
#include "tos.h"

#define SAVED_SIZE 300

static unsigned char buf[128];
static unsigned char out[SAVED_SIZE];

static unsigned long Mix(unsigned long sum, const unsigned char* p, long n) {
  long i;
  for (i = 0; i < n; ++i) sum = sum * 31 + p[i];
  return sum;
}

int main(void) {
  long h, n, total = 0, i;
  unsigned long sum = 0;

  h = Fopen("SCORES.DAT", 0);
  if (h >= 0) {
    /* A later run: the saved copy is there. */
    BOX[0] = 2;
    while ((n = Fread(h, sizeof buf, buf)) > 0) {
      sum = Mix(sum, buf, n);
      total += n;
    }
    BOX[1] = total;
    BOX[2] = sum;
    BOX[3] = Fclose(h);
    return 0;
  }
  BOX[0] = 1;
  BOX[1] = h; /* not found */
  h = Fopen("A:\\DATA\\input.dat", 0);
  BOX[2] = h;
  while ((n = Fread(h, 100, buf)) > 0) {
    sum = Mix(sum, buf, n);
    total += n;
  }
  BOX[3] = total;
  BOX[4] = sum;
  BOX[5] = Fseek(-10, h, 2);
  BOX[6] = Fread(h, 4, buf);
  BOX[7] = ((long)buf[0] << 24) | ((long)buf[1] << 16) | (buf[2] << 8) | buf[3];
  BOX[8] = Fseek(-1000000, h, 1);
  BOX[9] = Fread(h, 2, buf);
  BOX[10] = (buf[0] << 8) | buf[1];
  BOX[11] = Fclose(h);
  BOX[12] = Fclose(h); /* closed already */

  for (i = 0; i < SAVED_SIZE; ++i) out[i] = (unsigned char)(i * 7 + 3);
  h = Fcreate("a:\\scores.dat", 0);
  BOX[13] = h;
  BOX[14] = Fwrite(h, 100, out);
  BOX[15] = Fwrite(h, SAVED_SIZE - 100, out + 100);
  BOX[16] = Fclose(h);
  BOX[17] = Mix(0, out, SAVED_SIZE);
  return 0;
}
