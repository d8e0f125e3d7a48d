// A virtual gamepad through SDL's own virtual joysticks of the
// game-controller type: attaching one makes the real added event, and its
// buttons and axes are read through the same calls a real pad goes through.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

// Attaches a pad with the six axes and fifteen buttons of a standard pad
// and opens it as a joystick (the caller closes it); null on failure.
inline SDL_Joystick* AttachVirtualPad(const char* name) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.name = name;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  EXPECT_GE(index, 0) << SDL_GetError();
  if (index < 0) return nullptr;
  SDL_Joystick* joystick = SDL_JoystickOpen(index);
  EXPECT_NE(joystick, nullptr) << SDL_GetError();
  return joystick;
}
