/*
 * Captures the impulse of a hosted plug-in from a copy, so that the original value is only read.
 * Connect looks up the plug-in and setup captures by name; SendCapture reads them at the moment of
 * the call and passes them to CaptureValue with the user's documents folder. CaptureValue copies
 * the value through its stored form and hands the copy's instance to CaptureToNextFile. An empty
 * string comes back when a step before that fails.
 */
#include "hosting/CCapturePluginAsImpulseAction.h"

#include "hosting/CAudioPluginPropertyValue.h"
#include "hosting/CaptureImpulse.h"
#include "hosting/ConnectAudioObject.h"

#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "system/platform/UserFolders.h"

#include <cmath>
#include <memory>

namespace Orvik::Audio::PluginHost
{
namespace
{
constexpr const char* kObjectWord = "object";

int RoundedOr(const DataModel::IConstCaptureParam* param, int fallback)
{
    if (param == nullptr)
    {
        return fallback;
    }
    const double value = param->GetValue();
    return std::isfinite(value) ? static_cast<int>(std::lround(value)) : fallback;
}
} // namespace

Core::IMessageLog* CCapturePluginAsImpulseAction::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_log;
    m_log = log;
    return previous;
}

// Clears first, so a name missing from the new set cannot leave a pointer into the old one. Only
// the plug-in and the sample rate are required; the other captures may stay null.
bool CCapturePluginAsImpulseAction::Connect(const CObjects& objects)
{
    Disconnect();
    m_plugin = FindConstCustomPropertyCapture(objects, m_pluginName.c_str(), m_log, kObjectWord);
    m_sampleRate = FindConstParamCapture(objects, m_sampleRateName.c_str(), m_log, kObjectWord);
    m_blockSize = FindConstParamCapture(objects, m_blockSizeName.c_str(), m_log, kObjectWord);
    m_inputsCount = FindConstParamCapture(objects, kInputsCountName, m_log, kObjectWord);
    m_outputsCount = FindConstParamCapture(objects, kOutputsCountName, m_log, kObjectWord);
    m_inputBusses = FindConstParamCapture(objects, kInputBussesName, m_log, kObjectWord);
    m_outputBusses = FindConstParamCapture(objects, kOutputBussesName, m_log, kObjectWord);
    m_preferences = FindNamedObjectsFactory(objects, kPreferencesName, m_log, kObjectWord);
    return m_plugin != nullptr && m_sampleRate != nullptr;
}

// The captures are borrowed, so they are forgotten and not deleted.
void CCapturePluginAsImpulseAction::Disconnect()
{
    m_plugin = nullptr;
    m_sampleRate = nullptr;
    m_blockSize = nullptr;
    m_inputsCount = nullptr;
    m_outputsCount = nullptr;
    m_inputBusses = nullptr;
    m_outputBusses = nullptr;
    m_preferences = nullptr;
}

// A missing channel count becomes -1, which keeps it apart from a real 0; a missing block size or
// bus count becomes 0. The sample rate is not rounded.
DSP::CAudioInitSetup CCapturePluginAsImpulseAction::BuildSetup() const
{
    DSP::CAudioInitSetup setup;
    setup.sampleRate = m_sampleRate != nullptr ? m_sampleRate->GetValue() : 0.0;
    setup.maxBlockSize = RoundedOr(m_blockSize, 0);
    setup.inputsCount = RoundedOr(m_inputsCount, -1);
    setup.outputsCount = RoundedOr(m_outputsCount, -1);
    setup.inputBussesCount = RoundedOr(m_inputBusses, 0);
    setup.outputBussesCount = RoundedOr(m_outputBusses, 0);
    return setup;
}

std::string CCapturePluginAsImpulseAction::SendCapture()
{
    if (m_plugin == nullptr || m_sampleRate == nullptr)
    {
        return std::string();
    }
    char* documents = nullptr;
    const bool found = System::GetUserDocumentsFolder(documents);
    const std::string folder = documents != nullptr ? documents : "";
    // Freed before the check so that both ways out release it.
    delete[] documents;
    if (!found)
    {
        return std::string();
    }
    return CaptureValue(m_plugin->GetValue(), m_plugin->GetInfo().GetMetaData(), m_preferences, BuildSetup(),
                        folder);
}

std::string
CCapturePluginAsImpulseAction::CaptureValue(const DataModel::Objects::IDynamicPropertyValue& value,
                                            const Runtime::INamedObjectsFactory* metadata,
                                            const Runtime::INamedObjectsFactory* preferences,
                                            const DSP::CAudioInitSetup& setup, const std::string& folder)
{
    using DataModel::Objects::IDynamicPropertyValue;
    if (value.GetInterface(Runtime::TTypeIdentity<Plugin::IAudioPlugin>::Id) == nullptr)
    {
        return std::string();
    }
    Serialization::CMemDataObject stored;
    if (!value.Serialize(stored))
    {
        return std::string();
    }
    std::unique_ptr<IDynamicPropertyValue> copy(
        static_cast<IDynamicPropertyValue*>(Runtime::CreateRegisteredObject(
            value.GetTypeId(), Runtime::TTypeIdentity<IDynamicPropertyValue>::Id)));
    if (copy == nullptr)
    {
        return std::string();
    }
    // The copy is connected before it is read, because reading can load the plug-in, which then
    // finds the metadata and setup in place.
    ConnectAudioObject(*copy, metadata, preferences, &setup);
    // The result is not used; what counts is whether the copy ends up with a working instance.
    copy->DeSerialize(stored);
    const auto* hosted = static_cast<const CAudioPluginPropertyValue*>(
        copy->GetInterface(Runtime::TTypeIdentity<CAudioPluginPropertyValue>::Id));
    CPluginInstance* instance = hosted != nullptr ? hosted->GetInstance() : nullptr;
    if (instance == nullptr || instance->HasFailed())
    {
        return std::string();
    }
    // The instance comes from the copy, which must live until this call returns.
    return CaptureToNextFile(*instance, setup.sampleRate, setup.maxBlockSize, folder);
}
} // namespace Orvik::Audio::PluginHost
