// The games this program adapts, found by their program's name: the front
// end asks here for the adapter of a program and for the program of a
// launcher card, and knows no game's name itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "patch/game_adapter.h"

namespace game {

// A fresh adapter of each game, in card order.
std::vector<std::unique_ptr<patch::GameAdapter>> AllAdapters();

// A fresh adapter of the game whose program is `program` (its GEMDOS name,
// upper case); null when no game's program has that name.
std::unique_ptr<patch::GameAdapter> AdapterFor(const std::string& program);

// The adapter a session runs `program` with: its game's, else, for a
// program of no game, the second game's, whose scheme passes keys straight
// to the ST and moves the ST's mouse.
std::unique_ptr<patch::GameAdapter> SessionAdapter(const std::string& program);

// The program launcher card `card` starts; card 0 is also the program that
// makes a disk the game disk and the one a run naming none starts.
std::string ProgramOfCard(int card);
std::string MainProgram();

// The settings file changed: each game reads its part again (the second
// game's stick settings are logged whichever game runs) and `running` takes
// its own.
void ReadGameSettings(patch::GameAdapter& running);
// At start-up: each game's settings, with their defaults, so the first
// settings file lists them.
void PrepareGameSettings();

}  // namespace game
