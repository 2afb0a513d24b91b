#pragma once

#include "dsp/IIOConfiguration.h"

namespace Orvik::Audio::DSP
{
// A filter's process description: itself the main (widest) configuration,
// with a list of alternative configurations indexed from 0.
class IProcessInfo : public virtual IIOConfiguration
{
public:
    virtual const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const = 0;
    // Stored and returned unchanged; -1 without a configuration list.
    virtual int GetDefaultIOConfigurationIndex() const = 0;
};
} // namespace Orvik::Audio::DSP
