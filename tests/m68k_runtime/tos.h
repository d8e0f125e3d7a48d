/* A small TOS binding for the 68000 test programs: GEMDOS (trap #1), BIOS
   (trap #13) and XBIOS (trap #14) calls as inline functions. The arguments are
   pushed right to left as words (w) or longs (l), the function number last;
   the result comes back in d0. Real TOS clobbers d0-d2 and a0-a2 in a trap, so
   the binding tells the compiler so and keeps its operands in other
   registers. Add a call here when a test needs one that is missing. */
#ifndef QV_TOS_H
#define QV_TOS_H

#include <stdint.h>

/* d0 is left out because it is the output of each wrapper, and a register may not be both output
   and clobber. "memory" makes the compiler finish pending stores before the trap and reload
   afterwards; calls such as Fread and Fwrite need this, since they pass only a buffer's address. */
#define QV_TRAP_CLOBBERS "d1", "d2", "a0", "a1", "a2", "cc", "memory"

/* T must be a literal number: it is pasted into the function name and turned into text for the
   trap instruction, so 1 gives qv_trap1_w and "trap #1". Binding r to d0 picks up the result
   without an extra move. volatile keeps the call even when its result is ignored. The caller
   removes the arguments, here one word, so sp ends where it began. */
#define QV_TRAP_W(T)                                                       \
  static inline long qv_trap##T##_w(short n) {                             \
    register long r __asm__("d0");                                         \
    __asm__ volatile("move.w %1,-(%%sp)\n\ttrap #" #T "\n\taddq.l #2,%%sp" \
                     : "=r"(r)                                             \
                     : "r"(n)                                              \
                     : QV_TRAP_CLOBBERS);                                  \
    return r;                                                              \
  }
/* The second argument is pushed before the number, so the handler finds n at (sp) and a at 2(sp).
   Both pushes and the trap sit in one asm statement so that the compiler cannot put stack use of
   its own between them. */
#define QV_TRAP_WW(T)                                    \
  static inline long qv_trap##T##_ww(short n, short a) { \
    register long r __asm__("d0");                       \
    __asm__ volatile(                                    \
        "move.w %2,-(%%sp)\n\tmove.w %1,-(%%sp)\n\t"     \
        "trap #" #T "\n\taddq.l #4,%%sp"                 \
        : "=r"(r)                                        \
        : "r"(n), "r"(a)                                 \
        : QV_TRAP_CLOBBERS);                             \
    return r;                                            \
  }
/* Operands use "r" rather than a memory constraint: a local addressed relative to sp would be read
   from the wrong place once the first push had moved sp. The word and the long make 6 bytes to
   remove. */
#define QV_TRAP_WL(T)                                   \
  static inline long qv_trap##T##_wl(short n, long a) { \
    register long r __asm__("d0");                      \
    __asm__ volatile(                                   \
        "move.l %2,-(%%sp)\n\tmove.w %1,-(%%sp)\n\t"    \
        "trap #" #T "\n\taddq.l #6,%%sp"                \
        : "=r"(r)                                       \
        : "r"(n), "r"(a)                                \
        : QV_TRAP_CLOBBERS);                            \
    return r;                                           \
  }
/* The inputs are all pushed before the trap writes d0, so the output needs no early-clobber mark
   even if the compiler puts an input in d0. */
#define QV_TRAP_WWW(T)                                             \
  static inline long qv_trap##T##_www(short n, short a, short b) { \
    register long r __asm__("d0");                                 \
    __asm__ volatile(                                              \
        "move.w %3,-(%%sp)\n\tmove.w %2,-(%%sp)\n\t"               \
        "move.w %1,-(%%sp)\n\ttrap #" #T "\n\taddq.l #6,%%sp"      \
        : "=r"(r)                                                  \
        : "r"(n), "r"(a), "r"(b)                                   \
        : QV_TRAP_CLOBBERS);                                       \
    return r;                                                      \
  }
/* The long is pushed first and ends up above both words, at 4(sp). The total of 8 bytes is the
   largest step addq can encode. */
