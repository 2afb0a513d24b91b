/*
 * Pushes a parameter's converted text into a target string when its value or description changes.
 * The listener for description changes follows the source: connected on attach, removed on detach.
 * Disconnecting and destroying both render a pending first text beforehand, because that needs the
 * parameter.
 */
#include "skin/parser/skinmodel/CParamTextValueLink.h"

namespace Orvik::AppEngine
{
CParamTextValueLink::CParamTextValueLink(DataModel::IConstCaptureParam* param, CParamTextValue* text)
    : TBaseCaptureObjectLink(param, nullptr), m_text(text),
      m_infoListener(this, &CParamTextValueLink::OnInfoChanged)
{
    // The base attached the parameter before this part existed.
    param->GetInfo().GetEventProvider().Connect(&m_infoListener);
    // Attached and enabled without writing: the text renders itself.
    SetModifyOnly(true);
    SetTarget(text);
    SetEnabled(true);
    SetModifyOnly(false);
}

CParamTextValueLink::~CParamTextValueLink()
{
    RenderPending();
    if (GetSource() != nullptr)
    {
        // The listener is a member and dies with this link, so the provider must drop it here; a
        // virtual call from the base destructor would no longer reach this class's
        // OnSourceDetaching.
        GetSource()->GetInfo().GetEventProvider().RemoveAllOf(&m_infoListener);
    }
}

void CParamTextValueLink::Disconnect()
{
    // Must precede the base call: RenderPending does nothing once the source or target is null.
    RenderPending();
    TBaseCaptureObjectLink::Disconnect();
}

void CParamTextValueLink::Update()
{
    if (GetSource() == nullptr || GetTarget() == nullptr)
    {
        return;
    }
    const std::unique_ptr<char[]> text =
        CParamTextValue::TextOf(GetSource()->GetInfo(), GetSource()->GetValue());
    GetTarget()->SetValue(text.get());
}

void CParamTextValueLink::OnSourceDetaching()
{
    if (GetSource() != nullptr)
    {
        GetSource()->GetInfo().GetEventProvider().RemoveAllOf(&m_infoListener);
    }
}

void CParamTextValueLink::OnSourceAttached()
{
    if (GetSource() != nullptr)
    {
        GetSource()->GetInfo().GetEventProvider().Connect(&m_infoListener);
        // The new parameter may convert differently, so the text is refreshed now, unless the link
        // is in modify-only mode.
        OnInfoChanged();
    }
}

void CParamTextValueLink::OnInfoChanged()
{
    if (!IsModifyOnly())
    {
        Update();
    }
}

void CParamTextValueLink::RenderPending()
{
    // The pending text needs the parameter: a link still holding both hands
    // it over.
    if (GetSource() != nullptr && GetTarget() != nullptr)
    {
        m_text->RenderPending();
    }
}
} // namespace Orvik::AppEngine
