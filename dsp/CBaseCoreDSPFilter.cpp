/*
 * Runs the set-up and block logic that leaf filters share. Setup settles configuration, channel
 * counts, rate and block size, lets the leaf prepare, then clears the silence state. After that a
 * block with sound goes through Process, and a silent one through ProcessSilence, which either
 * computes it from zeroed inputs or just silences the outputs. Both keep the count of silent
 * samples from which NeedsProcessing judges whether the tail has passed. The output getters return
 * shared empty objects unless a leaf overrides them.
 */
#include "dsp/CBaseCoreDSPFilter.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/CEmptyStreams.h"
#include "dsp/CFilterProperties.h"
#include "dsp/CParamsValues.h"
#include "dsp/IConstFilterPropertiesVariations.h"
#include "dsp/IOConfigurationChoice.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "foundation/containers/TPointersValueVector.h"
#include "foundation/containers/ValueVector.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/CDirty.h"
#include "foundation/coreutilities/TCollection.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include <algorithm>
#include <limits>

namespace Orvik::Audio::DSP
{
namespace
{
// The shared outputs of filters without outputs of a kind: one distinct
// empty object per getter, made on first use.
using EmptyFlags = CoreUtilities::TCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

template <int Kind> const EmptyFlags& EmptyDirtyFlags()
{
    static const EmptyFlags flags(0, nullptr);
    return flags;
}

template <int Which> const CParamsValues& EmptyParamsValues()
{
    static const CParamsValues values;
    return values;
}
} // namespace

void CBaseCoreDSPFilter::Setup(double rate, const ProcessingSetup& setup)
{
    const double previousRate = sampleRate;
    const int previousIndex = m_ioConfigurationIndex;
    const int previousInputs = inputChannels;
    const int previousOutputs = outputChannels;
    const int previousMaxBlockSize = maxBlockSize;

    // Stored before the configuration is looked up, because GetCurrentIOConfiguration reads this
    // member.
    m_ioConfigurationIndex = setup.ioConfigurationIndex;
    inputChannels = setup.inputChannels;
    outputChannels = setup.outputChannels;
    const IIOConfiguration& configuration = GetCurrentIOConfiguration();
    const int configurationInputs = configuration.GetInputs().GetCount();
    const int configurationOutputs = configuration.GetOutputs().GetCount();
    // A negative count asks for all channels of the configuration: -1 with two inputs becomes 2.
    if (inputChannels < 0)
    {
        inputChannels = configurationInputs;
    }
    if (outputChannels < 0)
    {
        outputChannels = configurationOutputs;
    }
    // A request beyond the configuration is cut down to it: 6 channels with two inputs become 2.
    inputChannels = std::min(inputChannels, configurationInputs);
    outputChannels = std::min(outputChannels, configurationOutputs);
    sampleRate = rate;
    maxBlockSize = setup.maxBlockSize;

    // Compares the settled counts, not the requested ones: going from 6 to 8 channels on a
    // two-channel configuration is no change.
    const bool changed = sampleRate != previousRate || m_ioConfigurationIndex != previousIndex ||
                         inputChannels != previousInputs || outputChannels != previousOutputs ||
                         maxBlockSize != previousMaxBlockSize;
    OnSetup(setup, changed);
    // Comes after OnSetup, so that a leaf receives its default parameters when its buffers and
    // rate are already prepared.
    if (setup.applyDefaultInputs)
    {
        CFilterProperties defaults;
        defaults.InitFromDefaults(*this);
        SetInputProperties(defaults);
    }
    m_silentSamples = 0;
    m_processingSilence = false;
    // Until sound arrives there is no tail to play out, so leading silence can be skipped whatever
    // the tail size.
    m_soundSeen = false;
    OnReset();
}

void CBaseCoreDSPFilter::OnSetup(const ProcessingSetup& setup, bool)
{
    Prepare(setup);
}

const IIOConfiguration& CBaseCoreDSPFilter::GetCurrentIOConfiguration() const
{
    return GetIOConfiguration(GetProcessInfo(), m_ioConfigurationIndex);
}

void CBaseCoreDSPFilter::SetInputProperties(const IConstFilterProperties& properties)
{
    const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kFilterParams);
    for (int i = 0; i < flags.GetCount(); ++i)
    {
        // One flagged parameter is enough: the hook gets the whole list of values, once.
        if (flags.GetAt(i)->IsDirty())
        {
            OnInputParamsChanged(properties.GetParamsValues());
            return;
        }
    }
}

