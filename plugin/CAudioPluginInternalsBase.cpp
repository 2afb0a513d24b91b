/*
 * Builds one plug-in instance around a product filter and takes it apart again. The constructor
 * wraps the filter's inputs and outputs in live model objects, adds a "Bypass" parameter ahead of
 * the filter's own, connects the change listeners and starts the periodic commands last, once what
 * they work on exists. Changes of input objects, of the GUI and of the selected IO configuration
 * all end in one inputs-changed event, while display-name changes only set a flag that is polled.
 * Shutdown undoes this in a fixed order: users of the objects let go first, then the timers stop,
 * then the values are purged, and the filter is deleted near the end.
 */
#include "plugin/CAudioPluginInternalsBase.h"

#include "plugin/CDSPStateProperty.h"
#include "plugin/IPluginGUI.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/ParamValueType.h"
#include "dsp/IFilter.h"

#include "foundation/runtime/IClonableNamedObjectsFactory.h"

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::IConstParamInfo;

// One id serves CanCreate, Create and DestroyObject, so an item is given back under the same type
// it was made as.
const char* DisplayNameId()
{
    return Runtime::TTypeIdentity<DataModel::IConstCaptureString>::Id;
}

template <class Factories> void ConnectEach(Factories& factories, Core::ICommand* listener)
{
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        factories[i].GetValueChangedEvent().Connect(listener);
    }
}

// Counterpart of ConnectEach. Shutdown calls it with the same command for every group that
// ConnectListeners connected, so a group added there needs a line here too.
template <class Factories> void DisconnectEach(Factories& factories, Core::ICommand* listener)
{
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        factories[i].GetValueChangedEvent().RemoveAllOf(listener);
    }
}

template <class Factories> void PurgeEach(Factories& factories)
{
    for (int i = 0; i < factories.GetCount(); ++i)
    {
        factories[i].Purge();
    }
}
} // namespace

// The initializers take over the filter and GUI pointers and put "Bypass" in front of the filter's
// parameters, so filter input i is host parameter i + 1. The order of the body matters: values are
// set before listeners are connected, and objects are built before companions and timers refer to
// them.
CAudioPluginInternalsBase::CAudioPluginInternalsBase(const CPluginDescription& description,
                                                     const char* formatName)
    : m_filter(description.filter), m_gui(description.gui),
      m_inputParams(m_bypassParam, description.filter->GetInputParamsInfo()),
      m_invoker(std::make_unique<CHostThreadInvoker>()), m_guiValue(description.guiValue),
      m_flushInputObjectsCommand(this, &CAudioPluginInternalsBase::FlushInputObjects),
      m_watchdogCommand(this, &CAudioPluginInternalsBase::NoAudioWatchdog),
      m_hostGesturesCommand(this, &CAudioPluginInternalsBase::DeliverHostGesturesFromLoop),
      m_guiIdleCommand(this, &CAudioPluginInternalsBase::GUITimerTick),
      m_inputsChangedCommand(this, &CAudioPluginInternalsBase::NotifyInputsChanged),
      m_reprepareCommand(this, &CAudioPluginInternalsBase::Reprepare),
      m_purgeCustomPropertiesCommand(this, &CAudioPluginInternalsBase::PurgeCustomPropertyValues),
      m_displayChangedCommand(this, &CAudioPluginInternalsBase::MarkDisplayChanged),
      m_customPropInitFactory(*this)
{
    m_pluginModel.reset(MakeAudioPluginModel());
    BuildBypassParameter();
    // Set before ConnectListeners runs, so this first value does not trigger Reprepare.
    m_selectedIOConfiguration.SetValue(-1.0);
    for (auto* value : {&m_inputChannels, &m_outputChannels, &m_inputBusses, &m_outputBusses, &m_sampleRate,
                        &m_maxBlockSize})
    {
        value->SetValue(0.0);
    }

    // Read after BuildBypassParameter so that "Bypass" has its gesture slot as well: a filter with
    // 3 inputs gives 4 slots.
    m_gestureCount = m_inputParams.GetCount();
    m_pendingGestures = std::make_unique<CPendingGesture[]>(m_gestureCount);

    m_inputSnapshots.Init(*m_filter, 1);
    const int filterInputs = m_filter->GetInputParamsInfo().GetCount();
    // The slopes are indexed by filter input, without "Bypass", unlike the gestures above.
    m_maxSlope.SetCount(filterInputs);
    m_minSlope.SetCount(filterInputs);
    for (int i = 0; i < filterInputs; ++i)
    {
        m_maxSlope.SetAt(i, 0.0);
        m_minSlope.SetAt(i, 0.0);
    }

    if (description.packageInfo != nullptr)
    {
        // The connections keep a pointer, so it has to point to the member copy and not to the
        // caller's description. Without package info the pointer is not set here.
        m_packageInfo.CopyFrom(*description.packageInfo);
        m_connections.GetFields().packageInfo = &m_packageInfo;
    }
    m_connections.SetFormatName(formatName);
    if (description.productInfo != nullptr)
    {
        m_productInfo = std::make_unique<DSP::CFilterProductInfo>(*description.productInfo);
    }
    m_options = description.options;

    BuildObjects();

    SetOutputRefreshRate(description.outputRefreshRate);
    m_hasDSPState = m_filter->GetInternalState() != nullptr;
    const DSP::IProcessInfo& processInfo = m_filter->GetProcessInfo();
    // Only the channel counts get a value from the filter here; the busses, the sample rate and
    // the block size remain 0 when construction ends.
    m_inputChannels.SetValue(processInfo.GetInputs().GetCount());
    m_outputChannels.SetValue(processInfo.GetOutputs().GetCount());

    // The shared thread runs the periodic commands and applies delayed loads.
    m_loop.Acquire();
    // A provider from the description takes precedence and is not owned. The shared loop is
    // acquired in either case, because the delayed-load handlers installed next use it directly.
    m_timers = description.timerProvider != nullptr ? description.timerProvider : m_loop.Get();
    InstallCustomPropertyCompanions();
    ConnectListeners();
    WatchDisplayNames();
    StartPeriodicCommands();
}

