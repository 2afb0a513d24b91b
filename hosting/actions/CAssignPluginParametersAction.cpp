/*
 * Handles a learning toggle's reports by adding the touched parameter to one list of a mapping
 * table, which is read from a skin property, changed as a copy and written back. The factory
 * checks the list index before it makes an action. The base class finds the plug-in and watches
 * its parameters, and calls OnParameterTouched for each report, with the property found by
 * ConnectTargets as the target.
 */
#include "hosting/actions/CAssignPluginParametersAction.h"

#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/CParamsMappingTable.h"
#include "hosting/actions/FindModelCapture.h"

#include "foundation/core/IMessageLog.h"

namespace Orvik::Audio::PluginHost
{
namespace
{
// A linear search comparing both numbers, so the same parameter index under another plug-in
// property index is a different entry.
bool Lists(const CParamsMappingTable::PluginParamIndexes& list, int pluginPropIndex, int paramIndex)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list[i].pluginPropIndex == pluginPropIndex && list[i].paramIndex == paramIndex)
        {
            return true;
        }
    }
    return false;
}
} // namespace

CAssignPluginParametersAction::CAssignPluginParametersAction(int mappedIndex, int mappingIndex,
                                                             std::string pluginPropertyId, std::string mapId,
                                                             std::string statusId)
    : CBaseParamLearnAction(mappingIndex, std::move(pluginPropertyId), std::move(statusId)),
      m_mappedIndex(mappedIndex), m_mapId(std::move(mapId))
{
}

CAssignPluginParametersAction::~CAssignPluginParametersAction()
{
    // Must run here and not in a base destructor: Disconnect calls the virtual ForgetTargets,
    // which is pure in the base class.
    Disconnect();
}

bool CAssignPluginParametersAction::ConnectTargets(AppEngine::IAppModelConnect& model)
{
    m_map = FindModelCapture<DataModel::ICaptureCustomProperty>(model, m_mapId, GetMessageLog());
    return m_map != nullptr;
}

void CAssignPluginParametersAction::ForgetTargets()
{
    m_map = nullptr;
}

void CAssignPluginParametersAction::OnParameterTouched(int index)
{
    RunBeginCapture();
    if (m_map != nullptr)
    {
        const auto* current = static_cast<const CParamsMappingTable*>(
            m_map->GetValue().GetInterface(Runtime::TTypeIdentity<CParamsMappingTable>::Id));
        // The property's capture nests inside the skin-wide one, so the two must end in reverse
        // order on every path.
        m_map->BeginCapture();
        CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
        // The count is tested first because the list may not exist yet. One drag reports many
        // touches, and this check lets just the first add an entry.
        const bool listed =
            m_mappedIndex < table.GetCount() && Lists(table[m_mappedIndex], GetMappingIndex(), index);
        // With 2 lists and a mapped index of 4, the count becomes 5. This grows the local copy, so
        // nothing reaches the property unless SetValue runs below.
        if (m_mappedIndex >= table.GetCount())
        {
            table.SetCount(m_mappedIndex + 1);
        }
        // A list is kept within what a stored table may hold.
        if (!listed && table[m_mappedIndex].GetCount() < CParamsMappingTable::kMaxEntries)
        {
            table[m_mappedIndex].Add(GetMappingIndex(), index);
            m_map->SetValue(table);
        }
        m_map->EndCapture();
    }
    RunEndCapture();
}

AppEngine::ICustomAction*
CAssignPluginParametersActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    // A missing attribute becomes -1 and is refused by the range check, while 0 is a valid list.
    const int mappedIndex = AttributeInteger(attributes, "mapped_parameter_index").value_or(-1);
    if (mappedIndex < 0 || mappedIndex >= CParamsMappingTable::kMaxLists)
    {
        if (Core::IMessageLog* log = GetMessageLog())
        {
            log->Log(Core::IMessageLog::ErrorLevel,
                     "cannot create action: mapped_parameter_index attribute should be a valid positive "
                     "integer value",
                     0);
        }
        return nullptr;
    }
    auto* action = new CAssignPluginParametersAction(
        mappedIndex, AttributeInteger(attributes, "plugin_param_mapping_index").value_or(-1),
        AttributeText(attributes, "plugin_property_id"),
        AttributeText(attributes, "param_mapping_property_id"),
        AttributeText(attributes, "learning_status_param_id"));
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::Audio::PluginHost
