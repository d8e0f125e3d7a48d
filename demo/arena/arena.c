/* Glint Arena: a twin-stick arena game for the ST, the program of the demo
   disk (QVRX1MEG.PRG). Joystick 1 moves the ship, joystick 0 fires in its
   direction; seekers chase the ship and bouncers cross the arena, and both
   come faster and more often with every wave. One game step per VBL.

   Keys (console keys): P pauses, O resumes, T and G on the pause screen
   turn twin-stick fire on and off, X in play goes back to the title. Fire
   on either joystick, or joystick 0 pushed any way, starts a game from the
   title. */
#include "arena.h"
#include "tos.h"

#define MAX_ENEMIES 16
#define ARENA_LEFT 10
#define ARENA_RIGHT 309
#define ARENA_TOP 26
#define ARENA_BOTTOM 189
/* Sixteenths allow speeds below one pixel a frame: speed 8 is half a pixel. The right wall at 309
   becomes 4944, well inside an int16_t. */
#define SUB 16 /* enemy positions are in 1/16 pixel */
#define START_LIVES 3
#define MAX_LIVES 5
#define KILLS_PER_WAVE 12
/* fire() counts this down before testing it, so a held trigger gives one shot every 6 frames. */
#define SHOT_COOLDOWN 6
#define OVER_FRAMES 250
#define HI_ENTRIES 5
#define HI_FILE_SIZE (4 + 6 * HI_ENTRIES)

/* The score bar's fields, two bits each (screen 0, screen 1): only what
   changed is drawn again, since a whole bar costs about a third of a frame
   at 8 MHz. */
#define HUD_SCORE 0x03
#define HUD_WAVE 0x0C
#define HUD_LIVES 0x30
#define HUD_HI 0xC0
#define HUD_ALL 0xFF

/* An enemy goes from E_FREE through E_SPAWNING (40 frames, harmless and not to be hit) to E_ALIVE,
   then E_EXPLODING (12 frames) and back to E_FREE. Losing a life sends spawning enemies straight
   to E_EXPLODING. */
enum { E_FREE, E_SPAWNING, E_ALIVE, E_EXPLODING };
enum { T_SEEKER, T_BOUNCER };

typedef struct {
  uint8_t state;
  uint8_t type;
  /* Frames left in E_SPAWNING or E_EXPLODING; not used while alive. */
  int16_t timer;
  int16_t x, y;   /* 1/16 pixel */
  int16_t vx, vy; /* bouncers: 1/16 pixel per frame */
} Enemy;

typedef struct {
  Enemy enemies[MAX_ENEMIES];
  uint8_t* screens[2];
  int back; /* the screen drawn in this frame */
  /* One list per screen, because the two screens hold different frames. */
  Rects rects[2];
  uint8_t hud_dirty; /* HUD_* fields still to draw, a bit per screen */
  int mode;
  int16_t player_dx, player_dy; /* last direction moved: the fire-button direction */
  int16_t cooldown;
  /* Frames in which touching an enemy costs nothing; bit 2 makes the ship blink meanwhile. */
  int16_t invulnerable;
  int16_t spawn_timer;
  int16_t over_timer;
  /* Counted down in draw_play only while playing, so a pause does not use it up. */
  int16_t banner_timer;
  int16_t wave_kills;
  /* Set along with a flash, so that the next frame() ends it. */
  int16_t flash_off;
  uint16_t title_frames;
  uint8_t title_fire_prev;
  uint8_t new_high; /* place in the table + 1 after a game, 0 none */
  uint32_t next_life;
  uint32_t high;
} Game;

static Game g;

/* 52 colours for Timer B, one per 4 display lines: the grid's gradient in
   play; on the title a longer run that scrolls through the logo. */
static uint16_t raster_play[52];
static uint16_t raster_title[52 + 64];

static const char hi_name[] = "ARENA.HI";
static uint8_t hi_buffer[HI_FILE_SIZE];

/* ---- small helpers ---- */

static uint32_t rng(void) {
  /* A xorshift generator whose whole state is V_RNG. A state of zero would stay zero, which is why
     start_game replaces it with 1. */
  uint32_t x = RAM32(V_RNG);
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  RAM32(V_RNG) = x;
  return x;
}

static int abs16(int v) { return v < 0 ? -v : v; }

static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

/* Game over is reported as STATE_PLAY, so follow_state takes a STATE_PLAY written during it as no
   change. */
static uint32_t state_value(int mode) {
  return mode == MODE_TITLE ? STATE_TITLE : mode == MODE_PAUSED ? STATE_PAUSED : STATE_PLAY;
}

/* Mode changes go through here: if g.mode and STATE disagreed, follow_state would take the
   difference for a request from outside. */
static void set_mode(int mode) {
  g.mode = mode;
  RAM16(V_MODE) = (uint16_t)mode;
  RAM32(STATE) = state_value(mode);
}

