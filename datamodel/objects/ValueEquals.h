#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"

#include "foundation/core/TextUtilities.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include <cmath>

namespace Orvik::DataModel::Objects
{
// The rules by which a value holder decides whether an offered value changes
// the held one. Each is called with the held value and the offered one.

// Parameters: equal numbers are no change, and neither is an offered NaN; a
// held NaN differs from every number, so it can always be replaced.
struct ParamFloatEquals
{
    bool operator()(double held, double offered) const
    {
        return std::isnan(offered) || (!std::isnan(held) && held == offered);
    }
};

// Strings: the same pointer or the same bytes; null differs from "".
struct StringEquals
{
    bool operator()(const char* held, const char* offered) const
    {
        return CoreUtilities::StringsEqual(held, offered);
    }
};

// Curves: only the held object itself is equal; any other function object,
// even one computing the same curve, is a change.
struct MathFunctionEquals
{
    bool operator()(const Math::IFunction* held, const Math::IFunction& offered) const
    {
        return held == &offered;
    }
};

// Surfaces: by identity, as curves.
struct MathBinaryFunctionEquals
{
    bool operator()(const Math::IBinaryFunction* held, const Math::IBinaryFunction& offered) const
    {
        return held == &offered;
    }
};

// Custom properties: the held value's own IsEqual decides.
struct DynamicPropertyValueEquals
{
    bool operator()(const IDynamicPropertyValue* held, const IDynamicPropertyValue& offered) const
    {
        return held != nullptr && held->IsEqual(offered);
    }
};
} // namespace Orvik::DataModel::Objects
