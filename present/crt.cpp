#include "present/crt.h"

void DrawFrameTexture(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& rect) {
    SDL_RenderCopy(renderer, texture, nullptr, &rect);
}

void ToggleCrt() {}
void ApplyCrtSettings() {}
