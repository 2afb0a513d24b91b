/*
 * Runs a learning toggle as three linked steps: Connect finds the model objects, Execute flips the
 * state, and StartLearning puts one learner on each eligible parameter of the current plug-in.
 * Learners call the derived action with their parameter's index. A reference to the plug-in is
 * held while they exist, and StopLearning removes them before it gives the reference up. A plug-in
 * change repeats the stop and start without touching the toggle, while Disconnect ends everything.
 */
#include "hosting/actions/CBaseParamLearnAction.h"

#include "hosting/IAudioPluginPropertyValue.h"
#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/FindModelCapture.h"

#include "datamodel/MetaDataItemValues.h"
#include "datamodel/objects/IConstAction.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessor.h"

#include <algorithm>

namespace Orvik::Audio::PluginHost
{
namespace
{
// Gives null when the property's value is not a plug-in value, which callers treat as no plug-in
// loaded.
const IAudioPluginPropertyValue* PluginValueOf(const DataModel::IConstCaptureCustomProperty& property)
{
    return static_cast<const IAudioPluginPropertyValue*>(
        property.GetValue().GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id));
}

// True when the description's metadata makes the named parameter item with a
// value other than 0.
bool MetadataFlag(const DataModel::IConstObjectInfo& info, const char* name)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetaData();
    return metadata != nullptr && DataModel::ReadMetaDataParam(*metadata, name).value_or(0.0) != 0.0;
}
} // namespace

// Reports every gesture and value change of one hosted parameter to its
// action; a learner disconnected before its posts run reports nothing.
class CBaseParamLearnAction::CParamLearner : public CParameterListener
{
public:
    CParamLearner(System::IThreadInvoker& invoker, DataModel::ICaptureParam& hosted,
                  CBaseParamLearnAction& action, int index)
        : CParameterListener(invoker, hosted), m_action(action), m_index(index)
    {
    }

private:
    void HandleGestureBegin() override { Touched(); }
    void HandleValueChanged() override { Touched(); }
    void HandleGestureEnd() override { Touched(); }
    void Touched()
    {
        // The hosted parameter is gone once the learner is disconnected, so a late report ends
        // here and does not reach the action.
        if (GetHostedParam() != nullptr)
        {
            m_action.OnParameterTouched(m_index);
        }
    }

    CBaseParamLearnAction& m_action;
    const int m_index;
};

CBaseParamLearnAction::CBaseParamLearnAction(int mappingIndex, std::string pluginPropertyId,
                                             std::string statusId)
    : m_attributeMappingIndex(mappingIndex), m_mappingIndex(mappingIndex),
      m_pluginPropertyId(std::move(pluginPropertyId)), m_statusId(std::move(statusId))
{
}

bool CBaseParamLearnAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Makes a second Connect start afresh, so the change listener is not registered twice.
    Disconnect();
    m_invoker = model.GetThreadInvoker();
    m_plugin =
        FindModelCapture<DataModel::IConstCaptureCustomProperty>(model, m_pluginPropertyId, GetMessageLog());
    if (m_plugin != nullptr)
    {
        m_plugin->GetValueChangedEvent().AddListener(&m_pluginChanged);
    }
    // -1 means the attribute gave no index, so one is derived from the property identifier. If
    // that is -1 too, StartLearning does nothing.
    m_mappingIndex = m_attributeMappingIndex != -1 ? m_attributeMappingIndex
                                                   : MappingIndexFromPropertyId(m_pluginPropertyId);
    m_beginCapture =
        FindModelCapture<DataModel::Objects::IConstAction>(model, "gui.BeginCapture", GetMessageLog());
    m_endCapture =
        FindModelCapture<DataModel::Objects::IConstAction>(model, "gui.EndCapture", GetMessageLog());
    // Called before the result is put together, so a missing plug-in or capture action does not
    // skip the derived class's lookup. The status parameter is left out of the result because it
    // is optional.
    const bool targets = ConnectTargets(model);
    if (!m_statusId.empty())
    {
        m_status = FindModelCapture<DataModel::ICaptureParam>(model, m_statusId, GetMessageLog());
    }
    return m_plugin != nullptr && m_beginCapture != nullptr && m_endCapture != nullptr && targets;
}

