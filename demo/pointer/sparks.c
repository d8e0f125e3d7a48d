/* FADING SPARKS, the pointer game of the demo disk, as VELKSPAR.PRG. Sparks
   light up on a dark field and fade in four steps; a left click on one
   before it is gone scores (more the brighter it still was), and each one
   that fades costs a life. Eight catches lead to the next of five levels,
   whose sparks fade sooner and come more at once. Three lives.

   It works like the second game where the PC edition looks at it: the
   pointer is the mouse (Initmous, relative packets) kept at $054DD0/$054DD2,
   the state word at $04B632 says 5 on the title, 1 in play and 12 paused,
   and the word at $04D2E4 is the number of frames between two updates of
   the game (1 or 2). On the title a left click starts a game; in play Right
   Shift pauses; paused, Space goes on and Q goes back to the title.

   Nothing depends on anything but the input: the sparks of a game follow a
   sequence seeded with the frame the game started in, after the first
   eight, which always come at the same places so that level 1 is the same
   for everyone (and for the tests).

   The best score stays from one session to the next in SPARKS.HI.

   What the tests read (offsets from $010100, as --watch takes them):
     $060000 (4FF00) frames seen       $060002 (4FF02) score
     $060004 (4FF04) level, 1-5        $060006 (4FF06) lives left
     $060008 (4FF08) sparks caught     $06000A (4FF0A) sparks faded
     $06000C (4FF0C) left clicks       $06000E (4FF0E) best score
     $060010 (4FF10) last game's score $060012 (4FF12) sparks lit
     $060014 (4FF14) games started */
#include "sparks.h"
#include "tos.h"

static inline unsigned long fixed(unsigned long a) {
  __asm__("" : "+d"(a));
  return a;
}
#define RAM16(a) (*(volatile unsigned short*)fixed(a))
#define RAM8(a) (*(volatile unsigned char*)fixed(a))

#define STATE 0x4B632
#define PACE 0x4D2E4
#define POINTER_X 0x54DD0
#define POINTER_Y 0x54DD2

#define FRAMES 0x60000
#define SCORE 0x60002
#define LEVEL 0x60004
#define LIVES 0x60006
#define CAUGHT 0x60008
#define FADED 0x6000A
#define CLICKS 0x6000C
#define BEST 0x6000E
#define LAST 0x60010
#define LIT 0x60012
#define GAMES 0x60014

#define STATE_PLAY 1
#define STATE_TITLE 5
#define STATE_PAUSED 12

#define SCAN_Q 0x10
#define SCAN_SPACE 0x39

#define MAX_SPARKS 4
#define LEVELS 5
#define CATCHES_PER_LEVEL 8
#define START_LIVES 3
#define HUD_BOTTOM 12 /* the score line's rows; sparks stay below */
#define HIT_RADIUS 10

/* Per level: updates a spark lasts, sparks at once, updates between two. */
static const short kLife[LEVELS] = {150, 120, 100, 85, 70};
static const short kAtOnce[LEVELS] = {1, 2, 2, 3, 3};
static const short kGap[LEVELS] = {25, 20, 18, 15, 12};
/* Where the sparks of level 1 light up, in every game the same. */
static const short kFirstSparks[CATCHES_PER_LEVEL][2] = {
    {160, 100}, {240, 60}, {80, 150}, {280, 170}, {40, 40}, {200, 140}, {120, 50}, {300, 100}};
#define FIRST_SPARKS (sizeof kFirstSparks / sizeof kFirstSparks[0])

struct Spark {
  short x, y; /* centre */
  short age;  /* updates since it lit up */
  short step; /* fade step drawn: 0 bright .. 3 nearly gone */
  short alive;
};

static volatile unsigned short* screen;
static unsigned short font_rows[64][FONT_H];
static unsigned short spark_rows[SPARK_H];
static unsigned short pointer_rows[POINTER_H];
static struct Spark sparks[MAX_SPARKS];
static unsigned long seed;
static short spawn_timer;
static short level_catches;
static short pointer_drawn_x = -1, pointer_drawn_y;
static unsigned short drawn_state;
static short game_over_shown;

