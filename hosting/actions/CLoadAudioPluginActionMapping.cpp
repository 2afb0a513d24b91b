/*
 * Assigns parameters of the hosted plug-in to the slot's own controls and keeps the live links
 * that follow from it. The mapping functions edit a copy of the table and store it in the
 * property, while ConnectMappedParameters turns the stored table into CMappedParameter objects.
 * List i of the table belongs to control i of m_mappingParams, and its entries carry a plug-in
 * index, so one table can serve several plug-ins. In learn mode there is also a learner for each
 * hosted parameter, switched off while that parameter is linked.
 */
#include "hosting/actions/CLoadAudioPluginActionListeners.h"
#include "hosting/actions/CParamsMappingTable.h"

#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstStringInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "gui/IWidget.h"
#include "gui/MessageBoxes.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IAudioProcessor.h"

#include <cstring>
#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
// Gives null both for a missing property and for a value that is no mapping table. The result is
// const, so callers that edit take a copy first.
const CParamsMappingTable* MappingTableOf(const DataModel::ICaptureCustomProperty* property)
{
    return property != nullptr ? static_cast<const CParamsMappingTable*>(property->GetValue().GetInterface(
                                     Runtime::TTypeIdentity<CParamsMappingTable>::Id))
                               : nullptr;
}

int ItemCount(const auto& vector)
{
    return static_cast<int>(vector.size());
}
} // namespace

// The index must not be negative; one past the end of the name strings is ignored, since there may
// be fewer names than lists.
void CLoadAudioPluginAction::ResetNameString(int index)
{
    if (index < ItemCount(m_mappingParamNameStrings) && m_mappingParamNameStrings[index] != nullptr)
    {
        DataModel::ICaptureString* name = m_mappingParamNameStrings[index];
        SetString(name, name->GetInfo().GetDefaultValue());
    }
}

// Works as a toggle: a mapped parameter is unmapped, an unmapped one goes into the first empty
// list, and -1 removes this plug-in from the whole table. The result is false only when no list is
// empty and the table already has a list for each control.
bool CLoadAudioPluginAction::MapParameterInTable(CParamsMappingTable& table, int paramIndex)
{
    const int plugin = m_pluginMappingIndex;
    if (paramIndex == -1)
    {
        for (int i = 0; i < table.GetCount(); ++i)
        {
            // Has to be tested before RemovePlugin empties the list. A list that also holds
            // another plug-in's entry keeps its name.
            if (table[i].GetCount() == 1 && table[i][0].pluginPropIndex == plugin)
            {
                ResetNameString(i);
            }
            table[i].RemovePlugin(plugin);
        }
        return true;
    }
    bool removed = false;
    int free = -1;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        // The scan goes on after a hit, so a parameter found in several lists is removed from each
        // of them.
        if (table[i].Remove(plugin, paramIndex))
        {
            removed = true;
            if (table[i].IsEmpty())
            {
                ResetNameString(i);
            }
        }
        else if (free == -1 && table[i].IsEmpty())
        {
            free = i;
        }
    }
    if (removed)
    {
        return true;
    }
    const int controls = ItemCount(m_mappingParams);
    // With 8 controls and 5 lists in use, free becomes 5 and the table grows to 6 lists; with 8
    // lists in use the call fails.
    if (free == -1)
    {
        if (table.GetCount() >= controls)
        {
            return false;
        }
        free = table.GetCount();
        table.SetCount(free + 1);
    }
    table[free].Add(plugin, paramIndex);
    Plugin::IAudioPlugin* hostedPlugin = GetPropertyPlugin();
    DataModel::ICaptureParam* control = free < controls ? m_mappingParams[free] : nullptr;
    // The entry is in the table by now, so a missing control or hosted parameter skips just the
    // value transfer and the message, and the result is still true.
    if (control == nullptr || hostedPlugin == nullptr ||
        paramIndex >= hostedPlugin->GetProcessor().GetParams().GetCount())
    {
        return true;
    }
    DataModel::ICaptureParam* hosted = hostedPlugin->GetProcessor().GetParams().GetAt(paramIndex);
    if (hosted == nullptr)
    {
        return true;
    }
    // The two parameters can have different ranges, so the value travels as a position: the hosted
    // mapper turns it into one, and the control's mapper turns that into a value of its own. The
    // control thus takes over the plug-in's current setting.
    const double position = hosted->GetInfo().GetPositionMapper().ValueToPosition(hosted->GetValue());
    SetParam(control, control->GetInfo().GetPositionMapper().PositionToValue(position));
    if (m_messageString != nullptr)
    {
        const std::string text =
            std::string(hosted->GetInfo().GetName()) + " mapped to " + control->GetInfo().GetName();
        SetString(m_messageString, text.c_str());
    }
    return true;
}