// The GUI is deleted only after Shutdown, which still calls it to disconnect. Shutdown has already
// deleted the filter and left the pointer null, so the second delete has no effect.
CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    Shutdown();
    delete m_gui;
    m_gui = nullptr;
    delete m_filter;
    m_filter = nullptr;
}

void CAudioPluginInternalsBase::BuildBypassParameter()
{
    // "Bypass" is locked against preset loads: it keeps its value.
    DataModel::Objects::CMTSharedMetadata metadata;
    metadata.AddLockedItem();
    // Element 0 is written directly into the array's data below, so the size has to be set first.
    m_bypassParam.GetElements().SetSize(1, true);
    m_bypassParam.GetElements().GetData()[0] =
        DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 0.0, "Bypass", "", "",
                                       new DataModel::Objects::CEnumToText("Off;On", 0), nullptr, &metadata);
}

// Input objects share the parameter lock and output objects share the output values lock. The
// outputs are built over the filter's own values, while the inputs take only its descriptions,
// since their values reach the filter through snapshots.
void CAudioPluginInternalsBase::BuildObjects()
{
    m_inputCurves.Build(m_filter->GetInputCurvesInfo(), &m_paramLock);
    m_inputStrings.Build(m_filter->GetInputStringsInfo(), &m_paramLock);
    m_inputSurfaces.Build(m_filter->GetInputSurfacesInfo(), &m_paramLock);
    m_inputCustomProperties.Build(m_filter->GetInputCustomPropertiesInfo(), &m_paramLock);

    m_privateOutputs.Build(m_filter->GetPrivateOutputParamsInfo());

    m_outputCurves.Build(m_filter->GetOutputCurvesInfo(), m_filter->GetOutputCurvesValues(),
                         &m_outputValuesLock);
    m_outputStrings.Build(m_filter->GetOutputStringsInfo(), m_filter->GetOutputStringsValues(),
                          &m_outputValuesLock);
    m_outputSurfaces.Build(m_filter->GetOutputSurfacesInfo(), m_filter->GetOutputSurfacesValues(),
                           &m_outputValuesLock);
    m_outputCustomProperties.Build(m_filter->GetOutputCustomPropertiesInfo(),
                                   m_filter->GetOutputCustomPropertiesValues(), &m_outputValuesLock);
}

