#include "gui/CLightWidgetAdapter.h"

#include "foundation/containers/I2WaysIterator.h"
#include "foundation/graphics/I2DGraphics.h"
#include "gui/IEnableEvent.h"
#include "gui/ISizeEvent.h"
#include "gui/LightWidgetSearch.h"

namespace Orvik::GUI
{
CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, bool ownsRoot)
    : m_defaultEvents(CWidgetBase::GetEventsTarget()), m_root(root, ownsRoot),
      m_inputManager(*this, *root, m_mouseTarget), m_mouseTarget(*root, m_inputManager),
      m_keyboardTarget(m_inputManager), m_rootSizeCommand(this, &CLightWidgetAdapter::OnRootSizeChanged),
      m_rootEnableCommand(this, &CLightWidgetAdapter::OnRootEnableChanged)
{
    SetBufferMode(kDIBBuffer);
    root->SetHost(this, &m_inputManager);
    root->GetEnableChangedEvent().AddListener(&m_rootEnableCommand);
    root->GetGraphics().GetSizeChangedEvent().Connect(&m_rootSizeCommand);
    SetSize(root->GetGraphics().GetSize());
    SetEnabled(root->IsEnabled());
}

CLightWidgetAdapter::~CLightWidgetAdapter()
{
    m_root->GetGraphics().GetSizeChangedEvent().RemoveAllOf(&m_rootSizeCommand);
    m_root->GetEnableChangedEvent().RemoveAllOf(&m_rootEnableCommand);
    m_root->SetParent(nullptr, 0, nullptr);
}

void CLightWidgetAdapter::RemoveAllLightWidgets()
{
    ForgetInput();
    m_root->RemoveAllChildren();
}

bool CLightWidgetAdapter::IsTreeMouseSensitive(ILightWidget& widget)
{
    if (!widget.IsShown())
    {
        return false;
    }
    if (widget.IsEnabled() && widget.IsMouseSensitive())
    {
        return true;
    }
    const std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(widget.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        if (IsTreeMouseSensitive(*children->GetValue()))
        {
            return true;
        }
    }
    return false;
}

bool CLightWidgetAdapter::CreateInWindow(IWindow*)
{
    return false;
}

bool CLightWidgetAdapter::CreateInWidget(IWidget* parent)
{
    return Create(parent, true, true, 0);
}

bool CLightWidgetAdapter::HitTestClient(const Core::C2DPoint& point)
{
    return IsMouseSensitive() && FindMouseWidget(*m_root.Get(), point) != nullptr;
}

void CLightWidgetAdapter::OnCaptureLost()
{
    m_inputManager.SetMouseCapture(nullptr);
}

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_root->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

bool CLightWidgetAdapter::IsMouseSensitive() const
{
    return CWidget::IsMouseSensitive() || IsTreeMouseSensitive(*m_root.Get());
}

void CLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_root->SetCursor(cursor);
}

ICursor* CLightWidgetAdapter::GetCursor()
{
    ILightWidget* const hovered = m_mouseTarget.GetHoveredWidget();
    return hovered != nullptr ? hovered->GetCursor() : nullptr;
}

void CLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    m_root->GetGraphics().SetSize(event.GetSize());
    m_defaultEvents.OnSize(event);
}

void CLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    m_root->SetEnabled(event.IsEnabled());
    m_defaultEvents.OnEnable(event);
}

void CLightWidgetAdapter::OnDestroy(const IEvent& event)
{
    ForgetInput();
    m_defaultEvents.OnDestroy(event);
}

void CLightWidgetAdapter::OnRootSizeChanged()
{
    SetSize(m_root->GetGraphics().GetSize());
}

void CLightWidgetAdapter::OnRootEnableChanged()
{
    SetEnabled(m_root->IsEnabled());
}

void CLightWidgetAdapter::ForgetInput()
{
    m_inputManager.SetFocusedWidget(nullptr);
    m_mouseTarget.ForgetHoveredWidget();
    m_inputManager.SetMouseCapture(nullptr);
}
} // namespace Orvik::GUI
