/*
 * Publishes the plug-in's state to a skin model under "dsp." names, so that a skin can show and
 * partly change it. ExposePluginModelToSkin builds one run object and calls its steps in turn. A
 * parameter step checks that the source exists and that its name is wanted, puts a wrapper with
 * range, default and unit around it, and lets ExposeWrapped hand the wrapper to the model and
 * register a timer proxy over it. The steps share the connections, the model, the name filter, the
 * listeners and the polling flag, which stay unchanged through the run.
 */
#include "plugin/gui/CPluginSkinExposure.h"

#include "plugin/gui/ExposePluginModelToSkin.h"
#include "plugin/gui/values/PluginValueWrappers.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/proxies/CCaptureParamTimerProxy.h"
#include "dsp/IProcessInfo.h"
#include "foundation/coreutilities/CCallbackHelper.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"

#include <algorithm>
#include <cstdio>

namespace Orvik::Audio::Plugin
{
using DataModel::Objects::CCaptureParamTimerProxy;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamTypeInteger;
using DataModel::Objects::kParamTypeReal;

// The run object lives only for this call, so whatever must last longer, such as wrappers and
// event callbacks, is handed to the model.
void ExposePluginModelToSkin(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                             const AppEngine::ISkinModelExposure* exposure, Core::ICommand* listenerA,
                             Core::ICommand* listenerB, Core::ICommand* midiInputListener,
                             Core::ICommand* midiOutputListener, bool pollValues)
{
    // The braces fill CListeners by position: a, b, MIDI input, MIDI output. Reordering its fields
    // would silently swap listeners, since all four have the same type.
    CPluginSkinExposure run(connections, model, exposure,
                            {listenerA, listenerB, midiInputListener, midiOutputListener}, pollValues);
    run.ExposeProcessValues();
    run.ExposeEngine();
    run.ExposeCpuMeter();
    run.ExposeInputParams();
    // The public and the private outputs share one method and differ only in the name pattern and
    // the list passed.
    run.ExposeOutputParams("dsp.output%d", connections.GetOutputParams());
    run.ExposeOutputParams("dsp.private_output%d", connections.GetPrivateOutputParams());
    run.ExposeValueFamilies();
    run.ExposeMIDI();
}

CPluginSkinExposure::CPluginSkinExposure(const IPluginGUIConnections& connections,
                                         AppEngine::ISkinModel& model,
                                         const AppEngine::ISkinModelExposure* exposure,
                                         const CListeners& listeners, bool pollValues)
    : m_connections(connections), m_model(model), m_exposure(exposure), m_listeners(listeners),
      m_pollValues(pollValues)
{
}

// Without a name filter every name is accepted. Callers ask before they create a wrapper, so a
// refused name allocates nothing that would need an owner.
bool CPluginSkinExposure::Accepts(const std::string& name) const
{
    return m_exposure == nullptr || m_exposure->IsExposed(name.c_str());
}

// The format must hold exactly one int conversion: "dsp.output%d" with 3 gives "dsp.output3". A
// result longer than 127 characters is cut, but still terminated.
std::string CPluginSkinExposure::Indexed(const char* format, int index)
{
    char name[128];
    std::snprintf(name, sizeof(name), format, index);
    return name;
}

void CPluginSkinExposure::Listen(Core::IEventProvider& event, Core::ICommand* listener)
{
    // A null listener is normal: BuildPluginModel passes null for both MIDI listeners.
    if (listener != nullptr)
    {
        AppEngine::AddOwnedObject(m_model, new CoreUtilities::CCallbackHelper(event, listener));
    }
}

CPluginSkinExposure::ParamProxy* CPluginSkinExposure::ExposeWrapped(const std::string& name,
                                                                    DataModel::ICaptureParam* wrapper,
                                                                    bool writable, bool poll)
{
    // A read-only request goes to the const overload, so the registered proxy offers no way to
    // write even though the wrapper could.
    if (!writable)
    {
        return ExposeWrapped(name, static_cast<DataModel::IConstCaptureParam*>(wrapper), poll);
    }
    // The model takes the wrapper before the proxy is built over it; the proxy works on the plain
    // pointer.
    AppEngine::AddOwnedObject(m_model, wrapper);
    auto* proxy = new CCaptureParamTimerProxy(wrapper, m_model.GetTimerProvider());
    proxy->SetPollEveryTick(poll);
    // The cast picks the proxy's read and write interface, which is what lets the skin change the
    // value; the const overload registers the plain ParamProxy instead.
    m_model.RegisterTimerProxy(
        name.c_str(),
        static_cast<
            AppEngine::ISkinModel::TimerProxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>*>(
            proxy),
        m_exposure, 1);
    return proxy;
}

// The read-only path, also called directly for sources that are const from the start. It has no
// writable flag, so the last argument here means polling.
CPluginSkinExposure::ParamProxy*
CPluginSkinExposure::ExposeWrapped(const std::string& name, DataModel::IConstCaptureParam* wrapper, bool poll)
{
    AppEngine::AddOwnedObject(m_model, wrapper);
    auto* proxy = new ParamProxy(wrapper, m_model.GetTimerProvider());
    proxy->SetPollEveryTick(poll);
    m_model.RegisterTimerProxy(name.c_str(), proxy, m_exposure, 1);
    return proxy;
}

namespace
{
// The largest finite double, used as the upper limit where a value has no natural one.
constexpr double kLargest = 1.7976931348623157e308;
// The largest 32-bit signed integer, the limit for counts when there is no process info to give a
// real one.
constexpr double kLargestCount = 2147483647.0;

// "Auto", then each configuration: its name with the channel counts in
// brackets, or the counts alone for an unnamed one.
std::string IOConfigurationItems(const DSP::IProcessInfo& process)
{
    // Entries are separated by semicolons. A configuration named "Stereo" with 2 inputs and 2
    // outputs, then an unnamed one with 1 and 2, give "Auto;Stereo (2 in-2 out);1 in-2 out".
    std::string items = "Auto";
    const auto& configurations = process.GetIOConfigurations();
    for (int i = 0; i < configurations.GetCount(); ++i)
    {
        const DSP::IIOConfiguration& configuration = *configurations.GetAt(i);
        const char* name = configuration.GetName();
        // A null name and an empty one both count as unnamed, which also keeps null away from the
        // string append below.
        const bool named = name != nullptr && *name != '\0';
        items += ';';
        if (named)
        {
            items += name;
            items += " (";
        }
        // Two 32-bit numbers of at most 11 characters each and the 8 fixed characters need 31
        // bytes with the terminator, so the text is not cut.
        char counts[64];
        std::snprintf(counts, sizeof(counts), "%d in-%d out", configuration.GetInputs().GetCount(),
                      configuration.GetOutputs().GetCount());
        items += counts;
        if (named)
        {
            items += ')';
        }
    }
    return items;
}

int MostInputBusses(const DSP::IProcessInfo& process)
{
    // Starting from the current layout gives a result even when there are no configurations. With
    // 1 bus now and configurations of 2 and 3, the result is 3.
    int most = process.GetInputBuses().GetCount();
    const auto& configurations = process.GetIOConfigurations();
    for (int i = 0; i < configurations.GetCount(); ++i)
    {
        most = std::max(most, configurations.GetAt(i)->GetInputBuses().GetCount());
    }
    return most;
}

int MostOutputBusses(const DSP::IProcessInfo& process)
{
    // As for the inputs, the current layout is the lower bound of the result.
    int most = process.GetOutputBuses().GetCount();
    const auto& configurations = process.GetIOConfigurations();
    for (int i = 0; i < configurations.GetCount(); ++i)
    {
        most = std::max(most, configurations.GetAt(i)->GetOutputBuses().GetCount());
    }
    return most;
}
} // namespace

void CPluginSkinExposure::ExposeProcessValues()
{
    // Exposes one read-only number, and skips it when the connections have no such value or the
    // name is not wanted.
    const auto exposeValue =
        [this](const char* name, const Core::TIConstValue<double>* value, const CParamInfo& info)
    {
        if (value != nullptr && Accepts(name))
        {
            // The cast serves only to reach the change event, which a const value does not give;
            // the wrapper still gets the value as const.
            auto* source = const_cast<Core::TIConstValue<double>*>(value);
            ExposeWrapped(name, CreateConstParamValueWrapper(value, info, &source->GetValueChangedEvent()),
                          m_pollValues);
        }
    };
    exposeValue("dsp.sample_rate", m_connections.GetSampleRate(),
                CParamInfo(kParamTypeReal, 0.0, kLargest, 0.0, "Sample Rate", "Hz"));
    exposeValue("dsp.max_block_size", m_connections.GetMaxBlockSize(),
                CParamInfo(kParamTypeReal, 0.0, kLargest, 0.0, "Max Block Size", "samples"));

    const DSP::IProcessInfo* process = m_connections.GetProcessInfo();
    Core::TIValue<double>* ioConfiguration = m_connections.GetSelectedIOConfiguration();
    // The process info is needed as well as the value, because the range and the item texts below
    // are taken from it.
    if (ioConfiguration != nullptr && process != nullptr && Accepts("dsp.audio_io_configuration"))
    {
        // Value -1 is "Auto" and value i is configuration i, so the text list starts at -1. Three
        // configurations give the range -1 to 2 with four texts; none leaves only -1. The default
        // of 0 is the first configuration, not "Auto".
        CParamInfo info(kParamTypeInteger, -1.0, process->GetIOConfigurations().GetCount() - 1.0, 0.0,
                        "DSP Audio I/O Config", nullptr, nullptr,
                        new DataModel::Objects::CEnumToText(IOConfigurationItems(*process).c_str(), -1));
        ParamProxy* proxy = ExposeWrapped("dsp.audio_io_configuration",
                                          CreateParamValueWrapper(ioConfiguration, info), true, m_pollValues);
        Listen(proxy->GetValueChangedEvent(), m_listeners.a);
        // Listener b is kept off trigger parameters; this one is declared as an integer.
        if (info.GetType() != DataModel::Objects::kParamTypeTrigger)
        {
            Listen(proxy->GetValueChangedEvent(), m_listeners.b);
        }
    }

    // With process info the given maximum is the limit, so 4 inputs give the range 0 to 4. Without
    // it the limit is kLargestCount, and the 0 that the callers pass, to avoid reading through a
    // null pointer, is ignored.
    const auto countInfo = [process](const char* name, int processMaximum)
    {
        const double maximum = process != nullptr ? processMaximum : kLargestCount;
        return CParamInfo(kParamTypeInteger, 0.0, maximum, 0.0, name);
    };
    exposeValue(
        "dsp.connected_inputs_count", m_connections.GetInputChannels(),
        countInfo("Connected Audio Inputs", process != nullptr ? process->GetInputs().GetCount() : 0));
    exposeValue(
        "dsp.connected_outputs_count", m_connections.GetOutputChannels(),
        countInfo("Connected Audio Outputs", process != nullptr ? process->GetOutputs().GetCount() : 0));
    // The bus limits look through all configurations, so that the count stays in range after a
    // switch to one with more buses than the current layout.
    exposeValue("dsp.input_busses_count", m_connections.GetInputBusses(),
                countInfo("Audio Input Busses", process != nullptr ? MostInputBusses(*process) : 0));
    exposeValue("dsp.output_busses_count", m_connections.GetOutputBusses(),
                countInfo("Audio Output Busses", process != nullptr ? MostOutputBusses(*process) : 0));

    if (DataModel::ICaptureCustomProperty* state = m_connections.GetDSPState(); state != nullptr)
    {
        if (Accepts("dsp.state"))
        {
            // The state is registered as it is, with no wrapper or timer proxy, so the polling
            // flag has no effect on it.
            m_model.RegisterObject("dsp.state", state, m_exposure, 0);
        }
    }
}

void CPluginSkinExposure::ExposeEngine()
{
    IAudioEngineControl* engine = m_connections.GetEngineControl();
    // Without an engine the transport is left out too, since it is reached through the engine.
    if (engine == nullptr)
    {
        return;
    }
    using DataModel::Objects::kParamTypeBoolean;
    // The skin reads the running state; it cannot start or stop the engine.
    if (Accepts("dsp.running"))
    {
        ExposeWrapped(
            "dsp.running",
            CreateParamValueWrapper(engine, CParamInfo(kParamTypeBoolean, 0.0, 1.0, 0.0, "DSP Running")),
            false, m_pollValues);
    }
    ITransportControl* transport = engine->GetTransportControl();
    // Without a transport, "dsp.running" above remains the only engine value exposed.
    if (transport == nullptr)
    {
        return;
    }
    using T = ITransportControl;
    if (Accepts("dsp.transport.playing"))
    {
        // The wrapper reads and writes through the two member functions; the event lets changes be
        // noticed when polling is off.
        ExposeWrapped("dsp.transport.playing",
                      CreateParamValueWrapper(transport, CParamInfo(kParamTypeBoolean, 0.0, 1.0, 0.0, "Play"),
                                              &T::IsPlaying, &T::SetPlaying,
                                              &transport->GetPlayingChangedEvent()),
                      true, m_pollValues);
    }
    if (Accepts("dsp.transport.recording"))
    {
        ExposeWrapped("dsp.transport.recording",
                      CreateParamValueWrapper(
                          transport, CParamInfo(kParamTypeBoolean, 0.0, 1.0, 0.0, "Record"), &T::IsRecording,
                          &T::SetRecording, &transport->GetRecordingChangedEvent()),
                      true, m_pollValues);
    }
    // The position has no event: its proxy reads it on every tick.
    if (Accepts("dsp.transport.position"))
    {
        ExposeWrapped("dsp.transport.position",
                      CreateParamValueWrapper(
                          transport, CParamInfo(kParamTypeInteger, 0.0, kLargest, 0.0, "Position", "spl"),
                          &T::GetPosition, &T::SetPosition),
                      true, true);
    }
    if (Accepts("dsp.transport.bpm"))
    {
        // The tempo range starts at 1, so zero lies outside it, and a reset to default gives 100.
        ExposeWrapped("dsp.transport.bpm",
                      CreateParamValueWrapper(transport,
                                              CParamInfo(kParamTypeInteger, 1.0, 400.0, 100.0, "BPM", "bpm"),
                                              &T::GetTempo, &T::SetTempo, &transport->GetTempoChangedEvent()),
                      true, m_pollValues);
    }
    // Both default to 4: a reset to default must give a valid signature.
    if (Accepts("dsp.transport.timesig.top"))
    {
        // Top and bottom share one change event, so a change to either is signalled to both
        // proxies.
        ExposeWrapped("dsp.transport.timesig.top",
                      CreateParamValueWrapper(
                          transport, CParamInfo(kParamTypeInteger, 1.0, 32.0, 4.0, "Time Signature Top"),
                          &T::GetTimeSignatureTop, &T::SetTimeSignatureTop,
                          &transport->GetTimeSignatureChangedEvent()),
                      true, m_pollValues);
    }
    if (Accepts("dsp.transport.timesig.bottom"))
    {
        ExposeWrapped("dsp.transport.timesig.bottom",
                      CreateParamValueWrapper(
                          transport, CParamInfo(kParamTypeInteger, 1.0, 32.0, 4.0, "Time Signature Bottom"),
                          &T::GetTimeSignatureBottom, &T::SetTimeSignatureBottom,
                          &transport->GetTimeSignatureChangedEvent()),
                      true, m_pollValues);
    }
}

void CPluginSkinExposure::ExposeCpuMeter()
{
    const ICpuMeter* meter = m_connections.GetCpuMeter();
    if (meter == nullptr)
    {
        return;
    }
    // The meter has no event: its proxies read it on every tick.
    if (Accepts("dsp.load"))
    {
        // The meter is const, so this is the read-only ExposeWrapped, and true asks for polling,
        // not for write access. The run's own polling flag is not consulted.
        ExposeWrapped("dsp.load",
                      CreateConstParamValueWrapper(meter,
                                                   CParamInfo(kParamTypeReal, 0.0, 4.0, 0.0, "DSP Load"),
                                                   &ICpuMeter::GetCpuLoad),
                      true);
    }
    if (Accepts("dsp.max_load"))
    {
        // The peak uses the same 0 to 4 range as the load, so the two can be shown on one scale.
        ExposeWrapped("dsp.max_load",
                      CreateConstParamValueWrapper(meter,
                                                   CParamInfo(kParamTypeReal, 0.0, 4.0, 0.0, "Max DSP Load"),
                                                   &ICpuMeter::GetCpuPeak),
                      true);
    }
}
} // namespace Orvik::Audio::Plugin
