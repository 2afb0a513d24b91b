/*
 * Ties a root light widget to the host widget that shows it. Connect hands the root its host and
 * input manager, subscribes to its size and enable events and copies the present state to the
 * host; from then on the two callbacks keep the host in step. Disconnect ends the subscriptions
 * before it detaches the root.
 */
#include "foundation/graphics/I2DGraphics.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/LightWidgetSearch.h"

namespace Orvik::GUI
{
// The root must not be null, as it is dereferenced here. Input manager and mouse target refer to
// each other, so one gets a reference to a member not yet constructed; CInputManager's constructor
// only stores it.
CLightWidgetAdapter::CHosting::CHosting(IWidget& host, ILightWidget* root, bool ownsRoot)
    : m_host(host), m_root(root, ownsRoot), m_inputManager(host, *root, m_mouseTarget),
      m_mouseTarget(*root, m_inputManager), m_keyboardTarget(m_inputManager),
      m_sizeFollow(this, &CHosting::OnRootSizeChanged), m_enableFollow(this, &CHosting::OnRootEnableChanged)
{
}

void CLightWidgetAdapter::CHosting::Connect()
{
    m_root->SetHost(&m_host, &m_inputManager);
    m_root->GetEnableChangedEvent().AddListener(&m_enableFollow);
    m_root->GetGraphics().GetSizeChangedEvent().Connect(&m_sizeFollow);
    // The events report later changes only, so the present size and state are copied once by hand.
    m_host.SetSize(m_root->GetGraphics().GetSize());
    m_host.SetEnabled(m_root->IsEnabled());
}

void CLightWidgetAdapter::CHosting::Disconnect()
{
    m_root->GetGraphics().GetSizeChangedEvent().RemoveAllOf(&m_sizeFollow);
    m_root->GetEnableChangedEvent().RemoveAllOf(&m_enableFollow);
    m_root->SetParent(nullptr, 0, nullptr);
}

bool CLightWidgetAdapter::CHosting::HasMouseWidgetAt(const Core::C2DPoint& point)
{
    return FindMouseWidget(*m_root.Get(), point) != nullptr;
}

ICursor* CLightWidgetAdapter::CHosting::GetHoveredCursor()
{
    ILightWidget* const hovered = m_mouseTarget.GetHoveredWidget();
    return hovered != nullptr ? hovered->GetCursor() : nullptr;
}

void CLightWidgetAdapter::CHosting::ForgetInput()
{
    m_inputManager.SetFocusedWidget(nullptr);
    m_mouseTarget.ForgetHoveredWidget();
    m_inputManager.SetMouseCapture(nullptr);
}

void CLightWidgetAdapter::CHosting::OnRootSizeChanged()
{
    m_host.SetSize(m_root->GetGraphics().GetSize());
}

void CLightWidgetAdapter::CHosting::OnRootEnableChanged()
{
    m_host.SetEnabled(m_root->IsEnabled());
}
} // namespace Orvik::GUI
