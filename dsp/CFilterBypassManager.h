#pragma once

#include "dsp/CFilterBypassManagerBase.h"

#include "foundation/core/THolder.h"

namespace Orvik::Audio::DSP
{
// The bypass manager with its own stream set for the filter's faded output.
// A copy has the original's state (dry history included) and its own empty
// streams until its owner prepares it.
class CFilterBypassManager : public Core::THolder<CDynamicAudioStreams>, public CFilterBypassManagerBase
{
public:
    CFilterBypassManager() : CFilterBypassManagerBase(&GetHeld()) {}
    CFilterBypassManager(const CFilterBypassManager& other)
        : Core::THolder<CDynamicAudioStreams>(), CFilterBypassManagerBase(other)
    {
        SetStreams(&GetHeld());
    }
    CFilterBypassManager& operator=(const CFilterBypassManager&) = delete;
};
} // namespace Orvik::Audio::DSP
