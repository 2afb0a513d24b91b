#pragma once

#include "gui/Keys.h"

#include <string>

namespace Orvik::AppEngine
{
// The compositing operator of a "blend_mode" word; 2 (over) for any other.
int ParseBlendMode(const char* word);
// The system cursor kind of a "cursor" name after "system::"; -1 for an
// unknown name.
int ParseSystemCursorName(const char* name);
// The name of a named key in "handled_keys" (1 to 37); "" for any other.
const char* GetNamedKeyName(GUI::Keys::EVirtualKey key);
// The number with 20 digits of precision in general (or fixed) notation, in
// the "C" locale whatever the process's locale.
std::string FormatNumber(double value, bool fixed = false);
} // namespace Orvik::AppEngine
