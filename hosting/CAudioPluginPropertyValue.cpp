/*
 * Keeps one plug-in instance together with the settings it runs under, and turns both into a
 * Prepare call on its processor. Init and SetIOMap store a new value and then use
 * PrepareProcessor, which merges the requested configuration, the policy's adjustment and the
 * routing map. An oversampling change goes through Reload instead, because the ratio is fixed in
 * the wrapper that SetPlugin creates. Instance and policy are counted references shared with
 * copies, so code that copies or drops one must keep the count balanced. Preparation runs through
 * CallPlugin, which does nothing without a usable instance, so settings can be stored before a
 * plug-in exists.
 */
#include "hosting/CAudioPluginPropertyValue.h"

#include "hosting/CAudioPluginWrapper.h"

#include "dsp/IOConfigurationChoice.h"

#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <algorithm>
#include <cstring>

namespace Orvik::Audio::PluginHost
{
namespace
{
// The identity under which a value answers its routing map.
constexpr const char* kIOMapId = "{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}";

// A null type id matches nothing. The comparison is exact, so the letter case inside an id counts.
bool Is(const char* typeId, const char* id)
{
    return typeId != nullptr && std::strcmp(typeId, id) == 0;
}

template <class T> bool Is(const char* typeId)
{
    return Is(typeId, Runtime::TTypeIdentity<T>::Id);
}
} // namespace

// Init relies on this to skip a needless preparation, so a field added to the setup must be
// compared here too, or a change to it would go unnoticed.
bool SameSetup(const DSP::CAudioInitSetup& a, const DSP::CAudioInitSetup& b)
{
    return a.sampleRate == b.sampleRate && a.maxBlockSize == b.maxBlockSize &&
           a.inputsCount == b.inputsCount && a.outputsCount == b.outputsCount &&
           a.inputBussesCount == b.inputBussesCount && a.outputBussesCount == b.outputBussesCount;
}

bool CAudioPluginPropertyValue::IsValidOversampling(double ratio, int quality)
{
    // Exact comparison works because powers of two have exact double values; 3.0 or 2.5 is
    // refused, and so is NaN.
    const bool ratioKnown = ratio == 1.0 || ratio == 2.0 || ratio == 4.0 || ratio == 8.0 || ratio == 16.0;
    return ratioKnown && quality >= 0 && quality <= 2;
}

CAudioPluginPropertyValue::CAudioPluginPropertyValue() = default;

// The copy shares the holder and the policy instead of loading a second plug-in. The pointers are
// copied first, then each one that is set gains the reference the copy's destructor gives back.
CAudioPluginPropertyValue::CAudioPluginPropertyValue(const CAudioPluginPropertyValue& other)
    : m_effective(other.m_effective), m_requested(other.m_requested), m_instance(other.m_instance),
      m_ioMap(other.m_ioMap), m_ratio(other.m_ratio), m_quality(other.m_quality),
      m_infiniteTail(other.m_infiniteTail), m_latency(other.m_latency), m_policy(other.m_policy)
{
    if (m_instance != nullptr)
    {
        m_instance->AddRef();
    }
    if (m_policy != nullptr)
    {
        m_policy->AddRef();
    }
}

CAudioPluginPropertyValue::~CAudioPluginPropertyValue()
{
    ReleasePlugin();
    if (m_policy != nullptr)
    {
        m_policy->Release();
    }
}

const void* CAudioPluginPropertyValue::GetInterface(const char* typeId) const
{
    // The non-const overload changes nothing in the object, so casting const away is harmless
    // here; the call is virtual and also reaches a derived class's override.
    return const_cast<CAudioPluginPropertyValue*>(this)->GetInterface(typeId);
}

void* CAudioPluginPropertyValue::GetInterface(const char* typeId)
{
    using namespace DataModel::Objects;
    if (Is<CAudioPluginPropertyValue>(typeId))
    {
        return this;
    }
    if (Is(typeId, GetTypeId()))
    {
        return this;
    }
    if (Is(typeId, kIOMapId))
    {
        return &m_ioMap;
    }
    if (Is<Plugin::IAudioPlugin>(typeId))
    {
        // A failed instance is answered as if there were none, so callers must be ready for null
        // even while a holder exists.
        return m_instance != nullptr && !m_instance->HasFailed() ? m_instance->Get() : nullptr;
    }
    if (Is<IAudioPluginPropertyValue>(typeId))
    {
        // The result leaves as void*, which loses its type, so the pointer must already be
        // adjusted to the requested interface. The interfaces are virtual bases and may lie at
        // another address than this.
        return static_cast<IAudioPluginPropertyValue*>(this);
    }
    if (Is<IDynamicPropertyValue>(typeId))
    {
        return static_cast<IDynamicPropertyValue*>(this);
    }
    if (Is<Runtime::IDynamicObject>(typeId))
    {
        return static_cast<Runtime::IDynamicObject*>(this);
    }
    if (Is<DSP::IAudioInit>(typeId))
    {
        return static_cast<DSP::IAudioInit*>(this);
    }
    if (Is<Plugin::IAudioProcessingOptions>(typeId))
    {
        return static_cast<Plugin::IAudioProcessingOptions*>(this);
    }
    if (Is<Plugin::IMetadataConnect>(typeId))
    {
        return static_cast<Plugin::IMetadataConnect*>(this);
    }
    if (Is<Plugin::IPreferencesConnect>(typeId))
    {
        return static_cast<Plugin::IPreferencesConnect*>(this);
    }
    return nullptr;
}

// Both objects must have the same dynamic type id before DescribesSamePlugin is asked, since that
// expects two values of one class. The audio setups and the policy are not compared, so a copy
// still equals its source after Init has run on only one of them.
bool CAudioPluginPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    const auto* value = static_cast<const CAudioPluginPropertyValue*>(
        other.GetInterface(Runtime::TTypeIdentity<CAudioPluginPropertyValue>::Id));
    if (value == nullptr || !Is(value->GetTypeId(), GetTypeId()) || value->m_instance != m_instance)
    {
        return false;
    }
    if (m_instance == nullptr && !DescribesSamePlugin(*value))
    {
        return false;
    }
    return value->m_ioMap == m_ioMap && value->m_ratio == m_ratio && value->m_quality == m_quality &&
           value->m_infiniteTail == m_infiniteTail && value->m_latency == m_latency;
}

