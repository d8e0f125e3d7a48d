#pragma once

#include <SDL.h>
#include <cstdint>
