// A launcher that names a game's program itself.
const char* kCardProgram = "VELKSPAR.PRG";
