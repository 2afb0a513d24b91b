/*
 * Turns a parameter's value into display text and republishes it only when it differs. SetParam
 * moves two commands from the old parameter to the new one; both lead to Update, as does a change
 * of the converter's settings, so these sources share one path.
 */
#include "skin/widgets/controls/CBaseParamTextViewer.h"

#include "datamodel/objects/ParamValueType.h"

#include <memory>

namespace Orvik::DataModel::Controls
{
CBaseParamTextViewer::CBaseParamTextViewer(Param* param)
    : m_dataToText("%.1f", false, "{as_string}"), m_param(nullptr),
      m_updateCommand(this, &Core::IUpdate::Update), m_infoCommand(this, &Core::IUpdate::Update)
{
    SetParam(param);
    const int type = param != nullptr ? param->GetInfo().GetType() : Objects::kParamTypeReal;
    if (type == Objects::kParamTypeBoolean || type == Objects::kParamTypeInteger ||
        type == Objects::kParamTypeTrigger)
        m_dataToText.GetNumberConverter().SetFormat("%.0f");
    m_dataToText.GetChangedEvent().AddListener(&m_updateCommand);
}

CBaseParamTextViewer::~CBaseParamTextViewer()
{
    m_dataToText.GetChangedEvent().RemoveAllOf(&m_updateCommand);
    SetParam(nullptr);
}

void CBaseParamTextViewer::SetParam(Param* param)
{
    if (m_param != nullptr)
    {
        m_param->GetValueChangedEvent().RemoveAllOf(&m_updateCommand);
        m_param->GetInfo().GetEventProvider().RemoveAllOf(&m_infoCommand);
    }
    m_param = param;
    if (m_param == nullptr)
        return;
    m_param->GetValueChangedEvent().AddListener(&m_updateCommand);
    m_param->GetInfo().GetEventProvider().AddListener(&m_infoCommand);
    Update();
}

void CBaseParamTextViewer::Update()
{
    if (m_param == nullptr)
        return;
    // Convert hands back an array that is freed here through unique_ptr; a null result counts as
    // empty text.
    char* built = nullptr;
    m_dataToText.Convert(*m_param, &built);
    const std::unique_ptr<char[]> text(built);
    const char* shown = text ? text.get() : "";
    if (m_text == shown)
        return;
    // Stored before notifying, so that listeners calling GetValue read the new text.
    m_text = shown;
    m_textChanged.Notify();
}
} // namespace Orvik::DataModel::Controls
