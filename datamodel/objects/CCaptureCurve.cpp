/*
 * Chooses the function that the new capture's holder adopts.
 */
#include "datamodel/objects/CCaptureCurve.h"

#include "math/SharedFunctions.h"

namespace Orvik::DataModel::Objects
{
CCaptureCurve::CCaptureCurve(Math::IFunction* function, bool owned)
{
    if (function == nullptr)
    {
        function = Math::GetIdentityFunction().Clone();
        // The clone has no other owner, so the caller's flag cannot apply.
        owned = true;
    }
    GetHolder().Adopt(function, owned);
}
} // namespace Orvik::DataModel::Objects
