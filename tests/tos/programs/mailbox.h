/* Where the TOS test programs leave their results for the tests to read:
   free low RAM below the keyboard vector table at $2000. */
#ifndef TOS_MAILBOX_H
#define TOS_MAILBOX_H

#define BOX ((volatile long *)0x1000)           /* results, 32 longs */
#define CMD (*(volatile short *)0x1100)         /* command from the test; 0 = none */
#define DONE (*(volatile short *)0x1102)        /* number of commands carried out */
#define COUNT (*(volatile short *)0x1104)       /* entries in LOG */
#define LOG ((volatile unsigned char *)0x1200)  /* event log, 4 bytes an entry */
#define LOG_ENTRIES 512

#endif
