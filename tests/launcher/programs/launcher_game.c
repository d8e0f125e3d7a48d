/* The launcher tests' game, started from the launcher as the second game.
   Its first run leaves a saved file and ends at once, so the launcher comes
   back; a later run finds the file and keeps running until the session's
   frame limit ends the program. */
#include "tos.h"

int main(void) {
  long handle = Fopen("RAN.DAT", 0);
  if (handle >= 0) {
    Fclose((short)handle);
    for (;;) {
    }
  }
  handle = Fcreate("RAN.DAT", 0);
  if (handle >= 0) {
    Fwrite((short)handle, 4, "done");
    Fclose((short)handle);
  }
  return 0;
}
