#include "skin/widgets/controls/CParamTextControl.h"

#include <string>

namespace Orvik::DataModel::Controls
{
CParamTextControl::CParamTextControl(EditableParam* param)
    : CBaseParamTextViewer(param), m_editable(param), m_captured(false), m_forwardCapture(true)
{
}

void CParamTextControl::Connect(EditableParam* param)
{
    m_editable = param;
    SetParam(param);
}

void CParamTextControl::Disconnect()
{
    m_editable = nullptr;
    SetParam(nullptr);
}

void CParamTextControl::SetValue(const char* text)
{
    // Listeners see the typed text before the parameter's answer replaces
    // it. They may change the text behind the pointer (an edit box reads its
    // control again), so the parameter gets a copy.
    const std::string typed = text != nullptr ? text : "";
    SetText(typed.c_str());
    m_textChanged.Notify();
    if (m_editable != nullptr)
        m_editable->SetValueFromText(text != nullptr ? typed.c_str() : nullptr);
    Update();
}

void CParamTextControl::BeginCapture()
{
    if (m_captured)
        return;
    m_captured = true;
    m_captureBegun.Notify();
    if (m_editable != nullptr && m_forwardCapture)
        m_editable->BeginCapture();
}

void CParamTextControl::EndCapture()
{
    if (!m_captured)
        return;
    m_captured = false;
    if (m_editable != nullptr && m_forwardCapture)
        m_editable->EndCapture();
    m_captureEnded.Notify();
}
} // namespace Orvik::DataModel::Controls
