/*
 * Hands a given surface to the holder; null leaves the holder as the base built it.
 */
#include "datamodel/objects/CCaptureSurface.h"

namespace Orvik::DataModel::Objects
{
CCaptureSurface::CCaptureSurface(Math::IBinaryFunction* surface, bool owned)
{
    if (surface != nullptr)
    {
        GetHolder().Adopt(surface, owned);
    }
}
} // namespace Orvik::DataModel::Objects
