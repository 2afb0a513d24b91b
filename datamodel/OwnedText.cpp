/*
 * Copies, frees and replaces owned texts, recognising the shared empty text by its address.
 */
#include "datamodel/OwnedText.h"

#include "foundation/core/TextUtilities.h"

namespace Orvik::DataModel
{
namespace
{
char kEmptyText[1] = {'\0'};
} // namespace

char* CopyText(const char* text)
{
    if (text != nullptr && *text == '\0')
    {
        return kEmptyText;
    }
    return CoreUtilities::DuplicateString(text);
}

void FreeText(char* text)
{
    if (text != kEmptyText)
    {
        delete[] text;
    }
}

void SetText(char** slot, const char* text)
{
    if (*slot == text)
    {
        return;
    }
    // Copy before freeing: if text points at "off" inside the slot's "Cutoff", freeing first would
    // leave it dangling.
    char* copy = CopyText(text);
    FreeText(*slot);
    *slot = copy;
}
} // namespace Orvik::DataModel
