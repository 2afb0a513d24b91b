#pragma once

#include "datamodel/CaptureIdentities.h"
#include "dsp/IIOConfiguration.h"
#include "dsp/IProcessInfo.h"
#include "dsp/ProcessContext.h"
#include "dsp/ProcessingSetup.h"

#include "foundation/containers/IVector.h"

namespace Orvik::Core
{
class IEventProvider;
}

namespace Orvik::Audio::Plugin
{
// The processing side of a plug-in instance. Calling order: Prepare (again
// whenever the rate, block size, routing or layout changes), Start, any
// number of Process calls, Stop. Bypass, parameters, latency and tail may be
// used at any time after Prepare. The interface carries no locking.
class IAudioProcessor
{
public:
    using CParams = Containers::IVector<DataModel::ICaptureParam>;
    using CStringParams = Containers::IVector<DataModel::ICaptureString>;

    virtual const DSP::IProcessInfo& GetProcessInfo() const = 0;
    // The configuration chosen by the last Prepare.
    virtual const DSP::IIOConfiguration& GetCurrentIOConfiguration() const = 0;
    // Samples of tail; 0 none, negative unknown (treated as without end).
    virtual int GetTailSize() const = 0;
    virtual int GetLatency() const = 0;
    virtual void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) = 0;
    // A call while started does nothing.
    virtual void Start() = 0;
    virtual void Process(const DSP::ProcessContext& block) = 0;
    // Nothing in every processor; wrappers pass it on.
    virtual void Idle() = 0;
    // Does nothing when not started.
    virtual void Stop() = 0;
    // Fires the bypass-changed event when the state changed.
    virtual void SetBypass(bool bypassed) = 0;
    virtual bool IsBypassed() const = 0;
    // Null when the plug-in bypasses itself without telling.
    virtual Core::IEventProvider* GetBypassChangedEvent() = 0;
    virtual const CParams& GetParams() const = 0;
    virtual CParams& GetParams() = 0;
    // The string inputs, or null.
    virtual const CStringParams* GetStringParams() const = 0;
    virtual CStringParams* GetStringParams() = 0;
    // An index at or above the parameter count is ignored.
    virtual void SetParameterValue(int index, double value) = 0;
    virtual ~IAudioProcessor() = default;
};
} // namespace Orvik::Audio::Plugin