static const struct MouseParameters {
  unsigned char top_mode, buttons, x_threshold, y_threshold;
} kMouse = {0, 0, 1, 1};

/* --- Pictures --- */

static unsigned short row_mask(const char* row) {
  unsigned short mask = 0;
  for (int i = 0; row[i] && i < 16; ++i)
    if (row[i] == '#') mask |= (unsigned short)(0x8000u >> i);
  return mask;
}

static void build_pictures(void) {
  for (int c = 0; c < kFontCount && c < 64; ++c)
    for (int r = 0; r < FONT_H; ++r) font_rows[c][r] = row_mask(kFont[c][r]);
  for (int r = 0; r < SPARK_H; ++r) spark_rows[r] = row_mask(kSpark[r]);
  for (int r = 0; r < POINTER_H; ++r) pointer_rows[r] = row_mask(kPointer[r]);
}

static volatile unsigned short* group_at(int x, int y) {
  return screen + (unsigned)y * 80u + (unsigned)(x >> 4) * 4u;
}

/* One row of a picture (bit 15 leftmost) at (x, y), clipped to the screen. */
static void paint_row(int x, int y, unsigned long bits, unsigned short colour) {
  if (y < 0 || y >= 200 || bits == 0) return;
  while (x < 0) {
    bits <<= 1;
    ++x;
  }
  if (x >= 320) return;
  unsigned long shifted = (bits << 16) >> (x & 15);
  volatile unsigned short* g = group_at(x, y);
  if (shifted >> 16) paint_group(g, (unsigned short)(shifted >> 16), colour);
  if ((shifted & 0xFFFF) && (x >> 4) < 19) paint_group(g + 4, (unsigned short)shifted, colour);
}

static void fill_rect(int x, int y, int w, int h, unsigned short colour) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; c += 16) {
      int n = w - c < 16 ? w - c : 16;
      paint_row(x + c, y + r, (0xFFFFu << (16 - n)) & 0xFFFF, colour);
    }
}

static void clear_screen(void) {
  for (int i = 0; i < 16000; ++i) screen[i] = 0;
}

static int glyph_index(char ch) {
  for (int i = 0; kFontChars[i]; ++i)
    if (kFontChars[i] == ch) return i;
  return 0;
}

/* Doubles each of the low 8 bits of `bits` into a 16-bit row. */
static unsigned long widen(unsigned short bits) {
  unsigned long wide = 0;
  for (int i = 15; i >= 8; --i) {
    wide <<= 2;
    if (bits & (1u << i)) wide |= 3;
  }
  return wide;
}

/* Text at (x, y), 6 pixels a letter (12 at scale 2). */
static void draw_text(int x, int y, const char* text, unsigned short colour, int scale) {
  for (; *text; ++text, x += 6 * scale) {
    const unsigned short* rows = font_rows[glyph_index(*text)];
    for (int r = 0; r < FONT_H; ++r) {
      if (scale == 1) {
        paint_row(x, y + r, rows[r], colour);
      } else {
        paint_row(x, y + 2 * r, widen(rows[r]), colour);
        paint_row(x, y + 2 * r + 1, widen(rows[r]), colour);
      }
    }
  }
}

static int text_length(const char* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

static void draw_centred(int y, const char* text, unsigned short colour, int scale) {
  draw_text(160 - 3 * scale * text_length(text), y, text, colour, scale);
}

/* `value` as `digits` decimal digits into `out` (no terminator). */
static void put_number(char* out, unsigned short value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = (char)('0' + value % 10);
    value /= 10;
  }
}

static void draw_spark(const struct Spark* s, unsigned short colour) {
  for (int r = 0; r < SPARK_H; ++r)
    paint_row(s->x - SPARK_W / 2, s->y - SPARK_H / 2 + r, spark_rows[r], colour);
}

/* The pointer lives in plane 3 alone: drawing and erasing it never touch
   the scene under it. */
