// The picture's way to the window and the CRT post-process. Not built yet:
// the frame texture is copied plainly and the CRT switches do nothing.
#pragma once

#include <SDL.h>

// Draws the frame texture into `rect` of the renderer's logical picture.
void DrawFrameTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& rect);
// Not yet: F9 will switch the CRT post-process.
void ToggleCrt();
// Not yet: will read the crt_* settings.
void ApplyCrtSettings();
