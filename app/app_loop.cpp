#include "app/app_loop.h"

// Not built yet: the program ends after start-up.
int RunApplication(AppContext&) { return 0; }
