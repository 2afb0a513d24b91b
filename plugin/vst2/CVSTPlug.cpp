/*
 * Translates a VST 2.4 host's calls into work on the plug-in internals. Host indices run through
 * the input adapters, with bypass at 0, and then through the output adapters; setParameter stores
 * into them and keeps m_bypassOn in step. The channel counts the host asks for are kept in members
 * and handed on by Prepare, which runs on resume and on a new speaker arrangement. A filter update
 * refreshes tail size, latency and output values, and a latency change leaves a flag that the idle
 * timer turns into a host notification. State travels as XML text.
 */
#include "plugin/vst2/CVSTPlug.h"

#include "plugin/vst2/HostAnswers.h"
#include "plugin/vst2/HostStrings.h"
#include "plugin/vst2/VSTIOConfiguration.h"
#include "plugin/vst2/VendorVersion.h"
#include "plugin/vst2/abi/VstPinProperties.h"
#include "plugin/vst2/abi/VstSpeakerArrangement.h"

#include "datamodel/objects/IParamValueToText.h"
#include "datamodel/objects/ParamValueText.h"
#include "dsp/IConstFilterProductInfo.h"
#include "dsp/IFilter.h"
#include "foundation/core/TextUtilities.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "plugin/CPluginDescription.h"
#include "plugin/CPluginSetup.h"
#include "plugin/IEditorWindowHook.h"
#include "plugin/IMIDICCSetting.h"
#include "plugin/IPluginGUI.h"
#include "system/IThreadInvoker.h"
#include "system/ITimerProvider.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace OrvikExt::VSTPlugin
{
using Orvik::Audio::DSP::IFilter;
using Orvik::Audio::DSP::IIOConfiguration;
using Orvik::DataModel::Objects::IConstParamInfo;

namespace
{
// Bounds of the texts written into host buffers, terminating zero excluded.
constexpr int kMaxParamText = 23;
constexpr int kMaxEffectName = 31;
constexpr int kMaxVendorText = 63;
constexpr int kMaxExtensionText = 127;

constexpr std::intptr_t kExtensionHandled = 0xBEEF;
constexpr std::int32_t kExtensionParamDisplay = 7;
constexpr std::int32_t kExtensionParseParamText = 27;

constexpr int kIdlePeriodMs = 100;

int ParamCount(const IFilter* filter, bool inputs)
{
    // This runs while the base class is being constructed, before m_internals exists, so it works
    // from the description, whose filter may be null.
    if (!filter)
        return 0;
    return inputs ? filter->GetInputParamsInfo().GetCount() : filter->GetOutputParamsInfo().GetCount();
}

void CopyOwnedText(char* destination, char* text, int maxBytes)
{
    CopyHostString(destination, text, maxBytes);
    // Takes ownership: the text must come from new[], as the value-to-text converters' results do
    // here.
    delete[] text;
}
} // namespace

// The base class is told of one program and of one parameter more than the filter has, for the
// bypass: 10 inputs and 2 outputs give 13.
CVSTPlug::CVSTPlug(AudioMasterCallback audioMaster,
                   const Orvik::Audio::Plugin::CPluginDescription& description)
    : CVSTEffect(audioMaster, 1,
                 1 + ParamCount(description.filter, true) + ParamCount(description.filter, false)),
      m_internals(description, "VST"), m_onFilterUpdated(this, &CVSTPlug::onFilterUpdated),
      m_onIdleTimer(this, &CVSTPlug::onIdleTimer), m_requestIOChanged(this, &CVSTPlug::requestIOChanged),
      m_requestUpdateDisplay(this, &CVSTPlug::requestUpdateDisplay)
{
    Orvik::System::IThreadInvoker* invoker = &m_internals.GetThreadInvoker();
    m_inputParams = std::make_unique<CVSTParamsAdapter>(
        this, m_internals.GetInputParamsInfo(), [this](int j) { return InputSetting(j); }, 0, invoker);
    // Output adapters are numbered from the input count, so the input adapters must be created
    // first. With 11 inputs, bypass included, the first output has host index 11.
    m_outputParams = std::make_unique<CConstVSTParamsAdapter>(
        this, m_internals.GetFilter()->GetOutputParamsInfo(), [this](int j) { return OutputSetting(j); },
        m_inputParams->GetCount(), invoker);

    // Reserved up front so that collecting up to kMaxMidiEvents events does not allocate.
    m_midiIn.reserve(kMaxMidiEvents);
    programsAreChunks(true);

    IFilter* filter = m_internals.GetFilter();
    const auto& info = filter->GetProcessInfo();
    m_numInputs = info.GetInputs().GetCount();
    m_numOutputs = info.GetOutputs().GetCount();
    setNumInputs(m_numInputs);
    setNumOutputs(m_numOutputs);
    canProcessReplacing(true);
    isSynth(GetProductInfo().GetCategory() == 1);
    // Has to follow setNumInputs and setNumOutputs, because it reads the counts they set in the
    // effect structure.
    AllocateStreams();

    // The internals receive plain pointers to the adapters and the command, so both adapter lists
    // must exist by now. The default state is loaded after this, with the host side already
    // connected.
    m_internals.BindHost(m_inputParams.get(), m_outputParams.get(), &m_onFilterUpdated);
    m_internals.LoadDefault();
    // Latency is read after the default state is loaded. A derived class's GetExtraLatency is not
    // reached from a constructor; Prepare sets the delay again and picks it up.
    setInitialDelay(filter->GetLatency() + GetExtraLatency());
    m_tailSize = filter->GetTailSize();
    // A provider in the description takes precedence over the message loop thread. With neither
    // there is no idle timer, and the destructor has none to stop.
    m_timers = description.timerProvider ? description.timerProvider : m_internals.GetMessageLoopThread();
    if (m_timers)
        m_timers->StartTimer(kIdlePeriodMs, &m_onIdleTimer);
    Orvik::Audio::Plugin::IPluginGUI* gui = m_internals.GetGUI();
    Orvik::Audio::Plugin::IEditorWindowHook* hook = Orvik::Audio::Plugin::GetEditorWindowHook();
    // Without a GUI or a window hook m_editor stays null, and the edit calls below answer false or
    // do nothing.
    if (gui != nullptr && hook != nullptr)
    {
        m_editor = std::make_unique<VSTPlugEditor>(*this, *gui, *hook);
        hasEditor(true);
    }
}

CVSTPlug::~CVSTPlug()
{
    // The editor closes before the GUI controller goes with the internals.
    m_editor.reset();
    if (m_timers)
        m_timers->StopTimer(&m_onIdleTimer, false);
    // Detached before the shutdown, so that a value changing while the internals stop no longer
    // calls the host.
    m_inputParams->Detach();
    m_outputParams->Detach();
    m_internals.Shutdown();
}

void CVSTPlug::AllocateStreams()
{
    // Sized once for every configuration, so that preparing never reallocates
    // what a block uses.
    const auto& info = m_internals.GetFilter()->GetProcessInfo();
    // Takes the largest count found anywhere: a default of 2 inputs and a configuration with 4
    // give 4 streams.
    int inputs = std::max(info.GetInputs().GetCount(), getAeffect()->numInputs);
    int outputs = std::max(info.GetOutputs().GetCount(), getAeffect()->numOutputs);
    const auto& configurations = info.GetIOConfigurations();
    for (int i = 0; i < configurations.GetCount(); ++i)
    {
        inputs = std::max(inputs, configurations.GetAt(i)->GetInputs().GetCount());
        outputs = std::max(outputs, configurations.GetAt(i)->GetOutputs().GetCount());
    }
    m_inputStreams.resize(static_cast<std::size_t>(inputs));
    m_outputStreams.resize(static_cast<std::size_t>(outputs));
}

CVSTParamAdapter* CVSTPlug::FindAdapter(std::int32_t index)
{
    int inputs = m_inputParams->GetCount();
    if (index < 0)
        return nullptr;
    if (index < inputs)
        return &m_inputParams->Adapter(index);
    // With 11 inputs and 2 outputs, index 12 is output 1 and index 13 is past the end.
    if (index - inputs < m_outputParams->GetCount())
        return &m_outputParams->Adapter(index - inputs);
    return nullptr;
}

const IConstParamInfo* CVSTPlug::FindInfo(std::int32_t index) const
{
    const auto& inputs = m_internals.GetInputParamsInfo();
    const auto& outputs = m_internals.GetFilter()->GetOutputParamsInfo();
    if (index < 0)
        return nullptr;
    if (index < inputs.GetCount())
        return inputs.GetAt(index);
    if (index - inputs.GetCount() < outputs.GetCount())
        return outputs.GetAt(index - inputs.GetCount());
    return nullptr;
}

void CVSTPlug::setParameter(std::int32_t index, float value)
{
    // An index outside both lists is ignored here, and getParameter answers 0 for it.
    CVSTParamAdapter* adapter = FindAdapter(index);
    if (!adapter)
        return;
    adapter->SetNormalized(value);
    // Read back from the adapter instead of from the argument, so a position that is not finite
    // leaves the flag matching the default that was stored.
    if (index == 0)
        m_bypassOn = adapter->GetValue() > 0.5;
}

float CVSTPlug::getParameter(std::int32_t index)
{
    CVSTParamAdapter* adapter = FindAdapter(index);
    return adapter ? static_cast<float>(adapter->GetNormalized()) : 0.0f;
}

void CVSTPlug::setParameterAutomated(std::int32_t index, float value)
{
    int inputs = m_inputParams->GetCount();
    if (index >= inputs)
    {
        auto* setting = OutputSetting(index - inputs);
        // An output whose automation is switched off still gets its value, but through
        // setParameter, so the host does not record it. Without a setting the call goes to the
        // base class like an input's.
        if (setting && !setting->IsAutomationEnabled())
        {
            setParameter(index, value);
            return;
        }
    }
    CVSTEffect::setParameterAutomated(index, value);
}

void CVSTPlug::getProgramName(char* name)
{
    CopyHostString(name, "User Program", kMaxParamText);
}

bool CVSTPlug::getProgramNameIndexed(std::int32_t, std::int32_t, char* text)
{
    CopyHostString(text, "User Program", kMaxParamText);
    return true;
}

void CVSTPlug::getParameterName(std::int32_t index, char* text)
{
    int inputs = m_inputParams->GetCount();
    // Answered before the lookup, so the bypass has this name whatever its description says.
    if (index == 0)
    {
        CopyHostString(text, "Bypass", kMaxParamText);
        return;
    }
    const IConstParamInfo* info = FindInfo(index);
    if (!info)
    {
        CopyHostString(text, "Unknown", kMaxParamText);
        return;
    }
    const char* name = info->GetName();
    if (index < inputs)
    {
        CopyHostString(text, name, kMaxParamText);
        return;
    }
    // The prefix takes 4 of the 23 characters and leaves 19 for the name, so a long output name is
    // cut at its end and keeps the prefix.
    char full[kMaxParamText + 8] = "OUT:";
    CopyHostString(full + 4, name, kMaxParamText - 4);
    CopyHostString(text, full, kMaxParamText);
}

void CVSTPlug::getParameterLabel(std::int32_t index, char* label)
{
    // Bypass and unknown indices have no unit and get an empty label.
    const IConstParamInfo* info = index == 0 ? nullptr : FindInfo(index);
    CopyHostString(label, info ? info->GetUnit() : "", kMaxParamText);
}

void CVSTPlug::getParameterDisplay(std::int32_t index, char* text)
{
    if (index == 0)
    {
        CopyHostString(text, m_bypassOn ? "On" : "Off", kMaxParamText);
        return;
    }
    CVSTParamAdapter* adapter = FindAdapter(index);
    if (!adapter)
    {
        CopyHostString(text, "", kMaxParamText);
        return;
    }
    // The converter allocates the text; CopyOwnedText copies it and frees it.
    char* display = nullptr;
    adapter->GetInfo().GetValueToText().ValueToText(adapter->GetValue(), display);
    CopyOwnedText(text, display, kMaxParamText);
}

bool CVSTPlug::string2parameter(std::int32_t index, char* text)
{
    // Hosts probe for the opcode with a null text.
    if (!text)
        return true;
    CVSTParamAdapter* adapter = FindAdapter(index);
    if (!adapter)
        return false;
    double value = 0.0;
    if (!Orvik::DataModel::Objects::ParamTextToValue(adapter->GetInfo(), text, value))
        return false;
    // This comes back through setParameter, which is how bypass text also updates m_bypassOn.
    adapter->SetPlainValue(value);
    return true;
}

bool CVSTPlug::setBypass(bool on)
{
    setParameter(0, on ? 1.0f : 0.0f);
    return true;
}

const Orvik::Audio::DSP::IConstFilterProductInfo& CVSTPlug::GetProductInfo() const
{
    return m_internals.GetProductInfo();
}

bool CVSTPlug::getEffectName(char* name)
{
    CopyHostString(name, GetProductInfo().GetShortName(), kMaxEffectName);
    return true;
}

bool CVSTPlug::getProductString(char* text)
{
    CopyHostString(text, GetProductInfo().GetName(), kMaxVendorText);
    return true;
}

bool CVSTPlug::getVendorString(char* text)
{
    CopyHostString(text, GetProductInfo().GetVendor(), kMaxVendorText);
    return true;
}

std::int32_t CVSTPlug::getVendorVersion()
{
    // Shared by all instances in the process: the first call parses the version text and the rest
    // reuse the number. call_once covers instances asking at the same time from different threads.
    static std::once_flag computed;
    static std::int32_t version = 0;
    std::call_once(computed, [this] { version = VendorVersionFromText(GetProductInfo().GetVersion()); });
    return version;
}

VstPlugCategory CVSTPlug::getPlugCategory()
{
    return static_cast<VstPlugCategory>(PlugCategoryOfProduct(GetProductInfo().GetCategory()));
}

std::int32_t CVSTPlug::getGetTailSize()
{
    return HostTailSize(m_tailSize);
}

std::intptr_t CVSTPlug::canDo(char* text)
{
    return CanDoAnswer(text);
}

// Answers two extension calls and returns 0 for other indices. The parameter index arrives in
// value, and a null ptr still gets the handled reply, so a host can ask whether the call is
// supported.
std::intptr_t CVSTPlug::vendorSpecific(std::int32_t index, std::intptr_t value, void* ptr, float opt)
{
    char* text = static_cast<char*>(ptr);
    int parameter = static_cast<int>(value);
    if (index == kExtensionParamDisplay)
    {
        if (text)
        {
            CVSTParamAdapter* adapter = FindAdapter(parameter);
            if (parameter == 0)
            {
                CopyHostString(text, m_bypassOn ? "On" : "Off", kMaxExtensionText);
            }
            else if (adapter)
            {
                char* display = nullptr;
                // Formats the position passed in opt, not the current value, so the host can show
                // the text of any position without setting it.
                adapter->GetInfo().GetValueToText().ValueToText(adapter->ToPlain(opt), display);
                CopyOwnedText(text, display, kMaxExtensionText);
            }
            else
            {
                CopyHostString(text, "", kMaxExtensionText);
            }
        }
        return kExtensionHandled;
    }
    if (index == kExtensionParseParamText)
    {
        if (text)
        {
            CVSTParamAdapter* adapter = FindAdapter(parameter);
            double plain = 0.0;
            // An unknown parameter or unreadable text returns 0 and leaves the buffer as it was.
            if (!adapter || !Orvik::DataModel::Objects::ParamTextToValue(adapter->GetInfo(), text, plain))
                return 0;
            // "%f" of a value in 0..1 is 8 characters.
            Orvik::CoreUtilities::CCLocaleScope cLocale;
            // The buffer that held the input also takes the answer, so parsing has to be finished
            // first. The decimal separator of "%f" depends on the locale, hence the scope object
            // above; 0.5 gives "0.500000".
            std::snprintf(text, kMaxExtensionText + 1, "%f", adapter->ToNormalized(plain));
        }
        return kExtensionHandled;
    }
    return 0;
}

const IIOConfiguration& CVSTPlug::GetCurrentIOConfiguration() const
{
    const IFilter* filter = m_internals.GetFilter();
    // Until the internals are prepared, the filter's own answer does not reflect the channel
    // counts the host asked for, so a match is looked up from them. If none is found, the filter's
    // current configuration is used.
    if (!m_internals.IsPrepared())
    {
        int index = FindIOConfiguration();
        const auto& configurations = filter->GetProcessInfo().GetIOConfigurations();
        if (index >= 0 && index < configurations.GetCount())
            return *configurations.GetAt(index);
    }
    return filter->GetCurrentIOConfiguration();
}

int CVSTPlug::FindIOConfiguration() const
{
    // The namespace makes this call the free function; unqualified, the name would find this
    // member.
    return VSTPlugin::FindIOConfiguration(m_internals.GetFilter()->GetProcessInfo(), m_numInputs,
                                          m_numOutputs);
}

bool CVSTPlug::getInputProperties(std::int32_t index, VstPinProperties* properties)
{
    return FillPinProperties(GetCurrentIOConfiguration(), m_internals.GetFilter()->GetProcessInfo(), true,
                             index, m_inputArrangement, m_numInputs, *properties);
}

bool CVSTPlug::getOutputProperties(std::int32_t index, VstPinProperties* properties)
{
    return FillPinProperties(GetCurrentIOConfiguration(), m_internals.GetFilter()->GetProcessInfo(), false,
                             index, m_outputArrangement, m_numOutputs, *properties);
}

bool CVSTPlug::setSpeakerArrangement(VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
    bool fits = true;
    m_inputArrangement = input->type;
    m_outputArrangement = output->type;
    // Held between 0 and the count announced to the host. With 2 inputs available, a request for 6
    // gives 2, an empty arrangement and false; a negative request counts as 0 and fits.
    m_numInputs = std::min(std::max(input->numChannels, 0), getAeffect()->numInputs);
    m_numOutputs = std::min(std::max(output->numChannels, 0), getAeffect()->numOutputs);
    if (m_numInputs < input->numChannels)
    {
        m_inputArrangement = kSpeakerArrEmpty;
        fits = false;
    }
    if (m_numOutputs < output->numChannels)
    {
        m_outputArrangement = kSpeakerArrEmpty;
        fits = false;
    }
    // Runs even when the request did not fit, so processing is set up for the reduced counts while
    // the host is told no.
    Prepare();
    return fits;
}

void CVSTPlug::Prepare()
{
    Orvik::Audio::Plugin::CPluginSetup setup;
    setup.resetToInit = false;
    setup.maxBlockSize = getBlockSize();
    setup.sampleFormat = 1;
    setup.ioConfigIndex = FindIOConfiguration();
    setup.numInputs = m_numInputs;
    setup.numOutputs = m_numOutputs;
    setup.offline = getCurrentProcessLevel() == kVstProcessLevelOffline;
    m_internals.Prepare(getSampleRate(), setup);
    // Read after preparing, since the filter's latency may depend on the sample rate and the
    // configuration just applied.
    setInitialDelay(m_internals.GetFilter()->GetLatency() + GetExtraLatency());
}

void CVSTPlug::open()
{
    m_useTransport = canHostDo("sendVstTimeInfo");
}

void CVSTPlug::resume()
{
    // The pointer from an earlier getChunk is invalid from here on.
    m_chunk.reset();
    Prepare();
    // An empty cycle of zero frames, which publishes the output values before the first real
    // block. The internals have to be prepared first.
    m_internals.BeginProcessing();
    PublishOutputs();
    m_internals.EndProcessing(0);
    CVSTEffect::resume();
}

void CVSTPlug::suspend()
{
    for (int i = 0; i < m_outputParams->GetCount(); ++i)
    {
        CVSTParamAdapter& adapter = m_outputParams->Adapter(i);
        // Closes gestures still open on outputs, so that the host is not left with a beginEdit
        // that has no endEdit.
        if (adapter.IsCaptured())
            adapter.EndCapture();
    }
    m_internals.Suspend();
}

std::int32_t CVSTPlug::getChunk(void** data, bool)
{
    // Dropped first, so a failed call also invalidates the previous text and leaves the host with
    // a null pointer and size 0.
    m_chunk.reset();
    *data = nullptr;
    Orvik::Serialization::CXmlDataObject document("Preset", Orvik::Serialization::kXmlAttributes);
    char* text = nullptr;
    if (!Serialize(document) || !document.ToText(text) || !text)
        return 0;
    // The text stays owned here while the host reads it through the pointer.
    m_chunk.reset(text);
    *data = m_chunk.get();
    // Counts the terminating zero: a text of 5 characters reports 6.
    return static_cast<std::int32_t>(std::strlen(text) + 1);
}

std::int32_t CVSTPlug::setChunk(void* data, std::int32_t size, bool)
{
    if (size < 1 || !data)
        return 0;
    const char* text = static_cast<const char*>(data);
    // The text ends at its first zero within the size, or with the size.
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(size));
    // Works whether or not the host counts the terminator: "abc" with its zero and size 4, or
    // without it and size 3, both give length 3.
    std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                              : static_cast<std::size_t>(size);
    Orvik::Serialization::CXmlDataObject document("Preset", Orvik::Serialization::kXmlAttributes);
    // Text that does not parse is refused before any state is touched.
    if (!document.Parse(text, length))
        return 0;
    // Refused in part, the rest is restored: a restore all the same.
    const bool accepted = DeSerialize(document);
    m_internals.AnnounceRestore();
    return accepted ? 1 : 0;
}

