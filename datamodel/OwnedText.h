#pragma once

namespace Orvik::DataModel
{
// The texts a description owns (name, description, unit, default). Skins make
// descriptions by the thousand and many of these texts are empty, so an empty
// text is one shared array that is never freed instead of a copy of its own.
// A null text stays null (unset).

// A text of its own for the owner, to be freed with FreeText.
char* CopyText(const char* text);
void FreeText(char* text);
// Replaces the owned text in slot by a copy of text (which may lie inside it).
void SetText(char** slot, const char* text);
} // namespace Orvik::DataModel
