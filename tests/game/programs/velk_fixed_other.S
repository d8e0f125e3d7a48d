| The second stand-in as another version of the game would have it: the same
| work, with one byte different in the entry lane hook's site.
#define OTHER_VERSION 1
#include "velk_fixed.S"
