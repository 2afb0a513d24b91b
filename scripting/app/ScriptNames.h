#pragma once

#include <string>

namespace Orvik::AppEngineAngelScript
{
// The highest element index (exclusive) a script model takes: the bound of a
// skin collection.
constexpr long kMaxScriptElementIndex = 4096;

// A letter or "_" followed by letters, digits and "_", and no keyword of the
// script language.
bool IsScriptIdentifier(const std::string& text);
// The index of an element key "[digits]" below the bound, or -1.
long ParseScriptElementIndex(const std::string& key);
} // namespace Orvik::AppEngineAngelScript
