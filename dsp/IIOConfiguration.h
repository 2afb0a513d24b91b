#pragma once

#include "dsp/IBusInfo.h"
#include "dsp/IInputInfo.h"
#include "dsp/IOutputInfo.h"

#include "foundation/containers/IConstVector.h"

namespace Orvik::Audio::DSP
{
// One channel layout: named input and output channels grouped into busses.
// Its channel counts are the lengths of its input and output lists.
class IIOConfiguration : public virtual DataModel::IConstObjectInfo
{
public:
    virtual const Containers::IConstVector<IInputInfo>& GetInputs() const = 0;
    virtual const Containers::IConstVector<IOutputInfo>& GetOutputs() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetInputBuses() const = 0;
    virtual const Containers::IConstVector<IBusInfo>& GetOutputBuses() const = 0;
};
} // namespace Orvik::Audio::DSP
