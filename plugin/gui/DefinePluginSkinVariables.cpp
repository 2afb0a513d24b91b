/*
 * Turns what the plug-in's connections report into text variables, handing each to the caller's
 * setVariable callback. Facts that depend on an optional object are set inside a test for it,
 * while counts, format and the yes-or-no flags are set on each call. It keeps no state, so another
 * call simply reports the current values again.
 */
#include "plugin/gui/DefinePluginSkinVariables.h"

#include "plugin/IAudioEngineControl.h"
#include "plugin/IAudioPluginDataPath.h"
#include "plugin/IPluginGUIConnections.h"

#include "dsp/IConstFilterProductInfo.h"
#include "dsp/IProcessInfo.h"

#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{
// Works for a list of any element type and reads a missing list as empty: without input curves,
// PLUGIN_INPUT_CURVES_COUNT becomes "0" rather than staying undefined.
template <class I> int CountOf(const IPluginGUIConnections::Objects<I>* objects)
{
    return objects != nullptr ? objects->GetCount() : 0;
}

const char* TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

void DefinePluginSkinVariables(const IPluginGUIConnections& connections, const SetSkinVariable& setVariable)
{
    // The converted text is a temporary that ends with the call, so the callback must copy it if
    // it wants to keep it.
    const auto setNumber = [&setVariable](const char* name, int value)
    { setVariable(name, std::to_string(value).c_str()); };
    // Without process info the two channel counts stay undefined rather than 0, unlike the counts
    // of parameters and other kinds below.
    if (const DSP::IProcessInfo* process = connections.GetProcessInfo())
    {
        setNumber("PLUGIN_AUDIO_INPUTS_COUNT", process->GetInputs().GetCount());
        setNumber("PLUGIN_AUDIO_OUTPUTS_COUNT", process->GetOutputs().GetCount());
    }
    if (const DSP::IConstFilterProductInfo* product = connections.GetProductInfo())
    {
        setVariable("PLUGIN_NAME", TextOrEmpty(product->GetName()));
        setVariable("PLUGIN_VERSION", TextOrEmpty(product->GetVersion()));
        setVariable("PLUGIN_COPYRIGHT", TextOrEmpty(product->GetCopyright()));
        setVariable("PLUGIN_MANUFACTURER", TextOrEmpty(product->GetVendor()));
    }
    if (const IAudioPluginDataPath* paths = connections.GetDataPaths())
    {
        setVariable("PLUGIN_USER_DOCUMENTS_PATH", paths->GetUserDataFolderPath());
        setVariable("PLUGIN_DATA_PATH", paths->GetDataFolderPath());
    }
    setNumber("PLUGIN_INPUT_PARAMS_COUNT", CountOf(connections.GetInputParams()));
    setNumber("PLUGIN_INPUT_STRINGS_COUNT", CountOf(connections.GetInputStrings()));
    setNumber("PLUGIN_INPUT_CURVES_COUNT", CountOf(connections.GetInputCurves()));
    setNumber("PLUGIN_INPUT_SURFACES_COUNT", CountOf(connections.GetInputSurfaces()));
    setNumber("PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", CountOf(connections.GetInputCustomProperties()));
    setNumber("PLUGIN_OUTPUT_PARAMS_COUNT", CountOf(connections.GetOutputParams()));
    setNumber("PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", CountOf(connections.GetPrivateOutputParams()));
    setNumber("PLUGIN_OUTPUT_STRINGS_COUNT", CountOf(connections.GetOutputStrings()));
    setNumber("PLUGIN_OUTPUT_CURVES_COUNT", CountOf(connections.GetOutputCurves()));
    setNumber("PLUGIN_OUTPUT_SURFACES_COUNT", CountOf(connections.GetOutputSurfaces()));
    setNumber("PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT", CountOf(connections.GetOutputCustomProperties()));
    // A missing format name still defines the variable, as an empty text.
    setVariable("PLUGIN_FORMAT", TextOrEmpty(connections.GetFormatName()));
    setVariable("PLUGIN_HAS_CPU_METER", connections.GetCpuMeter() != nullptr ? "1" : "0");
    IAudioEngineControl* engine = connections.GetEngineControl();
    // An engine control alone is not enough: it must also offer a transport. The null test comes
    // first so that GetTransportControl is not called on a missing engine.
    const bool hasTransport = engine != nullptr && engine->GetTransportControl() != nullptr;
    setVariable("PLUGIN_HAS_TRANSPORT_CONTROL", hasTransport ? "1" : "0");
    setVariable("PLUGIN_HAS_AUDIO_IO_CONFIG",
                connections.GetSelectedIOConfiguration() != nullptr ? "1" : "0");
}
} // namespace Orvik::Audio::Plugin
