/* Where the TOS test programs leave their results for the tests to read:
   free low RAM below the keyboard vector table at $2000. The C++ tests
   include this file for the addresses. */
#ifndef TOS_MAILBOX_H
#define TOS_MAILBOX_H

#define BOX_ADDRESS 0x1000   /* results, 32 longs */
#define CMD_ADDRESS 0x1100   /* command from the test; 0 = none */
#define DONE_ADDRESS 0x1102  /* number of commands carried out */
#define COUNT_ADDRESS 0x1104 /* entries in LOG */
#define LOG_ADDRESS 0x1200   /* event log, 4 bytes an entry */
#define LOG_ENTRIES 512

/* The programs' own view; the tests use the addresses. */
#ifndef __cplusplus
#define BOX ((volatile long*)BOX_ADDRESS)
#define CMD (*(volatile short*)CMD_ADDRESS)
#define DONE (*(volatile short*)DONE_ADDRESS)
#define COUNT (*(volatile short*)COUNT_ADDRESS)
#define LOG ((volatile unsigned char*)LOG_ADDRESS)
#endif

#endif
