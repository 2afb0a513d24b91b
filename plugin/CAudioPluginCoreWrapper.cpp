/*
 * Answers the hosted plug-in interface from the internals of the plug-in that is itself running.
 * The wrapper and its processor each hold an atomic pointer to the internals, and every query
 * loads it and falls back to an empty or null answer once Detach has cleared it. State calls pass
 * through the factory to the internals' state, unless that state is already in use. Bypass lives
 * twice, in parameter 0 and in a flag, and the processor keeps the two in step in both directions.
 */
#include "plugin/CAudioPluginCoreWrapper.h"

#include "plugin/CAudioPluginInternalsBase.h"
#include "plugin/CSelfPluginFactory.h"
#include "plugin/CStateAccessScope.h"

#include "dsp/CFilterProductInfo.h"
#include "dsp/CProcessInfo.h"
#include "dsp/IFilter.h"

namespace Orvik::Audio::Plugin
{
namespace
{
// Stands in where a reference to a list must be returned but there is no list; with a count of 0,
// loops over it end at once.
template <class I> class CEmptyVector : public virtual Containers::IVector<I>
{
public:
    int GetCount() const override { return 0; }
    const I* GetAt(int) const override { return nullptr; }
    I* GetAt(int) override { return nullptr; }
};

CEmptyVector<IPreset>& NoPresets()
{
    static CEmptyVector<IPreset> empty;
    return empty;
}

CEmptyVector<DataModel::ICaptureParam>& NoParams()
{
    static CEmptyVector<DataModel::ICaptureParam> empty;
    return empty;
}

const DSP::CProcessInfo& NoProcessInfo()
{
    // A function-local static, because callers keep the returned reference beyond the call. It
    // serves for the IO configuration as well as the process info.
    static const DSP::CProcessInfo empty;
    return empty;
}

const DSP::IFilter* FilterOf(const CAudioPluginInternalsBase* internals)
{
    return internals != nullptr ? internals->GetFilter() : nullptr;
}
} // namespace

// The processor is built from m_internals, which works because m_internals is declared before it
// in the class. The reference is taken before registering and given back only after unregistering,
// so the factory is held for as long as it knows this wrapper.
CAudioPluginCoreWrapper::CAudioPluginCoreWrapper(CSelfPluginFactory& factory)
    : m_factory(factory), m_internals(factory.GetInternals()), m_processor(m_internals.load())
{
    m_factory.AddRef();
    m_factory.Register(*this);
}

CAudioPluginCoreWrapper::~CAudioPluginCoreWrapper()
{
    m_factory.Unregister(*this);
    m_factory.Release();
}

void CAudioPluginCoreWrapper::Detach()
{
    // The processor goes first, so its listener is off the bypass parameter before the wrapper
    // lets go of the internals.
    m_processor.Detach();
    m_internals.store(nullptr);
}

const DSP::IConstFilterProductInfo& CAudioPluginCoreWrapper::GetInfo() const
{
    if (const CAudioPluginInternalsBase* internals = m_internals.load())
    {
        return internals->GetProductInfo();
    }
    static const DSP::CFilterProductInfo empty;
    return empty;
}

Containers::IVector<IPreset>& CAudioPluginCoreWrapper::GetPresets()
{
    return NoPresets();
}

IPresetsManager* CAudioPluginCoreWrapper::GetPresetsManager()
{
    // Presets come from the factory, so the internals are checked only to make a detached wrapper
    // answer null.
    return m_internals.load() != nullptr ? m_factory.GetPresets() : nullptr;
}

bool CAudioPluginCoreWrapper::Serialize(Serialization::IWriteDataStream& stream) const
{
    const CAudioPluginInternalsBase* internals = m_internals.load();
    Serialization::ISerializable* state = m_factory.GetState();
    // The scope check stops re-entry: a call that arrives while this thread is already writing or
    // reading the internals' state returns false instead of starting on the same state again.
    if (internals == nullptr || state == nullptr || CStateAccessScope::IsActive(internals))
    {
        return false;
    }
    return state->Serialize(stream);
}

bool CAudioPluginCoreWrapper::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const CAudioPluginInternalsBase* internals = m_internals.load();
    Serialization::ISerializable* state = m_factory.GetState();
    if (internals == nullptr || state == nullptr || CStateAccessScope::IsActive(internals))
    {
        return false;
    }
    return state->DeSerialize(stream);
}

CAudioPluginCoreWrapper::CAudioProcessor::CAudioProcessor(CAudioPluginInternalsBase* internals)
    : m_internals(internals), m_parameters(internals != nullptr ? internals->GetInputAdapters() : nullptr),
      m_onBypassParameter(this, &CAudioProcessor::OnBypassParameter)
{
    if (DataModel::ICaptureParam* bypass = BypassParameter())
    {
        // The flag takes the parameter's present value before the listener is connected, so a
        // plug-in that starts bypassed raises no change. Values above 0.5 mean bypassed; exactly
        // 0.5 does not.
        m_bypassed.store(bypass->GetValue() > 0.5);
        bypass->GetValueChangedEvent().Connect(&m_onBypassParameter);
    }
}

