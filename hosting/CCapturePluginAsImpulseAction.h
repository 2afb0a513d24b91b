#pragma once

#include "hosting/TypedObjectLookups.h"

#include "dsp/CAudioInitSetup.h"
#include "foundation/core/ICommand.h"

#include <string>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Orvik::Audio::PluginHost
{
// Records the impulse response of the plug-in a skin property hosts and
// writes it as "IRCapture<n>.wav" into the user's documents folder. The
// shown instance is never touched: the value is copied through its stored
// form and a private instance is loaded from the copy. The load-audio-plug-in
// action that owns it names its objects, connects it with the skin's
// objects and runs it as a command (on the GUI thread, which it blocks).
class CCapturePluginAsImpulseAction : public virtual Core::ICommand
{
public:
    static constexpr const char* kInputsCountName = "dsp.connected_inputs_count";
    static constexpr const char* kOutputsCountName = "dsp.connected_outputs_count";
    static constexpr const char* kInputBussesName = "dsp.input_busses_count";
    static constexpr const char* kOutputBussesName = "dsp.output_busses_count";
    static constexpr const char* kPreferencesName = "global";

    void SetPluginPropertyName(const char* name) { m_pluginName = name != nullptr ? name : ""; }
    void SetSampleRateName(const char* name) { m_sampleRateName = name != nullptr ? name : ""; }
    void SetBlockSizeName(const char* name) { m_blockSizeName = name != nullptr ? name : ""; }

    // Where look-up failures are reported; returns the previous log.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log);
    // Looks the objects up (failures reported to the log); true when the
    // plug-in property and the sample rate were found.
    bool Connect(const CObjects& objects);
    void Disconnect();

    void Execute() override { SendCapture(); }
    // The path written, "" when nothing was.
    std::string SendCapture();

    // The capture of a value into the folder: a private copy made through
    // the stored form, connected and prepared with the configuration.
    static std::string CaptureValue(const DataModel::Objects::IDynamicPropertyValue& value,
                                    const Runtime::INamedObjectsFactory* metadata,
                                    const Runtime::INamedObjectsFactory* preferences,
                                    const DSP::CAudioInitSetup& setup, const std::string& folder);

private:
    DSP::CAudioInitSetup BuildSetup() const;

    std::string m_pluginName;
    std::string m_sampleRateName;
    std::string m_blockSizeName;
    Core::IMessageLog* m_log = nullptr;
    DataModel::IConstCaptureCustomProperty* m_plugin = nullptr;
    DataModel::IConstCaptureParam* m_sampleRate = nullptr;
    DataModel::IConstCaptureParam* m_blockSize = nullptr;
    DataModel::IConstCaptureParam* m_inputsCount = nullptr;
    DataModel::IConstCaptureParam* m_outputsCount = nullptr;
    DataModel::IConstCaptureParam* m_inputBusses = nullptr;
    DataModel::IConstCaptureParam* m_outputBusses = nullptr;
    Runtime::INamedObjectsFactory* m_preferences = nullptr;
};
} // namespace Orvik::Audio::PluginHost
