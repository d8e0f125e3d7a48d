// The message a run without a game disk logs and shows, as the player reads it.
#pragma once

#include <string>

inline const std::string kNotFound =
    "Game disk not found.\nPut your Quorvex disk image (.msa or .st) in the game folder next to "
    "the program.";
