#pragma once

#include "dsp/IConstFilterProperties.h"

namespace Orvik::Audio::DSP
{
// The two snapshots of one block and its ramps. Row 0 of kind 0 holds each
// parameter's increment per sample; a row of kinds 1 to 4 holds 1 / block
// length for each item that changes, else 0. No rows: the kind is constant.
class IConstFilterPropertiesVariations
{
public:
    // The values at the start of the block.
    virtual const IConstFilterProperties* GetCurrent() const = 0;
    // The values at the end of the block.
    virtual const IConstFilterProperties* GetNext() const = 0;
    virtual const Containers::IConstVector<Containers::IConstValueVector<double>>&
    GetVariations(int kind) const = 0;
    virtual ~IConstFilterPropertiesVariations() = default;
};
} // namespace Orvik::Audio::DSP
