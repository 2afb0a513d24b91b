/*
 * Remembers the single parent it was created in, resolves that to an owner on Popup and tracks the
 * menu over it, between the begin and the end of a capture.
 */
#include "skin/ui/CPopupMenuWidget.h"

#include "gui/ILightWidget.h"
#include "gui/IWidget.h"
#include "gui/IWindow.h"
#include "gui/WindowGeometry.h"

namespace Orvik::AppEngine
{
bool CPopupMenuWidget::CreateInWindow(GUI::IWindow* parent)
{
    m_window = parent;
    // FindOwner takes the first non-null pointer, light widget first, so one left from an earlier
    // creation would win over this window.
    m_widget = nullptr;
    m_lightWidget = nullptr;
    return true;
}

bool CPopupMenuWidget::CreateInWidget(GUI::IWidget* parent)
{
    m_window = nullptr;
    m_widget = parent;
    m_lightWidget = nullptr;
    return true;
}

bool CPopupMenuWidget::CreateInLightWidget(GUI::ILightWidget* parent)
{
    m_window = nullptr;
    m_widget = nullptr;
    m_lightWidget = parent;
    return true;
}

GUI::IObject* CPopupMenuWidget::FindOwner() const
{
    if (m_lightWidget != nullptr)
        return m_lightWidget->GetParent();
    if (m_widget != nullptr)
        return m_widget;
    return m_window;
}

void CPopupMenuWidget::Popup()
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_capture.BeginCapture();
    if (alive.Destroyed())
        return;
    if (GUI::IObject* owner = FindOwner())
    {
        m_menu.TrackForWidget(owner, GUI::GetMouseScreenPosition());
        if (alive.Destroyed())
            return;
    }
    // Also reached without an owner, so the begun capture is closed; after a deletion m_capture is
    // gone and must not be touched.
    m_capture.EndCapture();
}

void CPopupMenuWidget::Disconnect()
{
    m_menu.DisconnectItems(true);
}
} // namespace Orvik::AppEngine
