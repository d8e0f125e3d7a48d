| The main stand-in as another version of the game would have it: the same
| work, with one byte different at each patch and hook site.
#define OTHER_VERSION 1
#include "qvrx_fixed.S"
