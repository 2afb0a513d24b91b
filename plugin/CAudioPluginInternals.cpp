/*
 * Ties one plug-in instance to the global settings, its MIDI controller, its undo history and its
 * preset requests. The constructor connects the listeners, publishes the instance's parts to the
 * GUI connections, initialises the global settings and copies their values into the controller.
 * After that, each change event makes a handler read the new value again from the global settings.
 * The destructor disconnects the listeners, and a periodic command serves preset requests in
 * between.
 */
#include "plugin/CAudioPluginInternals.h"

#include "datamodel/objects/CMTSharedMetadata.h"
#include "dsp/IFilter.h"
#include "plugin/CAudioPluginDllFilePaths.h"
#include "plugin/TAudioPluginConfig.h"

#include <cstring>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kSelfBuiltin = "SelfBuiltin";

// Takes the count from the description, for sizing the MIDI controller in the initialiser list;
// without a filter it is 0.
int OutputCount(const CPluginDescription& description)
{
    return description.filter != nullptr ? description.filter->GetOutputParamsInfo().GetCount() : 0;
}

IStaticSettings& ProcessConfiguration(const CPluginDescription& description)
{
    return TAudioPluginConfig<CAudioPluginDllFilePaths>::Get(description.packageInfo);
}
} // namespace

CAudioPluginInternals::CAudioPluginInternals(const CPluginDescription& description, const char* formatName)
    : CAudioPluginInternals(description, formatName, ProcessConfiguration(description))
{
}

// Keeps a reference to the settings and uses it again in the destructor, so they must outlive this
// object. The base class is built first, which is why GetInputParamsInfo can already size the MIDI
// controller here.
CAudioPluginInternals::CAudioPluginInternals(const CPluginDescription& description, const char* formatName,
                                             IStaticSettings& settings)
    : CAudioPluginInternalsBase(description, formatName), m_settings(settings),
      m_midi(GetInputParamsInfo().GetCount(), OutputCount(description)), m_midiInfo("MIDIController"),
      m_defaultPresetSource(description.options.defaultPresetSource),
      m_undoHistory(static_cast<Serialization::ISerializable*>(this)),
      m_inputCCListener(this, &CAudioPluginInternals::OnGlobalInputCCSettingsChanged),
      m_outputCCListener(this, &CAudioPluginInternals::OnGlobalOutputCCSettingsChanged),
      m_midiOutListener(this, &CAudioPluginInternals::OnGlobalMIDIOutChanged),
      m_refreshRateListener(this, &CAudioPluginInternals::OnGlobalOutputRefreshRateChanged),
      m_applyPresetRequestsCommand(this, &CAudioPluginInternals::ApplyPresetRequests),
      m_processPresetRequestsCommand(this, &CAudioPluginInternals::ProcessPresetRequests)
{
    DataModel::Objects::CMTSharedMetadata metadata;
    metadata.AddLockedItemWithDefault(false);
    m_midiInfo.SetMetaData(&metadata);

    // Connected before the values are first read below, so a change made in between still raises
    // its event for this instance. Each Connect needs its RemoveAllOf in the destructor.
    CAudioPluginDefaultSettings& global = m_settings.GetGlobalSettings();
    global.GetInputCCSettingsChangedEvent().Connect(&m_inputCCListener);
    global.GetOutputCCSettingsChangedEvent().Connect(&m_outputCCListener);
    global.GetMIDIOutChangedEvent().Connect(&m_midiOutListener);
    global.GetOutputRefreshRateChangedEvent().Connect(&m_refreshRateListener);
    m_undoHistory.SetMaxCount(description.options.undoHistorySize);
    m_undoHistory.SetDifferenceMode(true);
    // Apart from the global settings and the data paths, these pointers lead into this object and
    // are valid only while it lives.
    CGUIConnections::Fields& connections = GetGUIConnections().GetFields();
    connections.state = static_cast<Serialization::ISerializable*>(this);
    connections.undoHistory = &m_undoHistory;
    connections.midiController = &m_midi;
    connections.globalSettings = &global;
    connections.presetsManager = this;
    connections.dataPaths = &m_settings.GetDataPaths();
    connections.useGlobalInputSettings = &m_midiInputDefault;
    connections.useGlobalOutputSettings = &m_midiOutputDefault;
    connections.programChangeChannel = &m_midi.GetProgramChangeChannelValue();

    // Set ahead of InitializeGlobalSettings, so the description's rate is already the default when
    // that runs.
    global.SetDefaultOutputRefreshRate(description.outputRefreshRate);
    DSP::IFilter* filter = GetFilter();
    if (filter != nullptr)
    {
        m_settings.InitializeGlobalSettings(GetInputParamsInfo(), filter->GetOutputParamsInfo());
    }
    // This first copy is made whatever the default flags say, while the change handlers below test
    // them.
    global.GetInputCCSettings(m_midi.GetInputSettings());
    global.GetOutputCCSettings(m_midi.GetOutputSettings());
    SetOutputRefreshRate(global.GetOutputRefreshRate());

    // Scanned before the periodic command starts, as ApplyPresetRequests may be called from then
    // on.
    ScanFactoryPresets();
    StartPeriodicCommand(m_applyPresetRequestsCommand, kPresetRequestsMs);
    // The match is exact, and a null format name counts as no match. On a match the controller
    // keeps the program change channel it was built with.
    const bool selfBuiltin = formatName != nullptr && std::strcmp(formatName, kSelfBuiltin) == 0;
    if (!selfBuiltin)
    {
        m_midi.SetProgramChangeChannel(global.GetProgramChangeChannel());
    }
}