// False means either no property or no free control. A property without a table starts from an
// empty one, and the capture is closed even when nothing is stored.
bool CLoadAudioPluginAction::MapParameter(int paramIndex)
{
    if (m_paramMappingProperty == nullptr)
    {
        return false;
    }
    m_paramMappingProperty->BeginCapture();
    const CParamsMappingTable* current = MappingTableOf(m_paramMappingProperty);
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    const bool mapped = MapParameterInTable(table, paramIndex);
    if (mapped)
    {
        m_paramMappingProperty->SetValue(table);
    }
    m_paramMappingProperty->EndCapture();
    return mapped;
}

void CLoadAudioPluginAction::AssignParameter(int paramIndex)
{
    // The property is tested first because MapParameter also returns false without one, and the
    // message about assigned controls would then be wrong.
    if (m_paramMappingProperty != nullptr && !MapParameter(paramIndex) && m_skinWidget != nullptr)
    {
        GUI::ShowErrorMessageBox(m_skinWidget->GetNativeHandle(),
                                 "Could not map parameter: all controls are already assigned.",
                                 "Parameter Mapping Failed");
    }
}

void CLoadAudioPluginAction::MapAllParameters()
{
    if (m_paramMappingProperty == nullptr)
    {
        return;
    }
    m_paramMappingProperty->BeginCapture();
    const CParamsMappingTable* current = MappingTableOf(m_paramMappingProperty);
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    // Clearing first is essential: MapParameterInTable toggles, so the loop below would unmap each
    // parameter that was already mapped.
    MapParameterInTable(table, -1);
    Plugin::IAudioPlugin* plugin = GetPropertyPlugin();
    const int count = plugin != nullptr ? plugin->GetProcessor().GetParams().GetCount() : 0;
    if (m_pluginMappingIndex != -1)
    {
        for (int k = 0; k < count; ++k)
        {
            // The first failure means the controls have run out, so later parameters would fail
            // too. Those mapped so far stay in the table and are stored below.
            if (!MapParameterInTable(table, k))
            {
                if (m_messageString != nullptr)
                {
                    SetString(m_messageString, "Not enough controls for all parameters.");
                }
                else if (m_skinWidget != nullptr)
                {
                    GUI::ShowWarningMessageBox(
                        m_skinWidget->GetNativeHandle(),
                        "All parameters could not be mapped: not enough controls available.",
                        "Not Enough Controls for All Parameters");
                }
                break;
            }
        }
    }
    m_paramMappingProperty->SetValue(table);
    m_paramMappingProperty->EndCapture();
}

// While the alive parameter reads 0 the links are just torn down and m_remapPending is raised;
// without such a parameter they are rebuilt at once.
void CLoadAudioPluginAction::OnMappingChanged()
{
    if (m_aliveParam != nullptr && m_aliveParam->GetValue() == 0.0)
    {
        DeleteMappedParameters();
        m_remapPending = true;
    }
    else
    {
        ConnectMappedParameters();
    }
}

void CLoadAudioPluginAction::ConnectMappedParameters()
{
    // Runs ahead of the checks, so an early return leaves no links from the previous table behind.
    DeleteMappedParameters();
    System::IThreadInvoker* invoker = m_guiInvoker.load();
    Plugin::IAudioPlugin* plugin = GetPropertyPlugin();
    const CParamsMappingTable* table = MappingTableOf(m_paramMappingProperty);
    if (invoker == nullptr || plugin == nullptr || table == nullptr || m_pluginMappingIndex == -1)
    {
        return;
    }
    const bool enabled = IsAlive();
    Plugin::IAudioProcessor::CParams& params = plugin->GetProcessor().GetParams();
    const int lists = std::min(ItemCount(m_mappingParams), table->GetCount());
    for (int i = 0; i < lists; ++i)
    {
        const CParamsMappingTable::PluginParamIndexes& list = (*table)[i];
        DataModel::ICaptureParam* control = m_mappingParams[i];
        for (int e = 0; e < list.GetCount(); ++e)
        {
            const CParamsMappingTable::PluginParamIndex& entry = list[e];
            const int p = entry.paramIndex;
            // Entries of other plug-ins, or with an index this plug-in doesn't have, give null and
            // are skipped; they remain in the table.
            DataModel::ICaptureParam* hosted =
                entry.pluginPropIndex == m_pluginMappingIndex && p >= 0 && p < params.GetCount()
                    ? params.GetAt(p)
                    : nullptr;
            if (hosted == nullptr || control == nullptr)
            {
                continue;
            }
            auto* mapped = new CMappedParameter(*invoker, *hosted, *control, entry.min, entry.max);
            mapped->SetEnabled(enabled);
            m_mappedParameters.push_back(mapped);
            if (p < ItemCount(m_paramLearners) && m_paramLearners[p] != nullptr)
            {
                m_paramLearners[p]->SetActive(false);
            }
            DataModel::ICaptureString* name =
                i < ItemCount(m_mappingParamNameStrings) ? m_mappingParamNameStrings[i] : nullptr;
            const char* current = name != nullptr ? name->GetValue() : nullptr;
            const char* fallback = name != nullptr ? name->GetInfo().GetDefaultValue() : nullptr;
            // The control takes the parameter's name only if this is its single entry and the name
            // still equals the default, so a custom name survives. Null strings compare as empty
            // ones.
            if (list.GetCount() == 1 && name != nullptr &&
                std::strcmp(current != nullptr ? current : "", fallback != nullptr ? fallback : "") == 0)
            {
                SetString(name, hosted->GetInfo().GetName());
            }
            if (i < ItemCount(m_config.mappingEnabledParamIds) &&
                !m_config.mappingEnabledParamIds[i].empty() && i < ItemCount(m_mappingEnabledParams))
            {
                SetParam(m_mappingEnabledParams[i], 1.0);
            }
        }
    }
}

