/* Every binding of tos.h once, so the header is compiled (warnings as
   errors) and passes the 68000 check even where no test program uses a
   call yet. Built, never run. */
#include "tos.h"

static char buffer[64];
static long vector(void) { return 0; }

int main(void) {
  long sum = 0;
  sum += Cconin() + Cconout('a') + Crawcin() + Cconws("x") + Cconis();
  sum += Dsetdrv(0) + Dgetdrv() + Fsetdta(buffer) + Tgetdate() + Tgettime() + Fgetdta();
  sum += Sversion() + Dfree(buffer, 0) + Fcreate("A", 0) + Fopen("A", 0) + Fclose(6);
  sum += Fread(6, 4, buffer) + Fwrite(6, 4, buffer) + Fdelete("A") + Fseek(0, 6, 0);
  sum += Malloc(-1) + Mfree(buffer) + Mshrink(buffer, 4) + Fsfirst("*.*", 0) + Fsnext();
  sum += Bconstat(2) + Bconin(2) + Bconout(2, 'a') + Setexc(-1, -1) + Kbshift(-1);
  sum += Initmous(0, 0, 0) + Physbase() + Logbase() + Getrez() + Setscreen(-1, -1, -1);
  sum += Setpalette(buffer) + Setcolor(0, -1) + Mfpint(13, vector) + Random();
  sum += Giaccess(0, 7) + Xbtimer(0, 7, 100, vector) + Dosound(buffer) + Kbdvbase();
  sum += Jdisint(13) + Jenabint(13) + Vsync() + Supexec(vector);
  long stack = Super(0);
  Super(stack);
  if (sum == 12345) Pterm0();
  return (int)sum;
}
