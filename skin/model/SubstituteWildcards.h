#pragma once

#include <string>

namespace Orvik::AppEngine
{
// The replacement pattern with each '*' filled, in order, by what the
// corresponding '*' of the pattern matched in the text (a final '*' of the
// pattern takes the rest of the text); literal pieces are kept. A '*' of the
// replacement without a counterpart becomes empty.
std::string SubstituteWildcards(const std::string& text, const std::string& pattern,
                                const std::string& replacement);
} // namespace Orvik::AppEngine
