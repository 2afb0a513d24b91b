/*
 * Maps a description interface to its value type and comparison rule at compile time;
 * TCaptureObject takes both from here to choose its base interface and its holder. An interface
 * without a specialization does not compile there.
 */
#pragma once

#include "datamodel/objects/IConstCurveInfo.h"
#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstStringInfo.h"
#include "datamodel/objects/IConstSurfaceInfo.h"
#include "datamodel/objects/ValueEquals.h"

namespace Orvik::DataModel
{
// The value kind that goes with each description interface, and the rule by
// which its holder compares values.
template <class IConstInfo> struct TCaptureTraits;

// Value must equal the value type in the CaptureIdentities.h aliases: with float here, a parameter
// capture would no longer derive from ICaptureParam.
template <> struct TCaptureTraits<Objects::IConstParamInfo>
{
    using Value = double;
    using Equals = Objects::ParamFloatEquals;
};

// Needs a rule of its own, as == on const char* compares addresses.
template <> struct TCaptureTraits<Objects::IConstStringInfo>
{
    using Value = const char*;
    using Equals = Objects::StringEquals;
};

template <> struct TCaptureTraits<Objects::IConstCurveInfo>
{
    using Value = const Math::IFunction&;
    using Equals = Objects::MathFunctionEquals;
};

template <> struct TCaptureTraits<Objects::IConstSurfaceInfo>
{
    using Value = const Math::IBinaryFunction&;
    using Equals = Objects::MathBinaryFunctionEquals;
};

template <> struct TCaptureTraits<Objects::IConstCustomPropertyInfo>
{
    using Value = const Objects::IDynamicPropertyValue&;
    using Equals = Objects::DynamicPropertyValueEquals;
};
} // namespace Orvik::DataModel
