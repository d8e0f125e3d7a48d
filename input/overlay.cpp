#include "input/overlay.h"

std::optional<std::string> OverlayText(const st::Machine&) { return std::nullopt; }