#define QV_TRAP_WWL(T)                                            \
  static inline long qv_trap##T##_wwl(short n, short a, long b) { \
    register long r __asm__("d0");                                \
    __asm__ volatile(                                             \
        "move.l %3,-(%%sp)\n\tmove.w %2,-(%%sp)\n\t"              \
        "move.w %1,-(%%sp)\n\ttrap #" #T "\n\taddq.l #8,%%sp"     \
        : "=r"(r)                                                 \
        : "r"(n), "r"(a), "r"(b)                                  \
        : QV_TRAP_CLOBBERS);                                      \
    return r;                                                     \
  }
/* Same 8 bytes as the wwl form but a different layout: the long is at 2(sp) and the last word at
   6(sp). The two forms are not interchangeable. */
#define QV_TRAP_WLW(T)                                            \
  static inline long qv_trap##T##_wlw(short n, long a, short b) { \
    register long r __asm__("d0");                                \
    __asm__ volatile(                                             \
        "move.w %3,-(%%sp)\n\tmove.l %2,-(%%sp)\n\t"              \
        "move.w %1,-(%%sp)\n\ttrap #" #T "\n\taddq.l #8,%%sp"     \
        : "=r"(r)                                                 \
        : "r"(n), "r"(a), "r"(b)                                  \
        : QV_TRAP_CLOBBERS);                                      \
    return r;                                                     \
  }
/* 10 bytes are beyond the 1 to 8 range of addq, so lea moves sp instead. */
#define QV_TRAP_WLL(T)                                           \
  static inline long qv_trap##T##_wll(short n, long a, long b) { \
    register long r __asm__("d0");                               \
    __asm__ volatile(                                            \
        "move.l %3,-(%%sp)\n\tmove.l %2,-(%%sp)\n\t"             \
        "move.w %1,-(%%sp)\n\ttrap #" #T "\n\tlea 10(%%sp),%%sp" \
        : "=r"(r)                                                \
        : "r"(n), "r"(a), "r"(b)                                 \
        : QV_TRAP_CLOBBERS);                                     \
    return r;                                                    \
  }
/* For Fread(h, 512, buf) the trap sees $3F at (sp), h at 2(sp), 512 at 4(sp) and buf at 8(sp),
   which makes 2 + 2 + 4 + 4 = 12 bytes to remove. */
#define QV_TRAP_WWLL(T)                                                    \
  static inline long qv_trap##T##_wwll(short n, short a, long b, long c) { \
    register long r __asm__("d0");                                         \
    __asm__ volatile(                                                      \
        "move.l %4,-(%%sp)\n\tmove.l %3,-(%%sp)\n\t"                       \
        "move.w %2,-(%%sp)\n\tmove.w %1,-(%%sp)\n\t"                       \
        "trap #" #T "\n\tlea 12(%%sp),%%sp"                                \
        : "=r"(r)                                                          \
        : "r"(n), "r"(a), "r"(b), "r"(c)                                   \
        : QV_TRAP_CLOBBERS);                                               \
    return r;                                                              \
  }
/* The longs are at 2(sp) and 6(sp), the closing word at 10(sp). */
#define QV_TRAP_WLLW(T)                                                    \
  static inline long qv_trap##T##_wllw(short n, long a, long b, short c) { \
    register long r __asm__("d0");                                         \
    __asm__ volatile(                                                      \
        "move.w %4,-(%%sp)\n\tmove.l %3,-(%%sp)\n\t"                       \
        "move.l %2,-(%%sp)\n\tmove.w %1,-(%%sp)\n\t"                       \
        "trap #" #T "\n\tlea 12(%%sp),%%sp"                                \
        : "=r"(r)                                                          \
        : "r"(n), "r"(a), "r"(b), "r"(c)                                   \
        : QV_TRAP_CLOBBERS);                                               \
    return r;                                                              \
  }