static void pointer_plane(int x, int y, int set) {
  for (int r = 0; r < POINTER_H; ++r) {
    int yy = y - POINTER_H / 2 + r;
    if (yy < 0 || yy >= 200) continue;
    int left = x - POINTER_W / 2;
    unsigned long bits = pointer_rows[r];
    while (left < 0) {
      bits <<= 1;
      ++left;
    }
    unsigned long shifted = (bits << 16) >> (left & 15);
    volatile unsigned short* g = group_at(left, yy);
    unsigned short hi = (unsigned short)(shifted >> 16), lo = (unsigned short)shifted;
    if (set) {
      g[3] |= hi;
      if ((left >> 4) < 19) g[7] |= lo;
    } else {
      g[3] &= (unsigned short)~hi;
      if ((left >> 4) < 19) g[7] &= (unsigned short)~lo;
    }
  }
}

static void move_pointer(void) {
  short x = (short)RAM16(POINTER_X), y = (short)RAM16(POINTER_Y);
  if (x == pointer_drawn_x && y == pointer_drawn_y) return;
  if (pointer_drawn_x >= 0) pointer_plane(pointer_drawn_x, pointer_drawn_y, 0);
  pointer_plane(x, y, 1);
  pointer_drawn_x = x;
  pointer_drawn_y = y;
}

/* --- Sound: one tone on the sound chip's channel A, fading out --- */

#define YM_SELECT 0xFF8800
#define YM_WRITE 0xFF8802

static short sound_level;

static void ym(unsigned char reg, unsigned char value) {
  RAM8(YM_SELECT) = reg;
  RAM8(YM_WRITE) = value;
}

/* A tone of `period` (the chip's 125 kHz divided by it) at full volume; it
   fades by one level a frame. */
static void sound_start(unsigned short period) {
  ym(0, (unsigned char)period);
  ym(1, (unsigned char)(period >> 8));
  ym(7, 0x3E); /* tone A only, no noise */
  sound_level = 15;
  ym(8, 15);
}

static void sound_frame(void) {
  if (sound_level == 0) return;
  --sound_level;
  ym(8, (unsigned char)sound_level);
}

/* --- Screens --- */

static void draw_hud(void) {
  char score[] = "SCORE 00000";
  char level[] = "LEVEL 0";
  char lives[] = "LIVES 0";
  put_number(score + 6, RAM16(SCORE), 5);
  put_number(level + 6, RAM16(LEVEL), 1);
  put_number(lives + 6, RAM16(LIVES), 1);
  fill_rect(0, 0, 320, HUD_BOTTOM - 1, 0);
  draw_text(4, 2, score, 5, 1);
  draw_text(139, 2, level, 6, 1);
  draw_text(274, 2, lives, 5, 1);
  fill_rect(0, HUD_BOTTOM - 1, 320, 1, 7);
}

static void draw_play(void) {
  clear_screen();
  draw_hud();
  for (int i = 0; i < MAX_SPARKS; ++i)
    if (sparks[i].alive) draw_spark(&sparks[i], (unsigned short)(1 + sparks[i].step));
  pointer_drawn_x = -1;
}

static void draw_title(void) {
  char scores[] = "LAST 00000   BEST 00000";
  put_number(scores + 5, RAM16(LAST), 5);
  put_number(scores + 18, RAM16(BEST), 5);
  clear_screen();
  draw_centred(36, "FADING SPARKS", 1, 2);
  draw_centred(74, "CLICK THE SPARKS BEFORE THEY FADE", 5, 1);
  draw_centred(86, "THE BRIGHTER THE MORE THEY SCORE", 5, 1);
  if (game_over_shown) draw_centred(108, "GAME OVER", 2, 2);
  draw_centred(134, "LEFT CLICK TO START", 6, 1);
  draw_centred(156, scores, 5, 1);
  draw_centred(186, "A DEMO FOR QUORVEX PC", 7, 1);
  pointer_drawn_x = -1;
}

static void draw_paused(void) {
  fill_rect(70, 82, 180, 40, 0);
  fill_rect(70, 82, 180, 1, 7);
  fill_rect(70, 121, 180, 1, 7);
  draw_centred(88, "PAUSED", 5, 2);
  draw_centred(110, "SPACE PLAYS ON   Q QUITS", 6, 1);
}

/* Redraws the whole screen when the state word changed, whoever changed
   it. */
