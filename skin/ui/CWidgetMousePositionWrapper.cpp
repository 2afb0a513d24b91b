/*
 * Keeps the last position from a widget's move events and works out the screen origin only when
 * asked, so screen coordinates follow a moved window even without a new mouse move.
 */
#include "skin/ui/CWidgetMousePositionWrapper.h"

#include "gui/IWidget.h"
#include "gui/IWidgetBase.h"
#include "windowing/core/Geometry.h"

namespace Orvik::AppEngine
{
CWidgetMousePositionWrapper::CWidgetMousePositionWrapper(GUI::IWidgetBase* widget, double scale)
    : m_scale(scale < 0.0 ? 1.0 : scale), m_listener(this, &CWidgetMousePositionWrapper::OnMove),
      m_widget(widget)
{
    m_widget->GetMouseMoveEvent().Connect(&m_listener);
}

CWidgetMousePositionWrapper::~CWidgetMousePositionWrapper()
{
    m_widget->GetMouseMoveEvent().RemoveAllOf(&m_listener);
}

void CWidgetMousePositionWrapper::OnMove(const Core::C2DPoint& position)
{
    const Core::C2DPoint previous = m_position;
    // Stored whole before notifying, so a listener to x already reads the new y.
    m_position = position;
    if (position.x != previous.x)
        m_xChanged.Notify();
    if (position.y != previous.y)
        m_yChanged.Notify();
}

Core::C2DPoint CWidgetMousePositionWrapper::ScreenOrigin() const
{
    const Core::C2DPoint origin = m_widget->GetPositionInParentWindow();
    GUI::IWidget* const parent = m_widget->GetParent();
    const wl::HWND window = parent != nullptr ? parent->GetNativeHandle() : m_widget->GetOwnerWindowHandle();
    wl::POINT point{origin.x, origin.y};
    // Adds the window's client origin: a widget at (10, 20) in a client area at (100, 200) gives
    // (110, 220).
    wl::ClientToScreen(window, &point);
    return {point.x, point.y};
}
} // namespace Orvik::AppEngine
