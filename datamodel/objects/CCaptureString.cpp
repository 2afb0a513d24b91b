/*
 * Applying a text that equals the held one does nothing; otherwise the text is stored before
 * listeners are told, so they read the new one.
 */
#include "datamodel/objects/CCaptureString.h"

namespace Orvik::DataModel::Objects
{
CCaptureString::CCaptureString(const char* text)
{
    GetHolder().SetValue(text != nullptr ? text : "");
}

void CCaptureString::ApplyValue(const char* text)
{
    if (GetHolder().Equals(text))
    {
        return;
    }
    StoreText(text);
    GetHolder().NotifyChanged();
}

void CCaptureString::StoreText(const char* text)
{
    GetHolder().Assign(text);
}
} // namespace Orvik::DataModel::Objects