void CAudioPluginInternalsBase::InstallCustomPropertyCompanions()
{
    for (int i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        auto& property = m_inputCustomProperties[i];
        if (m_options.customPropertiesOnMainThread)
        {
            // Ties purging to the constructing thread. Shutdown lifts this before its last purge,
            // which may run on another thread.
            property.RestrictPurgeToCurrentThread();
        }
        std::unique_ptr<DataModel::Objects::ICustomPropertyCallback> init(
            m_customPropInitFactory.CreateSetHandler(property.GetValue()));
        init->Connect(&property.GetInfo());
        property.SetPostCreateCallback(init.get());
        // The property was given only a raw pointer, so this list keeps the callback alive. Moving
        // the unique_ptr leaves the object's address unchanged.
        m_customPropInits.push_back(std::move(init));

        // Values that finish loading later are applied on the shared thread,
        // which always accepts work (the host's GUI thread does only while an
        // editor is open).
        auto handler =
            std::make_unique<DataModel::Objects::CCustomPropertyDelayLoadHandler>(&property, m_loop.Get());
        handler->Attach(const_cast<DataModel::Objects::IDynamicPropertyValue*>(&property.GetValue()));
        m_delayLoadHandlers.push_back(std::move(handler));
    }
}

void CAudioPluginInternalsBase::ConnectListeners()
{
    ConnectEach(m_inputStrings, &m_inputsChangedCommand);
    ConnectEach(m_inputCurves, &m_inputsChangedCommand);
    ConnectEach(m_inputSurfaces, &m_inputsChangedCommand);
    ConnectEach(m_inputCustomProperties, &m_inputsChangedCommand);
    if (m_gui != nullptr)
    {
        m_gui->GetChangedEvent().Connect(&m_inputsChangedCommand);
    }
    m_selectedIOConfiguration.GetValueChangedEvent().Connect(&m_inputsChangedCommand);
    // A new IO configuration is an input change and also calls for another preparation, hence the
    // second listener on the same event.
    m_selectedIOConfiguration.GetValueChangedEvent().Connect(&m_reprepareCommand);
}

// Only the filter's parameters are watched, not "Bypass". Parameters whose metadata offers no
// "display_name" item are skipped.
void CAudioPluginInternalsBase::WatchDisplayNames()
{
    auto watch = [this](const Containers::IConstVector<IConstParamInfo>& infos)
    {
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            const Runtime::IClonableNamedObjectsFactory* const metadata = infos.GetAt(i)->GetMetaData();
            if (metadata == nullptr || !metadata->CanCreate("display_name", DisplayNameId()))
            {
                continue;
            }
            auto* const name = static_cast<DataModel::IConstCaptureString*>(
                metadata->Create("display_name", DisplayNameId(), nullptr));
            if (name != nullptr)
            {
                name->GetValueChangedEvent().Connect(&m_displayChangedCommand);
                m_displayNames.push_back(name);
                // Both lists grow together: entry i here is the metadata that made name i, and
                // Shutdown relies on this pairing to return each item to its maker.
                m_displayNameSources.push_back(metadata);
            }
        }
    };
    watch(m_filter->GetInputParamsInfo());
    watch(m_filter->GetOutputParamsInfo());
}

void CAudioPluginInternalsBase::StartPeriodicCommands()
{
    if (HasInputObjects())
    {
        StartTimer(m_flushInputObjectsCommand, kFlushInputObjectsMs);
    }
    // At 50 ms a tick, the 30 ticks of kWatchdogIdleTicks come to 1.5 seconds.
    StartTimer(m_watchdogCommand, kWatchdogMs);
    StartTimer(m_hostGesturesCommand, kHostGesturesMs);
}

// Only commands whose timer started are recorded, so Shutdown stops exactly those. The list holds
// plain pointers: a command has to stay alive until Shutdown has stopped it.
void CAudioPluginInternalsBase::StartTimer(Core::ICommand& command, int periodMs)
{
    if (m_timers->StartTimer(periodMs, &command))
    {
        m_timerCommands.push_back(&command);
    }
}

bool CAudioPluginInternalsBase::HasInputObjects() const
{
    return m_inputStrings.GetCount() + m_inputCurves.GetCount() + m_inputSurfaces.GetCount() +
               m_inputCustomProperties.GetCount() >
           0;
}

