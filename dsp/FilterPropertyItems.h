#pragma once

#include "foundation/core/IRefCountItem.h"

namespace Orvik::Math
{
class IFunction;
class IBinaryFunction;
} // namespace Orvik::Math

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Orvik::Audio::DSP
{
// The value kinds of a filter's inputs, in their fixed order.
enum EFilterPropertyKind
{
    kFilterParams = 0,
    kFilterStrings = 1,
    kFilterCurves = 2,
    kFilterSurfaces = 3,
    kFilterCustomProperties = 4,
    kFilterPropertyKinds = 5,
};

// The shared holders of the four object kinds: a snapshot copy costs one
// count increment, and a value dies with its last holder on whatever thread.
using StringItem = Core::IRefCountItem<const char*>;
using CurveItem = Core::IRefCountItem<const Math::IFunction&>;
using SurfaceItem = Core::IRefCountItem<const Math::IBinaryFunction&>;
using CustomPropertyItem = Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>;
} // namespace Orvik::Audio::DSP