static void set_twin_stick(int on) {
  RAM8(TWIN_STICK) = (uint8_t)on;
  RAM32(TENTACLE) = on ? TENTACLE_ON : 0;
}

static void show(int screen) { Setscreen(-1, (long)g.screens[screen], -1); }

/* ---- high scores: "GLNT", then five entries of a big-endian long score
   and a big-endian word wave ---- */

static uint32_t hi_score(int i) { return RAM32(V_HISCORES + 6 * i); }
static uint16_t hi_wave(int i) { return RAM16(V_HISCORES + 6 * i + 4); }

/* Gives 500, 400, 300, 200 and 100 with waves 5 down to 1, in the falling order that hi_enter
   relies on. */
static void hi_defaults(void) {
  for (int i = 0; i < HI_ENTRIES; ++i) {
    RAM32(V_HISCORES + 6 * i) = (uint32_t)(500 - 100 * i);
    RAM16(V_HISCORES + 6 * i + 4) = (uint16_t)(5 - i);
  }
}

/* Starts from the defaults, so a missing, short or foreign file still leaves a full table.
   V_HI_LOADED is set only when the whole file was accepted. */
static void hi_load(void) {
  hi_defaults();
  const long h = Fopen(hi_name, 0);
  if (h < 0) return;
  const long n = Fread((short)h, HI_FILE_SIZE, hi_buffer);
  Fclose((short)h);
  if (n != HI_FILE_SIZE || hi_buffer[0] != 'G' || hi_buffer[1] != 'L' || hi_buffer[2] != 'N' ||
      hi_buffer[3] != 'T')
    return;
  /* The largest value lets the first entry pass whatever its score; equal neighbours pass too. */
  uint32_t previous = 0xFFFFFFFFu;
  for (int i = 0; i < HI_ENTRIES; ++i) {
    const uint8_t* e = hi_buffer + 4 + 6 * i;
    const uint32_t score = (uint32_t)e[0] << 24 | (uint32_t)e[1] << 16 | (uint32_t)e[2] << 8 | e[3];
    /* A table out of order is not ours: keep the defaults. */
    if (score > previous) {
      /* Earlier entries have already been overwritten, so the defaults are put back whole. */
      hi_defaults();
      return;
    }
    previous = score;
    RAM32(V_HISCORES + 6 * i) = score;
    RAM16(V_HISCORES + 6 * i + 4) = (uint16_t)(e[4] << 8 | e[5]);
  }
  RAM16(V_HI_LOADED) = 1;
}

/* V_HI_RESULT ends as the low word of the Fcreate error, of -1 for a short write, or of what
   Fclose returned. V_HI_SAVES counts only saves that were written in full and closed without
   error. */
static void hi_save(void) {
  hi_buffer[0] = 'G';
  hi_buffer[1] = 'L';
  hi_buffer[2] = 'N';
  hi_buffer[3] = 'T';
  for (int i = 0; i < HI_ENTRIES; ++i) {
    uint8_t* e = hi_buffer + 4 + 6 * i;
    const uint32_t score = hi_score(i);
    const uint16_t wave = hi_wave(i);
    e[0] = (uint8_t)(score >> 24);
    e[1] = (uint8_t)(score >> 16);
    e[2] = (uint8_t)(score >> 8);
    e[3] = (uint8_t)score;
    e[4] = (uint8_t)(wave >> 8);
    e[5] = (uint8_t)wave;
  }
  const long h = Fcreate(hi_name, 0);
  if (h < 0) {
    RAM16(V_HI_RESULT) = (uint16_t)h;
    return;
  }
  const long n = Fwrite((short)h, HI_FILE_SIZE, hi_buffer);
  const long closed = Fclose((short)h);
  RAM16(V_HI_RESULT) = (uint16_t)(n != HI_FILE_SIZE ? -1 : closed);
  if (n == HI_FILE_SIZE && closed == 0) RAM16(V_HI_SAVES) = (uint16_t)(RAM16(V_HI_SAVES) + 1);
}

/* The place (1-5) the score takes in the table, 0 if none. */
static int hi_enter(uint32_t score, uint16_t wave) {
  /* Climbs from the bottom while the score is strictly higher, so a tie ranks below the older
     entry: 300 against the defaults passes 100 and 200, stops at 300 and returns place 4. */
  int place = HI_ENTRIES;
  while (place > 0 && score > hi_score(place - 1)) --place;
  if (place == HI_ENTRIES) return 0;
  /* Works from the last entry upwards; the other direction would copy one entry over all those
     below it. The last entry drops out. */
  for (int i = HI_ENTRIES - 1; i > place; --i) {
    RAM32(V_HISCORES + 6 * i) = hi_score(i - 1);
    RAM16(V_HISCORES + 6 * i + 4) = hi_wave(i - 1);
  }
  RAM32(V_HISCORES + 6 * place) = score;
  RAM16(V_HISCORES + 6 * place + 4) = wave;
  return place + 1;
}

