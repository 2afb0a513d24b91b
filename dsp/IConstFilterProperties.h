#pragma once

#include "dsp/FilterPropertyItems.h"

#include "foundation/containers/IConstValueVector.h"
#include "foundation/containers/IConstVector.h"
#include "foundation/core/IDirty.h"

namespace Orvik::Audio::DSP
{
// A snapshot of every input value of one filter with one change flag per
// value. Entries of the object kinds may be empty before initialisation;
// those that are flagged hold a value.
class IConstFilterProperties
{
public:
    virtual const Containers::IConstValueVector<double>& GetParamsValues() const = 0;
    virtual const Containers::IConstValueVector<StringItem&>& GetStrings() const = 0;
    virtual const Containers::IConstValueVector<CurveItem&>& GetCurves() const = 0;
    virtual const Containers::IConstValueVector<SurfaceItem&>& GetSurfaces() const = 0;
    virtual const Containers::IConstValueVector<CustomPropertyItem&>& GetCustomProperties() const = 0;
    // Kind 0 to 4 (EFilterPropertyKind).
    virtual const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(int kind) const = 0;
    virtual ~IConstFilterProperties() = default;
};
} // namespace Orvik::Audio::DSP
