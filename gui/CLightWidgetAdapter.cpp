/*
 * Hosts a tree of light widgets inside one native widget, with the adapter acting as its own
 * events target. Size, enable and destroy events are applied to the root or to the hosting's input
 * state first and then handed to the base class's target, kept in m_defaultEvents. Hit tests,
 * cursor and capture calls go through the hosting, which the constructor connects and the
 * destructor disconnects.
 */
#include "gui/CLightWidgetAdapter.h"

#include "foundation/containers/I2WaysIterator.h"
#include "foundation/graphics/I2DGraphics.h"
#include "gui/IEnableEvent.h"
#include "gui/ISizeEvent.h"

namespace Orvik::GUI
{
// The qualified call fetches the base's target; the adapter's own override returns *this, and
// events forwarded there would come straight back.
CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, bool ownsRoot)
    : m_defaultEvents(CWidgetBase::GetEventsTarget()), m_hosting(*this, root, ownsRoot)
{
    SetBufferMode(kDIBBuffer);
    m_hosting.Connect();
}

CLightWidgetAdapter::~CLightWidgetAdapter()
{
    m_hosting.Disconnect();
}

void CLightWidgetAdapter::RemoveAllLightWidgets()
{
    // Must come first: focus, hover and capture may point at widgets about to be removed.
    m_hosting.ForgetInput();
    m_hosting.GetRoot()->RemoveAllChildren();
}

bool CLightWidgetAdapter::IsTreeMouseSensitive(ILightWidget& widget)
{
    if (!widget.IsShown())
    {
        return false;
    }
    // A disabled or insensitive widget does not end the search, but a hidden one does: a disabled
    // root with a shown, enabled, sensitive child gives true.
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

bool CLightWidgetAdapter::CreateInWidget(IWidget* parent)
{
    return Create(parent, true, true, 0);
}

bool CLightWidgetAdapter::HitTestClient(const Core::C2DPoint& point)
{
    // A widget found at the point is shown, enabled and mouse-sensitive, so
    // the adapter is mouse-sensitive whenever one is found: the search along
    // the point answers without walking the whole tree on every pointer move.
    return m_hosting.HasMouseWidgetAt(point);
}

void CLightWidgetAdapter::OnCaptureLost()
{
    m_hosting.GetInputManager().SetMouseCapture(nullptr);
}

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_hosting.GetRoot()->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

bool CLightWidgetAdapter::IsMouseSensitive() const
{
    // The base flag spares the walk; after SetMouseSensitive(false) a sensitive child can still
    // make this true.
    return CWidget::IsMouseSensitive() || IsTreeMouseSensitive(*m_hosting.GetRoot());
}

void CLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_hosting.GetRoot()->SetCursor(cursor);
}

ICursor* CLightWidgetAdapter::GetCursor()
{
    return m_hosting.GetHoveredCursor();
}

void CLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    m_hosting.GetRoot()->GetGraphics().SetSize(event.GetSize());
    m_defaultEvents.OnSize(event);
}

void CLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    m_hosting.GetRoot()->SetEnabled(event.IsEnabled());
    m_defaultEvents.OnEnable(event);
}

void CLightWidgetAdapter::OnDestroy(const IEvent& event)
{
    m_hosting.ForgetInput();
    m_defaultEvents.OnDestroy(event);
}
} // namespace Orvik::GUI