/* ---- screens ---- */

static void make_rasters(void) {
  for (int i = 0; i < 52; ++i) {
    /* deep blue at the top of the arena to violet at the bottom */
    const int r = i / 12;
    const int b = 3 + (i & 16 ? 1 : 0) + (i > 40 ? 1 : 0);
    const int gr = (i & 3) == 0 ? 1 : 0;
    /* Every fourth entry gets a touch of green. Entry 48 has red 4, green 1 and blue 3 + 1 + 1,
       which gives 0x415. */
    raster_play[i] = (uint16_t)(r << 8 | gr << 4 | b);
  }
  static const uint16_t bars[16] = {0x700, 0x720, 0x740, 0x760, 0x770, 0x570, 0x370, 0x073,
                                    0x075, 0x077, 0x057, 0x037, 0x117, 0x307, 0x507, 0x705};
  /* Each colour fills two entries, so the pattern repeats every 32. title_step starts at entry 0
     to 31, and 31 + 52 entries still lie inside the array. */
  for (int i = 0; i < 52 + 64; ++i) raster_title[i] = bars[(i >> 1) & 15];
}

static void draw_centred(uint8_t* screen, int y, const char* s, int colour) {
  /* The mask applies after the division and rounds the column down to a multiple of 8: 132 becomes
     128. */
  draw_text(screen, (320 - text_width(s)) / 2 & ~7, y, s, colour, 0);
}

/* Fire on the title: either joystick's button, or joystick 0 pushed any
   way, as it fires in play (the title's "FIRE: ARROWS"). */
static uint8_t title_fire(void) {
  return (uint8_t)(((RAM8(V_JOY0) | RAM8(V_JOY1)) & 0x80) | (RAM8(V_JOY0) & 0x0F));
}

/* Draws the title once and copies it to the other screen; from then on title_step changes only
   colours. It can be entered from a pause, hence the unmuting. */
static void enter_title(void) {
  uint8_t* s = g.screens[0];
  clear_screen(s);
  draw_big_text(s, 40, 14, "GLINT", 1, 6);
  draw_big_text(s, 100, 66, "ARENA", 1, 3);
  draw_centred(s, 98, "HIGH SCORES", 3);
  for (int i = 0; i < HI_ENTRIES; ++i) {
    char line[24] = "1.  000000   WAVE 00";
    line[0] = (char)('1' + i);
    format_number(line + 4, hi_score(i), 6);
    /* The line has to run on to the wave, so the cell after the six digits is made a space again. */
    line[10] = ' ';
    format_number(line + 18, hi_wave(i), 2);
    draw_centred(s, 112 + 10 * i, line, g.new_high == i + 1 ? 6 : 15);
  }
  draw_centred(s, 168, "FIRE TO START", 6);
  draw_centred(s, 182, "MOVE: WASD   FIRE: ARROWS", 14);
  copy_screen(g.screens[1], s);
  show(0);
  g.back = 1;
  g.title_frames = 0;
  /* A fire still held from the last game counts as already seen, so only a new press starts
     another. */
  g.title_fire_prev = title_fire();
  sound_mute(0);
  sound_song(SONG_TITLE);
  set_mode(MODE_TITLE);
}

static void draw_hud_labels(uint8_t* screen) {
  draw_text(screen, 8, 4, "SCORE", 15, 0);
  draw_text(screen, 120, 4, "WAVE", 15, 0);
  draw_text(screen, 240, 4, "HI", 15, 0);
}

static void draw_hud(uint8_t* screen, int which) {
  /* Picks this screen's bit out of each field: 0x55 for screen 0, 0xAA for screen 1. A changed
     score is thus drawn once on each screen, over two frames. */
  const uint8_t mine = (uint8_t)(0x55 << which);
  const uint8_t due = g.hud_dirty & mine;
  if (!due) return;
  g.hud_dirty &= (uint8_t)~mine;
  char text[8];
  if (due & HUD_SCORE) {
    format_number(text, RAM32(V_SCORE), 6);
    draw_text(screen, 56, 4, text, 3, 0);
  }
  if (due & HUD_WAVE) {
    format_number(text, RAM16(V_WAVE), 2);
    draw_text(screen, 160, 4, text, 3, 0);
  }
  if (due & HUD_LIVES) {
    /* Padded to the full width, so that the redraw also covers the star of a lost life. */
    char lives[MAX_LIVES + 1] = "     ";
    for (int i = 0; i < RAM16(V_LIVES) && i < MAX_LIVES; ++i) lives[i] = '*';
    draw_text(screen, 192, 4, lives, 8, 0);
  }
  if (due & HUD_HI) {
    format_number(text, g.high, 6);
    draw_text(screen, 264, 4, text, 6, 0);
  }
}

