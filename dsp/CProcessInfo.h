#pragma once

#include "dsp/CIOConfiguration.h"
#include "dsp/IProcessInfo.h"

namespace Orvik::Audio::DSP
{
using CIOConfigurations = CoreUtilities::TDynamicCollection<CIOConfiguration, IIOConfiguration,
                                                            Containers::IConstVector<IIOConfiguration>>;

// A filter's process description: the main configuration (the base) and the
// alternatives, indexed from 0.
class CProcessInfo : public CIOConfiguration, public virtual IProcessInfo
{
public:
    // No channels, no busses, no alternatives, default index -1.
    CProcessInfo();
    // The main configuration "Main" with these channels and one bus per side.
    CProcessInfo(int inputs, int outputs, const CInputInfo* inputInfos = nullptr,
                 const COutputInfo* outputInfos = nullptr);
    // Copies of the configurations; the main configuration "Main" gets the
    // largest input and output counts among them and no busses.
    CProcessInfo(int count, const CIOConfiguration* configurations, int defaultConfigurationIndex);
    explicit CProcessInfo(const IProcessInfo& other);
    CProcessInfo(const CProcessInfo& other) = default;
    CProcessInfo& operator=(const CProcessInfo& other) = default;

    const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const override
    {
        return configurations;
    }
    int GetDefaultIOConfigurationIndex() const override { return defaultConfigurationIndex; }

    // Copies into the main configuration the input busses of the alternative
    // with the most input busses (then the most input channels; the first
    // wins a full tie), and likewise for the outputs. Alternatives without
    // busses and channels are never chosen.
    void AdoptWidestBuses();
    // The main configuration gets the largest input and output counts of the
    // alternatives.
    void AdoptMaxChannelCounts();

    CIOConfigurations configurations;
    int defaultConfigurationIndex;
};

// "Main" with n inputs and outputs, and the alternatives k in / k out for k
// = 1 to n: the description of a filter that works on any channel count up to n.
CProcessInfo MakeChannelsProcessInfo(int channels);
} // namespace Orvik::Audio::DSP
