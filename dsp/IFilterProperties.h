/*
 * Adds write access to the snapshot that filters read as const, so one object can be filled by its
 * owner and then handed over.
 */
#pragma once

#include "dsp/IConstFilterProperties.h"

#include "foundation/containers/IValueVector.h"
#include "foundation/containers/IVector.h"

namespace Orvik::Audio::DSP
{
// The writable side of a snapshot.
class IFilterProperties : public virtual IConstFilterProperties
{
public:
    using IConstFilterProperties::GetCurves;
    using IConstFilterProperties::GetCustomProperties;
    using IConstFilterProperties::GetDirtyFlags;
    using IConstFilterProperties::GetParamsValues;
    using IConstFilterProperties::GetStrings;
    using IConstFilterProperties::GetSurfaces;

    // Declaring these overloads hides the base functions of the same names, so the using
    // declarations above keep the const versions callable through this type.
    virtual Containers::IValueVector<double>& GetParamsValues() = 0;
    virtual Containers::IValueVector<StringItem&>& GetStrings() = 0;
    virtual Containers::IValueVector<CurveItem&>& GetCurves() = 0;
    virtual Containers::IValueVector<SurfaceItem&>& GetSurfaces() = 0;
    virtual Containers::IValueVector<CustomPropertyItem&>& GetCustomProperties() = 0;
    // SetInputProperties takes only flagged items, so a newly written value also needs its flag
    // set here.
    virtual Containers::IVector<Core::IDirty>& GetDirtyFlags(int kind) = 0;
};
} // namespace Orvik::Audio::DSP