/* ---- play ---- */

static void clear_shots(void) {
  /* Read as a signed x this is -1, and a negative x marks a free slot. */
  for (int i = 0; i < SHOT_SLOTS; ++i) RAM16(SHOTS + 16 * i) = 0xFFFF;
}

static void start_game(void) {
  /* The title does one step per frame; a quick start leaves some over, and they are finished here
     before play begins. */
  while (draw_preshift_step()) {
  }
  RAM16(V_GAMES) = (uint16_t)(RAM16(V_GAMES) + 1);
  /* Fixed seed, stirred by how long the title was shown: the same presses
     at the same frames give the same game. */
  RAM32(V_RNG) = 0x2F6B3A15u ^ ((uint32_t)g.title_frames * 0x9E3779B1u);
  if (RAM32(V_RNG) == 0) RAM32(V_RNG) = 1;
  RAM32(V_SCORE) = 0;
  RAM16(V_LIVES) = START_LIVES;
  RAM16(V_WAVE) = 1;
  RAM16(V_KILLS) = 0;
  RAM16(V_DEATHS) = 0;
  RAM16(V_SHOTS_FIRED) = 0;
  RAM16(V_ALIVE) = 0;
  for (int i = 0; i < MAX_ENEMIES; ++i) g.enemies[i].state = E_FREE;
  clear_shots();
  RAM16(PLAYER_X) = 160;
  RAM16(PLAYER_Y) = 108;
  /* A step to the right, so that the fire button has a direction before the ship first moves. */
  g.player_dx = 3;
  g.player_dy = 0;
  g.cooldown = 0;
  g.invulnerable = 50;
  g.spawn_timer = 60;
  g.wave_kills = 0;
  g.banner_timer = 100;
  g.new_high = 0;
  g.next_life = 1000;
  g.high = hi_score(0);
  /* Both screens start as copies of the same picture. They hold no sprites yet, hence the empty
     rectangle lists, and no HUD values, hence HUD_ALL. */
  draw_arena((uint8_t*)fixed(BACKGROUND));
  draw_hud_labels((uint8_t*)fixed(BACKGROUND));
  copy_screen(g.screens[0], (const uint8_t*)fixed(BACKGROUND));
  copy_screen(g.screens[1], (const uint8_t*)fixed(BACKGROUND));
  g.rects[0].n = g.rects[1].n = 0;
  g.hud_dirty = HUD_ALL;
  raster_table = raster_play;
  sound_song(SONG_PLAY);
  set_mode(MODE_PLAY);
}

/* Frames between spawns: 64 in wave 1, 16 in wave 9 and 14 from wave 10 on. */
static int spawn_interval(void) { return clamp(70 - 6 * RAM16(V_WAVE), 14, 70); }
/* Enemies allowed at once: 5 in wave 1, 15 in wave 6 and the array's full 16 from wave 7 on. */
static int max_alive(void) { return clamp(3 + 2 * RAM16(V_WAVE), 3, MAX_ENEMIES); }
/* In 1/16 pixel per frame on each axis: 8 in wave 1, rising to 30 from wave 12 on. */
static int seeker_speed(void) { return clamp(6 + 2 * RAM16(V_WAVE), 6, 30); }

/* One random number decides everything: bits 0-1 the wall, bits 8-15 the place along it, the bits
   from 16 up the type, and bits 28 and 29 the bouncer's directions. With no free slot, no number
   is drawn. */
static void spawn_enemy(void) {
  Enemy* e = 0;
  for (int i = 0; i < MAX_ENEMIES; ++i) {
    if (g.enemies[i].state == E_FREE) {
      e = &g.enemies[i];
      break;
    }
  }
  if (!e) return;
  const int px = (int16_t)RAM16(PLAYER_X);
  const int py = (int16_t)RAM16(PLAYER_Y);
  int x, y;
  const uint32_t r = rng();
  const int along = (int)((r >> 8) & 0xFF);
  switch (r & 3) {
    case 0:
      x = ARENA_LEFT + 4;
      /* `along` stays below 256, so the result stays between the walls: 26 + 255 * 163 / 256 is
         188 at most. */
      y = ARENA_TOP + along * (ARENA_BOTTOM - ARENA_TOP) / 256;
      break;
    case 1:
      x = ARENA_RIGHT - 4;
      y = ARENA_TOP + along * (ARENA_BOTTOM - ARENA_TOP) / 256;
      break;
    case 2:
      x = ARENA_LEFT + along * (ARENA_RIGHT - ARENA_LEFT) / 256;
      y = ARENA_TOP + 4;
      break;
    default:
      x = ARENA_LEFT + along * (ARENA_RIGHT - ARENA_LEFT) / 256;
      y = ARENA_BOTTOM - 4;
      break;
  }
  /* Never on top of the ship: mirror through the centre. */
  if (abs16(x - px) + abs16(y - py) < 80) {
    /* With the ship at (20, 100), an enemy due at (14, 100) is only 6 away and goes to (305, 115)
       instead. */
    x = ARENA_LEFT + ARENA_RIGHT - x;
    y = ARENA_TOP + ARENA_BOTTOM - y;
  }
  e->state = E_SPAWNING;
  e->timer = 40;
  e->x = (int16_t)(x * SUB);
  e->y = (int16_t)(y * SUB);
  e->type = (RAM16(V_WAVE) >= 2 && ((r >> 16) % 3) == 0) ? T_BOUNCER : T_SEEKER;
  const int speed = 12 + RAM16(V_WAVE);
  e->vx = (int16_t)((r & 0x10000000) ? speed : -speed);
  e->vy = (int16_t)((r & 0x20000000) ? speed : -speed);
  RAM16(V_ALIVE) = (uint16_t)(RAM16(V_ALIVE) + 1);
}