DSP::CAudioInitSetup CAudioPluginPropertyValue::Adjusted(Plugin::IAudioProcessor& processor,
                                                         const DSP::CAudioInitSetup& requested) const
{
    DSP::CAudioInitSetup adjusted = requested;
    if (m_policy != nullptr)
    {
        m_policy->Get().Adjust(adjusted, processor.GetProcessInfo(), requested);
    }
    return adjusted;
}

void CAudioPluginPropertyValue::Init(const DSP::CAudioInitSetup& requested)
{
    // Without a policy, an instance or a successful call, the candidate stays equal to the
    // request.
    DSP::CAudioInitSetup candidate = requested;
    if (m_policy != nullptr)
    {
        CallPlugin([&](Plugin::IAudioPlugin& plugin)
                   { candidate = Adjusted(plugin.GetProcessor(), requested); });
    }
    // Both setups are compared because the policy can answer the same request differently, for
    // example after ConnectMetadata installed another one. Comparing the request alone would leave
    // the processor prepared for the old adjustment.
    if (SameSetup(requested, m_requested) && SameSetup(candidate, m_effective))
    {
        return;
    }
    m_requested = requested;
    m_effective = candidate;
    PrepareProcessor(false);
}

void CAudioPluginPropertyValue::PrepareProcessor(bool reset)
{
    CallPlugin(
        [&](Plugin::IAudioPlugin& plugin)
        {
            Plugin::IAudioProcessor& processor = plugin.GetProcessor();
            // The adjustment starts from the request again, not from the last effective setup, so
            // repeated preparations do not pile one adjustment on another.
            DSP::CAudioInitSetup setup = m_requested;
            if (m_policy != nullptr)
            {
                setup = Adjusted(processor, m_requested);
                m_effective = setup;
            }
            int inputs = setup.inputsCount;
            int outputs = setup.outputsCount;
            // A negative count in the map means the setup's own count. With a 2 in, 2 out setup
            // and a map of 1 and -1, the processor is asked for 1 input and 2 outputs.
            if (m_ioMap.GetInputsCount() != -1 || m_ioMap.GetOutputsCount() != -1)
            {
                inputs = m_ioMap.GetInputsCount() < 0 ? setup.inputsCount : m_ioMap.GetInputsCount();
                outputs = m_ioMap.GetOutputsCount() < 0 ? setup.outputsCount : m_ioMap.GetOutputsCount();
            }
            const DSP::IProcessInfo& info = processor.GetProcessInfo();
            // The processor's own channel counts are the upper limit: a map asking for 4 inputs on
            // a processor with 2 gives 2. This comes before the configuration search, which uses
            // the limited counts.
            inputs = std::min(inputs, info.GetInputs().GetCount());
            outputs = std::min(outputs, info.GetOutputs().GetCount());

            DSP::ProcessingSetup prepare;
            prepare.applyDefaultInputs = reset;
            prepare.maxBlockSize = setup.maxBlockSize;
            prepare.ioConfigurationIndex = DSP::FindIOConfiguration(
                info, inputs, outputs, setup.inputBussesCount, setup.outputBussesCount);
            prepare.inputChannels = inputs;
            prepare.outputChannels = outputs;
            prepare.offline = false;
            processor.Prepare(setup.sampleRate, prepare);
        });
}

void CAudioPluginPropertyValue::SetPlugin(Plugin::IAudioPlugin* plugin, bool runningPlugin)
{
    // The old reference goes first, so this value never holds two instances. Copies that share the
    // old holder keep it alive.
    ReleasePlugin();
    if (m_ratio != 1.0)
    {
        // The ratio and quality are handed over once, at construction; later changes to the
        // members do not reach an existing wrapper.
        plugin = new CAudioPluginWrapper(plugin, m_ratio, m_quality);
    }
    m_instance = new CPluginInstance(plugin, runningPlugin);
}

