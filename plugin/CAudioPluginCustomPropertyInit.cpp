/*
 * Hands a new property value first the metadata of its property and then the audio setup now in
 * force, asking the value through GetInterface which of the two it accepts.
 */
#include "plugin/CAudioPluginCustomPropertyInit.h"

#include "plugin/CAudioPluginInternalsBase.h"
#include "plugin/IMetadataConnect.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "dsp/IAudioInit.h"

namespace Orvik::Audio::Plugin
{
namespace
{
int Rounded(const Core::TIConstValue<double>& value)
{
    // The cast truncates, so adding 0.5 first rounds to nearest: 511.9 becomes 512.4 and then 512.
    // This holds for values of zero and above, as sizes and counts are.
    return static_cast<int>(value.GetValue() + 0.5);
}
} // namespace

void CAudioPluginCustomPropertyInit::Execute(DataModel::Objects::IDynamicPropertyValue* value)
{
    if (value == nullptr)
    {
        return;
    }
    // A value that takes objects from its description's metadata (the
    // self-plug-in factory, an audio-configuration policy) gets them first.
    auto* const connect =
        static_cast<IMetadataConnect*>(value->GetInterface(Runtime::TTypeIdentity<IMetadataConnect>::Id));
    if (connect != nullptr && m_info != nullptr)
    {
        connect->ConnectMetadata(m_info->GetMetaData());
    }
    auto* const init =
        static_cast<DSP::IAudioInit*>(value->GetInterface(Runtime::TTypeIdentity<DSP::IAudioInit>::Id));
    // A value without IAudioInit is finished here; it may still have received its metadata above,
    // as the two interfaces are independent.
    if (init == nullptr)
    {
        return;
    }
    DSP::CAudioInitSetup setup;
    setup.sampleRate = m_internals.GetSampleRate().GetValue();
    setup.maxBlockSize = Rounded(m_internals.GetMaxBlockSize());
    setup.inputsCount = Rounded(m_internals.GetInputChannels());
    setup.outputsCount = Rounded(m_internals.GetOutputChannels());
    setup.inputBussesCount = Rounded(m_internals.GetInputBusses());
    setup.outputBussesCount = Rounded(m_internals.GetOutputBusses());
    init->Init(setup);
}
} // namespace Orvik::Audio::Plugin