void CBaseParamLearnAction::Disconnect()
{
    if (m_plugin != nullptr)
    {
        m_plugin->GetValueChangedEvent().RemoveAllOf(&m_pluginChanged);
    }
    m_plugin = nullptr;
    m_status = nullptr;
    m_beginCapture = nullptr;
    m_endCapture = nullptr;
    // This virtual call reaches the derived class, so a derived destructor has to call Disconnect
    // itself while its own part still exists.
    ForgetTargets();
    m_learning = false;
    // Has to come before m_invoker is cleared, since the learners are handed to that invoker for
    // deletion.
    StopLearning();
    m_invoker = nullptr;
}

void CBaseParamLearnAction::Execute()
{
    if (m_plugin == nullptr)
    {
        return;
    }
    m_learning = !m_learning;
    if (m_status != nullptr)
    {
        const DataModel::Objects::IConstParamInfo& info = m_status->GetInfo();
        m_status->BeginCapture();
        m_status->SetValue(m_learning ? info.GetMax() : info.GetMin());
        m_status->EndCapture();
    }
    // The toggle and status have already changed at this point. Switching on with no plug-in
    // loaded is therefore remembered, and HandlePluginChanged starts the learners when one
    // arrives.
    if (PluginValueOf(*m_plugin) == nullptr)
    {
        return;
    }
    if (m_learning)
    {
        StartLearning();
    }
    else
    {
        StopLearning();
    }
}

void CBaseParamLearnAction::StartLearning()
{
    // Learners post through the GUI thread's invoker: without one there are none.
    if (m_held != nullptr || m_plugin == nullptr || m_mappingIndex == -1 || m_invoker == nullptr)
    {
        return;
    }
    const IAudioPluginPropertyValue* value = PluginValueOf(*m_plugin);
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = value != nullptr ? value->GetPlugin() : nullptr;
    if (item == nullptr)
    {
        return;
    }
    // The reference is taken before the plug-in is used and recorded at once, so that StopLearning
    // releases it even when the item turns out to hold no plug-in.
    item->AddRef();
    m_held = item;
    Plugin::IAudioPlugin* plugin = item->Get();
    if (plugin == nullptr)
    {
        return;
    }
    Plugin::IAudioProcessor::CParams& params = plugin->GetProcessor().GetParams();
    // The built-in plug-in keeps its macro parameters out of learning.
    const bool selfPlugin = MetadataFlag(m_plugin->GetInfo(), "self_plugin");
    // Slots match parameter indexes, with null for those skipped: three parameters of which the
    // second is an excluded macro give learner, null, learner. A negative count is treated as 0.
    m_learners.assign(static_cast<std::size_t>(std::max(params.GetCount(), 0)), nullptr);
    for (int i = 0; i < params.GetCount(); ++i)
    {
        DataModel::ICaptureParam* hosted = params.GetAt(i);
        if (hosted == nullptr || (selfPlugin && MetadataFlag(hosted->GetInfo(), "is_macro")))
        {
            continue;
        }
        m_learners[static_cast<std::size_t>(i)] = new CParamLearner(*m_invoker, *hosted, *this, i);
    }
}

void CBaseParamLearnAction::StopLearning()
{
    for (CParamLearner* learner : m_learners)
    {
        if (learner != nullptr)
        {
            // Cut off from the parameter first, while the held reference still keeps the plug-in
            // alive.
            learner->Disconnect();
            learner->SetEnabled(false);
            // A learner whose report is queued or running is freed after it.
            CParameterListener::DeleteLater(learner, m_invoker);
        }
    }
    m_learners.clear();
    if (m_held != nullptr)
    {
        m_held->Release();
        m_held = nullptr;
    }
}

void CBaseParamLearnAction::HandlePluginChanged()
{
    if (m_plugin == nullptr)
    {
        return;
    }
    // Stopping comes first because StartLearning refuses to run while an item is held. It also
    // releases the old plug-in, even when the new value holds none.
    StopLearning();
    if (m_learning)
    {
        StartLearning();
    }
}

void CBaseParamLearnAction::RunBeginCapture()
{
    // Connect keeps what it found even when it returns false, so either capture action may be
    // missing here.
    if (m_beginCapture != nullptr)
    {
        m_beginCapture->Execute();
    }
}

void CBaseParamLearnAction::RunEndCapture()
{
    if (m_endCapture != nullptr)
    {
        m_endCapture->Execute();
    }
}
} // namespace Orvik::Audio::PluginHost
