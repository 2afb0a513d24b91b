#pragma once

#include "dsp/CBusInfo.h"
#include "dsp/CInputInfo.h"
#include "dsp/COutputInfo.h"
#include "dsp/IIOConfiguration.h"

#include "datamodel/CObjectInfo.h"
#include "foundation/coreutilities/TDynamicCollection.h"

namespace Orvik::Audio::DSP
{
using CInputInfos =
    CoreUtilities::TDynamicCollection<CInputInfo, IInputInfo, Containers::IConstVector<IInputInfo>>;
using COutputInfos =
    CoreUtilities::TDynamicCollection<COutputInfo, IOutputInfo, Containers::IConstVector<IOutputInfo>>;
using CBusInfos = CoreUtilities::TDynamicCollection<CBusInfo, IBusInfo, Containers::IConstVector<IBusInfo>>;

// One channel layout, a plain value built once and then read. Channels made
// by a count are named "In" and "Out"; a side with channels but no bus given
// gets one bus over all of them, "Input" or "Output".
class CIOConfiguration : public DataModel::CObjectInfo, public virtual IIOConfiguration
{
public:
    // Channel i copies the object info of entry i of an info array when one
    // is given.
    explicit CIOConfiguration(int inputs = 0, int outputs = 0, const char* name = nullptr,
                              const CInputInfo* inputInfos = nullptr,
                              const COutputInfo* outputInfos = nullptr);
    // Bus i copies name and channel count of entry i; its first channel is
    // the sum of the counts of the busses before it.
    CIOConfiguration(int inputs, int outputs, const char* name, const CInputInfo* inputInfos,
                     const COutputInfo* outputInfos, int inputBusCount, int outputBusCount,
                     const CBusInfo* inputBuses, const CBusInfo* outputBuses);
    explicit CIOConfiguration(const IIOConfiguration& other);
    CIOConfiguration(const CIOConfiguration& other) = default;
    CIOConfiguration& operator=(const CIOConfiguration& other) = default;

    const Containers::IConstVector<IInputInfo>& GetInputs() const override { return inputs; }
    const Containers::IConstVector<IOutputInfo>& GetOutputs() const override { return outputs; }
    const Containers::IConstVector<IBusInfo>& GetInputBuses() const override { return inputBuses; }
    const Containers::IConstVector<IBusInfo>& GetOutputBuses() const override { return outputBuses; }

    CInputInfos inputs;
    COutputInfos outputs;
    CBusInfos inputBuses;
    CBusInfos outputBuses;

protected:
    // The four lists of the other, element by element.
    void CopyListsFrom(const IIOConfiguration& other);
};
} // namespace Orvik::Audio::DSP