static void move_player(void) {
  const uint8_t j1 = RAM8(V_JOY1);
  /* Right wins over left, and down over up, when both bits are set. */
  int dx = (j1 & 8) ? 2 : (j1 & 4) ? -2 : 0;
  int dy = (j1 & 2) ? 2 : (j1 & 1) ? -2 : 0;
  if (dx || dy) {
    /* The 3 is the step of a shot, not of the ship, which moves by 2. With the stick centred the
       last direction stays. */
    g.player_dx = (int16_t)(dx ? (dx > 0 ? 3 : -3) : 0);
    g.player_dy = (int16_t)(dy ? (dy > 0 ? 3 : -3) : 0);
  }
  RAM16(PLAYER_X) = (uint16_t)clamp((int16_t)RAM16(PLAYER_X) + dx, ARENA_LEFT, ARENA_RIGHT);
  RAM16(PLAYER_Y) = (uint16_t)clamp((int16_t)RAM16(PLAYER_Y) + dy, ARENA_TOP, ARENA_BOTTOM);
}

/* The shot's sprite number for its step, as the front end's hooks know it. */
static int shot_sprite(int dx, int dy) {
  /* 30 is an upright shot, 29 a level one, 32 the diagonal whose steps have the same sign and 31
     the other diagonal. */
  if (dx == 0) return 30;
  if (dy == 0) return 29;
  return (dx > 0) == (dy > 0) ? 32 : 31;
}

static void fire(void) {
  if (g.cooldown) --g.cooldown;
  const uint8_t j0 = RAM8(V_JOY0);
  /* TWIN_STICK only decides whether pushing joystick 0 fires by itself. A button shot still takes
     that stick's direction first, and the ship's last one when the stick is centred. */
  const int aimed = RAM8(TWIN_STICK) && (j0 & 15);
  /* Joystick 1's button fires too, the way the ship last moved: one stick
     is enough to play. */
  const int button = (j0 | RAM8(V_JOY1)) & 0x80;
  if (!(aimed || button) || g.cooldown) return;
  int dx = (j0 & 8) ? 3 : (j0 & 4) ? -3 : 0;
  int dy = (j0 & 2) ? 3 : (j0 & 1) ? -3 : 0;
  if (!dx && !dy) {
    dx = g.player_dx;
    dy = g.player_dy;
  }
  shot_create(dx, dy, shot_sprite(dx, dy));
  RAM16(V_SHOTS_FIRED) = (uint16_t)(RAM16(V_SHOTS_FIRED) + 1);
  g.cooldown = SHOT_COOLDOWN;
  sound_effect(SFX_SHOT);
}

static void add_score(int points) {
  const uint32_t score = RAM32(V_SCORE) + (uint32_t)points;
  RAM32(V_SCORE) = score;
  g.hud_dirty |= HUD_SCORE;
  if (score > g.high) {
    g.high = score;
    g.hud_dirty |= HUD_HI;
  }
  /* A single test is enough, since a kill brings at most 25 points. The threshold moves on even at
     MAX_LIVES, so a life missed there is not granted later. */
  if (score >= g.next_life) {
    g.next_life += 1000;
    if (RAM16(V_LIVES) < MAX_LIVES) {
      RAM16(V_LIVES) = (uint16_t)(RAM16(V_LIVES) + 1);
      g.hud_dirty |= HUD_LIVES;
      sound_effect(SFX_LIFE);
    }
  }
}

/* Only starts the explosion; move_enemies frees the slot later. Hits are tested against E_ALIVE
   alone, so a second shot cannot score the same enemy. */
static void kill_enemy(Enemy* e) {
  e->state = E_EXPLODING;
  e->timer = 12;
  sound_effect(SFX_HIT);
}