CAudioPluginCoreWrapper::CAudioProcessor::~CAudioProcessor()
{
    Detach();
}

DataModel::ICaptureParam* CAudioPluginCoreWrapper::CAudioProcessor::BypassParameter() const
{
    return m_internals.load() != nullptr && m_parameters != nullptr && m_parameters->GetCount() > 0
               ? m_parameters->GetAt(0)
               : nullptr;
}

void CAudioPluginCoreWrapper::CAudioProcessor::Detach()
{
    // Must run before the pointers are cleared: BypassParameter gives null without them, and the
    // listener would stay connected to a processor about to go. A second Detach, as from the
    // destructor, finds no parameter and does nothing.
    if (DataModel::ICaptureParam* bypass = BypassParameter())
    {
        bypass->GetValueChangedEvent().RemoveAllOf(&m_onBypassParameter);
    }
    m_internals.store(nullptr);
    m_parameters = nullptr;
}

const DSP::IProcessInfo& CAudioPluginCoreWrapper::CAudioProcessor::GetProcessInfo() const
{
    const DSP::IFilter* filter = FilterOf(m_internals.load());
    return filter != nullptr ? filter->GetProcessInfo() : NoProcessInfo();
}

const DSP::IIOConfiguration& CAudioPluginCoreWrapper::CAudioProcessor::GetCurrentIOConfiguration() const
{
    const DSP::IFilter* filter = FilterOf(m_internals.load());
    return filter != nullptr ? filter->GetCurrentIOConfiguration() : NoProcessInfo();
}

int CAudioPluginCoreWrapper::CAudioProcessor::GetTailSize() const
{
    const DSP::IFilter* filter = FilterOf(m_internals.load());
    return filter != nullptr ? filter->GetTailSize() : 0;
}

int CAudioPluginCoreWrapper::CAudioProcessor::GetLatency() const
{
    const DSP::IFilter* filter = FilterOf(m_internals.load());
    return filter != nullptr ? filter->GetLatency() : 0;
}

// Sets parameter and flag together and reports one change. Going from false to true, the flag
// becomes true first, so a listener called within SetValue exchanges true for true and stays
// silent; the comparison with the earlier false then notifies once.
void CAudioPluginCoreWrapper::CAudioProcessor::SetBypass(bool bypassed)
{
    const bool before = m_bypassed.load();
    if (DataModel::ICaptureParam* bypass = BypassParameter())
    {
        // The parameter's listener follows the value; the flag is set first
        // so that a parameter that refuses the value still reports the call.
        m_bypassed.store(bypassed);
        bypass->SetValue(bypassed ? 1.0 : 0.0);
        m_bypassed.store(bypass->GetValue() > 0.5);
    }
    else
    {
        m_bypassed.store(bypassed);
    }
    if (m_bypassed.load() != before)
    {
        m_bypassChanged.Notify();
    }
}

const IAudioProcessor::CParams& CAudioPluginCoreWrapper::CAudioProcessor::GetParams() const
{
    return m_parameters != nullptr ? *m_parameters : NoParams();
}

IAudioProcessor::CParams& CAudioPluginCoreWrapper::CAudioProcessor::GetParams()
{
    return m_parameters != nullptr ? *m_parameters : NoParams();
}

const IAudioProcessor::CStringParams* CAudioPluginCoreWrapper::CAudioProcessor::GetStringParams() const
{
    CAudioPluginInternalsBase* internals = m_internals.load();
    return internals != nullptr ? &internals->GetInputStrings() : nullptr;
}

IAudioProcessor::CStringParams* CAudioPluginCoreWrapper::CAudioProcessor::GetStringParams()
{
    CAudioPluginInternalsBase* internals = m_internals.load();
    return internals != nullptr ? &internals->GetInputStrings() : nullptr;
}

void CAudioPluginCoreWrapper::CAudioProcessor::SetParameterValue(int index, double value)
{
    CParams& params = GetParams();
    // After Detach the list is the empty one with count 0, so every index is out of range and the
    // call is ignored.
    if (index >= 0 && index < params.GetCount())
    {
        params.GetAt(index)->SetValue(value);
    }
}

void CAudioPluginCoreWrapper::CAudioProcessor::OnBypassParameter()
{
    DataModel::ICaptureParam* bypass = BypassParameter();
    if (bypass == nullptr)
    {
        return;
    }
    const bool bypassed = bypass->GetValue() > 0.5;
    // The exchange stores and compares in one step, so a parameter moving from 0.7 to 0.9 stays
    // bypassed and notifies nobody.
    if (m_bypassed.exchange(bypassed) != bypassed)
    {
        m_bypassChanged.Notify();
    }
}
} // namespace Orvik::Audio::Plugin