bool CBaseCoreDSPFilter::NeedsProcessing(const ProcessContext& context) const
{
    const int tail = GetTailSize();
    // A negative tail never ends. The count excludes the block at hand: with a tail of 1000 and
    // blocks of 512, silent blocks starting at 0 and 512 are computed, and the one at 1024 can be
    // skipped. With a tail of 0 the first silent block can be skipped.
    if (m_soundSeen && (tail < 0 || m_silentSamples < tail))
    {
        return true;
    }
    if (AlwaysNeedsProcessing())
    {
        return true;
    }
    return context.midiInput != nullptr && ProcessesMIDIInput() && context.midiInput->GetCount() > 0;
}

void CBaseCoreDSPFilter::NoteSoundBlock(int samples)
{
    m_silentSamples = 0;
    m_processingSilence = false;
    // A block of zero samples restarts the silent count but does not count as sound seen.
    m_soundSeen = m_soundSeen || samples > 0;
}

void CBaseCoreDSPFilter::Process(const ProcessContext& context)
{
    NoteSoundBlock(context.samples);
    // PreProcess runs only with both lists present, while ProcessBlock below is called in either
    // case.
    if (context.inputs != nullptr && context.outputs != nullptr)
    {
        PreProcess(context.inputs, context.outputs, context.samples, context.variations);
    }
    ProcessBlock(context);
}

bool CBaseCoreDSPFilter::ProcessSilence(const ProcessContext& context)
{
    m_processingSilence = true;
    if (context.outputs == nullptr)
    {
        return false;
    }
    bool computed;
    if (NeedsProcessing(context))
    {
        // Sized by the configuration's inputs, not by inputChannels. The list lives on the stack,
        // so a hook must not keep a pointer to it after the call.
        CEmptyStreams silentInputs(GetCurrentIOConfiguration().GetInputs().GetCount(), context.samples);
        PreProcess(&silentInputs, context.outputs, context.samples, context.variations);
        // A copy, so that the caller's context keeps its own inputs.
        ProcessContext silent = context;
        silent.inputs = &silentInputs;
        ProcessBlock(silent);
        computed = true;
    }
    else
    {
        // A skipped block still applies its parameter changes, the current set before the skip and
        // the next one after it, so the filter is up to date when sound returns.
        if (context.variations != nullptr && context.variations->GetCurrent() != nullptr)
        {
            SetInputProperties(*context.variations->GetCurrent());
        }
        OnSkippedSilence(context.samples);
        SilenceAudioStreams(*context.outputs, context.samples);
        if (context.variations != nullptr && context.variations->GetNext() != nullptr)
        {
            SetInputProperties(*context.variations->GetNext());
        }
        computed = false;
    }
    // Stops counting before the sum could overflow; the comparison subtracts because adding first
    // would itself overflow.
    if (context.samples > 0 && m_silentSamples <= std::numeric_limits<std::int64_t>::max() - context.samples)
    {
        m_silentSamples += context.samples;
    }
    return computed;
}

void CBaseCoreDSPFilter::UpdateOutputValues()
{
    // The leaf computes its values in the first hook, so the second one can rely on them being
    // new.
    OnUpdateOutputValues();
    OnOutputValuesUpdated();
}

const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetOutputParamsValues() const
{
    return EmptyParamsValues<0>();
}

const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetPrivateOutputParamsValues() const
{
    return EmptyParamsValues<1>();
}

const Containers::IConstValueVector<const char*>& CBaseCoreDSPFilter::GetOutputStringsValues() const
{
    static const Containers::ValueVector<const char*, Core::CCharString> strings;
    return strings;
}

const Containers::IConstVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputStringsDirty() const
{
    return EmptyDirtyFlags<kFilterStrings>();
}

const Containers::IConstValueVector<const Math::IFunction&>& CBaseCoreDSPFilter::GetOutputCurvesValues() const
{
    static const Containers::TPointersValueVector<Math::IFunction, const Math::IFunction&> curves(0);
    return curves;
}

const Containers::IConstVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputCurvesDirty() const
{
    return EmptyDirtyFlags<kFilterCurves>();
}

const Containers::IConstValueVector<const Math::IBinaryFunction&>&
CBaseCoreDSPFilter::GetOutputSurfacesValues() const
{
    static const Containers::TPointersValueVector<Math::IBinaryFunction, const Math::IBinaryFunction&>
        surfaces(0);
    return surfaces;
}

const Containers::IConstVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputSurfacesDirty() const
{
    return EmptyDirtyFlags<kFilterSurfaces>();
}

const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
CBaseCoreDSPFilter::GetOutputCustomPropertiesValues() const
{
    using Value = DataModel::Objects::IDynamicPropertyValue;
    static const Containers::TPointersValueVector<Value, const Value&> values(0);
    return values;
}

const Containers::IConstVector<Core::IDirty>& CBaseCoreDSPFilter::GetOutputCustomPropertiesDirty() const
{
    return EmptyDirtyFlags<kFilterCustomProperties>();
}
} // namespace Orvik::Audio::DSP
