/* Shared by the machine test programs and the tests that run them: results
   go to a mailbox in free low RAM that the tests read back. The assembly
   sources and the C++ tests both include this file, so only the
   preprocessor's comments and plain numbers appear here. */
#ifndef MACHINE_MAILBOX_H
#define MACHINE_MAILBOX_H

#define MAILBOX 0x1000

/* MFP registers (odd addresses) and the vectors with vector base $40. */
#define MFP_IERA 0xfffffa07
#define MFP_IPRA 0xfffffa0b
#define MFP_ISRA 0xfffffa0f
#define MFP_IMRA 0xfffffa13
#define MFP_TACR 0xfffffa19
#define MFP_TBCR 0xfffffa1b
#define MFP_TADR 0xfffffa1f
#define MFP_TBDR 0xfffffa21
#define VEC_VBL 0x70
#define VEC_TIMER_B 0x120
#define VEC_TIMER_A 0x134
#define PALETTE 0xffff8240

#endif
