/*
 * Gives a new curve capture its own clone of the identity function as first value.
 */
#include "datamodel/objects/CMTCaptureCurve.h"

#include "math/SharedFunctions.h"

namespace Orvik::DataModel::Objects
{
CMTCaptureCurve::CMTCaptureCurve(Core::ILock* lock) : TCaptureObject(lock)
{
    GetHolder().Adopt(Math::GetIdentityFunction().Clone(), true);
}
} // namespace Orvik::DataModel::Objects