static void show_state(unsigned short state) {
  if (state == drawn_state) return;
  if (state == STATE_TITLE) draw_title();
  else if (state == STATE_PLAY) draw_play();
  else if (state == STATE_PAUSED) draw_paused();
  else clear_screen();
  drawn_state = state;
  if (state == STATE_TITLE || state == STATE_PLAY) pointer_drawn_x = -1;
}

/* --- The game --- */

static unsigned short next_random(void) {
  seed = seed * 1103515245ul + 12345ul;
  return (unsigned short)(seed >> 16);
}

static int level_index(void) {
  unsigned short level = RAM16(LEVEL);
  return level >= 1 && level <= LEVELS ? level - 1 : 0;
}

static void start_game(unsigned short frame) {
  seed = frame;
  RAM16(SCORE) = 0;
  RAM16(LEVEL) = 1;
  RAM16(LIVES) = START_LIVES;
  RAM16(CAUGHT) = 0;
  RAM16(FADED) = 0;
  RAM16(LIT) = 0;
  ++RAM16(GAMES);
  for (int i = 0; i < MAX_SPARKS; ++i) sparks[i].alive = 0;
  spawn_timer = 1;
  level_catches = 0;
  game_over_shown = 0;
}

static int too_close(short x, short y) {
  for (int i = 0; i < MAX_SPARKS; ++i) {
    if (!sparks[i].alive) continue;
    short dx = (short)(sparks[i].x - x), dy = (short)(sparks[i].y - y);
    if (dx < 0) dx = (short)-dx;
    if (dy < 0) dy = (short)-dy;
    if (dx < 24 && dy < 24) return 1;
  }
  return 0;
}

static void light_spark(void) {
  int slot = -1;
  for (int i = 0; i < MAX_SPARKS && slot < 0; ++i)
    if (!sparks[i].alive) slot = i;
  if (slot < 0) return;
  unsigned short n = RAM16(LIT);
  short x, y;
  if (n < FIRST_SPARKS) {
    x = kFirstSparks[n][0];
    y = kFirstSparks[n][1];
  } else {
    int tries = 0;
    do {
      x = (short)(16 + next_random() % 288);
      y = (short)(HUD_BOTTOM + 16 + next_random() % 156);
    } while (too_close(x, y) && ++tries < 8);
    if (too_close(x, y)) return;
  }
  struct Spark* s = &sparks[slot];
  s->x = x;
  s->y = y;
  s->age = 0;
  s->step = 0;
  s->alive = 1;
  RAM16(LIT) = (unsigned short)(n + 1);
  draw_spark(s, 1);
}

static int alive_sparks(void) {
  int n = 0;
  for (int i = 0; i < MAX_SPARKS; ++i) n += sparks[i].alive;
  return n;
}

/* The best score is kept in SPARKS.HI: "SP" and the score, big-endian. */
static const char kBestFile[] = "SPARKS.HI";

static void load_best(void) {
  unsigned char data[4];
  long handle = Fopen(kBestFile, 0);
  if (handle < 0) return;
  if (Fread((short)handle, 4, data) == 4 && data[0] == 'S' && data[1] == 'P')
    RAM16(BEST) = (unsigned short)(data[2] << 8 | data[3]);
  Fclose((short)handle);
}

static void save_best(void) {
  unsigned short best = RAM16(BEST);
  unsigned char data[4] = {'S', 'P', (unsigned char)(best >> 8), (unsigned char)best};
  long handle = Fcreate(kBestFile, 0);
  if (handle < 0) return;
  Fwrite((short)handle, 4, data);
  Fclose((short)handle);
}

static void game_over(void) {
  unsigned short score = RAM16(SCORE);
  RAM16(LAST) = score;
  if (score > RAM16(BEST)) {
    RAM16(BEST) = score;
    save_best();
  }
  game_over_shown = 1;
  RAM16(STATE) = STATE_TITLE;
}

/* One update of play: sparks age and fade, faded ones cost a life, new
   ones light up. */