/* Fseek(100, h, 0) puts $42 at (sp), 100 at 2(sp), h at 6(sp) and 0 at 8(sp): 10 bytes. */
#define QV_TRAP_WLWW(T)                                                     \
  static inline long qv_trap##T##_wlww(short n, long a, short b, short c) { \
    register long r __asm__("d0");                                          \
    __asm__ volatile(                                                       \
        "move.w %4,-(%%sp)\n\tmove.w %3,-(%%sp)\n\t"                        \
        "move.l %2,-(%%sp)\n\tmove.w %1,-(%%sp)\n\t"                        \
        "trap #" #T "\n\tlea 10(%%sp),%%sp"                                 \
        : "=r"(r)                                                           \
        : "r"(n), "r"(a), "r"(b), "r"(c)                                    \
        : QV_TRAP_CLOBBERS);                                                \
    return r;                                                               \
  }
/* Four words and a long, 12 bytes. With five inputs this form needs the most registers outside the
   clobber list. */
#define QV_TRAP_WWWWL(T)                                                              \
  static inline long qv_trap##T##_wwwwl(short n, short a, short b, short c, long d) { \
    register long r __asm__("d0");                                                    \
    __asm__ volatile(                                                                 \
        "move.l %5,-(%%sp)\n\tmove.w %4,-(%%sp)\n\t"                                  \
        "move.w %3,-(%%sp)\n\tmove.w %2,-(%%sp)\n\t"                                  \
        "move.w %1,-(%%sp)\n\ttrap #" #T "\n\tlea 12(%%sp),%%sp"                      \
        : "=r"(r)                                                                     \
        : "r"(n), "r"(a), "r"(b), "r"(c), "r"(d)                                      \
        : QV_TRAP_CLOBBERS);                                                          \
    return r;                                                                         \
  }

/* A new argument shape has to be added here as well as defined above, otherwise no trap number
   gets a function for it. */
#define QV_TRAP_ALL(T)                                                                      \
  QV_TRAP_W(T)                                                                              \
  QV_TRAP_WW(T)                                                                             \
  QV_TRAP_WL(T) QV_TRAP_WWW(T) QV_TRAP_WWL(T) QV_TRAP_WLW(T) QV_TRAP_WLL(T) QV_TRAP_WWLL(T) \
      QV_TRAP_WLLW(T) QV_TRAP_WLWW(T) QV_TRAP_WWWWL(T)

/* The functions are static inline, so several source files can include this header without
   clashing at link time. */
QV_TRAP_ALL(1)
QV_TRAP_ALL(13)
QV_TRAP_ALL(14)

/* The basepage address TOS passed to the program (set by the start-up code). */
extern void* _BasePage;

/* GEMDOS */
#define Cconin() qv_trap1_w(0x01)
/* The casts in these macros choose the width that is pushed: a short argument keeps only its low
   16 bits, and a pointer goes through long because it is 32 bits wide here. */
#define Cconout(c) qv_trap1_ww(0x02, (short)(c))
#define Crawcin() qv_trap1_w(0x07)
#define Cconws(s) qv_trap1_wl(0x09, (long)(s))
#define Cconis() qv_trap1_w(0x0B)
#define Dsetdrv(d) qv_trap1_ww(0x0E, (short)(d))
#define Dgetdrv() qv_trap1_w(0x19)
/* Fsfirst and Fsnext deliver their matches in the buffer set here, so it must stay valid
   throughout a search. */
#define Fsetdta(p) qv_trap1_wl(0x1A, (long)(p))
/* Super(0L) enters supervisor mode and returns the old supervisor stack pointer; pass that value
   back to return to user mode. */
#define Super(s) qv_trap1_wl(0x20, (long)(s))
#define Tgetdate() qv_trap1_w(0x2A)
#define Tgettime() qv_trap1_w(0x2C)
/* The address comes back as a long and needs a cast before use. */
#define Fgetdta() qv_trap1_w(0x2F)
#define Sversion() qv_trap1_w(0x30)
#define Dfree(buf, d) qv_trap1_wlw(0x36, (long)(buf), (short)(d))
#define Fcreate(name, attr) qv_trap1_wlw(0x3C, (long)(name), (short)(attr))
/* A negative result is an error code; otherwise it is the handle for Fread, Fwrite, Fseek and
   Fclose. */