void CAudioPluginPropertyValue::ReleasePlugin()
{
    if (m_instance != nullptr)
    {
        m_instance->Release();
        m_instance = nullptr;
    }
}

void CAudioPluginPropertyValue::SetIOMap(const DSP::CProcessorIOMap& map)
{
    if (map == m_ioMap)
    {
        return;
    }
    m_ioMap = map;
    PrepareProcessor(false);
}

bool CAudioPluginPropertyValue::SetOversampling(double ratio, int quality)
{
    // Refused values leave the settings and the instance untouched.
    if (!IsValidOversampling(ratio, quality))
    {
        return false;
    }
    if (ratio != m_ratio || quality != m_quality)
    {
        m_ratio = ratio;
        m_quality = quality;
        // Only a reload can add, remove or replace the wrapper. Its result is not passed on: true
        // from this method means the values were accepted, not that an instance exists.
        Reload();
    }
    return true;
}

// A null factory, or one that creates no config, ends with no policy. The processor is not
// prepared here; the next Init sees a different candidate and prepares then if the new policy
// changes the outcome.
void CAudioPluginPropertyValue::ConnectMetadata(const Runtime::INamedObjectsFactory* metadata)
{
    CPolicy* policy = nullptr;
    if (metadata != nullptr)
    {
        auto* config = static_cast<DSP::IAudioInitConfig*>(
            metadata->Create("AudioInitConfig", Runtime::TTypeIdentity<DSP::IAudioInitConfig>::Id, nullptr));
        if (config != nullptr)
        {
            policy = new Core::MTRefCountItem<DSP::IAudioInitConfig&, Core::OwnedPtr<DSP::IAudioInitConfig>>(
                config);
        }
    }
    // Copies being prepared elsewhere hold their own reference on the previous
    // policy; the swap itself is kept apart from the instance's calls.
    CPolicy* previous = m_policy;
    const auto swap = [&](Plugin::IAudioPlugin&) { m_policy = policy; };
    // The fallback also covers a failed instance, for which Call returns false, so the new policy
    // is installed on each path.
    if (m_instance == nullptr || m_instance->IsRunningPlugin() || !m_instance->Call(swap))
    {
        m_policy = policy;
    }
    // The old policy is released only after the member points elsewhere, so m_policy does not
    // refer to something already given up.
    if (previous != nullptr)
    {
        previous->Release();
    }
}

// The effective setup keeps its adjusted values until the next Init, which then compares them with
// the plain request and prepares again if they differ.
void CAudioPluginPropertyValue::DisconnectMetadata()
{
    if (m_policy != nullptr)
    {
        m_policy->Release();
        m_policy = nullptr;
    }
}

bool CAudioPluginPropertyValue::WriteProcessingSettings(Serialization::IWriteDataStream& stream) const
{
    bool written = stream.WriteObject("ioMap", m_ioMap);
    // The write stands before "&& written" so that it runs even after an earlier one failed;
    // swapped, the first failure would skip the remaining keys.
    written = stream.WriteDouble("oversamplingRatio", m_ratio) && written;
    written = stream.WriteInt("oversamplingQuality", m_quality) && written;
    written = stream.WriteBool("infiniteTail", m_infiniteTail) && written;
    written = stream.WriteInt("latency", m_latency) && written;
    return written;
}

// Everything is read into locals and checked before a member changes, so a refused ratio or
// quality leaves the value as it was. Nothing is prepared or reloaded here: the caller must act on
// the two flags.
bool CAudioPluginPropertyValue::ReadProcessingSettings(const Serialization::IReadDataStream& stream,
                                                       bool& routingChanged, bool& oversamplingChanged)
{
    const bool partial = stream.GetFlag();
    DSP::CProcessorIOMap map = m_ioMap;
    if (!stream.ReadObject("ioMap", map))
    {
        map = partial ? m_ioMap : DSP::CProcessorIOMap();
    }
    // A partial stream starts from the current values, a full one from the defaults, so a key that
    // is absent from a full stream resets its setting.
    double ratio = partial ? m_ratio : 1.0;
    stream.ReadDouble("oversamplingRatio", ratio);
    int quality = partial ? m_quality : 1;
    stream.ReadInt("oversamplingQuality", quality);
    if (!IsValidOversampling(ratio, quality))
    {
        routingChanged = false;
        oversamplingChanged = false;
        return false;
    }
    bool infiniteTail = partial ? m_infiniteTail : false;
    stream.ReadBool("infiniteTail", infiniteTail);
    int latency = partial ? m_latency : -1;
    stream.ReadInt("latency", latency);

    routingChanged = !(map == m_ioMap);
    m_ioMap = map;
    // The comparison must precede the assignments below. Infinite tail and latency raise no flag,
    // as neither is used by PrepareProcessor or SetPlugin.
    oversamplingChanged = ratio != m_ratio || quality != m_quality;
    m_ratio = ratio;
    m_quality = quality;
    m_infiniteTail = infiniteTail;
    m_latency = latency;
    return true;
}
} // namespace Orvik::Audio::PluginHost
