/*
 * Binds an application widget to the light widget that shows it. The graphics, mouse and keyboard
 * members each hold the raw pointer that m_widget owns, so they must not use it once m_widget is
 * reset.
 */
#include "skin/widgets/custom/CCustomWidgetWrapper.h"

#include "skin/widgets/custom/ICustomWidget.h"
#include "skin/widgets/custom/ICustomWidgetGraphics.h"

namespace Orvik::AppEngine
{
// The handlers of CLightWidget are named with their class because the overrides here return
// m_mouse and m_keyboard, which would make each handler its own next target.
CCustomWidgetWrapper::CCustomWidgetWrapper(ICustomWidget* widget)
    : m_widget(widget), m_graphics(widget), m_mouse(&CLightWidget::GetMouseHandler(), widget),
      m_keyboard(&CLightWidget::GetKeyboardHandler(), widget)
{
    ConnectGraphics();
}

// m_widget is declared before the faces and would by default be destroyed after them; the explicit
// reset reverses that.
CCustomWidgetWrapper::~CCustomWidgetWrapper()
{
    DisconnectGraphics();
    // The application widget goes first; the faces below only point to it.
    m_widget.reset();
}

void CCustomWidgetWrapper::InvalidateRect(int left, int top, int width, int height)
{
    CLightWidget::InvalidateRect(Core::C2DRectangle(left, top, width, height));
}

void CCustomWidgetWrapper::UpdateSize()
{
    ICustomWidgetGraphics* const graphics = m_widget != nullptr ? m_widget->GetGraphics() : nullptr;
    if (graphics == nullptr)
        return;
    const Core::C2DSize current = m_graphics.GetSize();
    const int width = graphics->GetWidth();
    const int height = graphics->GetHeight();
    // With a current size of 200 x 50, a widget answering -1 x 80 becomes 200 x 80.
    m_graphics.SetSize(
        Core::C2DSize(width < 0 ? current.width : width, height < 0 ? current.height : height));
}

void CCustomWidgetWrapper::Disconnect()
{
    if (m_widget != nullptr)
        m_widget->Disconnect();
}
} // namespace Orvik::AppEngine