bool CVSTPlug::Serialize(Orvik::Serialization::IWriteDataStream& stream) const
{
    // With saving switched off this reports success without writing, so getChunk goes on with a
    // document that holds no state.
    return !m_internals.GetOptions().saveState || m_internals.Serialize(stream);
}

bool CVSTPlug::DeSerialize(const Orvik::Serialization::IReadDataStream& stream)
{
    // While these are off, restored values reach the effect through setParameter even during a
    // gesture, so a restore is not recorded as automation. Listeners of the adapters still hear of
    // the changes.
    m_inputParams->SetNotificationsEnabled(false);
    m_outputParams->SetNotificationsEnabled(false);
    bool read = m_internals.DeSerialize(stream);
    m_inputParams->SetNotificationsEnabled(true);
    m_outputParams->SetNotificationsEnabled(true);
    return read;
}

void CVSTPlug::UpdateLatency()
{
    int latency = m_internals.GetBypassManager().GetLatency() + GetExtraLatency();
    // An unchanged latency raises no flag, so regular filter updates do not make the host query
    // the effect again.
    if (latency != getInitialDelay())
    {
        setInitialDelay(latency);
        // Only marks the change; onIdleTimer makes the host call. Several changes between two
        // ticks end in one notification.
        m_ioChanged.exchange(1);
    }
}