#define Fopen(name, mode) qv_trap1_wlw(0x3D, (long)(name), (short)(mode))
#define Fclose(h) qv_trap1_ww(0x3E, (short)(h))
/* The count comes before the buffer, unlike in the C library's read. The result is the number of
   bytes moved, or a negative error code. */
#define Fread(h, n, buf) qv_trap1_wwll(0x3F, (short)(h), (long)(n), (long)(buf))
#define Fwrite(h, n, buf) qv_trap1_wwll(0x40, (short)(h), (long)(n), (long)(buf))
#define Fdelete(name) qv_trap1_wl(0x41, (long)(name))
#define Fseek(off, h, mode) qv_trap1_wlww(0x42, (long)(off), (short)(h), (short)(mode))
#define Malloc(n) qv_trap1_wl(0x48, (long)(n))
#define Mfree(p) qv_trap1_wl(0x49, (long)(p))
/* The call takes a reserved word ahead of the block address; the macro supplies it as 0. */
#define Mshrink(p, n) qv_trap1_wwll(0x4A, 0, (long)(p), (long)(n))
#define Pterm0() qv_trap1_w(0x00)
/* Does not come back, but the wrapper is an ordinary function to the compiler, which still treats
   the code after it as reachable. */
#define Pterm(code) qv_trap1_ww(0x4C, (short)(code))
#define Fsfirst(name, attr) qv_trap1_wlw(0x4E, (long)(name), (short)(attr))
#define Fsnext() qv_trap1_w(0x4F)

/* BIOS */
#define Bconstat(dev) qv_trap13_ww(0x01, (short)(dev))
#define Bconin(dev) qv_trap13_ww(0x02, (short)(dev))
#define Bconout(dev, c) qv_trap13_www(0x03, (short)(dev), (short)(c))
/* Returns the previous vector, which a test needs in order to restore it. Passing -1 as v only
   reads the vector. */
#define Setexc(n, v) qv_trap13_wwl(0x05, (short)(n), (long)(v))
#define Kbshift(mode) qv_trap13_ww(0x0B, (short)(mode))

/* XBIOS */
#define Initmous(t, p, v) qv_trap14_wwll(0x00, (short)(t), (long)(p), (long)(v))
#define Physbase() qv_trap14_w(0x02)
#define Logbase() qv_trap14_w(0x03)
#define Getrez() qv_trap14_w(0x04)
/* An argument of -1 leaves that setting unchanged. */
#define Setscreen(l, p, r) qv_trap14_wllw(0x05, (long)(l), (long)(p), (short)(r))
#define Setpalette(p) qv_trap14_wl(0x06, (long)(p))
#define Setcolor(n, c) qv_trap14_www(0x07, (short)(n), (short)(c))
#define Mfpint(n, v) qv_trap14_wwl(0x0D, (short)(n), (long)(v))
#define Random() qv_trap14_w(0x11)
#define Giaccess(v, r) qv_trap14_www(0x1C, (short)(v), (short)(r))
#define Xbtimer(t, c, d, v) qv_trap14_wwwwl(0x1F, (short)(t), (short)(c), (short)(d), (long)(v))
/* The sound list is played from an interrupt after the call has returned, so it must stay in
   memory until it ends. */
#define Dosound(p) qv_trap14_wl(0x20, (long)(p))
#define Kbdvbase() qv_trap14_w(0x22)
#define Jdisint(n) qv_trap14_ww(0x1A, (short)(n))
#define Jenabint(n) qv_trap14_ww(0x1B, (short)(n))
#define Vsync() qv_trap14_w(0x25)
/* f is called in supervisor mode and takes no arguments. */
#define Supexec(f) qv_trap14_wl(0x26, (long)(f))

#endif
