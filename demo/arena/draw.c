/* Glint Arena's drawing: ST low resolution, 200 lines of 20 groups of 16
   pixels, each group four bit-plane words. Sprites are 16 pixels wide and
   shifted in advance to all 16 positions, so drawing one is a mask and an
   OR of whole longs; what a sprite covered is copied back from the empty
   arena before the next frame is drawn in the same screen. */
#include "arena.h"

/* A preshifted sprite: for each shift 0-15, for each row, group 0 then
   group 1 as three longs: the mask (1 keeps the background, in both halves),
   planes 0 and 1, planes 2 and 3. */
typedef struct {
  const uint32_t* shifts;
  int16_t rows;
} Sprite;

static Sprite sprites[SPR_COUNT];
static uint16_t line_offset[200];

static const unsigned short* const sprite_art[SPR_COUNT] = {
    spr_player, spr_seeker_a, spr_seeker_b, spr_bouncer_a, spr_bouncer_b, spr_spawn,     spr_boom_a,
    spr_boom_b, spr_boom_c,   spr_shot_h,   spr_shot_v,    spr_shot_rise, spr_shot_fall,
};

static int preshifted; /* sprites done */
static uint32_t* preshift_end;

void draw_init(void) {
  for (int y = 0; y < 200; ++y) line_offset[y] = (uint16_t)(y * 160);
  preshifted = 0;
  preshift_end = (uint32_t*)fixed(PRESHIFT);
}

/* One sprite a call, so that the title can show while the rest is made. */
int draw_preshift_step(void) {
  if (preshifted >= SPR_COUNT) return 0;
  const int i = preshifted++;
  const unsigned short* art = sprite_art[i];
  const int rows = art[0];
  uint32_t* out = preshift_end;
  sprites[i].shifts = out;
  sprites[i].rows = (int16_t)rows;
  for (int s = 0; s < 16; ++s) {
    for (int r = 0; r < rows; ++r) {
      const unsigned short* row = art + 1 + 5 * r;
      uint32_t w[5];
      for (int k = 0; k < 5; ++k) w[k] = ((uint32_t)row[k] << 16) >> s;
      const uint32_t keep0 = ~(w[0] >> 16) & 0xFFFF;
      const uint32_t keep1 = ~w[0] & 0xFFFF;
      *out++ = keep0 << 16 | keep0;
      *out++ = (w[1] & 0xFFFF0000) | (w[2] >> 16);
      *out++ = (w[3] & 0xFFFF0000) | (w[4] >> 16);
      *out++ = keep1 << 16 | keep1;
      *out++ = w[1] << 16 | (w[2] & 0xFFFF);
      *out++ = w[3] << 16 | (w[4] & 0xFFFF);
    }
  }
  preshift_end = out;
  return preshifted < SPR_COUNT;
}

static void add_rect(Rects* rects, int offset, int lines, int groups) {
  if (!rects || rects->n >= MAX_RECTS) return;
  Rect* r = &rects->r[rects->n++];
  r->offset = (uint16_t)offset;
  r->lines = (uint8_t)lines;
  r->groups = (uint8_t)groups;
}

/* (cx, cy) is the sprite's centre; a sprite that would leave the screen is
   not drawn. */
void draw_sprite(uint8_t* screen, int id, int cx, int cy, Rects* rects) {
  const Sprite* sp = &sprites[id];
  const int rows = sp->rows;
  if (!sp->shifts) return;
  const int x = cx - 8;
  const int y = cy - rows / 2;
  if (x < 0 || x > 303 || y < 0 || y + rows > 200) return;
  const int offset = line_offset[y] + ((x >> 4) << 3);
  add_rect(rects, offset, rows, 2);
  const uint32_t* s = sp->shifts + (x & 15) * rows * 6;
  uint32_t* d = (uint32_t*)(screen + offset);
  for (int n = rows; n > 0; --n) {
    uint32_t m = *s++;
    d[0] = (d[0] & m) | *s++;
    d[1] = (d[1] & m) | *s++;
    m = *s++;
    d[2] = (d[2] & m) | *s++;
    d[3] = (d[3] & m) | *s++;
    d += 40;
  }
}

void restore_rects(uint8_t* screen, Rects* rects) {
  const uint8_t* background = (const uint8_t*)fixed(BACKGROUND);
  for (int i = 0; i < rects->n; ++i) {
    const Rect* r = &rects->r[i];
    uint32_t* d = (uint32_t*)(screen + r->offset);
    const uint32_t* b = (const uint32_t*)(background + r->offset);
    const int longs = r->groups * 2;
    if (longs == 4) {
      /* A sprite's two groups, the common case, without the inner loop. */
      for (int n = r->lines; n > 0; --n) {
        d[0] = b[0];
        d[1] = b[1];
        d[2] = b[2];
        d[3] = b[3];
        d += 40;
        b += 40;
      }
      continue;
    }
    for (int n = r->lines; n > 0; --n) {
      for (int k = 0; k < longs; ++k) d[k] = b[k];
      d += 40;
      b += 40;
    }
  }
  rects->n = 0;
}

