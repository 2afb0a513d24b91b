/*
 * Carries a value between two parameter ranges through a curve, forwards or backwards. The two
 * functions undo each other only when given the same flags and curves that are true inverses;
 * neither clamps here.
 */
#include "datamodel/links/ParamMapping.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"

#include "math/IFunction.h"

namespace Orvik::DataModel::Objects
{
double MapParamValue(double x, const IConstParamInfo& from, const IConstParamInfo& to,
                     const Math::IFunction& f, bool normalized, bool reversed)
{
    if (normalized)
    {
        double y = f.Evaluate(from.GetPositionMapper().ValueToPosition(x));
        if (reversed)
        {
            y = 1.0 - y;
        }
        return to.GetPositionMapper().PositionToValue(y);
    }
    const double y = f.Evaluate(x);
    // With to's range 10 to 20, y = 12 becomes 30 - 12 = 18.
    return reversed ? (to.GetMax() + to.GetMin()) - y : y;
}

double MapParamValueBack(double x, const IConstParamInfo& to, const IConstParamInfo& from,
                         const Math::IFunction& inverse, bool normalized, bool reversed)
{
    if (normalized)
    {
        double position = to.GetPositionMapper().ValueToPosition(x);
        if (reversed)
        {
            position = 1.0 - position;
        }
        return from.GetPositionMapper().PositionToValue(inverse.Evaluate(position));
    }
    // The mirror was applied last on the way forward, so it comes off first: 18 gives 12 again.
    return inverse.Evaluate(reversed ? (to.GetMax() + to.GetMin()) - x : x);
}
} // namespace Orvik::DataModel::Objects
