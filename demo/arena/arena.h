/* Glint Arena: shared declarations of the game's C files. README.md beside
   this file describes the game and lists every fixed address. */
#ifndef ARENA_H
#define ARENA_H

#include <stdint.h>

/* A constant address hidden from the optimiser, so that GCC neither warns
   about nor reasons over a pointer made from an integer. */
static inline unsigned long fixed(unsigned long a) {
  __asm__("" : "+d"(a));
  return a;
}
#define RAM8(a) (*(volatile uint8_t*)fixed(a))
#define RAM16(a) (*(volatile uint16_t*)fixed(a))
#define RAM32(a) (*(volatile uint32_t*)fixed(a))

/* The interface the front end reads and writes. */
#define STATE 0x630C2
#define STATE_TITLE 0x0001561CUL
#define STATE_PLAY 0x00011FDAUL
#define STATE_PAUSED 0x00011E32UL
#define TENTACLE 0x630BE /* long: TENTACLE_ON while twin-stick fire is on */
#define TENTACLE_ON 0x000189BCUL
#define PLAYER_X 0x5D0A4
#define PLAYER_Y 0x5D0A6
#define SHOTS 0x650D4 /* 64 slots of 16 bytes: x, y, dx, dy, sprite */
#define SHOT_SLOTS 64
#define TWIN_STICK 0x18717 /* byte: any direction of joystick 0 fires */

/* The game's own record, for tests and RAM dumps. */
#define V_FRAMES 0x60000      /* word: frames seen */
#define V_PLAY_FRAMES 0x60002 /* word: frames of play (not paused, not over) */
#define V_SCORE 0x60004       /* long */
#define V_LIVES 0x60008       /* word */
#define V_WAVE 0x6000A        /* word */
#define V_KILLS 0x6000C       /* word: enemies shot in this game */
#define V_MODE 0x6000E        /* word: 0 title, 1 play, 2 paused, 3 game over */
#define V_ALIVE 0x60010       /* word: enemies on the field */
#define V_SHOTS_FIRED 0x60012 /* word */
#define V_DEATHS 0x60014      /* word: lives lost in this game */
#define V_GAMES 0x60016       /* word: games started */
#define V_HI_SAVES 0x60018    /* word: high-score files written */
#define V_HI_RESULT 0x6001A   /* word: Fclose result of the last save, or the error */
#define V_HI_LOADED 0x6001C   /* word: 1 when ARENA.HI was read at start */
#define V_RNG 0x60020         /* long: the random generator's state */
#define V_JOY0 0x60030        /* byte: joystick 0 as last reported */
#define V_JOY1 0x60031        /* byte: joystick 1 */
#define V_HISCORES 0x60040    /* 5 x (long score, word wave) */

/* Fixed buffers above the program. */
#define BACKGROUND 0x68000 /* the empty arena, 32,000 bytes */
#define SCREEN0 0x70000
#define SCREEN1 0x78000
#define PRESHIFT 0x80000 /* sprites shifted to each of 16 positions */

#define MODE_TITLE 0
#define MODE_PLAY 1
#define MODE_PAUSED 2
#define MODE_OVER 3

/* Sprites, in the order of draw.c's table. */
enum {
  SPR_PLAYER,
  SPR_SEEKER_A,
  SPR_SEEKER_B,
  SPR_BOUNCER_A,
  SPR_BOUNCER_B,
  SPR_SPAWN,
  SPR_BOOM_A,
  SPR_BOOM_B,
  SPR_BOOM_C,
  SPR_SHOT_H,
  SPR_SHOT_V,
  SPR_SHOT_RISE,
  SPR_SHOT_FALL,
  SPR_COUNT
};

/* Parts of the screen to restore from the background before drawing again. */
typedef struct {
  uint16_t offset; /* from the screen base */
  uint8_t lines;
  uint8_t groups; /* of 16 pixels */
} Rect;
#define MAX_RECTS 120
typedef struct {
  Rect r[MAX_RECTS];
  int n;
} Rects;

/* draw.c */
void draw_init(void);
int draw_preshift_step(void); /* 1 while sprites remain to be made */
void draw_sprite(uint8_t* screen, int id, int cx, int cy, Rects* rects);
void restore_rects(uint8_t* screen, Rects* rects);
void draw_text(uint8_t* screen, int x, int y, const char* s, int colour, Rects* rects);
void draw_big_text(uint8_t* screen, int x, int y, const char* s, int colour, int scale);
void clear_screen(uint8_t* screen);
void copy_screen(uint8_t* to, const uint8_t* from);
void draw_arena(uint8_t* screen);
int text_width(const char* s);
void format_number(char* out, uint32_t value, int digits);

/* sound.c, run from the VBL; the main loop only posts requests. */
#define SONG_NONE 0
#define SONG_TITLE 1
#define SONG_PLAY 2
#define SONG_OVER 3
#define SFX_SHOT 1
#define SFX_HIT 2
#define SFX_WAVE 3
#define SFX_LIFE 4
#define SFX_DEATH 5
void sound_vbl(void);
void sound_song(int song);
void sound_effect(int sfx);
void sound_mute(int muted);

/* arena_fixed.S */
extern volatile uint16_t vbl_count;
extern const uint16_t* volatile raster_table;
void vbl_handler(void);
void timer_b_handler(void);
void joy_handler(void);
void shot_create(long dx, long dy, long sprite);
void shots_move(void);
void flash(long colour);

/* arena_assets.c, made from art.txt and music.txt */
extern const unsigned short pal_game[16];
extern const unsigned short spr_player[], spr_seeker_a[], spr_seeker_b[], spr_bouncer_a[],
    spr_bouncer_b[], spr_spawn[], spr_boom_a[], spr_boom_b[], spr_boom_c[], spr_shot_h[],
    spr_shot_v[], spr_shot_rise[], spr_shot_fall[];
extern const unsigned char font8[96 * 8];
extern const unsigned char song_title[], song_play[], song_over[];
extern const unsigned short note_period[128];

#endif