static void shots_hit(void) {
  for (int i = 0; i < SHOT_SLOTS; ++i) {
    const uint32_t slot = SHOTS + 16 * (uint32_t)i;
    const int sx = (int16_t)RAM16(slot);
    if (sx < 0) continue;
    const int sy = (int16_t)RAM16(slot + 2);
    /* The wall stops a shot before the screen's edge would. */
    if (sx < 4 || sx > 315 || sy < 22 || sy > 195) {
      RAM16(slot) = 0xFFFF;
      continue;
    }
    for (int k = 0; k < MAX_ENEMIES; ++k) {
      Enemy* e = &g.enemies[k];
      if (e->state != E_ALIVE) continue;
      /* The centres may be up to 8 pixels apart on each axis; player_hit allows 10 for the ship. */
      if (abs16(sx - e->x / SUB) < 9 && abs16(sy - e->y / SUB) < 9) {
        RAM16(slot) = 0xFFFF;
        kill_enemy(e);
        RAM16(V_KILLS) = (uint16_t)(RAM16(V_KILLS) + 1);
        add_score(e->type == T_BOUNCER ? 25 : 10);
        if (++g.wave_kills >= KILLS_PER_WAVE) {
          g.wave_kills = 0;
          RAM16(V_WAVE) = (uint16_t)(RAM16(V_WAVE) + 1);
          g.hud_dirty |= HUD_WAVE;
          g.banner_timer = 100;
          flash(0x223);
          g.flash_off = 1;
          sound_effect(SFX_WAVE);
        }
        /* The shot is spent and must not hit a second enemy. */
        break;
      }
    }
  }
}

static void game_over(void) {
  g.new_high = (uint8_t)hi_enter(RAM32(V_SCORE), RAM16(V_WAVE));
  /* Comes after hi_enter, so that the file holds the new entry. A score outside the table leaves
     the disk alone. */
  if (g.new_high) hi_save();
  g.over_timer = OVER_FRAMES;
  sound_song(SONG_OVER);
  set_mode(MODE_OVER);
}

static void lose_life(void) {
  RAM16(V_DEATHS) = (uint16_t)(RAM16(V_DEATHS) + 1);
  RAM16(V_LIVES) = (uint16_t)(RAM16(V_LIVES) - 1);
  g.hud_dirty |= HUD_LIVES;
  flash(0x777);
  g.flash_off = 1;
  sound_effect(SFX_DEATH);
  /* Clears the field without adding score or kills, and the spawn timer then keeps it empty for a
     while. */
  for (int k = 0; k < MAX_ENEMIES; ++k) {
    if (g.enemies[k].state == E_ALIVE || g.enemies[k].state == E_SPAWNING) {
      g.enemies[k].state = E_EXPLODING;
      g.enemies[k].timer = 12;
    }
  }
  g.spawn_timer = 80;
  if (RAM16(V_LIVES) == 0) {
    /* The change of mode makes play_step stop before it spawns anything and draw_play leave out
       the ship. */
    game_over();
    return;
  }
  RAM16(PLAYER_X) = 160;
  RAM16(PLAYER_Y) = 108;
  g.invulnerable = 100;
}

static void move_enemies(void) {
  const int px = (int16_t)RAM16(PLAYER_X) * SUB;
  const int py = (int16_t)RAM16(PLAYER_Y) * SUB;
  const int speed = seeker_speed();
  int alive = 0;
  for (int k = 0; k < MAX_ENEMIES; ++k) {
    Enemy* e = &g.enemies[k];
    switch (e->state) {
      case E_SPAWNING:
        if (--e->timer <= 0) e->state = E_ALIVE;
        break;
      case E_EXPLODING:
        if (--e->timer <= 0) e->state = E_FREE;
        break;
      case E_ALIVE:
        if (e->type == T_SEEKER) {
          /* The clamp lets a seeker land exactly: 3 sixteenths away at speed 8, it moves 3 instead
             of swinging past. */
          e->x = (int16_t)(e->x + clamp(px - e->x, -speed, speed));
          e->y = (int16_t)(e->y + clamp(py - e->y, -speed, speed));
        } else {
          e->x = (int16_t)(e->x + e->vx);
          e->y = (int16_t)(e->y + e->vy);
          if (e->x < ARENA_LEFT * SUB || e->x > ARENA_RIGHT * SUB) e->vx = (int16_t)-e->vx;
          if (e->y < ARENA_TOP * SUB || e->y > ARENA_BOTTOM * SUB) e->vy = (int16_t)-e->vy;
          /* Put back on the wall, so that the next step leads inside and does not turn it round
             again: 4940 + 14 is past 4944, so it stops at 4944 and then goes to 4930. */
          e->x = (int16_t)clamp(e->x, ARENA_LEFT * SUB, ARENA_RIGHT * SUB);
          e->y = (int16_t)clamp(e->y, ARENA_TOP * SUB, ARENA_BOTTOM * SUB);
        }
        break;
      default: break;
    }
    /* Counted after the state changes. Exploding enemies are left out, so they do not hold back
       new ones under max_alive(). */
    if (e->state == E_SPAWNING || e->state == E_ALIVE) ++alive;
  }
  RAM16(V_ALIVE) = (uint16_t)alive;
}

