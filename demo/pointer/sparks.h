/* FADING SPARKS, the pointer game of the demo disk (VELKSPAR.PRG): what its
   files share. */
#ifndef SPARKS_H
#define SPARKS_H

#define FONT_H 7
#define FONT_W 5
#define SPARK_H 15
#define SPARK_W 15
#define POINTER_H 11
#define POINTER_W 11

extern const char kFontChars[];
extern const char* const kFont[][FONT_H];
extern const int kFontCount;
extern const char* const kSpark[SPARK_H];
extern const char* const kPointer[POINTER_H];
extern const unsigned short kPalette[16];

/* vectors.S */
extern volatile unsigned short vbl_count;
extern volatile unsigned short left_presses;  /* rising edges of the left button */
extern volatile unsigned short mouse_buttons; /* bit 1 left, bit 0 right */
extern void vbl_handler(void);
extern void mouse_handler(void);
/* Sets the pixels of `mask` in one 16-pixel group of low resolution (four
   plane words) to scene colour `colour` (planes 0-2); plane 3 is left. */
extern void paint_group(volatile unsigned short* group, unsigned short mask, unsigned short colour);

#endif