int text_width(const char* s) {
  int n = 0;
  while (s[n]) ++n;
  return 8 * n;
}

/* Opaque 8 x 8 characters at x (a multiple of 8), in colour on colour 0. */
void draw_text(uint8_t* screen, int x, int y, const char* s, int colour, Rects* rects) {
  if (y < 0 || y > 192) return;
  const int x0 = x;
  for (; *s && x <= 312; ++s, x += 8) {
    int c = (uint8_t)*s;
    if (c < 32 || c > 127) c = ' ';
    const uint8_t* glyph = font8 + (c - 32) * 8;
    uint8_t* p = screen + line_offset[y] + ((x >> 4) << 3) + ((x >> 3) & 1);
    for (int r = 0; r < 8; ++r, p += 160) {
      const uint8_t bits = glyph[r];
      p[0] = (colour & 1) ? bits : 0;
      p[2] = (colour & 2) ? bits : 0;
      p[4] = (colour & 4) ? bits : 0;
      p[6] = (colour & 8) ? bits : 0;
    }
  }
  if (x > x0) {
    const int g0 = x0 >> 4;
    const int g1 = (x - 1) >> 4;
    add_rect(rects, line_offset[y] + (g0 << 3), 8, g1 - g0 + 1);
  }
}

/* Pixels x0..x1 of line y in colour. */
static void fill_span(uint8_t* screen, int x0, int x1, int y, int colour) {
  if (x1 > 319) x1 = 319;
  if (x0 > x1 || y > 199) return;
  uint16_t* p = (uint16_t*)(screen + line_offset[y] + ((x0 >> 4) << 3));
  for (int g = x0 >> 4; g <= x1 >> 4; ++g, p += 4) {
    const int from = g == x0 >> 4 ? x0 & 15 : 0;
    const int to = g == x1 >> 4 ? x1 & 15 : 15;
    const uint16_t bits = (uint16_t)((0xFFFFu >> from) & (0xFFFFu << (15 - to)));
    for (int k = 0; k < 4; ++k) {
      if (colour & (1 << k)) p[k] |= bits;
      else p[k] &= (uint16_t)~bits;
    }
  }
}

/* Each pixel of the font becomes a scale x scale block; transparent. A run
   of set pixels in a glyph row is drawn as one span per line. */
void draw_big_text(uint8_t* screen, int x, int y, const char* s, int colour, int scale) {
  for (; *s; ++s, x += 8 * scale) {
    int c = (uint8_t)*s;
    if (c < 32 || c > 127) c = ' ';
    const uint8_t* glyph = font8 + (c - 32) * 8;
    for (int r = 0; r < 8; ++r) {
      for (int b = 0; b < 8;) {
        if (!(glyph[r] & (0x80 >> b))) {
          ++b;
          continue;
        }
        int e = b;
        while (e < 7 && (glyph[r] & (0x80 >> (e + 1)))) ++e;
        for (int dy = 0; dy < scale; ++dy)
          fill_span(screen, x + b * scale, x + (e + 1) * scale - 1, y + r * scale + dy, colour);
        b = e + 1;
      }
    }
  }
}

/* Eight longs a turn: the loop's own cost would double a plain copy. */
void clear_screen(uint8_t* screen) {
  uint32_t* p = (uint32_t*)screen;
  for (int i = 0; i < 1000; ++i) {
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
    *p++ = 0;
  }
}

void copy_screen(uint8_t* to, const uint8_t* from) {
  uint32_t* d = (uint32_t*)to;
  const uint32_t* s = (const uint32_t*)from;
  for (int i = 0; i < 1000; ++i) {
    *d++ = *s++;
    *d++ = *s++;
    *d++ = *s++;
    *d++ = *s++;
    *d++ = *s++;
    *d++ = *s++;
    *d++ = *s++;
    *d++ = *s++;
  }
}

/* The empty arena below the 16 lines of the score bar: a wall in colour 2
   and a grid in colour 1, the raster colour. */
void draw_arena(uint8_t* screen) {
  clear_screen(screen);
  for (int y = 16; y < 200; ++y) {
    uint16_t* line = (uint16_t*)(screen + line_offset[y]);
    const int wall = y < 18 || y > 197;
    const int grid_line = ((y - 16) & 31) == 15;
    for (int g = 0; g < 20; ++g) {
      uint16_t* p = line + 4 * g;
      if (wall) {
        p[1] = 0xFFFF;
        continue;
      }
      p[0] = grid_line ? 0xAAAA : ((!(g & 1) && (y & 1)) ? 0x0080 : 0);
    }
    line[1] |= 0xC000;
    line[4 * 19 + 1] |= 0x0003;
    line[0] &= 0x3FFF;
    line[4 * 19] &= 0xFFFC;
  }
}

void format_number(char* out, uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = (char)('0' + value % 10);
    value /= 10;
  }
  out[digits] = 0;
}