static void player_hit(void) {
  /* The frame that brings the count to zero is still protected. */
  if (g.invulnerable) {
    --g.invulnerable;
    return;
  }
  const int px = (int16_t)RAM16(PLAYER_X);
  const int py = (int16_t)RAM16(PLAYER_Y);
  for (int k = 0; k < MAX_ENEMIES; ++k) {
    const Enemy* e = &g.enemies[k];
    if (e->state == E_ALIVE && abs16(px - e->x / SUB) < 11 && abs16(py - e->y / SUB) < 11) {
      lose_life();
      return;
    }
  }
}

/* The order matters: everything moves before hits are tested, and shots are tested before the
   ship, so an enemy shot in this frame can no longer cost a life. */
static void play_step(void) {
  RAM16(V_PLAY_FRAMES) = (uint16_t)(RAM16(V_PLAY_FRAMES) + 1);
  move_player();
  fire();
  shots_move();
  move_enemies();
  shots_hit();
  player_hit();
  if (g.mode != MODE_PLAY) return;
  if (--g.spawn_timer <= 0) {
    /* Restarted even when the arena is full, so a spawn that finds no room is skipped, not saved
       up. */
    g.spawn_timer = (int16_t)spawn_interval();
    if (RAM16(V_ALIVE) < max_alive()) spawn_enemy();
  }
}

static void draw_play(void) {
  uint8_t* s = g.screens[g.back];
  Rects* rects = &g.rects[g.back];
  /* Must come before any drawing: the list still describes what was last drawn on this screen, and
     the sprites below fill it anew. */
  restore_rects(s, rects);
  const uint16_t t = RAM16(V_FRAMES);
  for (int k = 0; k < MAX_ENEMIES; ++k) {
    const Enemy* e = &g.enemies[k];
    int id;
    switch (e->state) {
      case E_SPAWNING:
        /* Blinks as a warning, four frames hidden and four shown. */
        if (e->timer & 4) continue;
        id = SPR_SPAWN;
        break;
      case E_ALIVE:
        id = e->type == T_SEEKER ? SPR_SEEKER_A : SPR_BOUNCER_A;
        if (t & 8) ++id;
        break;
      case E_EXPLODING:
        /* Four frames for each picture: timer 12 to 9, 8 to 5 and 4 to 1. */
        id = e->timer > 8 ? SPR_BOOM_A : e->timer > 4 ? SPR_BOOM_B : SPR_BOOM_C;
        break;
      default: continue;
    }
    draw_sprite(s, id, e->x / SUB, e->y / SUB, rects);
  }
  for (int i = 0; i < SHOT_SLOTS; ++i) {
    const uint32_t slot = SHOTS + 16 * (uint32_t)i;
    const int sx = (int16_t)RAM16(slot);
    if (sx < 0) continue;
    const int sprite = RAM16(slot + 8);
    /* A sprite number outside 29 to 32 falls back to the level shot, which keeps the id in range. */
    const int id = sprite >= 29 && sprite <= 32 ? SPR_SHOT_H + sprite - 29 : SPR_SHOT_H;
    draw_sprite(s, id, sx, (int16_t)RAM16(slot + 2), rects);
  }
  if (g.mode == MODE_PLAY || g.mode == MODE_PAUSED) {
    if (!(g.invulnerable & 4))
      draw_sprite(s, SPR_PLAYER, (int16_t)RAM16(PLAYER_X), (int16_t)RAM16(PLAYER_Y), rects);
  }
  draw_hud(s, g.back);
  if (g.mode == MODE_PAUSED) {
    draw_text(s, 136, 92, "PAUSED", 3, rects);
    draw_text(s, 80, 108, RAM8(TWIN_STICK) ? "TWIN-STICK FIRE: ON " : "TWIN-STICK FIRE: OFF", 14,
              rects);
  } else if (g.mode == MODE_OVER) {
    draw_text(s, 120, 92, "GAME OVER", 8, rects);
    if (g.new_high) draw_text(s, 104, 108, "NEW HIGH SCORE", 6, rects);
  } else if (g.banner_timer > 0) {
    --g.banner_timer;
    char text[] = "WAVE 00";
    format_number(text + 5, RAM16(V_WAVE), 2);
    if (g.banner_timer & 8) draw_text(s, 128, 60, text, 6, rects);
  }
  /* Shown only once it is finished; the next frame draws on the other screen. */
  show(g.back);
  g.back ^= 1;
}

/* ---- the frame ---- */

