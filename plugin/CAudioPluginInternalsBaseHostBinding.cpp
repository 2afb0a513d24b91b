// The binding of a host wrapper to the plug-in internals.
#include "plugin/CAudioPluginInternalsBase.h"

#include "plugin/IPluginGUI.h"

#include "dsp/IFilter.h"

namespace Orvik::Audio::Plugin
{
// Fills the fields of m_connections mostly with the addresses of members, so the model and the
// editor read live values through them. m_filter must exist by now, because its process info is
// taken without a check.
void CAudioPluginInternalsBase::BindHost(CInputAdapters* inputAdapters, COutputAdapters* outputAdapters,
                                         Core::ICommand* filterUpdated)
{
    WrapSelfPluginMetadata();
    CGUIConnections::Fields& fields = m_connections.GetFields();
    fields.productInfo = &GetProductInfo();
    fields.processInfo = &m_filter->GetProcessInfo();
    if (m_options.ioConfigSelection)
    {
        fields.selectedIOConfiguration = &m_selectedIOConfiguration;
    }
    fields.inputChannels = &m_inputChannels;
    fields.outputChannels = &m_outputChannels;
    fields.inputBusses = &m_inputBusses;
    fields.outputBusses = &m_outputBusses;
    fields.inputParams = inputAdapters;
    fields.inputStrings = &m_inputStrings;
    fields.inputCurves = &m_inputCurves;
    fields.inputSurfaces = &m_inputSurfaces;
    fields.inputCustomProperties = &m_inputCustomProperties;
    fields.outputParams = outputAdapters;
    fields.privateOutputParams = &m_privateOutputs;
    fields.outputStrings = &m_outputStrings;
    fields.outputCurves = &m_outputCurves;
    fields.outputSurfaces = &m_outputSurfaces;
    fields.outputCustomProperties = &m_outputCustomProperties;
    fields.sampleRate = &m_sampleRate;
    fields.maxBlockSize = &m_maxBlockSize;
    fields.options = m_options;
    fields.idleCommand = &m_guiIdleCommand;
    fields.customPropertyInitFactory = &m_customPropInitFactory;
    // The DSP state property exists only for a filter with an internal state.
    fields.customPropertyFactory = m_hasDSPState ? static_cast<ICustomPropertyFactory*>(this) : nullptr;
    fields.guiValue = m_guiValue;
    fields.connectNotify = this;
    fields.cpuMeter = m_options.cpuMeter ? static_cast<ICpuMeter*>(this) : nullptr;
    fields.additionalModels = m_pluginModel.get();
    // The model and the editor get the connections only after the fields above are set, so what
    // they read on connecting is already in place. Both are optional.
    if (m_pluginModel != nullptr)
    {
        m_pluginModel->SetConnection(&m_connections);
    }
    if (m_gui != nullptr)
    {
        m_gui->Connect(&m_connections);
    }

    // FlushHostGestures holds the same lock while it walks the adapters, so a delivery sees either
    // the old set or the new one. A non-null m_afterUpdate is also what lets NoAudioWatchdog get
    // past its first check.
    std::lock_guard delivery(m_gestureDeliveryLock);
    m_inputAdapters = inputAdapters;
    m_outputAdapters = outputAdapters;
    m_afterUpdate.store(filterUpdated);
    BindSelfPlugins();
}

// An explicit m_productInfo wins over the filter's own, and an empty object answers when there is
// neither. BindHost keeps the address of the result, so the fallback has to be static and not a
// local.
const DSP::IConstFilterProductInfo& CAudioPluginInternalsBase::GetProductInfo() const
{
    if (m_productInfo != nullptr)
    {
        return *m_productInfo;
    }
    if (m_filter != nullptr)
    {
        return m_filter->GetProductInfo();
    }
    static const DSP::CFilterProductInfo empty;
    return empty;
}
} // namespace Orvik::Audio::Plugin
