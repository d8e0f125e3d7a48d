#pragma once

#include "st/machine.h"
#include "tos/rom.h"