static void key(uint8_t scan) {
  switch (g.mode) {
    case MODE_PLAY:
      if (scan == 0x19) {
        set_mode(MODE_PAUSED);
        sound_mute(1);
      } else if (scan == 0x2D) {
        enter_title();
      }
      break;
    case MODE_PAUSED:
      if (scan == 0x18) {
        set_mode(MODE_PLAY);
        sound_mute(0);
      } else if (scan == 0x14) {
        set_twin_stick(1);
      } else if (scan == 0x22) {
        set_twin_stick(0);
      }
      break;
    case MODE_OVER:
      /* frame() counts the timer down after reading the keys, so 1 leads to the title within this
         same frame. */
      if (scan == 0x2D) g.over_timer = 1;
      break;
    default: break;
  }
}

/* A state written from outside (a poke) is followed as if by its key. */
static void follow_state(void) {
  const uint32_t want = RAM32(STATE);
  if (want == state_value(g.mode)) return;
  if (want == STATE_PLAY && g.mode == MODE_TITLE) {
    start_game();
  } else if (want == STATE_PLAY && g.mode == MODE_PAUSED) {
    set_mode(MODE_PLAY);
    sound_mute(0);
  } else if (want == STATE_PAUSED && g.mode == MODE_PLAY) {
    set_mode(MODE_PAUSED);
    sound_mute(1);
  } else if (want == STATE_TITLE) {
    enter_title();
  } else {
    /* A request that does not fit the mode, such as STATE_PAUSED on the title, is refused by
       writing the true state back. */
    RAM32(STATE) = state_value(g.mode);
  }
}

static void title_step(void) {
  ++g.title_frames;
  draw_preshift_step();
  /* Scrolls by one entry every two frames and is back at the start after 64 frames, where the
     repeating pattern hides the jump. */
  raster_table = raster_title + ((g.title_frames >> 1) & 31);
  RAM16(0xFF824C) = (g.title_frames & 32) ? 0x770 : 0x330; /* colour 6 blinks */
  const uint8_t fire = title_fire();
  if (fire && !g.title_fire_prev) {
    /* The HUD draws the high score in colour 6, so the blinking must not leave its dark shade
       behind. */
    RAM16(0xFF824C) = pal_game[6];
    start_game();
  }
  g.title_fire_prev = fire;
}

static void frame(void) {
  RAM16(V_FRAMES) = (uint16_t)(RAM16(V_FRAMES) + 1);
  if (g.flash_off) {
    flash(0);
    g.flash_off = 0;
  }
  while (Bconstat(2)) key((uint8_t)(Bconin(2) >> 16));
  follow_state();
  /* Keys and STATE have been handled by now, so a change of mode already counts for this frame's
     step. */
  switch (g.mode) {
    case MODE_TITLE: title_step(); break;
    case MODE_PLAY:
      play_step();
      draw_play();
      break;
    case MODE_PAUSED: draw_play(); break;
    case MODE_OVER:
      /* Lets the last explosions run out; lose_life has left no enemy alive. */
      move_enemies();
      draw_play();
      if (--g.over_timer <= 0) enter_title();
      break;
    default: break;
  }
}

int main(void) {
  /* Supervisor mode is needed for the exception vectors, the low system memory and the video
     registers used from here on. */
  Super(0);
  static const uint8_t ikbd_joysticks[2] = {0x12, 0x14}; /* mouse off, joystick events */
  /* The call takes the byte count less one, so 1 sends both bytes. */
  qv_trap14_wwl(25, 1, (long)ikbd_joysticks);
  unsigned long* kbdvecs = (unsigned long*)Kbdvbase();
  /* Entry 6 of the keyboard vector table is the joystick packet handler. */
  kbdvecs[6] = (unsigned long)joy_handler;

  g.screens[0] = (uint8_t*)fixed(SCREEN0);
  g.screens[1] = (uint8_t*)fixed(SCREEN1);
  Setscreen(-1, (long)g.screens[0], 0);
  clear_screen(g.screens[0]);
  Setpalette(pal_game);
  set_twin_stick(1);
  clear_shots();
  RAM16(PLAYER_X) = 160;
  RAM16(PLAYER_Y) = 108;
  make_rasters();
  raster_table = raster_title;
  RAM32(0x70) = (unsigned long)vbl_handler;
  /* Timer B counts display lines and interrupts after every 4, so 200 lines need 50 of the 52
     colours. The raster table is set beforehand, so that it is valid from the first interrupt. */
  Xbtimer(1, 8, 4, timer_b_handler);
  hi_load();
  draw_init();
  enter_title();

  uint16_t last = vbl_count;
  for (;;) {
    Vsync();
    while (vbl_count == last) {
    }
    /* Takes the current count, so VBLs missed during a long frame are dropped and the game slows
       down instead of catching up. */
    last = vbl_count;
    frame();
  }
}