static void update_play(void) {
  const int level = level_index();
  for (int i = 0; i < MAX_SPARKS; ++i) {
    struct Spark* s = &sparks[i];
    if (!s->alive) continue;
    ++s->age;
    if (s->age >= kLife[level]) {
      draw_spark(s, 0);
      s->alive = 0;
      ++RAM16(FADED);
      sound_start(0x400);
      RAM16(LIVES) = (unsigned short)(RAM16(LIVES) - 1);
      draw_hud();
      if (RAM16(LIVES) == 0) {
        game_over();
        return;
      }
      continue;
    }
    short step = (short)((s->age * 4) / kLife[level]);
    if (step != s->step) {
      s->step = step;
      draw_spark(s, (unsigned short)(1 + step));
    }
  }
  if (spawn_timer > 0) --spawn_timer;
  if (spawn_timer == 0 && alive_sparks() < kAtOnce[level]) {
    light_spark();
    spawn_timer = kGap[level];
  }
}

/* A left click in play: the first spark within reach of the pointer is
   caught. */
static void click_play(void) {
  short px = (short)RAM16(POINTER_X), py = (short)RAM16(POINTER_Y);
  for (int i = 0; i < MAX_SPARKS; ++i) {
    struct Spark* s = &sparks[i];
    if (!s->alive) continue;
    short dx = (short)(s->x - px), dy = (short)(s->y - py);
    if (dx * dx + dy * dy > HIT_RADIUS * HIT_RADIUS) continue;
    draw_spark(s, 0);
    s->alive = 0;
    /* Higher the brighter the spark still was. */
    sound_start((unsigned short)(0x50 + 0x20 * s->step));
    RAM16(SCORE) = (unsigned short)(RAM16(SCORE) + 5 * (4 - s->step) * RAM16(LEVEL));
    ++RAM16(CAUGHT);
    if (++level_catches == CATCHES_PER_LEVEL && RAM16(LEVEL) < LEVELS) {
      RAM16(LEVEL) = (unsigned short)(RAM16(LEVEL) + 1);
      level_catches = 0;
    }
    draw_hud();
    return;
  }
}

int main(void) {
  Super(0);
  RAM16(PACE) = 2;
  RAM16(POINTER_X) = 160;
  RAM16(POINTER_Y) = 100;
  RAM16(STATE) = STATE_TITLE;
  *(volatile unsigned long*)fixed(0x70) = (unsigned long)vbl_handler;
  Initmous(1, &kMouse, mouse_handler);
  Setscreen(-1, -1, 0);
  Setpalette(kPalette);
  screen = (volatile unsigned short*)Physbase();
  build_pictures();
  load_best();
  drawn_state = 0;
  RAM16(LEVEL) = 1;
  RAM16(LIVES) = START_LIVES;

  unsigned short last = vbl_count;
  unsigned short last_shift = 0;
  unsigned short seen_presses = left_presses;
  unsigned short updates_due = 0;
  for (;;) {
    while (vbl_count == last) {
    }
    last = vbl_count;
    RAM16(FRAMES) = last;
    unsigned short state = RAM16(STATE);
    show_state(state);

    unsigned short shift = (unsigned short)Kbshift(-1);
    unsigned short shift_down = shift & ~last_shift;
    last_shift = shift;
    unsigned short scan = 0;
    while (Bconstat(2)) scan = (unsigned short)((Bconin(2) >> 16) & 0xFF);
    unsigned short presses = left_presses;
    unsigned short clicks = (unsigned short)(presses - seen_presses);
    seen_presses = presses;
    RAM16(CLICKS) = (unsigned short)(RAM16(CLICKS) + clicks);

    if (state == STATE_TITLE) {
      if (clicks) {
        start_game(last);
        RAM16(STATE) = STATE_PLAY;
        updates_due = 0;
      }
    } else if (state == STATE_PLAY) {
      if (shift_down & 1) {
        RAM16(STATE) = STATE_PAUSED;
      } else {
        if (clicks) click_play();
        /* The pace word: 1 updates the game every frame, 2 every other. */
        unsigned short pace = RAM16(PACE);
        if (pace < 1 || pace > 4) pace = 1;
        if (++updates_due >= pace) {
          updates_due = 0;
          update_play();
        }
      }
    } else if (state == STATE_PAUSED) {
      if (scan == SCAN_SPACE) RAM16(STATE) = STATE_PLAY;
      if (scan == SCAN_Q) {
        game_over();
      }
    }
    show_state(RAM16(STATE));
    move_pointer();
    sound_frame();
  }
}
