/*
 * Joins the names of the hosted plug-in's parameters into one text and stores it in a skin string.
 * Connect resolves the property and the string and listens for a new plug-in value; Execute does
 * the writing, on request or, with sync on, at connection and after each change. Disconnect undoes
 * the listening and clears both pointers, which the other methods take as "not connected".
 */
#include "hosting/actions/CListPluginParametersAction.h"

#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/FindModelCapture.h"
#include "hosting/actions/HostedParameters.h"

#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessor.h"

#include <algorithm>

namespace Orvik::Audio::PluginHost
{
CListPluginParametersAction::CListPluginParametersAction(std::string pluginPropertyId,
                                                         std::string listStringId, bool sync)
    : m_pluginPropertyId(std::move(pluginPropertyId)), m_listStringId(std::move(listStringId)), m_sync(sync)
{
}

CListPluginParametersAction::~CListPluginParametersAction()
{
    Disconnect();
}

bool CListPluginParametersAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Dropping the earlier connection first keeps the listener from being registered twice or left
    // on an old property.
    Disconnect();
    m_plugin =
        FindModelCapture<DataModel::IConstCaptureCustomProperty>(model, m_pluginPropertyId, GetMessageLog());
    if (m_plugin != nullptr)
    {
        m_plugin->GetValueChangedEvent().AddListener(&m_pluginChanged);
    }
    m_list = FindModelCapture<DataModel::ICaptureString>(model, m_listStringId, GetMessageLog());
    // Without the list string the listener stays registered until Disconnect, and Execute returns
    // early.
    if (m_plugin == nullptr)
    {
        return false;
    }
    if (m_sync)
    {
        // The event reports later changes, so a plug-in that is already in the property is listed
        // here.
        Execute();
    }
    return m_list != nullptr;
}

void CListPluginParametersAction::Disconnect()
{
    if (m_plugin != nullptr)
    {
        // The listener is a member of this action, so it has to leave the event before the pointer
        // to the property is lost.
        m_plugin->GetValueChangedEvent().RemoveAllOf(&m_pluginChanged);
    }
    m_plugin = nullptr;
    m_list = nullptr;
}

void CListPluginParametersAction::Execute()
{
    if (m_plugin == nullptr || m_list == nullptr)
    {
        return;
    }
    // With no hosted plug-in the text stays empty, which clears a list left from the previous one.
    std::string text;
    if (Plugin::IAudioPlugin* plugin = GetHostedPlugin(*m_plugin))
    {
        const auto& params = plugin->GetProcessor().GetParams();
        for (int i = 0; i < params.GetCount(); ++i)
        {
            const DataModel::ICaptureParam* param = params.GetAt(i);
            const char* name = param != nullptr ? param->GetInfo().GetName() : nullptr;
            // A parameter without a name still gets an empty entry, so an entry's position equals
            // the parameter's index. "Gain", a null parameter and "A;B" give "Gain;;A B".
            std::string item = name != nullptr ? name : "";
            std::replace(item.begin(), item.end(), ';', ' ');
            text.append(i > 0 ? ";" : "").append(item);
        }
    }
    m_list->SetValue(text.c_str());
}

void CListPluginParametersAction::HandlePluginChanged()
{
    if (m_plugin != nullptr && m_sync)
    {
        Execute();
    }
}

AppEngine::ICustomAction*
CListPluginParametersActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new CListPluginParametersAction(AttributeText(attributes, "plugin_property_id"),
                                                   AttributeText(attributes, "params_list_string_id"),
                                                   AttributeFlag(attributes, "sync"));
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::Audio::PluginHost