void CAudioPluginInternalsBase::Shutdown()
{
    if (m_shutDown)
    {
        return;
    }
    // The GUI lets go of its skin first: the skin's proxies watch the
    // instance's models and the inputs unloaded and purged below.
    if (m_gui != nullptr)
    {
        m_gui->GetChangedEvent().RemoveAllOf(&m_inputsChangedCommand);
        m_gui->Connect(nullptr);
    }
    // The instance's models hold proxies over the objects purged below.
    if (m_pluginModel != nullptr)
    {
        m_pluginModel->UnloadInstanceModels();
    }
    CutSelfPlugins();
    for (std::size_t i = 0; i < m_displayNames.size(); ++i)
    {
        DataModel::IConstCaptureString* const name = m_displayNames[i];
        name->GetValueChangedEvent().RemoveAllOf(&m_displayChangedCommand);
        // The metadata comes from the filter's parameter descriptions, so the items go back before
        // the filter is deleted.
        m_displayNameSources[i]->DestroyObject(name, DisplayNameId());
    }
    m_displayNames.clear();
    m_displayNameSources.clear();
    for (auto& handler : m_delayLoadHandlers)
    {
        // Detached before the purges below, so a load that finishes late no longer has a value to
        // act on.
        handler->Attach(nullptr);
    }

    // No periodic command runs after this: StopTimer waits for a running one.
    for (Core::ICommand* command : m_timerCommands)
    {
        m_timers->StopTimer(command, false);
    }
    m_timerCommands.clear();

    const bool customPropertiesOnMainThread = m_options.customPropertiesOnMainThread;
    // The option reads false for the rest of the teardown and gets its old value back at the end.
    m_options.customPropertiesOnMainThread = false;
    // GetThreadInvoker dereferences this pointer, so it must not be called from here on.
    m_invoker.reset();
    m_afterUpdate.store(nullptr);

    // The snapshots give up their values before the purges, which could otherwise meet values
    // still held for the audio side.
    m_inputSnapshots.ReleaseValues();

    DisconnectEach(m_inputStrings, &m_inputsChangedCommand);
    DisconnectEach(m_inputCurves, &m_inputsChangedCommand);
    DisconnectEach(m_inputSurfaces, &m_inputsChangedCommand);
    DisconnectEach(m_inputCustomProperties, &m_inputsChangedCommand);
    m_selectedIOConfiguration.GetValueChangedEvent().RemoveAllOf(&m_inputsChangedCommand);
    m_selectedIOConfiguration.GetValueChangedEvent().RemoveAllOf(&m_reprepareCommand);

    // The last purge, on this thread, now that the audio side holds nothing.
    for (int i = 0; i < m_inputCustomProperties.GetCount(); ++i)
    {
        m_inputCustomProperties[i].LiftPurgeRestriction();
    }
    PurgeEach(m_inputStrings);
    PurgeEach(m_inputCurves);
    PurgeEach(m_inputSurfaces);
    PurgeEach(m_inputCustomProperties);

    // The adapters belong to the host wrapper, so they are forgotten and not deleted.
    m_inputAdapters = nullptr;
    m_outputAdapters = nullptr;
    if (m_pluginModel != nullptr)
    {
        m_pluginModel->SetConnection(nullptr);
    }
    // Replacing the whole object also drops its pointer to the package info.
    m_connections = CGUIConnections();
    delete m_filter;
    m_filter = nullptr;
    m_options.customPropertiesOnMainThread = customPropertiesOnMainThread;
    m_shutDown = true;
}

// The new property works with this instance's filter and outputs lock, so it is of use only until
// Shutdown deletes that filter.
DataModel::ICaptureCustomProperty* CAudioPluginInternalsBase::Create()
{
    return new CDSPStateProperty(m_filter, &m_outputsLock);
}

void CAudioPluginInternalsBase::NotifyInputsChanged()
{
    m_inputsChanged.Notify();
}

void CAudioPluginInternalsBase::MarkDisplayChanged()
{
    m_displayChanged.exchange(1);
}

// Swaps 1 for 0 in one atomic step, so of several callers only one gets true. Three changes before
// a call give a single true, and the next call gives false; a change arriving after the swap is
// kept for the following call. The strong form does not fail spuriously, so a set flag is not
// overlooked.
bool CAudioPluginInternalsBase::TakeDisplayChanged()
{
    int expected = 1;
    return m_displayChanged.compare_exchange_strong(expected, 0);
}
} // namespace Orvik::Audio::Plugin