void CLoadAudioPluginAction::DeleteMappedParameters()
{
    for (CParamLearner* learner : m_paramLearners)
    {
        if (learner != nullptr)
        {
            learner->SetActive(true);
        }
    }
    for (CMappedParameter* mapped : m_mappedParameters)
    {
        // The object is disconnected here, but its deletion is left to DeleteLater, so the pointer
        // must not be used after the list is cleared.
        mapped->Disconnect();
        CParameterListener::DeleteLater(mapped, m_guiInvoker.load());
    }
    m_mappedParameters.clear();
    if (m_paramMappingProperty == nullptr)
    {
        return;
    }
    const CParamsMappingTable* table = MappingTableOf(m_paramMappingProperty);
    for (int i = 0; i < ItemCount(m_mappingEnabledParams); ++i)
    {
        // Switched off only where the list is now empty or gone; a control still used by another
        // plug-in keeps its state.
        if (m_mappingEnabledParams[i] != nullptr &&
            (table == nullptr || i >= table->GetCount() || (*table)[i].IsEmpty()))
        {
            SetParam(m_mappingEnabledParams[i], 0.0);
        }
    }
}

void CLoadAudioPluginAction::ToggleLearnMode()
{
    m_learnMode = !m_learnMode;
    if (m_learnMode)
    {
        CreateLearners();
    }
    else
    {
        DeleteLearners();
    }
}

void CLoadAudioPluginAction::CreateLearners()
{
    System::IThreadInvoker* invoker = m_guiInvoker.load();
    Plugin::IAudioPlugin* plugin = GetPropertyPlugin();
    const CParamsMappingTable* table = MappingTableOf(m_paramMappingProperty);
    if (!m_paramLearners.empty() || invoker == nullptr || plugin == nullptr ||
        m_paramMappingProperty == nullptr || m_pluginMappingIndex == -1)
    {
        return;
    }
    Plugin::IAudioProcessor::CParams& params = plugin->GetProcessor().GetParams();
    const int count = params.GetCount();
    // The max keeps a negative count from turning into a huge unsigned size.
    std::vector<bool> mapped(static_cast<std::size_t>(std::max(count, 0)), false);
    for (int i = 0; table != nullptr && i < table->GetCount(); ++i)
    {
        const CParamsMappingTable::PluginParamIndexes& list = (*table)[i];
        for (int e = 0; e < list.GetCount(); ++e)
        {
            if (list[e].pluginPropIndex == m_pluginMappingIndex)
            {
                if (list[e].paramIndex >= 0 && list[e].paramIndex < count)
                {
                    mapped[static_cast<std::size_t>(list[e].paramIndex)] = true;
                }
                break;
            }
        }
    }
    // Sized by parameter count, with null where no parameter exists, because
    // ConnectMappedParameters looks learners up by parameter index.
    m_paramLearners.assign(mapped.size(), nullptr);
    for (int k = 0; k < count; ++k)
    {
        if (DataModel::ICaptureParam* hosted = params.GetAt(k))
        {
            m_paramLearners[static_cast<std::size_t>(k)] =
                new CParamLearner(*invoker, *hosted, *this, k, !mapped[static_cast<std::size_t>(k)]);
        }
    }
}

void CLoadAudioPluginAction::DeleteLearners()
{
    for (CParamLearner* learner : m_paramLearners)
    {
        if (learner != nullptr)
        {
            learner->Disconnect();
            CParameterListener::DeleteLater(learner, m_guiInvoker.load());
        }
    }
    // CreateLearners refuses to run while this list has elements, so it must be emptied before
    // learn mode can start again.
    m_paramLearners.clear();
}
} // namespace Orvik::Audio::PluginHost
