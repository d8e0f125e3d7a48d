/* Glint Arena's sound on the YM2149: the music's melody on channel A and
   bass on channel B, the effects on channel C with the noise generator.
   Everything here runs in the VBL; the main loop only posts requests, so no
   register select of the main loop can be cut in two by the interrupt. */
#include "arena.h"

#define YM_SELECT 0xFF8800
#define YM_DATA 0xFF8802

static volatile uint8_t song_request; /* SONG_* + 1 when a change waits */
static volatile uint8_t sfx_request;
static volatile uint8_t muted;

static const unsigned char* song;
static uint16_t step;
static uint8_t wait;
static uint8_t volume[2];
static uint8_t decay[2];

static uint8_t sfx;
static uint8_t sfx_time;

static void ym(int reg, int value) {
  RAM8(YM_SELECT) = (uint8_t)reg;
  RAM8(YM_DATA) = (uint8_t)value;
}

void sound_song(int s) { song_request = (uint8_t)(s + 1); }

/* A louder effect is not cut off by a quieter one. */
void sound_effect(int s) {
  if (s >= sfx_request) sfx_request = (uint8_t)s;
}

void sound_mute(int m) { muted = (uint8_t)m; }

static void start_song(int s) {
  song = s == SONG_TITLE ? song_title : s == SONG_PLAY ? song_play : s == SONG_OVER ? song_over : 0;
  step = 0;
  wait = 1;
  volume[0] = volume[1] = 0;
}

static void music_frame(void) {
  if (!song) return;
  if (--wait == 0) {
    wait = song[0];
    const unsigned char* s = song + 2 + 2 * step;
    if (s[0] == 255) {
      step = 0;
      s = song + 2;
    }
    ++step;
    for (int v = 0; v < 2; ++v) {
      const int note = s[v];
      if (note == 1) {
        volume[v] = 0;
      } else if (note >= 2 && note < 128) {
        const unsigned period = note_period[note];
        ym(2 * v, period & 0xFF);
        ym(2 * v + 1, period >> 8);
        volume[v] = v == 0 ? 12 : 11;
        decay[v] = 0;
      }
    }
  }
  /* A plucked shape: down one step every 4 frames to a floor. */
  for (int v = 0; v < 2; ++v) {
    if (volume[v] > 8 && ++decay[v] >= 4) {
      decay[v] = 0;
      --volume[v];
    }
  }
}

/* Channel C and the noise for the effect in progress; returns its volume
   and sets the mixer bits for channel C (tone off bit 2, noise off bit 5). */
static int effect_frame(int* mixer_c) {
  const int t = sfx_time++;
  int vol = 0;
  int tone = 1;
  int noise = 0;
  switch (sfx) {
    case SFX_SHOT:
      if (t >= 5) break;
      ym(4, 60 + 30 * t);
      ym(5, 0);
      vol = 11 - 2 * t;
      break;
    case SFX_HIT:
      if (t >= 12) break;
      ym(6, 4 + t);
      tone = 0;
      noise = 1;
      vol = 14 - t;
      break;
    case SFX_WAVE:
    case SFX_LIFE: {
      if (t >= 16) break;
      static const uint8_t wave_notes[4] = {72, 76, 79, 84};
      static const uint8_t life_notes[4] = {79, 84, 79, 91};
      const unsigned period = note_period[(sfx == SFX_WAVE ? wave_notes : life_notes)[t >> 2]];
      ym(4, period & 0xFF);
      ym(5, period >> 8);
      vol = 12;
      break;
    }
    case SFX_DEATH:
      if (t >= 45) break;
      ym(4, (200 + 20 * t) & 0xFF);
      ym(5, (200 + 20 * t) >> 8);
      ym(6, 12 + (t >> 2));
      noise = 1;
      vol = 15 - t / 3;
      break;
    default: break;
  }
  if (vol <= 0) {
    sfx = 0;
    vol = 0;
  }
  *mixer_c = (tone ? 0 : 0x04) | (noise ? 0 : 0x20);
  return vol;
}

void sound_vbl(void) {
  const uint8_t request = song_request;
  if (request) {
    song_request = 0;
    start_song(request - 1);
  }
  const uint8_t effect = sfx_request;
  if (effect) {
    sfx_request = 0;
    if (effect >= sfx) {
      sfx = effect;
      sfx_time = 0;
    }
  }
  if (muted) {
    ym(8, 0);
    ym(9, 0);
    ym(10, 0);
    return;
  }
  music_frame();
  int mixer_c = 0x24;
  const int vol_c = sfx ? effect_frame(&mixer_c) : 0;
  /* Bits 6 and 7 keep the chip's I/O ports as outputs, as the ST wants. */
  ym(7, 0xC0 | 0x18 | mixer_c);
  ym(8, volume[0]);
  ym(9, volume[1]);
  ym(10, vol_c);
}