void CVSTPlug::onFilterUpdated()
{
    IFilter* filter = m_internals.GetFilter();
    if (!filter)
        return;
    m_tailSize = filter->GetTailSize();
    UpdateLatency();
    const auto& values = filter->GetOutputParamsValues();
    // Bounded by both lists, as the filter may report fewer values than there are adapters.
    // SetPlainValue keeps these refreshes out of the host's automation.
    for (int i = 0; i < m_outputParams->GetCount() && i < values.GetCount(); ++i)
        m_outputParams->Adapter(i).SetPlainValue(values.GetAt(i));
}

bool CVSTPlug::editGetRect(ERect** rect)
{
    return m_editor != nullptr && m_editor->getRect(rect);
}

bool CVSTPlug::editOpen(void* parent)
{
    return m_editor != nullptr && m_editor->open(parent);
}

void CVSTPlug::editClose()
{
    if (m_editor != nullptr)
        m_editor->close();
}

void CVSTPlug::editIdle()
{
    if (m_editor != nullptr)
        m_editor->idle();
}

void CVSTPlug::Notify(Orvik::Core::ICommand& command)
{
    // Posted with false because the commands are members of this object and must not be deleted
    // after running.
    if (!m_internals.GetThreadInvoker().InvokeAsync(&command, false))
        command.Execute();
}

