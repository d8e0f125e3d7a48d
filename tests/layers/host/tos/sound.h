#pragma once

#include <cstdint>
#include <SDL.h>
