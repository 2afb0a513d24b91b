#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// Gives the editable text rows of the tag table their parse handlers:
// TEXT_FIELD, TEXT_EDIT_BOX, PARAM_TEXT_CONTROL and PARAM_TEXT_EDIT_BOX.
void RegisterTextControlElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