void CVSTPlug::onIdleTimer()
{
    int changed = 1;
    // Tests and clears the flag in one step, so a change arriving meanwhile is kept for the next
    // tick. A failed exchange overwrites the local variable, which is why it is set to 1 on each
    // call.
    if (m_ioChanged.compare_exchange_strong(changed, 0))
        Notify(m_requestIOChanged);
    if (m_internals.TakeDisplayChanged())
        Notify(m_requestUpdateDisplay);
}
} // namespace OrvikExt::VSTPlugin

namespace OrvikExt::VSTPlugin
{
Orvik::Audio::Plugin::IMIDICCSetting* CVSTPlug::InputSetting(int index)
{
    auto& settings = m_internals.GetMIDIController().GetInputSettings();
    // An index without a setting gives null, and the adapter then uses the description's range
    // with a linear curve.
    return index >= 0 && index < settings.GetCount() ? settings.GetAt(index) : nullptr;
}

Orvik::Audio::Plugin::IMIDICCSetting* CVSTPlug::OutputSetting(int index)
{
    auto& settings = m_internals.GetMIDIController().GetOutputSettings();
    // Indexed from the first output, not by host index, so callers subtract the input count first.
    return index >= 0 && index < settings.GetCount() ? settings.GetAt(index) : nullptr;
}
} // namespace OrvikExt::VSTPlugin