CAudioPluginInternals::~CAudioPluginInternals()
{
    // The events belong to the global settings, which live on; a listener left connected would be
    // called after its destruction.
    CAudioPluginDefaultSettings& global = m_settings.GetGlobalSettings();
    global.GetInputCCSettingsChangedEvent().RemoveAllOf(&m_inputCCListener);
    global.GetOutputCCSettingsChangedEvent().RemoveAllOf(&m_outputCCListener);
    global.GetMIDIOutChangedEvent().RemoveAllOf(&m_midiOutListener);
    global.GetOutputRefreshRateChangedEvent().RemoveAllOf(&m_refreshRateListener);
}

// Runs at each period. With presetRequestsOnMainThread set it only queues the work and returns at
// once; otherwise the requests are processed on the calling thread.
void CAudioPluginInternals::ApplyPresetRequests()
{
    if (GetOptions().presetRequestsOnMainThread)
    {
        GetThreadInvoker().InvokeAsync(&m_processPresetRequestsCommand, false);
        return;
    }
    ProcessPresetRequests();
}

// The event brings no values, so the whole list is read again, straight into the controller's own.
// An instance that does not follow the global input settings keeps its list.
void CAudioPluginInternals::OnGlobalInputCCSettingsChanged()
{
    if (IsMIDIInputDefault())
    {
        m_settings.GetGlobalSettings().GetInputCCSettings(m_midi.GetInputSettings());
    }
}

void CAudioPluginInternals::OnGlobalOutputCCSettingsChanged()
{
    if (IsMIDIOutputDefault())
    {
        m_settings.GetGlobalSettings().GetOutputCCSettings(m_midi.GetOutputSettings());
    }
}

// Follows the input flag, as there is no separate one for MIDI out.
void CAudioPluginInternals::OnGlobalMIDIOutChanged()
{
    if (IsMIDIInputDefault())
    {
        m_midi.SetMIDIOutForInputParamsEnabled(
            m_settings.GetGlobalSettings().GetMIDIOutForInputParamsEnabled());
    }
}

// Has no default flag to test: the instance takes the global rate at each change.
void CAudioPluginInternals::OnGlobalOutputRefreshRateChanged()
{
    SetOutputRefreshRate(m_settings.GetGlobalSettings().GetOutputRefreshRate());
}

const DataModel::Objects::IConstParamInfo& CAudioPluginInternals::GetInputParamInfo(int index) const
{
    return *GetInputParamsInfo().GetAt(index);
}

// Falls back to the parameter's default while there are no adapters or fewer than parameters: with
// 3 adapters and 5 parameters, index 1 gives the adapter's value and index 4 the default. The
// index must be at least 0 and below the parameter count.
double CAudioPluginInternals::GetInputParamValue(int index) const
{
    const CInputAdapters* adapters = GetInputAdapters();
    return adapters != nullptr && index < adapters->GetCount() ? adapters->GetAt(index)->GetValue()
                                                               : GetInputParamInfo(index).GetDefaultValue();
}

// Needs a filter, and an index from 0 to one below its output count.
const DataModel::Objects::IConstParamInfo& CAudioPluginInternals::GetOutputParamInfo(int index) const
{
    return *GetFilter()->GetOutputParamsInfo().GetAt(index);
}

// Reads the filter's current value directly, under the same conditions as GetOutputParamInfo;
// unlike for inputs, there is no fallback to a default.
double CAudioPluginInternals::GetOutputParamValue(int index) const
{
    return GetFilter()->GetOutputParamsValues().GetAt(index);
}
} // namespace Orvik::Audio::Plugin
