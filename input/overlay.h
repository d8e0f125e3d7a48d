// The pause overlay's help text. Not built yet: there is never a text.
#pragma once

#include <optional>
#include <string>

namespace st {
class Machine;
}

std::optional<std::string> OverlayText(const st::Machine& m);
