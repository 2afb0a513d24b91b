/*
 * Passes a text on to StoreText only when it differs from the held one, so setting an equal text
 * stores nothing.
 */
#include "datamodel/objects/CMTCaptureString.h"

namespace Orvik::DataModel::Objects
{
CMTCaptureString::CMTCaptureString(Core::ILock* lock) : TCaptureObject(lock) {}

void CMTCaptureString::ApplyValue(const char* text)
{
    if (!GetHolder().Equals(text))
    {
        StoreText(text);
    }
}

void CMTCaptureString::StoreText(const char* text)
{
    GetHolder().SetValue(text);
}
} // namespace Orvik::DataModel::Objects
